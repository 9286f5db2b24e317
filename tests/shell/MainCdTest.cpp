// "/playcd" on the command line, with a disc image standing for the CD drive: the folder browser
// shows the disc and plays its first track; a "/next" after it moves on to the second. CD lines
// of a play list that name no track in the drive.
#include "shell/mainwindow/MainWindow.h"

#include "catalogue/views/PlayList.h"
#include "platform/cd/CdDrive.h"
#include "platform/cd/CdDrives.h"
#include "platform/settings/Registry.h"
#include "playback/Player.h"
#include "tests/support/CdImageFixture.h"
#include "tests/support/MainWindow.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/SoundCheck.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(MainCd, PlayCDShowsTheDiscAndPlaysItsFirstTrackThenNextMovesOn) {
    tavtest::ScopedNullSink sink;
    ASSERT_TRUE(sink.Ok()) << "no sound server: start it with scripts/pulse-env";
    tavtest::ScopedXdgHome home;
    TRegIniFile preferences(QStringLiteral("Software\\Orsvik\\Tavelin\\Preferences"));
    preferences.WriteString(QStringLiteral("General"), QStringLiteral("ShowWelcomeScreen"),
                            QStringLiteral("0"));
    // A new disc asks nothing: the on-line question was answered No before.
    preferences.WriteBool(QStringLiteral("CD Audio"), QStringLiteral("CDDBQuestionAsked"), true);
    const tavtest::CdImage& disc = tavtest::ThreeToneDisc();
    SetCdImageFileName(disc.Cue);
    {
        auto main = std::make_unique<TfrmMain>(QStringList{QStringLiteral("/playcd")});
        bool done = false;
        QObject::connect(main.get(), &TfrmMain::FirstShowingDone, [&] { done = true; });
        main->show();
        ASSERT_TRUE(tavtest::WaitFor([&] { return done; }, 30000));
        // The browser shows a folder and the play-list pane a play list: the disc goes to the
        // browser.
        TPlayList* browser = main->GetBrowserPL();
        EXPECT_EQ(browser->GetLocation(), lkCD);
        EXPECT_EQ(browser->GetCount(), 3);
        EXPECT_EQ(main->PlayingPL(), browser);
        ASSERT_TRUE(
            tavtest::WaitFor([&] { return main->Player()->GetPlayState() == psPlaying; }, 20000));
        ASSERT_NE(main->Player()->TAVObject(), nullptr);
        EXPECT_EQ(main->Player()->TAVObject()->Track, 1);

        main->WMOnceOnly({QStringLiteral("/next")});
        ASSERT_TRUE(tavtest::WaitFor(
            [&] {
                return main->Player()->TAVObject() && main->Player()->TAVObject()->Track == 2 &&
                       main->Player()->GetPlayState() == psPlaying;
            },
            20000));
        main->Player()->Stop();
    }
    CdDrive(disc.Cue).CloseDoor();
    ResetCdImageFileName();
}

// A CD line of a play list that names no track in the drive (no disc at all, or a track past the
// last of the disc in it) is an item that can be neither measured nor played: its length stays
// unknown without a word, and a double click on it says why in a plain box, never in the box of
// an internal error.
TEST(MainCd, ACDLineWithoutItsTrackInTheDriveIsAPlainErrorOfItsItem) {
    struct Case {
        const char* Name;
        bool Disc;
        int Track;
        QString Box;
    };
    const Case cases[] = {
        {"no disc in the drive", false, 1, QStringLiteral("Please insert a CD first.")},
        {"a track past the disc's last", true, 9,
         QStringLiteral("\"Track 9\" could not be found on this CD.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        tavtest::ScopedXdgHome home;
        QTemporaryDir folder;
        SetCdImageFileName(c.Disc ? tavtest::ThreeToneDisc().Cue : QString());
        {
            auto main = tavtest::ShowMainWindow();
            ASSERT_NE(main, nullptr);
            const int cdid = c.Disc ? main->Player()->GetCurrentCDID() : -1;
            ASSERT_EQ(cdid == -1, !c.Disc);
            const QString file = folder.filePath(QStringLiteral("cd.tav"));
            ASSERT_TRUE(tavtest::WriteFile(
                file, QStringLiteral("[CDID=%1, T=%2, L=-1, P=0]\r\n").arg(cdid).arg(c.Track).toUtf8()));
            TPlayList* list = main->GetPlayListPL();
            tavtest::MessageBoxRecorder boxes({mrOk});
            list->LoadFromFile(file);
            EXPECT_TRUE(tavtest::WaitForLoad(*list));
            ASSERT_EQ(list->GetCount(), 1);
            TTAVObject* item = list->GetList()->GetItem(0);
            ASSERT_TRUE(tavtest::WaitFor([&] { return item->LengthAsked; }, 10000))
                << "the shown row's length is measured";
            QTest::qWait(50);
            EXPECT_EQ(item->Length, -1);
            EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Texts().join(u'|').toStdString();

            QAbstractItemView* view = list->ActiveView();
            const QPoint row = view->visualRect(view->model()->index(0, 0)).center();
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row);
            ASSERT_TRUE(tavtest::WaitFor([&] { return !boxes.Boxes().empty(); }, 10000));
            QTest::qWait(50);
            EXPECT_EQ(boxes.Texts(), QStringList{c.Box});
            EXPECT_EQ(boxes.Boxes().front().Type, mtInformation);
            EXPECT_NE(main->Player()->GetPlayState(), psPlaying);
        }
        if (c.Disc) CdDrive(tavtest::ThreeToneDisc().Cue).CloseDoor();
    }
    ResetCdImageFileName();
}

} // namespace

// "/playcd" on the command line, with a disc image standing for the CD drive: the folder browser
// shows the disc and plays its first track; a "/next" after it moves on to the second.
#include "shell/mainwindow/MainWindow.h"

#include "catalogue/PlayList.h"
#include "platform/cd/CdDrive.h"
#include "platform/cd/CdDrives.h"
#include "platform/settings/Registry.h"
#include "playback/Player.h"
#include "tests/support/CdImageFixture.h"
#include "tests/support/SoundCheck.h"
#include "tests/support/TestSupport.h"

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

} // namespace

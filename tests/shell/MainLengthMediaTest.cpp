// The main window measures the lengths its lists ask for: real files made with sox and
// gst-launch-1.0 in the play-list pane, with either back end for files (the media player
// control, or MCI when the control is not there), CD tracks without a disc, and files that
// cannot be measured. The answers come later while the window goes on; a run ends with no
// question open and no descriptor left on a measured file. Lengths are measured when the Length
// column shows them and when the user asks with Calculate Total Length.
#include "shell/mainwindow/MainWindow.h"

#include "base/TAVError.h"
#include "base/ZRTrackB.h"
#include "catalogue/views/PlayList.h"
#include "catalogue/views/PlayListModel.h"
#include "platform/app/ActionList.h"
#include "platform/app/Dialogs.h"
#include "platform/media/TMSMediaPlayer.h"
#include "platform/media/TMediaPlayer.h"
#include "platform/settings/Registry.h"
#include "playback/Player.h"
#include "shell/play/MainPlay.h"
#include "tests/support/MainWindow.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <string_view>
#include <sys/stat.h>

using namespace tavtest;

namespace {

using tavtest::Drive;

// The paths below Folder that this process holds open.
QStringList OpenFilesBelow(const QString& Folder) {
    QStringList open;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.startsWith(Folder)) open.append(target);
    }
    return open;
}

// Presses the mouse on the bar's thumb and drags it right until the bar shows Value (or the
// pointer reaches the bar's end); the button stays down at the point answered.
QPoint PressAndDragRight(TZRTrackBar* Bar, int Value) {
    QStyleOptionSlider option;
    option.initFrom(Bar);
    option.orientation = Bar->orientation();
    option.minimum = Bar->minimum();
    option.maximum = Bar->maximum();
    option.sliderPosition = option.sliderValue = Bar->value();
    const QRect thumb =
        Bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, Bar);
    QPoint at = thumb.center();
    QTest::mousePress(Bar, Qt::LeftButton, {}, at);
    while (Bar->value() < Value && at.x() < Bar->width()) {
        at += QPoint(1, 0);
        QMouseEvent move(QEvent::MouseMove, QPointF(at), Bar->mapToGlobal(QPointF(at)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Bar, &move);
    }
    return at;
}

// Parameter: whether the program plays files through MCI (no media player control).
// A measuring time-out that no load on the machine reaches, for the files that must be measured;
// the tests of the time-out itself set their own.
constexpr int kPatientMs = 60000 * TAVELIN_TIMEOUT_SCALE;

class MainLengthTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        qputenv("TAVELIN_FORCE_MCI", GetParam() ? "1" : "0");
        Main = tavtest::ShowMainWindow();
        ASSERT_NE(Main, nullptr);
        ASSERT_EQ(Main->Player()->HasDirectShow(), !GetParam());
        List = Main->GetPlayListPL();
        ASSERT_NE(List, nullptr);
        Main->Lengths().LengthMeasureTimeoutMs = kPatientMs;
    }
    void TearDown() override {
        if (Main && Main->Player()->TAVObject()) Main->Player()->Stop();
        Main.reset();
        qunsetenv("TAVELIN_FORCE_MCI");
    }

    void Add(const QString& File) {
        ASSERT_TRUE(List->GetList()->AddObject(mtFile, -1, false, File, 0, 0));
    }
    TLength LengthOf(int Index) { return List->GetList()->Items().at(Index)->Length; }
    // Double-clicks the first row and waits until it plays with the position bar enabled.
    bool PlayFirstRow() {
        QTreeView* view = List->ReportView();
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                           view->visualRect(List->ListModel()->index(0, vcName)).center());
        TZRTrackBar* bar = Main->PlayControl()->Position().tbrPosition;
        return WaitFor(
            [&] { return bar->isEnabled() && Main->Player()->GetPosition() > 300; }, 10000);
    }
    // Count copies of a 0.2 s WAV in the list, shown; the first one's name, empty on failure.
    QString AddCopies(int Count) {
        const QString wav = MakeWav(Dir.filePath(QStringLiteral("0.wav")), 0.2);
        if (wav.isEmpty()) return {};
        for (int i = 0; i < Count; ++i) {
            const QString copy = Dir.filePath(QString::number(i + 1) + QStringLiteral(".wav"));
            if (i > 0 && !QFile::copy(wav, copy)) return {};
            Add(i == 0 ? wav : copy);
        }
        List->UpdateItems();
        return wav;
    }
    // Asks for every length the totals need and waits for the run to end.
    bool MeasureAll(int TimeoutMs = 60000) {
        bool known = false;
        List->WhenLengthsKnown([&] { known = true; });
        return WaitFor([&] { return known; }, TimeoutMs);
    }
    // One question to the window's length work, answered later.
    TLength AskLength(TMediaType Kind, const QString& File, int CDID = 0, int Track = 0) {
        TLength answer = -2;
        Main->Lengths().GetLength(List, Kind, File, CDID, Track,
                                  [&answer](TLength Length) { answer = Length; });
        EXPECT_TRUE(WaitFor([&] { return answer != -2; }, 60000));
        return answer;
    }
    // Sends Esc to the window, as the user does while it measures.
    void PressEsc() { QTest::keyClick(Main->windowHandle(), Qt::Key_Escape); }

    // The duration the player's back end reports when it opens File to play it.
    qint64 PlayerDuration(const QString& File) {
        if (GetParam()) {
            TMediaPlayer device;
            device.SetFileName(File);
            device.Open();
            device.SetTimeFormat(tfMilliseconds);
            return device.Length();
        }
        TMSMediaPlayer control;
        control.SetFileName(File);
        return control.IsDurationValid() ? SecondsToMs(control.Duration()) : -1;
    }

    ScopedXdgHome Home;
    QTemporaryDir Dir;
    std::unique_ptr<TfrmMain> Main;
    TPlayList* List = nullptr;
};

TEST_P(MainLengthTest, AListTotalMeasuresEachKindAsThePlayerWouldAndUnknownsStayUnknown) {
    struct Kind {
        QString Extension;
        QString File;
        double Seconds;
    };
    std::vector<Kind> kinds;
    kinds.push_back(
        {QStringLiteral("wav"), MakeWav(Dir.filePath(QStringLiteral("tone.wav")), 2), 2});
    const QString mp3 = Dir.filePath(QStringLiteral("tone.mp3"));
    ASSERT_TRUE(MakeMp3File(mp3, 1.5));
    kinds.push_back({QStringLiteral("mp3"), mp3, 1.5});
    for (const char* extension : {"avi", "mkv", "mpg"})
        kinds.push_back({QString::fromLatin1(extension),
                         MakeMediaFile(Dir.path(), QString::fromLatin1(extension)),
                         // A program stream's length is estimated from its rate.
                         std::string_view(extension) == "mpg" ? 0.0 : 1.0});
    for (const Kind& kind : kinds) {
        ASSERT_FALSE(kind.File.isEmpty()) << kind.Extension.toStdString();
        Add(kind.File);
    }
    // Unplayable: gone, text under a sound name, a named pipe.
    const QString missing = Dir.filePath(QStringLiteral("gone.wav"));
    const QString text = Dir.filePath(QStringLiteral("notes.mp3"));
    ASSERT_TRUE(WriteFile(text, "Not a sound at all, only words.\n"));
    const QString fifo = Dir.filePath(QStringLiteral("pipe.wav"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& file : {missing, text, fifo})
        Add(file);
    List->UpdateItems();

    int done = 0;
    QObject::disconnect(List, &TPlayList::GetLengthDone, nullptr, nullptr);
    QObject::connect(List, &TPlayList::GetLengthDone, Main.get(), [&](QObject* Sender) {
        ++done;
        Main->Lengths().GetLengthDone(Sender);
    });
    ASSERT_TRUE(MeasureAll());
    const TLength total = List->GetListLength(0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Main->Lengths().Pending(), 0);
    TLength sum = 0;
    for (int i = 0; i < static_cast<int>(kinds.size()); ++i) {
        // The made length, and the player's own where it knows it as soon as the file opens
        // (an MP3's comes later, from the stream).
        if (kinds[i].Seconds > 0) {
            EXPECT_NEAR(LengthOf(i), kinds[i].Seconds * 1000, 60)
                << kinds[i].Extension.toStdString();
        }
        const qint64 player = PlayerDuration(kinds[i].File);
        if (player > 0) {
            EXPECT_NEAR(LengthOf(i), player, 50) << kinds[i].Extension.toStdString();
        }
        sum += LengthOf(i);
    }
    EXPECT_NEAR(LengthOf(0), 2000, 50);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(LengthOf(int(kinds.size()) + i), -1);
    EXPECT_EQ(total, sum);
    EXPECT_TRUE(OpenFilesBelow(Dir.path()).isEmpty())
        << OpenFilesBelow(Dir.path()).join(u' ').toStdString();

    // A later question measures again.
    EXPECT_NEAR(AskLength(mtFile, kinds[0].File), 2000, 50);
    EXPECT_EQ(Main->Lengths().Pending(), 0);
}

TEST_P(MainLengthTest, CDTracksAreAnsweredAtOnceAndAnInvalidKindIsAnInternalFault) {
    TLength length = 5;
    Main->Lengths().GetLength(List, mtCDTrack, QString(), 0x12345678, 1,
                              [&](TLength Length) { length = Length; });
    EXPECT_EQ(length, -1) << "no such disc in the drive";
    EXPECT_EQ(Main->Lengths().Pending(), 0);
    try {
        Main->Lengths().GetLength(List, mtFolder, Dir.path(), 0, 0, [](TLength) {});
        ADD_FAILURE() << "a folder has no length to ask for";
    } catch (const ETAVError& e) {
        EXPECT_TRUE(e.Message().endsWith(
            QStringLiteral("TfrmMain.GetLength: An invalid MediaType was encountered")))
            << e.Message().toStdString();
    }
}

TEST_P(MainLengthTest, EscDuringAHugeTotalLeavesTheRestUnknownAndNoOpenFile) {
    const QString wav = AddCopies(500);
    ASSERT_FALSE(wav.isEmpty());
    Main->CPLEnter(Drive(*Main).PlayList());
    int done = 0;
    QObject::connect(List, &TPlayList::GetLengthDone, Main.get(), [&](QObject*) { ++done; });
    // Esc once some lengths are in.
    bool ended = false;
    List->WhenLengthsKnown([&] { ended = true; });
    EXPECT_FALSE(Main->isEnabled()) << "only Esc reaches the window while it measures";
    ASSERT_TRUE(WaitFor([&] { return LengthOf(40) != -1; }, 60000));
    PressEsc();
    EXPECT_TRUE(ended) << "the total goes on with what is known";
    EXPECT_EQ(List->Status(), stReady);
    EXPECT_TRUE(Main->isEnabled());
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(WaitFor([&] { return OpenFilesBelow(Dir.path()).isEmpty(); }, 10000))
        << OpenFilesBelow(Dir.path()).join(u' ').toStdString();
    EXPECT_EQ(Main->Lengths().Pending(), 0);
    int unknown = 0;
    for (int i = 0; i < 500; ++i)
        unknown += LengthOf(i) == -1;
    EXPECT_GT(unknown, 0) << "the run stopped before the end";
    QTest::qWait(100);
    int stillUnknown = 0;
    for (int i = 0; i < 500; ++i)
        stillUnknown += LengthOf(i) == -1;
    EXPECT_EQ(stillUnknown, unknown) << "no late answer lands";

    // The next run measures normally.
    EXPECT_NEAR(AskLength(mtFile, wav), 200, 50);
}

// A FLAC stream that announces its format and then holds four terabytes of nothing (a sparse
// file): the parser searches all of it for its first frame and tells no length meanwhile, so its
// measurement ends only by Esc or by its time-out, here far beyond the test's life.
QString EndlessFlac(const QString& Path) {
    QByteArray header("fLaC", 4);
    header += char(0x80); // the last (and only) metadata block: the stream's description
    header += QByteArray("\x00\x00\x22", 3);
    const char blockSizes[] = {0x10, 0x00, 0x10, 0x00}; // 4096 samples a block
    header += QByteArray(blockSizes, 4);
    header += QByteArray(6, '\0'); // frame sizes unknown
    // 44,100 Hz, two channels, 16 bits, total samples unknown.
    const quint64 format = (quint64(44100) << 44) | (quint64(1) << 41) | (quint64(15) << 36);
    for (int shift = 56; shift >= 0; shift -= 8)
        header += char((format >> shift) & 0xff);
    header += QByteArray(16, '\0'); // no checksum
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size() ||
        !file.resize(qint64(4) << 40))
        return {};
    return Path;
}

TEST_P(MainLengthTest, EscInsideAMeasurementThatNeverEndsStopsItAtOnceAndReleasesAll) {
    const QString before = MakeWav(Dir.filePath(QStringLiteral("before.wav")), 1);
    const QString endless = EndlessFlac(Dir.filePath(QStringLiteral("endless.flac")));
    const QString after = MakeWav(Dir.filePath(QStringLiteral("after.wav")), 1);
    ASSERT_FALSE(before.isEmpty() || endless.isEmpty() || after.isEmpty());
    for (const QString& file : {before, endless, after})
        Add(file);
    List->UpdateItems();
    // Only Esc can end it within the test's life.
    constexpr int kTimeoutMs = 10 * 60 * 1000;
    Main->Lengths().LengthMeasureTimeoutMs = kTimeoutMs;
    Main->CPLEnter(Drive(*Main).PlayList());
    int done = 0;
    QObject::connect(List, &TPlayList::GetLengthDone, Main.get(), [&](QObject*) { ++done; });
    // Esc once the endless file is open for measuring.
    List->WhenLengthsKnown([] {});
    ASSERT_TRUE(WaitFor([&] { return OpenFilesBelow(Dir.path()).contains(endless); }, 60000))
        << "the endless file was never opened";
    QElapsedTimer sinceEsc;
    sinceEsc.start();
    PressEsc();
    EXPECT_EQ(List->Status(), stReady) << "Esc ends the run at once";
    EXPECT_TRUE(WaitFor([&] { return OpenFilesBelow(Dir.path()).isEmpty(); }, kTimeoutMs / 2))
        << OpenFilesBelow(Dir.path()).join(u' ').toStdString();
    std::cout << "[          ] Esc to the file let go: " << sinceEsc.elapsed() << " ms\n";
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Main->Lengths().Pending(), 0);
    EXPECT_NEAR(LengthOf(0), 1000, 50);
    EXPECT_EQ(LengthOf(1), -1);
    EXPECT_EQ(LengthOf(2), -1) << "the run stopped at Esc";

    // The next run measures normally, and asks about the endless file again.
    Main->Lengths().LengthMeasureTimeoutMs = 200;
    ASSERT_TRUE(MeasureAll());
    EXPECT_NEAR(List->GetListLength(0), 2000, 100);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(LengthOf(1), -1);
    EXPECT_NEAR(LengthOf(2), 1000, 50);
    EXPECT_EQ(Main->Lengths().Pending(), 0);
    EXPECT_TRUE(OpenFilesBelow(Dir.path()).isEmpty());
}

// What a user meets: a folder of sound files added to a new play list with the divider's Add
// All button shows their lengths in the Length column by itself; with that column hidden,
// Organize > Calculate Total Length measures them before its box. An item that cannot be
// measured is asked once.
TEST_P(MainLengthTest, LengthsAreMeasuredWhenShownAndWhenTheUserAsks) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_FALSE(MakeWav(folder.filePath(QStringLiteral("a.wav")), 2).isEmpty());
    ASSERT_TRUE(MakeMp3File(folder.filePath(QStringLiteral("b.mp3")), 3));
    ASSERT_TRUE(WriteFile(folder.filePath(QStringLiteral("c.wav")), "Only words.\n"));
    TPlayList* browser = Main->GetBrowserPL();
    browser->OpenFolder(folder.path());
    ASSERT_TRUE(tavtest::WaitForLoad(browser));
    ASSERT_TRUE(WaitFor([&] { return browser->GetCount() == 3; }, 10000));
    int asked = 0;
    const auto count = [&](TPlayList* Target) {
        Target->OnGetLength.Set(Main.get(), [&](QObject* Sender, TMediaType Kind,
                                                const QString& File, int CDID, int Track,
                                                TLengthAnswer Answer) {
            ++asked;
            Main->Lengths().GetLength(Sender, Kind, File, CDID, Track, std::move(Answer));
        });
    };
    count(List);
    const auto cell = [&](int Row) {
        return List->ListModel()->index(Row, vcLength).data().toString();
    };

    List->NewPlayList(false);
    Main->CPLEnter(Drive(*Main).Browser());
    ASSERT_TRUE(
        WaitFor([&] { return Drive(*Main).Button("btnAddAllToPlayList")->isEnabled(); }, 5000));
    ASSERT_TRUE(Drive(*Main).Click("btnAddAllToPlayList"));
    ASSERT_TRUE(WaitFor([&] { return List->GetCount() == 3; }, 10000));
    EXPECT_TRUE(WaitFor([&] { return cell(0) == u"00:00:02" && cell(1) == u"00:00:03"; }, 20000))
        << cell(0).toStdString() << " " << cell(1).toStdString();
    EXPECT_EQ(cell(2), u"Unknown");
    EXPECT_TRUE(WaitFor([&] { return Main->Lengths().Pending() == 0; }, 5000))
        << "the run ends with no question open";
    // Painting again asks nothing more, not even for the file that cannot be measured.
    const int before = asked;
    EXPECT_EQ(before, 3);
    List->ReportView()->viewport()->repaint();
    QTest::qWait(300);
    EXPECT_EQ(asked, before);

    // The column hidden: nothing is measured until Calculate Total Length is chosen.
    List->NewPlayList(true);
    List->SetVisibleColumns(PLColumns({vcName, vcPlayed}));
    ASSERT_TRUE(Drive(*Main).Click("btnAddAllToPlayList"));
    ASSERT_TRUE(WaitFor([&] { return List->GetCount() == 3; }, 10000));
    QTest::qWait(300);
    EXPECT_EQ(LengthOf(0), -1);
    Main->CPLEnter(Drive(*Main).PlayList());
    {
        MessageBoxRecorder boxes({mrNo});
        // The window answers while it measures: a call queued before the command runs before
        // the measuring ends and its box shows.
        bool queuedRan = false;
        bool boxBeforeQueued = false;
        QTimer::singleShot(0, Main.get(), [&] {
            queuedRan = true;
            boxBeforeQueued = !boxes.Boxes().empty();
        });
        emit Drive(*Main).Menu({"Organize"})->aboutToShow();
        Main->FindAction(QStringLiteral("OrganizeCalculateTotalLength"))->trigger();
        EXPECT_FALSE(queuedRan);
        EXPECT_EQ(LengthOf(0), -1) << "the command returns before the lengths are in";
        EXPECT_EQ(List->Status(), stCalculatingLength);
        EXPECT_TRUE(boxes.Boxes().empty());
        ASSERT_TRUE(WaitFor([&] { return boxes.Boxes().size() == 1u; }, 60000));
        EXPECT_TRUE(queuedRan);
        EXPECT_FALSE(boxBeforeQueued);
    }
    EXPECT_NEAR(LengthOf(0), 2000, 60);
    EXPECT_NEAR(LengthOf(1), 3000, 60);
    EXPECT_EQ(LengthOf(2), -1);
    EXPECT_EQ(List->Status(), stReady);
    EXPECT_NEAR(List->GetListLength(0), 5000, 120) << "the total counted when the last landed";
}

// A measured MP3 keeps its length once it plays (the player learns an MP3's duration only from
// the stream, after play has started), and the position bar dragged by the mouse from about 5 %
// to 72 % shows and then plays 72 % of it; a click in the groove steps back one page and plays
// there.
TEST_P(MainLengthTest, AnMP3KeepsItsLengthWhilePlayingAndThePositionBarSeeksInIt) {
    TAVTEST_NEED_NULL_SINK();
    const QString mp3 = Dir.filePath(QStringLiteral("minute.mp3"));
    ASSERT_TRUE(MakeMp3File(mp3, 60));
    Add(mp3);
    List->UpdateItems();
    ASSERT_TRUE(MeasureAll());
    ASSERT_NEAR(List->GetListLength(0), 60000, 100);
    const auto cell = [&] { return List->ListModel()->index(0, vcLength).data().toString(); };
    ASSERT_EQ(cell(), u"00:01:00");

    // Played with a double click on its row.
    TZRTrackBar* bar = Main->PlayControl()->Position().tbrPosition;
    ASSERT_TRUE(PlayFirstRow());
    QTest::qWait(600);
    EXPECT_NEAR(LengthOf(0), 60000, 100);
    EXPECT_EQ(cell(), u"00:01:00");

    // The bar near 5 %, then its thumb dragged right until it shows 72 %.
    Main->Player()->SetPosition(3000);
    ASSERT_TRUE(WaitFor([&] { return bar->value() <= 7; }, 5000)) << bar->value();
    const QPoint at = PressAndDragRight(bar, 72);
    ASSERT_EQ(bar->value(), 72);
    EXPECT_EQ(Main->StatusDisplay()->StatusBar->PanelText(1), u" Position: 00:00:43");
    QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
    EXPECT_TRUE(
        WaitFor([&] { return std::abs(Main->Player()->GetPosition() - 43200) < 1500; }, 5000))
        << Main->Player()->GetPosition();

    // A click in the groove left of the thumb: one page back, and play goes there.
    ASSERT_TRUE(WaitFor([&] { return bar->value() >= 72; }, 3000));
    const int before = bar->value();
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(3, bar->height() / 2));
    const int stepped = bar->value();
    EXPECT_EQ(stepped, before - bar->pageStep());
    EXPECT_TRUE(WaitFor(
        [&] { return std::abs(Main->Player()->GetPosition() - 600 * stepped) < 1500; }, 5000))
        << Main->Player()->GetPosition();
    EXPECT_NEAR(LengthOf(0), 60000, 100);
}

// With the whole-list percentage chosen on the status bar, the lengths of the playing list are
// measured while it plays, and the position bar dragged to 75 % plays the item that lies there,
// at the right place: 75 % of 4 s + 4 s + 8 s is 12 s, 4 s into the third file.
TEST_P(MainLengthTest, ThePositionBarSeeksToAShareOfTheWholeList) {
    TAVTEST_NEED_NULL_SINK();
    const QString first = MakeWav(Dir.filePath(QStringLiteral("first.wav")), 4);
    const QString second = MakeWav(Dir.filePath(QStringLiteral("second.wav")), 4);
    const QString third = MakeWav(Dir.filePath(QStringLiteral("third.wav")), 8);
    ASSERT_FALSE(first.isEmpty() || second.isEmpty() || third.isEmpty());
    for (const QString& file : {first, second, third})
        Add(file);
    List->UpdateItems();
    TZRTrackBar* bar = Main->PlayControl()->Position().tbrPosition;
    ASSERT_TRUE(PlayFirstRow());
    // A click on the percentage beside the bar makes it the whole list's.
    QTest::mouseClick(Main->StatusDisplay()->lblPosition, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(List->WholeListCounters & wcPercent);
    ASSERT_TRUE(WaitFor(
        [&] {
            return List->Status() == stReady && LengthOf(1) != -1 && LengthOf(2) != -1 &&
                   Main->isEnabled();
        },
        30000));
    EXPECT_NEAR(List->GetListLength(0), 16000, 150);

    const QPoint at = PressAndDragRight(bar, 75);
    ASSERT_EQ(bar->value(), 75);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
    EXPECT_TRUE(WaitFor(
        [&] {
            return Main->Player()->TAVObject() &&
                   Main->Player()->TAVObject()->FileName == third &&
                   std::abs(Main->Player()->GetPosition() - 4000) < 1500;
        },
        10000))
        << (Main->Player()->TAVObject() ? Main->Player()->TAVObject()->FileName.toStdString()
                                         : std::string("nothing"))
        << " at " << Main->Player()->GetPosition();
}

// Items removed while their lengths are measured, and the window closed in the middle of a
// total: nothing crashes, no answer lands on what is gone, and no file stays open.
TEST_P(MainLengthTest, RemovingItemsAndClosingTheWindowWhileMeasuring) {
    const QString wav = AddCopies(200);
    ASSERT_FALSE(wav.isEmpty());
    // The shown rows are measured while the list is ready for edits: half of them go.
    ASSERT_TRUE(WaitFor([&] { return LengthOf(1) != -1; }, 60000));
    for (int i = 0; i < 100; ++i)
        List->GetList()->Delete(List->GetList()->Count() - 1 - i % 2);
    List->UpdateItems();
    // Then a total, and the window closes while it runs.
    const auto ended = std::make_shared<bool>(false);
    List->WhenLengthsKnown([ended] { *ended = true; });
    ASSERT_EQ(List->Status(), stCalculatingLength) << "lengths are left to measure";
    QTest::qWait(50);
    ASSERT_FALSE(*ended);
    Main.reset();
    EXPECT_FALSE(*ended) << "a closed window's list goes on with nothing";
    QTest::qWait(200);
    EXPECT_TRUE(WaitFor([&] { return OpenFilesBelow(Dir.path()).isEmpty(); }, 10000))
        << OpenFilesBelow(Dir.path()).join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(BackEnds, MainLengthTest, ::testing::Values(false, true),
                         [](const auto& Info) {
                             return std::string(Info.param ? "MCI" : "MediaPlayerControl");
                         });

} // namespace

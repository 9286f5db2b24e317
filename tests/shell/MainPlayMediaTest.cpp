// Play coordination through the real player on both file back ends and the test sound server:
// a saved list played to its end past a deleted entry, retries of unplayable files with the error
// window, the position bar, the rate controls and pausing.

#include "base/ZRTrackB.h"
#include "tests/shell/MainPlayFixture.h"
#include "tests/support/SoundCheck.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/SliderParts.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <malloc.h>

using namespace tavtest;

namespace {

class MainPlayMediaTest : public MainPlayFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        MainPlayFixture::SetUp();
        if (HasCDROMDrive()) GTEST_SKIP() << "this machine has a CD drive; these tests expect none";
        TAVTEST_NEED_NULL_SINK();
        ASSERT_TRUE(Sink.Ok());
        MakePlayer(GetParam());
    }

    // Error boxes off; failures are retried at once in the tests that count many.
    void ErrorBoxesOff(bool keepPlaying) {
        SetErrorBoxes(false);
        Prefs.AttemptToKeepPlaying = keepPlaying;
    }

    QString Tone(const QString& name, double seconds, int frequency) {
        return MakeWav(Dir.filePath(name), seconds, frequency);
    }

    bool Idle() const { return !Play->PlayingPL() && !Play->Transport().AudioStop->isEnabled(); }

    ScopedNullSink Sink;
};


TEST_P(MainPlayMediaTest, ASavedListPlaysToItsEndPastADeletedEntryAndLogsWhatPlayed) {
    const QString low = Tone(QStringLiteral("low.wav"), 1.0, 440);
    const QString gone = Tone(QStringLiteral("gone.wav"), 1.0, 550);
    const QString middle = Tone(QStringLiteral("middle.wav"), 1.0, 660);
    const QString high = Tone(QStringLiteral("high.wav"), 1.0, 880);
    ASSERT_FALSE(high.isEmpty());
    Fill(List, {low, gone, middle, high});
    const QString file = Dir.filePath(QStringLiteral("Tones.tav"));
    List.SaveToFile(file);
    List.LoadFromFile(file);
    EXPECT_TRUE(tavtest::WaitForLoad(List));
    ASSERT_EQ(List.GetList()->Count(), 4);
    ASSERT_TRUE(QFile::remove(gone));
    ErrorBoxesOff(false);
    List.Document()->SetLogPlayOps(true);
    List.Document()->SetPlayMode(PlayModes({pmAutoPlay}));

    MessageBoxRecorder boxes;
    MonitorRecorder monitor;
    ASSERT_TRUE(monitor.Start(Sink.Monitor()));
    // The recorder hears from the moment its first samples come.
    ASSERT_TRUE(WaitFor([&] { return !monitor.Samples().empty(); }, 5000));
    PressPlay(0);
    EXPECT_EQ(Play->PlayingPL(), &List);
    EXPECT_TRUE(WaitFor([&] { return Play->Transport().AudioStop->isEnabled(); }, 5000));
    EXPECT_TRUE(Play->Position().Timer->isActive());
    ASSERT_TRUE(WaitFor([&] { return Idle(); }, 15000));
    WaitFor([] { return false; }, 300); // the monitor's own latency
    monitor.Stop();

    EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Texts().join(u'\n').toStdString();
    EXPECT_EQ(Play->PlayingPL(), nullptr);
    EXPECT_FALSE(Play->Transport().AudioStop->isEnabled());
    EXPECT_FALSE(Play->Position().Timer->isActive());
    ASSERT_FALSE(Host.TrayIcons.empty());
    EXPECT_EQ(Host.TrayIcons.back(), 0);
    EXPECT_EQ(Play->Caption(), QStringLiteral("Tavelin"));

    // Each of the three items whole, in order, and nothing of the deleted one; how long the skip
    // of the deleted entry is silent depends on the machine, and is not what is asked here.
    const ItemsHeard heard = HearItems(monitor.Samples(), {440, 550, 660, 880});
    EXPECT_EQ(heard.Tones, (std::vector<int>{440, 660, 880})) << heard.Runs.toStdString();
    for (int ms : heard.Ms)
        EXPECT_GE(ms, 950) << heard.Runs.toStdString();
    EXPECT_EQ(heard.Blips, 0) << heard.Runs.toStdString();

    QFile log(PlayListLogFileName(file, false));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    const qsizetype first = text.indexOf(QStringLiteral("low"));
    const qsizetype second = text.indexOf(QStringLiteral("middle"));
    const qsizetype third = text.indexOf(QStringLiteral("high"));
    EXPECT_NE(first, -1) << text.toStdString();
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_FALSE(text.contains(QStringLiteral("gone"))) << text.toStdString();
}

// Each item is half a second low, then half a second high: the length of the high half tells
// whether the end of an item was heard.
TEST_P(MainPlayMediaTest, EveryItemOfAListIsHeardToItsLastSample) {
    QStringList files;
    for (const char* name : {"one.wav", "two.wav", "three.wav"})
        files << MakeTwoToneWav(Dir.filePath(QString::fromLatin1(name)), 0.5);
    ASSERT_FALSE(files.contains(QString()));
    Fill(List, files);
    ErrorBoxesOff(false);
    List.Document()->SetPlayMode(PlayModes({pmAutoPlay}));

    MonitorRecorder monitor;
    ASSERT_TRUE(monitor.Start(Sink.Monitor()));
    ASSERT_TRUE(WaitFor([&] { return !monitor.Samples().empty(); }, 5000));
    PressPlay(0);
    ASSERT_TRUE(WaitFor([&] { return Play->Transport().AudioStop->isEnabled(); }, 5000));
    ASSERT_TRUE(WaitFor([&] { return Idle(); }, 15000));
    WaitFor([] { return false; }, 700); // the last item's end and the monitor's own latency
    monitor.Stop();

    const ListHearing hearing = HearList(monitor.Samples(), kMonitorRate, 300, 1200, 500);
    EXPECT_EQ(hearing.Items, 3) << hearing.Runs.toStdString();
    for (int cut : hearing.CutMs)
        EXPECT_LE(cut, 20) << hearing.Runs.toStdString();
}

TEST_P(MainPlayMediaTest, WithErrorBoxesOnPlayStopsAtADeletedEntryWithTheMessage) {
    const QString first = Tone(QStringLiteral("first.wav"), 0.5, 440);
    const QString gone = Tone(QStringLiteral("deleted.wav"), 0.5, 550);
    const QString last = Tone(QStringLiteral("last.wav"), 0.5, 660);
    Fill(List, {first, gone, last});
    ASSERT_TRUE(QFile::remove(gone));
    SetErrorBoxes(true);

    MessageBoxRecorder boxes;
    PressPlay(0);
    ASSERT_TRUE(WaitFor([&] { return !boxes.Boxes().empty(); }, 8000));
    EXPECT_TRUE(boxes.Texts().front().startsWith(QStringLiteral("Tavelin cannot find deleted.wav")))
        << boxes.Texts().front().toStdString();
    EXPECT_FALSE(Play->Transport().AudioStop->isEnabled());
    EXPECT_FALSE(Play->Position().Timer->isActive());
    EXPECT_EQ(List.GetList()->ItemIndex(), -1);
    WaitFor([] { return false; }, 700);
    EXPECT_EQ(StartedNames,
              QStringList({QStringLiteral("first.wav"), QStringLiteral("deleted.wav")}))
        << "nothing after the deleted entry plays";
}

TEST_P(MainPlayMediaTest, WithoutKeepPlayingAFailedStartIsTriedOnceMoreAfterTheWait) {
    Fill(List, {Unplayable(QStringLiteral("text.wav"))});
    ErrorBoxesOff(false);
    MessageBoxRecorder boxes;
    QElapsedTimer clock;
    clock.start();
    PressPlay(0);
    EXPECT_EQ(Starts, 1);
    EXPECT_TRUE(Play->Retries().RemoteBusy) << "remote commands answer busy during the wait";
    EXPECT_TRUE(Play->Retries().RetryPending());
    EXPECT_EQ(Play->Retries().PlayErrorCount, 1);
    ASSERT_TRUE(WaitFor([&] { return Starts == 2; }, 5000));
    EXPECT_GE(clock.elapsed(), 450);
    EXPECT_FALSE(Play->Retries().RetryPending());
    EXPECT_FALSE(Play->Retries().RemoteBusy);
    EXPECT_EQ(Play->Retries().PlayErrorCount, 0);
    EXPECT_TRUE(Play->Retries().PlayErrorPending);
    EXPECT_TRUE(frmError.isNull());
    WaitFor([] { return false; }, 700);
    EXPECT_EQ(Starts, 2);
    EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(Idle());
}

TEST_P(MainPlayMediaTest, KeepingOnThroughFiveUnplayableFilesShowsTheErrorWindowUntilStop) {
    QStringList files;
    for (int i = 0; i < 5; ++i)
        files << Unplayable(QStringLiteral("text%1.wav").arg(i));
    Fill(List, files);
    List.Document()->SetPlayMode(PlayModes({pmAutoPlay}));
    ErrorBoxesOff(true);
    MessageBoxRecorder boxes;
    PressPlay(0);
    ASSERT_TRUE(WaitFor([&] { return Starts == 2; }, 5000));
    EXPECT_TRUE(frmError.isNull());
    EXPECT_EQ(StartedNames.back(), QStringLiteral("text0.wav"))
        << "the first retry is the same item";
    ASSERT_TRUE(WaitFor([&] { return Starts == 3; }, 5000));
    EXPECT_FALSE(frmError.isNull()) << "the window opens at the third failure";
    EXPECT_FALSE(Window.isEnabled());
    EXPECT_TRUE(Play->Retries().RemoteBusy);
    // Next moves on through the rest; after the last the sequence is over.
    ASSERT_TRUE(WaitFor([&] { return !Play->Retries().RemoteBusy; }, 10000));
    EXPECT_EQ(StartedNames,
              QStringList({QStringLiteral("text0.wav"), QStringLiteral("text0.wav"),
                           QStringLiteral("text1.wav"), QStringLiteral("text2.wav"),
                           QStringLiteral("text3.wav"), QStringLiteral("text4.wav")}));
    EXPECT_EQ(Play->Retries().PlayErrorCount, 0);
    EXPECT_FALSE(Play->Retries().RetryPending());
    ASSERT_FALSE(frmError.isNull()) << "the window stays until Stop";
    EXPECT_FALSE(Window.isEnabled());
    QTest::mouseClick(frmError->btnStop, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([] { return frmError.isNull(); }, 2000));
    EXPECT_TRUE(Window.isEnabled());
    EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Texts().join(u'\n').toStdString();
}

TEST_P(MainPlayMediaTest, AThousandFailuresInARowKeepTheStackAndTheWaitFlat) {
    QStringList files;
    for (int i = 0; i < 4; ++i)
        files << Unplayable(QStringLiteral("loop%1.wav").arg(i));
    Fill(List, files);
    List.Document()->SetPlayMode(PlayModes({pmAutoPlay, pmLoopPlayList}));
    ErrorBoxesOff(true);
    Play->Retries().RetryDelay = 0;
    MessageBoxRecorder boxes;
    PressPlay(0);
    // What counts is how many failures ran, not how fast: the waits only end a test that hangs,
    // and grow with the build's own slowness (the sanitizers).
    ASSERT_TRUE(WaitFor([&] { return Starts >= 100; }, 30000 * TAVELIN_TIMEOUT_SCALE));
    const quintptr spreadAt100 = HighestFrame - LowestFrame;
    const size_t heldAt100 = mallinfo2().uordblks;
    ASSERT_TRUE(WaitFor([&] { return Starts >= 1000; }, 150000 * TAVELIN_TIMEOUT_SCALE));
    EXPECT_EQ(HighestFrame - LowestFrame, spreadAt100) << "every start runs at the same depth";
    // Nothing is kept per failure: 900 more of them leave the heap where it was, give or take
    // what the media framework caches.
    const auto grown = qint64(mallinfo2().uordblks) - qint64(heldAt100);
    EXPECT_LT(grown, 2 * 1024 * 1024) << grown;
    EXPECT_LT(HighestFrame - LowestFrame, 16384u);
    EXPECT_TRUE(Play->Retries().RemoteBusy);
    ASSERT_FALSE(frmError.isNull());
    // Stop: the start already prepared still runs once, and its failure ends the sequence.
    frmError->btnStop->click();
    const int atStop = Starts;
    ASSERT_TRUE(WaitFor([&] { return !Play->Retries().RemoteBusy; }, 5000));
    EXPECT_LE(Starts, atStop + 1);
    WaitFor([] { return false; }, 200);
    EXPECT_LE(Starts, atStop + 1);
    EXPECT_TRUE(Window.isEnabled());
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_P(MainPlayMediaTest, DraggingThePositionBarShowsTheTimesAndLettingGoSeeks) {
    Fill(List, {Tone(QStringLiteral("long.wav"), 10.0, 440)});
    PressPlay(0);
    ASSERT_TRUE(WaitFor([&] { return Play->Position().tbrPosition->isEnabled(); }, 5000));
    ASSERT_TRUE(WaitFor([&] { return Player->GetPosition() > 300; }, 5000));
    Window.resize(400, 100);
    Play->Position().tbrPosition->setGeometry(0, 0, 300, 30);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));

    // Press on the thumb and drag it to the middle.
    const QRect bar = Play->Position().tbrPosition->rect();
    const int thumbX = 4 + (bar.width() - 8) * Play->Position().tbrPosition->value() / 100;
    QTest::mousePress(Play->Position().tbrPosition, Qt::LeftButton, {},
                      QPoint(thumbX, bar.center().y()));
    QMouseEvent move(QEvent::MouseMove, QPointF(bar.center()),
                     Play->Position().tbrPosition->mapToGlobal(QPointF(bar.center())), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Play->Position().tbrPosition, &move);
    // The bar knows it is dragged once the first move has been taken; the next one shows it.
    const QPointF further = QPointF(bar.center()) + QPointF(10, 0);
    QMouseEvent moveOn(QEvent::MouseMove, further,
                       Play->Position().tbrPosition->mapToGlobal(further), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Play->Position().tbrPosition, &moveOn);
    ASSERT_TRUE(Play->Position().IsPositionDragging());
    const int dragged = Play->Position().tbrPosition->value();
    EXPECT_GT(dragged, 20);
    EXPECT_EQ(Play->Position().lblPosition->text(),
              QString::number(dragged) + QStringLiteral(" %"));
    EXPECT_EQ(Host.Panels[1], QStringLiteral(" Position: ") + MSecsToHMS(100 * dragged));
    EXPECT_EQ(Host.Panels[2], QStringLiteral(" Remaining: ") + MSecsToHMS(10000 - 100 * dragged));
    // The poll leaves the bar alone while it is held.
    Play->Position().TimerTimer();
    WaitFor([] { return false; }, 600);
    EXPECT_EQ(Play->Position().tbrPosition->value(), dragged);

    QTest::mouseRelease(Play->Position().tbrPosition, Qt::LeftButton, {}, further.toPoint());
    EXPECT_FALSE(Play->Position().IsPositionDragging());
    EXPECT_TRUE(
        WaitFor([&] { return std::abs(Player->GetPosition() - 100 * dragged) < 1500; }, 3000))
        << Player->GetPosition();
    Play->Transport().AudioStopExecute();
}

TEST_P(MainPlayMediaTest, PausingSetsTheTrayIconKeepsTheTimerAndLeavesTheCaption) {
    Fill(List, {Tone(QStringLiteral("pause.wav"), 5.0, 440)});
    PressPlay(0);
    ASSERT_TRUE(WaitFor([&] { return Player->GetPosition() > 200; }, 5000));
    EXPECT_EQ(Play->Caption(), QStringLiteral("pause - Tavelin"));
    ASSERT_FALSE(Host.TrayIcons.empty());
    EXPECT_EQ(Host.TrayIcons.back(), 1);
    // The rate controls follow the back end: only the media player control has a rate.
    EXPECT_EQ(Play->Position().tbrRate->isEnabled(), GetParam());
    EXPECT_EQ(Play->Position().sbRate->isEnabled(), GetParam());

    const int captions = Host.Captions;
    ASSERT_TRUE(RunAction(*Play->Transport().AudioPause));
    EXPECT_EQ(Play->TrayIcon(), 2);
    EXPECT_TRUE(Play->Transport().AudioPause->isChecked());
    EXPECT_TRUE(Play->Position().Timer->isActive());
    EXPECT_TRUE(Play->Transport().AudioStop->isEnabled());
    EXPECT_EQ(Host.Captions, captions) << "the caption is not refreshed on pause";
    EXPECT_FALSE(Play->Position().tbrRate->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return Player->GetPlayState() == psPaused; }, 3000));
    EXPECT_EQ(Play->TrayIcon(), 2);
    EXPECT_TRUE(Play->Position().Timer->isActive());

    ASSERT_TRUE(RunAction(*Play->Transport().AudioPause));
    EXPECT_TRUE(WaitFor([&] { return Play->TrayIcon() == 1; }, 3000));
    EXPECT_FALSE(Play->Transport().AudioPause->isChecked());
    ASSERT_TRUE(RunAction(*Play->Transport().AudioStop));
    ASSERT_TRUE(WaitFor([&] { return Idle(); }, 3000));
    EXPECT_EQ(Play->TrayIcon(), 0);
}

TEST_P(MainPlayMediaTest, TheRateMenuAndBarSetTheRateOfTheMediaPlayerControlOnly) {
    Fill(List, {Tone(QStringLiteral("rate.wav"), 5.0, 440)});
    PressPlay(0);
    ASSERT_TRUE(WaitFor([&] { return Player->GetPosition() > 200; }, 5000));
    Play->Position().tbrRate->setValue(50);
    if (!GetParam()) {
        EXPECT_FALSE(Play->Position().tbrRate->isEnabled());
        EXPECT_DOUBLE_EQ(Player->GetRate(), 1.0) << "MCI has no rate";
        Play->Transport().AudioStopExecute();
        return;
    }
    EXPECT_DOUBLE_EQ(Player->GetRate(), 0.75);
    Play->Position().RatePopupMenu->actions().at(1)->trigger();
    EXPECT_DOUBLE_EQ(Player->GetRate(), 1.5);
    EXPECT_EQ(Play->Position().tbrRate->value(), 150) << "the bar follows the player's rate";
    Play->Transport().AudioStopExecute();
}

// The rate bar dragged by hand sets the rate the item is heard at: the rest of the item is
// stretched (the pitch stays). Only the media player control has a rate; on the other back end
// the bar cannot be moved.
TEST_P(MainPlayMediaTest, DraggingTheRateBarChangesTheRateHeard) {
    // Three seconds low, then three high: the drag lands in the low half, and the high half is
    // heard whole at the new rate.
    Fill(List, {MakeTwoToneWav(Dir.filePath(QStringLiteral("drag.wav")), 3.0, 300, 1200)});
    MonitorRecorder monitor;
    ASSERT_TRUE(monitor.Start(Sink.Monitor()));
    PressPlay(0);
    ASSERT_TRUE(WaitFor([&] { return Player->GetPosition() > 200; }, 5000));
    Window.resize(400, 100);
    Play->Position().tbrRate->setGeometry(0, 0, 300, 30);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));

    const int bar = DragSlider(*Play->Position().tbrRate, 50);
    if (!GetParam()) {
        EXPECT_EQ(bar, 100);
        EXPECT_DOUBLE_EQ(Player->GetRate(), 1.0) << "MCI has no rate";
        Play->Transport().AudioStopExecute();
        return;
    }
    ASSERT_NEAR(bar, 50, 2);
    const double rate = RateFromBar(bar);
    EXPECT_DOUBLE_EQ(Player->GetRate(), rate);
    ASSERT_LT(Player->GetPosition(), 2500) << "the drag came late; the machine is too busy";
    ASSERT_TRUE(WaitFor([&] { return Idle(); }, 20000));
    WaitFor([] { return false; }, 300);
    monitor.Stop();
    const std::vector<ToneRun> runs = ToneRuns(monitor.Samples(), kMonitorRate, {300, 1200});
    QString heard;
    int highMs = 0;
    for (const ToneRun& run : runs) {
        heard += QStringLiteral("%1:%2 ").arg(run.Frequency).arg(run.Ms);
        if (run.Frequency == 1200) highMs += run.Ms;
    }
    EXPECT_NEAR(highMs, 3000 / rate, 250) << heard.toStdString();
}

TEST_P(MainPlayMediaTest, AStartFromASecondListResetsTheFirst) {
    Fill(List,
         {Tone(QStringLiteral("one.wav"), 5.0, 440), Tone(QStringLiteral("two.wav"), 5.0, 660)});
    TPlayList other;
    Fill(other, {Tone(QStringLiteral("three.wav"), 5.0, 880)});
    Play->BindList(&other);
    PressPlay(1);
    ASSERT_EQ(Play->PlayingPL(), &List);
    EXPECT_TRUE(List.Document()->Playing());
    EXPECT_EQ(List.GetList()->ItemIndex(), 1);
    Host.Active = &other;
    other.SetItemIndex(0);
    ASSERT_TRUE(RunAction(*Play->Transport().AudioPlay));
    EXPECT_EQ(Play->PlayingPL(), &other);
    EXPECT_FALSE(List.Document()->Playing());
    EXPECT_EQ(List.GetList()->ItemIndex(), -1);
    EXPECT_TRUE(other.Document()->Playing());
    EXPECT_EQ(Player->TAVObject()->Name, QStringLiteral("three.wav"));
    // Next acts on the playing list, which has nothing after its one item.
    Host.Active = &List;
    Play->Transport().UpdatePrevNextActions();
    EXPECT_FALSE(Play->Transport().AudioNext->isEnabled());
    Play->Transport().AudioStopExecute();
    ASSERT_TRUE(WaitFor([&] { return Idle(); }, 3000));
}

INSTANTIATE_TEST_SUITE_P(BackEnds, MainPlayMediaTest, ::testing::Bool(), [](const auto& info) {
    return info.param ? std::string("DirectShow") : std::string("MCI");
});

} // namespace

// Going from one item to the next, as a listener hears it at the sound server and as the user and
// a remote client drive it, on both file back ends: a run of short items plays on while the
// window and the remote control answer; Loop Item switched on while an item plays repeats that
// item; random play and a list edited while an item plays are heard as the program names them,
// without a gap, and an item left out is never heard.
#include "shell/mainwindow/MainWindow.h"

#include "base/LnkLabel.h"
#include "catalogue/views/CompoundPL.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "platform/media/TMSMediaPlayer.h"
#include "platform/media/TMediaPlayer.h"
#include "playback/Player.h"
#include "shell/remote/RemoteServer.h"
#include "tests/support/MainWindow.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/NetSupport.h"
#include "tests/support/SoundCheck.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

using namespace tavtest;

namespace {

using tavtest::Drive;

// How long the window may take to answer at worst while items change: far above what a working
// program needs on a loaded machine, far below the seconds a wait on another thread costs.
constexpr int kAnswerMs = 1500 * TAVELIN_TIMEOUT_SCALE;
// The silence allowed between two items that play on without a gap (the recording's blocks are
// 10 ms).
constexpr int kGaplessMs = 50;
// A run shorter than this is a blip of an item, not an item heard.
constexpr int kBlipMs = 150;

// The longest time the event loop took to come back to a timer that asks every 20 ms.
class AnswerWatch {
public:
    AnswerWatch() {
        FTimer.setInterval(20);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (FClock.isValid()) FLongest = std::max(FLongest, FClock.elapsed());
            FClock.start();
        });
        FTimer.start();
    }
    qint64 LongestMs() const { return FLongest; }

private:
    QTimer FTimer;
    QElapsedTimer FClock;
    qint64 FLongest = 0;
};

// The names of the items the list names as playing, in the order it named them.
class NamedItems {
public:
    explicit NamedItems(TPlayList* List) : FList(List) {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            const TTAVObject* playing = FList ? FList->GetList()->PlayingObject() : nullptr;
            if (playing == FLast) return;
            FLast = playing;
            if (playing) FNames << QFileInfo(playing->FileName).completeBaseName();
        });
        FTimer.start();
    }
    const QStringList& Names() const { return FNames; }

private:
    QPointer<TPlayList> FList;
    QTimer FTimer;
    const TTAVObject* FLast = nullptr;
    QStringList FNames;
};

ItemsHeard Hear(const std::vector<int16_t>& samples, const std::vector<int>& tones) {
    return HearItems(samples, tones, kBlipMs);
}

class NextItemTest : public ::testing::Test {
protected:
    void Start(bool mci) {
        TAVTEST_NEED_NULL_SINK();
        ASSERT_TRUE(Sink.Ok());
        ASSERT_TRUE(Media.isValid());
        qputenv("TAVELIN_FORCE_MCI", mci ? "1" : "0");
        Main = ShowMainWindow();
        qunsetenv("TAVELIN_FORCE_MCI");
        ASSERT_NE(Main, nullptr);
        ASSERT_EQ(Main->Player()->HasDirectShow(), !mci);
        List = Main->GetPlayListPL();
    }

    void TearDown() override {
        if (Main && Main->PlayingPL()) {
            RunAction(*Drive(*Main).Command("AudioStop"));
            WaitFor([&] { return Main->Player()->GetPlayState() != psPlaying; }, 20000);
        }
        Main.reset();
    }

    // Tones of Seconds each, named after their frequency, in the play-list pane.
    void Fill(const std::vector<int>& frequencies, double seconds) {
        List->GetLocationList()->SetLocation(lkPlayList);
        for (std::size_t i = 0; i < frequencies.size(); ++i) {
            const QString name = QStringLiteral("%1 %2.wav").arg(i, 2, 10, QChar(u'0')).arg(frequencies[i]);
            const QString file = MakeWav(Media.filePath(name), seconds, frequencies[i]);
            ASSERT_FALSE(file.isEmpty());
            ASSERT_TRUE(List->GetList()->AddObject(mtFile, -1, false, file, 0, 0));
        }
        List->UpdateItems();
    }

    void Record() {
        ASSERT_TRUE(Monitor.Start(Sink.Monitor()));
        ASSERT_TRUE(WaitFor([&] { return !Monitor.Samples().empty(); }, 5000));
    }

    QToolButton* ToolButton(QAction* action) {
        return qobject_cast<QToolButton*>(
            Drive(*Main).ToolBar("Standard")->widgetForAction(action));
    }

    // The user focuses the first row of the play-list pane and clicks Play on the tool bar.
    void ClickPlay() {
        Main->CPLEnter(Drive(*Main).PlayList());
        List->SetItemIndex(0);
        QToolButton* play = ToolButton(Drive(*Main).Command("AudioPlay"));
        ASSERT_NE(play, nullptr);
        ASSERT_TRUE(WaitFor([&] { return play->isEnabled(); }, 5000));
        QTest::mouseClick(play, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return Main->Player()->GetPlayState() == psPlaying; }, 10000));
    }

    // Waits until the item at Row has played for Ms.
    bool PlayedFor(int row, int ms) {
        return WaitFor(
            [&] {
                return List->GetList()->ItemIndex() == row && Main->Player()->GetPosition() >= ms;
            },
            20000);
    }

    // Waits until the list has played to its end, then for the last sound to reach the monitor.
    std::vector<int16_t> HearToTheEnd(int timeoutMs = 60000) {
        EXPECT_TRUE(WaitFor([&] { return Main->PlayingPL() == nullptr; }, timeoutMs));
        WaitFor([] { return false; }, 700);
        Monitor.Stop();
        return Monitor.Samples();
    }

    // Clicks the row's name in the list view: the row alone is selected and focused.
    void ClickRow(int row) {
        QAbstractItemView* view = List->ActiveView();
        const QRect rect = view->visualRect(List->Model()->index(row, 0));
        ASSERT_TRUE(rect.isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Asks the remote control for Target; the reply, and the time it took.
    QString Ask(const QString& target, qint64* ms = nullptr) {
        QElapsedTimer clock;
        clock.start();
        QByteArray body;
        Curl({QStringLiteral("-m"), QStringLiteral("30"),
              QStringLiteral("http://127.0.0.1:%1/").arg(Main->RemoteServer()->Port()) + target},
             &body);
        if (ms) *ms = clock.elapsed();
        return QString::fromUtf8(body);
    }

    void StartRemoteControl() {
        ASSERT_TRUE(Main->RemoteServer());
        Main->RemoteServer()->SetPort(FreeTcpPort());
        Main->RemoteServer()->SetActive(true);
    }

    ScopedNullSink Sink;
    QTemporaryDir Media;
    ScopedXdgHome Home;
    std::unique_ptr<TfrmMain> Main;
    TPlayList* List = nullptr;
    MonitorRecorder Monitor;
};

// --- A run of short items ----------------------------------------------------------------------

class ShortItemsTest : public NextItemTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ShortItemsTest, PlayOnWithoutAGapWhileTheWindowAndTheRemoteControlAnswer) {
    Start(GetParam());
    StartRemoteControl();
    const std::vector<int> tones = {500, 700, 900, 1100};
    std::vector<int> frequencies;
    for (int i = 0; i < 16; ++i)
        frequencies.push_back(tones[std::size_t(i) % tones.size()]);
    Fill(frequencies, 0.3);
    Record();
    const AnswerWatch window;
    ClickPlay();
    qint64 slowestReply = 0;
    int replies = 0;
    while (Main->PlayingPL()) {
        qint64 ms = 0;
        const QString reply = Ask(QStringLiteral("GetPlayState"), &ms);
        if (!reply.isEmpty()) ++replies;
        slowestReply = std::max(slowestReply, ms);
        WaitFor([] { return false; }, 100);
    }
    const ItemsHeard heard = Hear(HearToTheEnd(), tones);
    EXPECT_LT(window.LongestMs(), kAnswerMs) << "the window stood still";
    EXPECT_LT(slowestReply, kAnswerMs) << "a remote command waited";
    EXPECT_GE(replies, 3);
    EXPECT_EQ(heard.Tones, frequencies) << heard.Runs.toStdString();
    EXPECT_LE(heard.LongestGapMs, kGaplessMs) << heard.Runs.toStdString();
    EXPECT_EQ(heard.Blips, 0) << heard.Runs.toStdString();
}

TEST_P(ShortItemsTest, NextOverTheRemoteControlEveryFewTenthsIsAnsweredAtOnce) {
    Start(GetParam());
    StartRemoteControl();
    std::vector<int> frequencies;
    for (int i = 0; i < 14; ++i)
        frequencies.push_back(500 + 50 * i);
    Fill(frequencies, 1.0);
    const AnswerWatch window;
    ClickPlay();
    QStringList replies;
    qint64 slowest = 0;
    for (int i = 0; i < 12; ++i) {
        qint64 ms = 0;
        replies << Ask(QStringLiteral("Next"), &ms);
        slowest = std::max(slowest, ms);
        WaitFor([] { return false; }, 300);
    }
    EXPECT_EQ(replies, QStringList(12, QStringLiteral("1")));
    EXPECT_LT(slowest, kAnswerMs);
    EXPECT_LT(window.LongestMs(), kAnswerMs);
    EXPECT_TRUE(WaitFor([&] { return List->GetList()->ItemIndex() == 12; }, 10000))
        << List->GetList()->ItemIndex();
    EXPECT_EQ(Ask(QStringLiteral("GetPlayIndex")), QStringLiteral("12"));
}

// The pane's header names the row that plays on by itself, as the focus moves to it.
TEST_P(ShortItemsTest, ThePanesHeaderNamesEachItemAsItPlaysOn) {
    Start(GetParam());
    Fill({500, 700, 900}, 0.6);
    const TLinkLabel* header = Drive(*Main).PlayList()->Header();
    ClickPlay();
    EXPECT_TRUE(header->Caption().contains(QStringLiteral(" 1 of 3, ")))
        << header->Caption().toStdString();
    for (int row : {1, 2}) {
        ASSERT_TRUE(WaitFor([&] { return List->GetList()->ItemIndex() == row; }, 20000));
        EXPECT_EQ(List->GetItemIndex(), row);
        EXPECT_TRUE(header->Caption().endsWith(QStringLiteral(" %1 of 3, 1 selected").arg(row + 1)))
            << header->Caption().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(BackEnds, ShortItemsTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "MCI" : "DirectShow"; });

// --- Loop Item switched on while an item plays -------------------------------------------------

enum class LoopRoad { Key, RemoteOnce, RemoteForever };

std::string LoopTestName(const std::tuple<bool, LoopRoad>& param) {
    static const char* const roads[] = {"Key", "RemoteOnce", "RemoteForever"};
    return std::string(std::get<0>(param) ? "MCI_" : "DirectShow_") + roads[int(std::get<1>(param))];
}

class LoopItemTest : public NextItemTest,
                     public ::testing::WithParamInterface<std::tuple<bool, LoopRoad>> {};

TEST_P(LoopItemTest, RepeatsThePlayingItemWithoutAGapAndNamesIt) {
    const auto [mci, road] = GetParam();
    Start(mci);
    StartRemoteControl();
    // Long enough that the switch comes before the back end takes up what follows.
    const std::vector<int> tones = {500, 600, 700};
    Fill(tones, 3.0);
    Record();
    const NamedItems named(List);
    ClickPlay();
    ASSERT_TRUE(PlayedFor(0, 400));
    switch (road) {
    case LoopRoad::Key:
        // Ctrl+L is Loop Item Once.
        QTest::keyClick(Main.get(), Qt::Key_L, Qt::ControlModifier);
        break;
    case LoopRoad::RemoteOnce:
        EXPECT_EQ(Ask(QStringLiteral("SetLoopMode?a=1")), QStringLiteral("1"));
        break;
    case LoopRoad::RemoteForever:
        EXPECT_EQ(Ask(QStringLiteral("SetLoopMode?a=2")), QStringLiteral("1"));
        break;
    }
    ASSERT_NE(List->Document()->LoopMode(), lmStandard);
    if (road == LoopRoad::RemoteForever) {
        // Twice more, then the loop is switched off and the list goes on.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 6300) {
            EXPECT_EQ(Ask(QStringLiteral("GetPlayIndex")), QStringLiteral("0"));
            WaitFor([] { return false; }, 200);
        }
        EXPECT_EQ(Ask(QStringLiteral("SetLoopMode?a=0")), QStringLiteral("1"));
    } else {
        ASSERT_TRUE(WaitFor([&] { return List->Document()->LoopMode() == lmStandard; }, 5000))
            << "the repeat begun, the loop mode is back to standard";
        EXPECT_EQ(List->GetList()->ItemIndex(), 0) << "the repeated item is still the playing one";
        EXPECT_EQ(Ask(QStringLiteral("GetPlayIndex")), QStringLiteral("0"));
    }
    const ItemsHeard heard = Hear(HearToTheEnd(), tones);
    EXPECT_EQ(heard.Tones, tones) << heard.Runs.toStdString();
    ASSERT_EQ(heard.Ms.size(), tones.size());
    // The first item twice (or more), each later one once.
    EXPECT_GE(heard.Ms[0], road == LoopRoad::RemoteForever ? 8850 : 5850)
        << heard.Runs.toStdString();
    if (road != LoopRoad::RemoteForever) {
        EXPECT_LE(heard.Ms[0], 6150) << heard.Runs.toStdString();
    }
    EXPECT_LE(heard.LongestGapMs, kGaplessMs) << heard.Runs.toStdString();
    EXPECT_EQ(heard.Blips, 0) << heard.Runs.toStdString();
    EXPECT_EQ(named.Names(), (QStringList{QStringLiteral("00 500"), QStringLiteral("01 600"),
                                         QStringLiteral("02 700")}));
}

INSTANTIATE_TEST_SUITE_P(
    BackEndsAndRoads, LoopItemTest,
    ::testing::Combine(::testing::Bool(),
                       ::testing::Values(LoopRoad::Key, LoopRoad::RemoteOnce,
                                         LoopRoad::RemoteForever)),
    [](const auto& info) { return LoopTestName(info.param); });

// --- Random play -------------------------------------------------------------------------------

class RandomPlayTest : public NextItemTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RandomPlayTest, PlaysEachItemOnceWithoutAGapAsItNamesThem) {
    Start(GetParam());
    const std::vector<int> tones = {500, 650, 800, 950, 1100};
    Fill(tones, 1.0);
    RunAction(*qobject_cast<TAction*>(Main->FindAction(QStringLiteral("AudioRandomPlay"))));
    ASSERT_TRUE(List->Document()->PlayMode()[pmRandomPlay]);
    Record();
    const NamedItems named(List);
    ClickPlay();
    const ItemsHeard heard = Hear(HearToTheEnd(), tones);
    std::vector<int> sorted = heard.Tones;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, tones) << "each item once: " << heard.Runs.toStdString();
    EXPECT_LE(heard.LongestGapMs, kGaplessMs) << heard.Runs.toStdString();
    EXPECT_EQ(heard.Blips, 0) << heard.Runs.toStdString();
    QStringList heardNames;
    for (int tone : heard.Tones)
        heardNames << QStringLiteral("%1 %2")
                          .arg(int(std::find(tones.begin(), tones.end(), tone) - tones.begin()), 2,
                               10, QChar(u'0'))
                          .arg(tone);
    EXPECT_EQ(named.Names(), heardNames);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, RandomPlayTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "MCI" : "DirectShow"; });

// --- The list edited while an item plays -------------------------------------------------------

enum class Edit { RemoveNext, MoveLastUp, RemoveNextLate };

std::string EditTestName(const std::tuple<bool, Edit>& param) {
    static const char* const edits[] = {"RemoveNext", "MoveLastUp", "RemoveNextLate"};
    return std::string(std::get<0>(param) ? "MCI_" : "DirectShow_") + edits[int(std::get<1>(param))];
}

class EditWhilePlayingTest : public NextItemTest,
                             public ::testing::WithParamInterface<std::tuple<bool, Edit>> {};

TEST_P(EditWhilePlayingTest, IsHeardAsMadeAndAnItemLeftOutIsNeverHeard) {
    const auto [mci, edit] = GetParam();
    Start(mci);
    const std::vector<int> tones = {500, 600, 700, 800};
    Fill(tones, 2.5);
    Record();
    const NamedItems named(List);
    ClickPlay();
    TCompoundPL* pane = Drive(*Main).PlayList();
    std::vector<int> expected;
    switch (edit) {
    case Edit::RemoveNext:
    case Edit::RemoveNextLate:
        // Late: once the back end has taken the next item up, in the item's last second.
        ASSERT_TRUE(PlayedFor(0, edit == Edit::RemoveNext ? 400 : 2000));
        ClickRow(1);
        ASSERT_TRUE(pane->RemoveButton()->isEnabled());
        QTest::mouseClick(pane->RemoveButton(), Qt::LeftButton);
        ASSERT_EQ(List->GetCount(), 3);
        expected = {500, 700, 800};
        break;
    case Edit::MoveLastUp:
        ASSERT_TRUE(PlayedFor(0, 400));
        ClickRow(3);
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(pane->MoveUpButton()->isEnabled());
            QTest::mouseClick(pane->MoveUpButton(), Qt::LeftButton);
        }
        ASSERT_TRUE(QFileInfo(List->GetList()->GetItem(1)->FileName).fileName().endsWith(
            QStringLiteral("800.wav")));
        expected = {500, 800, 600, 700};
        break;
    }
    const ItemsHeard heard = Hear(HearToTheEnd(), tones);
    EXPECT_EQ(heard.Tones, expected) << heard.Runs.toStdString();
    EXPECT_EQ(heard.Blips, 0) << "an item left out was heard: " << heard.Runs.toStdString();
    // An edit before the back end took the next item up is heard without a gap; one after it
    // after the silence of loading the item that now follows.
    EXPECT_LE(heard.LongestGapMs, edit == Edit::RemoveNextLate ? kAnswerMs : kGaplessMs)
        << heard.Runs.toStdString();
    QStringList expectedNames;
    for (int tone : expected)
        expectedNames << QStringLiteral("%1 %2")
                             .arg(int(std::find(tones.begin(), tones.end(), tone) - tones.begin()),
                                  2, 10, QChar(u'0'))
                             .arg(tone);
    EXPECT_EQ(named.Names(), expectedNames);
}

INSTANTIATE_TEST_SUITE_P(
    BackEndsAndEdits, EditWhilePlayingTest,
    ::testing::Combine(::testing::Bool(),
                       ::testing::Values(Edit::RemoveNext, Edit::MoveLastUp, Edit::RemoveNextLate)),
    [](const auto& info) { return EditTestName(info.param); });

} // namespace

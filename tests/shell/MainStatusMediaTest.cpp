// The status display while a real list plays on the test sound server: a tagged MP3 and two WAVs
// made with sox, played by the player and advanced by the list with a pause between items. A
// small host here does what the main window does around the display: the play coordination's
// position display writes the status bar's time panels.
#include "shell/mainwindow/MainStatus.h"

#include "base/ZRTrackB.h"
#include "catalogue/ID3Info.h"
#include "playback/Player.h"
#include "shell/play/MainPlay.h"
#include "shell/preferences/Preferences.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/NoWindowPlayHost.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

using namespace tavtest;

namespace {

constexpr TLength kItemLength = 2500;

// Seconds shown in a time panel (" Position: 00:00:03" gives 3); -1 for "N / A".
int Seconds(const QString& panel) {
    const qsizetype colon = panel.indexOf(u':');
    const QString time = panel.mid(colon + 2);
    if (time == QStringLiteral("N / A")) return -1;
    const QStringList parts = time.split(u':');
    if (parts.size() != 3) return -2;
    return parts[0].toInt() * 3600 + parts[1].toInt() * 60 + parts[2].toInt();
}

class StatusWhilePlaying : public ::testing::Test {
protected:
    void SetUp() override {
        TAVTEST_NEED_NULL_SINK();
        ASSERT_TRUE(Dir.isValid());
        const QString mp3 = Dir.filePath(QStringLiteral("Band - Tagged.mp3"));
        ASSERT_TRUE(MakeMp3File(mp3, kItemLength / 1000.0));
        TID3Info tag;
        tag.ReadFromFile(mp3);
        tag.Title = QStringLiteral("Song");
        tag.Artist = QStringLiteral("Singer");
        tag.WriteTag();
        const QString files[] = {mp3, MakeWav(Dir.filePath(QStringLiteral("Band - Two.wav")), 2.5),
                                 MakeWav(Dir.filePath(QStringLiteral("Band - Three.wav")), 2.5)};
        List.GetLocationList()->SetLocation(lkPlayList);
        for (const QString& file : files) {
            ASSERT_FALSE(file.isEmpty());
            ASSERT_TRUE(List.GetList()->AddObject(mtFile, kItemLength, false, file, 0, 0));
        }
        List.UpdateItems();
        List.Document()->SetInterval(1000);

        Prefs.DisplayString = QStringLiteral("%title% (%artist%)");
        Player = std::make_unique<TPlayer>(&Window);
        Player->CreateMCIFilePlayer();
        Status = std::make_unique<MainStatus>(&Window, *Player, Prefs);
        Play = std::make_unique<MainPlay>(*Player, Prefs, Host, Host, &Window, Host.Destroying);
        // The time counters are the status bar's panels.
        QObject::connect(&Play->Position(), &PlayPosition::TimePanelChanged, Status.get(),
                         &MainStatus::SetTimePanel);
        Status->SetPositionLabel(Play->Position().lblPosition);
        auto* layout = new QVBoxLayout(&Window);
        layout->addWidget(Play->Position().tbrPosition);
        layout->addWidget(Play->Position().lblPosition);
        layout->addStretch();
        layout->addWidget(Status->StatusBar);
        Window.resize(800, 200);
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
        Wire();
    }
    void TearDown() override {
        Timer.stop();
        // Ends a pause between items while the display still exists.
        List.ResetPlayback();
        if (Player) Player->OnStateChange = nullptr;
        Play.reset();
        Status.reset();
        Player.reset();
    }

    // What the main window's play coordination does around the status display.
    void Wire() {
        Status->GetPlayingPL = [this] { return PlayingPL; };
        Status->GetActivePL = [this] { return &List; };
        Status->RunStopAction = [this] {
            ++Stops;
            UserStopped = true;
            Player->Stop();
        };
        Status->RunPositionTimer = [this] { Tick(); };
        Timer.setInterval(100);
        QObject::connect(&Timer, &QTimer::timeout, [this] { Tick(); });
        QObject::connect(&List, &TPlayList::ItemToPlay, [this](QObject*, TTAVObject* item) {
            PlayingPL = &List;
            Play->SetPlayingPL(&List);
            Player->SetTAVObject(item);
            Player->Play();
        });
        QObject::connect(&List, &TPlayList::Interval, [this](QObject*) {
            Status->UpdateCaption(QStringLiteral("Pausing..."));
            Play->Position().EnablePositionControls(false);
        });
        QObject::connect(&List, &TPlayList::IntervalDone,
                         [this](QObject*) { Play->Position().EnablePositionControls(true); });
        QObject::connect(&List, &TPlayList::NoNextItem, [this](QObject*) { StopPlayingList(); });
        QObject::connect(
            &List, &TPlayList::StatusChange, &Window,
            [this](QObject* sender, TStatus status, const QString& info, int progress, bool show) {
                Status->StatusChange(sender, status, info, progress, show);
            });
        Player->OnStateChange = [this](QObject*, TPlayState state, bool ejected) {
            if (state == psStopped) {
                if (UserStopped || ejected) {
                    StopPlayingList();
                } else if (PlayingPL && PlayingPL->PlayNext(false)) {
                    return;
                } else {
                    StopPlayingList();
                }
                UserStopped = false;
            }
            const bool stopEnabled = state == psPlaying || state == psPaused;
            Play->Position().EnablePositionControls(stopEnabled);
            if (state != psPaused) Status->UpdateCaption();
            if (stopEnabled)
                Timer.start();
            else
                Timer.stop();
        };
    }
    void Tick() {
        const qint64 duration = Player->GetDuration();
        const qint64 position = Player->GetPosition();
        Play->Position().UpdatePositionDisplay(duration, position, duration - position);
    }
    void StopPlayingList() {
        Timer.stop();
        if (PlayingPL) PlayingPL->ResetPlayback();
        PlayingPL = nullptr;
        Play->SetPlayingPL(nullptr);
    }

    QString Panel(int panel) const { return Status->StatusBar->PanelText(panel); }
    void ClickPanel(int panel) {
        QTest::mouseClick(Status->StatusBar, Qt::LeftButton, {},
                          Status->StatusBar->PanelRect(panel).adjusted(2, 2, -20, -2).topLeft());
    }
    bool WaitForCaption(const QString& caption, int timeoutMs = 6000) {
        return WaitFor([&] { return Window.windowTitle() == caption; }, timeoutMs);
    }

    QTemporaryDir Dir;
    QWidget Window;
    TPreferences Prefs;
    TPlayList List;
    NoWindowPlayHost Host;
    std::unique_ptr<TPlayer> Player;
    std::unique_ptr<MainStatus> Status;
    std::unique_ptr<MainPlay> Play;
    QTimer Timer;
    TPlayList* PlayingPL = nullptr;
    bool UserStopped = false;
    int Stops = 0;
};

TEST_F(StatusWhilePlaying, CountersCaptionAndPauseFollowAListThatPlays) {
    Status->UpdateCaption();
    EXPECT_EQ(Window.windowTitle(), "Tavelin");

    // The tagged MP3: the display string filled from its tag, read once now.
    List.PlayItem(0, false);
    ASSERT_TRUE(WaitForCaption(QStringLiteral("Song (Singer) - Tavelin")))
        << Window.windowTitle().toStdString();
    EXPECT_TRUE(List.GetList()->GetItem(0)->TagLoaded);
    EXPECT_EQ(Status->DisplayText, "Song (Singer)");

    // The item's own figures, moving while it plays.
    ASSERT_TRUE(WaitFor([&] { return Seconds(Panel(1)) >= 1; }, 5000)) << Panel(1).toStdString();
    EXPECT_EQ(Panel(0), " Length: 00:00:02");
    EXPECT_LE(Seconds(Panel(2)), 1);
    EXPECT_GE(Play->Position().tbrPosition->value(), 30);
    EXPECT_TRUE(Play->Position().tbrPosition->isEnabled());

    // Every counter and the percentage of the whole list, shown at once on the click.
    ClickPanel(0);
    EXPECT_EQ(Panel(0), " Length: 00:00:07");
    ClickPanel(2);
    EXPECT_GE(Seconds(Panel(2)), 5);
    ClickPanel(1);
    QTest::mouseClick(Status->lblPosition, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(List.WholeListCounters, unsigned(wcLength | wcPosition | wcRemaining | wcPercent));
    EXPECT_LE(Play->Position().tbrPosition->value(), 34) << "the first third of the list";

    // The pause between items: nothing is known, and the caption says so.
    ASSERT_TRUE(WaitFor([&] { return List.Document()->InInterval(); }, 5000));
    EXPECT_EQ(Window.windowTitle(), "Pausing... - Tavelin");
    EXPECT_EQ(Panel(0), " Length: N / A");
    EXPECT_EQ(Panel(1), " Position: N / A");
    EXPECT_EQ(Panel(2), " Remaining: N / A");
    EXPECT_EQ(Status->lblPosition->text(), "N / A");
    EXPECT_FALSE(Play->Position().tbrPosition->isEnabled());

    // The second item, a WAV: its file name, whatever the display string; the whole list's
    // figures count the first item.
    ASSERT_TRUE(WaitForCaption(QStringLiteral("Band - Two - Tavelin")))
        << Window.windowTitle().toStdString();
    ASSERT_TRUE(WaitFor([&] { return Seconds(Panel(1)) >= 3; }, 5000)) << Panel(1).toStdString();
    EXPECT_EQ(Panel(0), " Length: 00:00:07");
    EXPECT_LE(Seconds(Panel(2)), 4);
    EXPECT_GE(Play->Position().tbrPosition->value(), 34);
    EXPECT_LE(Play->Position().tbrPosition->value(), 67);

    // Back to the item's length: at once, the rest as it was.
    ClickPanel(0);
    EXPECT_EQ(Panel(0), " Length: 00:00:02");
    EXPECT_GE(Seconds(Panel(1)), 3);

    // Opening a play list stops play when the preferences say so.
    Prefs.WhenOpeningPlayList = true;
    List.SetStatus(stOpening, QString(), -1, true);
    EXPECT_EQ(Panel(4), " Opening Play List...");
    EXPECT_EQ(Stops, 1);
    EXPECT_EQ(Player->GetPlayState(), psStopped);
    EXPECT_EQ(PlayingPL, nullptr);
    List.SetStatus(stReady, QString(), -1, true);
    EXPECT_EQ(Panel(4), " Ready");
    EXPECT_EQ(Window.windowTitle(), "Tavelin");
    EXPECT_EQ(Panel(1), " Position: N / A");
    EXPECT_EQ(Status->lblPosition->text(), "N / A");
}

TEST_F(StatusWhilePlaying, OpeningAListStopsNothingUnlessAskedOrPlaying) {
    Prefs.WhenOpeningPlayList = false;
    List.PlayItem(1, false);
    ASSERT_TRUE(WaitForCaption(QStringLiteral("Band - Two - Tavelin")));
    List.SetStatus(stOpening, QString(), -1, true);
    List.SetStatus(stReady, QString(), -1, true);
    EXPECT_EQ(Stops, 0);
    EXPECT_TRUE(Player->IsPlaying());
    // Paused is not playing: nothing to stop either.
    Prefs.WhenOpeningPlayList = true;
    Player->Pause();
    ASSERT_TRUE(WaitFor([&] { return Player->GetPlayState() == psPaused; }, 3000));
    List.SetStatus(stOpening, QString(), -1, true);
    List.SetStatus(stReady, QString(), -1, true);
    EXPECT_EQ(Stops, 0);
    EXPECT_EQ(Window.windowTitle(), "Band - Two - Tavelin") << "a pause keeps the caption";
    UserStopped = true;
    Player->Stop();
    EXPECT_EQ(Window.windowTitle(), "Tavelin");
}

} // namespace

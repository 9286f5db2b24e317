// Play coordination without sound: the rate mapping, the actions' enabling and hints, commands
// that find nothing to act on, the skipping of missing files, and the position display's
// counters for the item and for the whole list.

#include "base/LnkLabel.h"
#include "base/TAVError.h"
#include "platform/app/ActionList.h"
#include "tests/shell/MainPlayFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace tavtest;

namespace {

// The bar runs from 0 to 200 and the rate from 0.5 to 2.0, with two straight halves meeting at bar
// 100, rate 1.0. Below 100 the rate is 0.5 + bar/200 (50 gives 0.75); above it the rate is bar/100
// (150 gives 1.5).
TEST(RateMapping, BarAndRateConvertBothWays) {
    struct Case {
        int Bar;
        double Rate;
    };
    // Each pair is checked both ways, bar to rate and rate back to bar.
    for (const Case c :
         {Case{0, 0.5}, Case{50, 0.75}, Case{100, 1.0}, Case{150, 1.5}, Case{200, 2.0}}) {
        EXPECT_DOUBLE_EQ(RateFromBar(c.Bar), c.Rate) << c.Bar;
        EXPECT_EQ(BarFromRate(c.Rate), c.Bar) << c.Rate;
    }
    // Rates beyond the bar's ends keep it at its ends.
    struct Outside {
        double Rate;
        int Bar;
    };
    // Zero, negative and huge rates are clamped too: 0.0 and -1.0 give bar 0, while 3.0 and 1e9
    // give bar 200.
    for (const Outside c : {Outside{0.25, 0}, Outside{3.0, 200}, Outside{0.0, 0}, Outside{-1.0, 0},
                            Outside{1e9, 200}})
        EXPECT_EQ(BarFromRate(c.Rate), c.Bar) << c.Rate;
}

// These tests use a real player on the MCI file device, bound to List. Nothing here needs sound to
// come out.
class MainPlayGuiTest : public MainPlayFixture {
protected:
    void SetUp() override {
        MainPlayFixture::SetUp();
        MakePlayer(false);
    }

    // A file that exists while it is added to a list and is deleted by DeleteAll afterwards, as
    // when files are deleted after their list was loaded.
    QString Deleted(int i) {
        // The file only needs to exist while it is added, so a single byte will do.
        const QString path = Dir.filePath(QStringLiteral("deleted%1.wav").arg(i));
        EXPECT_TRUE(WriteFile(path, QByteArray("x")));
        // Made remembers every such file for DeleteAll, which empties it after removing each one.
        Made << path;
        return path;
    }
    void DeleteAll() {
        // An ASSERT inside this void helper ends only the helper, so a failed remove leaves the
        // rest of the list undeleted.
        for (const QString& path : Made)
            ASSERT_TRUE(QFile::remove(path));
        Made.clear();
    }

    QStringList Made;
};

TEST_F(MainPlayGuiTest, TheActionsStartAsTheWindowHasThem) {
    struct Case {
        QAction* Action;
        const char* Caption;
        QKeySequence Key;
        bool Enabled;
    };
    // Only Eject and Break After This Item start enabled. Every other transport action waits for
    // something to play.
    const Case cases[] = {
        {Play->Transport().AudioPlay, "&Play", QKeySequence(QStringLiteral("Ctrl+P")), false},
        {Play->Transport().AudioPause, "P&ause", QKeySequence(QStringLiteral("Ctrl+U")), false},
        {Play->Transport().AudioStop, "&Stop", QKeySequence(QStringLiteral("Ctrl+T")), false},
        {Play->Transport().AudioRewind, "&Rewind", QKeySequence(QStringLiteral("Ctrl+R")), false},
        {Play->Transport().AudioEject, "&Eject", QKeySequence(QStringLiteral("Ctrl+E")), true},
        {Play->Transport().AudioPrevious, "Pre&vious Item", QKeySequence(QStringLiteral("F3")),
         false},
        {Play->Transport().AudioNext, "&Next Item", QKeySequence(QStringLiteral("F4")), false},
        {Play->Transport().AudioBreakAfterThisItem, "&Break After This Item",
         QKeySequence(QStringLiteral("Ctrl+Shift+T")), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Action->text(), QString::fromLatin1(c.Caption));
        EXPECT_EQ(c.Action->shortcut(), c.Key) << c.Caption;
        EXPECT_EQ(c.Action->isEnabled(), c.Enabled) << c.Caption;
    }
    // The position bar runs from 0 to 100 as a percentage. The rate bar's 100 maps to rate 1.0.
    EXPECT_EQ(Play->Position().tbrPosition->maximum(), 100);
    EXPECT_FALSE(Play->Position().tbrPosition->isEnabled());
    EXPECT_EQ(Play->Position().tbrRate->maximum(), 200);
    EXPECT_EQ(Play->Position().tbrRate->value(), 100);
    EXPECT_FALSE(Play->Position().sbRate->isEnabled());
    // Each rate menu entry is written as caption=tag. The tag equals the percentage, listed from
    // 200 down to 50.
    QStringList rates;
    for (QAction* item : Play->Position().RatePopupMenu->actions())
        rates << item->text() + u'=' + QString::number(ActionTag(item));
    EXPECT_EQ(rates.join(u' '), QStringLiteral("200%=200 150%=150 100%=100 75%=75 50%=50"));
    // The 500 interval timer that moves the display stays idle until something plays.
    EXPECT_EQ(Play->Position().Timer->interval(), 500);
    EXPECT_FALSE(Play->Position().Timer->isActive());
}

TEST_F(MainPlayGuiTest, PlaysHintNamesTheFocusedItemWhenThereIsOne) {
    // The file is never written: the hint only needs the item's name.
    Fill(List, {Dir.filePath(QStringLiteral("Morning Song.wav"))});
    List.SetItemIndex(0);
    Play->Transport().AudioPlayUpdate();
    EXPECT_TRUE(Play->Transport().AudioPlay->isEnabled());
    // A hint is a short part and a long part joined by '|'. The tooltip is the short part alone.
    EXPECT_EQ(PlayTransport::ActionHint(Play->Transport().AudioPlay),
              QStringLiteral("Play - Morning Song.wav|Play the selected item"));
    EXPECT_EQ(Play->Transport().AudioPlay->toolTip(), QStringLiteral("Play - Morning Song.wav"));

    TPlayList empty;
    // With an empty list active, Play is disabled and its hint names no item.
    Host.Active = &empty;
    Play->Transport().AudioPlayUpdate();
    EXPECT_FALSE(Play->Transport().AudioPlay->isEnabled());
    EXPECT_EQ(PlayTransport::ActionHint(Play->Transport().AudioPlay),
              QStringLiteral("Play|Play the selected item"));
    // A null action gives an empty hint. An empty name gives the action's caption without its '&'.
    EXPECT_EQ(PlayTransport::ActionHintText(nullptr, QStringLiteral("x")), QString());
    EXPECT_EQ(PlayTransport::ActionHintText(Play->Transport().AudioNext, QString()),
              QStringLiteral("Next Item"));
    // Host.Active is pointed back at List because the local empty list is destroyed at the end of
    // this test.
    Host.Active = &List;
}

TEST_F(MainPlayGuiTest, CommandsWithNothingToActOnDoNothing) {
    // Break After This Item without a playing list: nothing, and disabled in the Audio menu.
    ASSERT_TRUE(RunAction(*Play->Transport().AudioBreakAfterThisItem));
    EXPECT_FALSE(List.Document()->BreakAfterThisItem());
    Play->Transport().UpdateAudioActions();
    EXPECT_FALSE(Play->Transport().AudioBreakAfterThisItem->isEnabled());
    EXPECT_FALSE(Play->Transport().AudioBreakAfterThisItem->isChecked());
    // "/stop" while nothing plays: the Stop action is disabled, so nothing runs.
    EXPECT_FALSE(RunAction(*Play->Transport().AudioStop));
    EXPECT_FALSE(Play->UserStopped);
    // Without any list the commands that need one say so.
    Host.Active = nullptr;
    EXPECT_THROW(Play->GetActivePL(), ETAVError);
    EXPECT_THROW(Play->Transport().UpdateAudioActions(), ETAVError);
    Play->Transport().AudioPlayUpdate();
    EXPECT_FALSE(Play->Transport().AudioPlay->isEnabled());
}

TEST_F(MainPlayGuiTest, UpdateAudioActionsChecksTheModesOfTheList) {
    // Five standalone checkable actions stand in for the menu items: three for play modes and two
    // for loop modes.
    QAction modes[5];
    for (int i = 0; i < 3; ++i)
        Play->Transport().PlayModeActions[i] = &modes[i];
    Play->Transport().LoopModeActions[0] = &modes[3];
    Play->Transport().LoopModeActions[1] = &modes[4];
    for (QAction& action : modes)
        action.setCheckable(true);
    List.Document()->SetPlayMode(PlayModes({pmLoopPlayList, pmAutoPlay}));
    List.Document()->SetLoopMode(lmForever);
    Play->Transport().UpdateAudioActions();
    QString checked;
    for (const QAction& action : modes)
        checked += action.isChecked() ? u'1' : u'0';
    // The pattern shows the first and third play-mode actions checked, the second unchecked, and
    // of the two loop actions only the second checked.
    EXPECT_EQ(checked, QStringLiteral("10101"));
}

TEST_F(MainPlayGuiTest, MissingFilesStartedByTheUserGiveTheMessageAndSkippedOnesDoNot) {
    // The file exists while it is added and is removed before Play is pressed.
    Fill(List, {Deleted(0)});
    DeleteAll();
    SetErrorBoxes(false);
    List.SetItemIndex(0);
    try {
        // A user's start on a missing file throws the message as an Exception. Error boxes are
        // off, so nothing is shown.
        Play->Transport().AudioPlayExecute();
        ADD_FAILURE() << "no message";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Tavelin cannot find deleted0.wav. \r\n\r\nThe file may "
                                 "have been deleted, moved or renamed"));
    }
    // After the failure the list has no playing index.
    EXPECT_EQ(List.GetList()->ItemIndex(), -1);

    // An automatic start skips it silently: the list has nothing else and stops.
    List.Document()->SetUserPlay(false);
    List.PlayItem(0, true);
    EXPECT_EQ(Play->PlayingPL(), nullptr);
    EXPECT_FALSE(List.Document()->Playing());
}

TEST_F(MainPlayGuiTest, ALoopingListOfDeletedFilesStopsAfterOnePass) {
    // Five thousand items are enough for the stack check below to show growth if each skip started
    // the next one from inside itself.
    constexpr int kItems = 5000;
    List.GetLocationList()->SetLocation(lkPlayList);
    {
        QStringList files;
        for (int i = 0; i < kItems; ++i)
            files << Deleted(i);
        TTAVList* items = List.GetList();
        // BeginUpdate and EndUpdate wrap the five thousand adds in a single update.
        items->BeginUpdate();
        for (const QString& file : files)
            ASSERT_TRUE(items->AddObject(mtFile, 1000, false, file, 0, 0));
        items->EndUpdate();
    }
    List.UpdateItems();
    DeleteAll();
    ASSERT_EQ(List.GetList()->Count(), kItems);
    List.Document()->SetPlayMode(PlayModes({pmAutoPlay, pmLoopPlayList}));
    SetErrorBoxes(false);
    // MessageBoxRecorder collects any message box that is raised; none is expected.
    MessageBoxRecorder boxes;
    List.PlayItem(0, true);
    // Each item is tried once and the first again, which ends the pass.
    EXPECT_EQ(Starts, kItems + 1);
    EXPECT_EQ(Play->PlayingPL(), nullptr);
    EXPECT_FALSE(List.Document()->Playing());
    // Across 5001 starts, the deepest and shallowest frames differ by less than 16384 bytes.
    EXPECT_LT(HighestFrame - LowestFrame, 16384u) << "skips do not nest";
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MainPlayGuiTest, ThePauseBetweenItemsStillAppliesToASkip) {
    Fill(List, {Deleted(0), Deleted(1)});
    DeleteAll();
    // A 50 pause is put between items, and a skipped item is still followed by it.
    List.Document()->SetInterval(50);
    SetErrorBoxes(false);
    List.PlayItem(0, true);
    // Only the first item is tried. During the pause the list still counts as playing, but the
    // position shows nothing known.
    EXPECT_EQ(Starts, 1);
    EXPECT_TRUE(List.Document()->InInterval());
    EXPECT_EQ(Play->PlayingPL(), &List);
    EXPECT_FALSE(Play->Position().tbrPosition->isEnabled());
    EXPECT_EQ(Play->Position().lblPosition->text(), QStringLiteral("N / A"));
    // This waits up to 3000 for the pause to end: the second missing file is tried and the list
    // stops.
    ASSERT_TRUE(WaitFor([&] { return Play->PlayingPL() == nullptr; }, 3000));
    EXPECT_EQ(Starts, 2);
}

// --- The position display the position timer moves ------------------------------------------

class PositionDisplayTest : public MainPlayGuiTest {
protected:
    // Three CD tracks of 60 s; item 1 is the playing list's current item (nothing sounds).
    void PlaySecondOfThree() {
        List.GetLocationList()->SetLocation(lkPlayList);
        for (int track = 1; track <= 3; ++track)
            ASSERT_TRUE(List.GetList()->AddObject(mtCDTrack, 60000, false, QString(), 1, track));
        List.UpdateItems();
        // This removes every ItemToPlay connection, including the fixture's counter, so starts
        // reach neither the player nor Starts.
        QObject::disconnect(&List, &TPlayList::ItemToPlay, nullptr, nullptr);
        QObject::connect(&List, &TPlayList::ItemToPlay, [](QObject*, TTAVObject*) {});
        List.PlayItem(1, true);
        // The list is made the playing list directly, since no real start took place.
        Play->SetPlayingPL(&List);
    }
    // The three time panels are, in order, length, position and remaining.
    QStringList TimePanels() const { return {Host.Panels[0], Host.Panels[1], Host.Panels[2]}; }
};

TEST_F(PositionDisplayTest, CountersOfTheItemAndOfTheWholeList) {
    PlaySecondOfThree();
    // Item 1 of three 60 s items plays at 15 s.
    struct Case {
        const char* What;
        TWholeListCounters Flags;
        const char* Length;
        const char* Position;
        const char* Remaining;
        int Bar;
    };
    // Item 1 starts 60 s into the list, so list position = 60 + 15 = 75 s and list remaining = 45
    // + 60 = 105 s. The list percentage is 75/180 ≈ 41.7, shown as 42; the item's own is 15/60 =
    // 25.
    const Case cases[] = {
        {"the item", 0, " Length: 00:01:00", " Position: 00:00:15", " Remaining: 00:00:45", 25},
        {"the list's length", wcLength, " Length: 00:03:00", " Position: 00:00:15",
         " Remaining: 00:00:45", 25},
        {"the list's position, the item's percentage", wcPosition, " Length: 00:01:00",
         " Position: 00:01:15", " Remaining: 00:00:45", 25},
        {"the list's remaining time", wcRemaining, " Length: 00:01:00", " Position: 00:00:15",
         " Remaining: 00:01:45", 25},
        {"the list's percentage", wcPercent, " Length: 00:01:00", " Position: 00:00:15",
         " Remaining: 00:00:45", 42},
        {"all four", wcLength | wcPosition | wcRemaining | wcPercent, " Length: 00:03:00",
         " Position: 00:01:15", " Remaining: 00:01:45", 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        List.WholeListCounters = c.Flags;
        // The arguments are the length, position and remaining time in milliseconds.
        Play->Position().UpdatePositionDisplay(60000, 15000, 45000);
        EXPECT_EQ(TimePanels(), (QStringList{c.Length, c.Position, c.Remaining}));
        EXPECT_EQ(Play->Position().tbrPosition->value(), c.Bar);
        EXPECT_EQ(Play->Position().lblPosition->text(), QString::number(c.Bar) + " %");
    }
    // -1 leaves a counter alone.
    List.WholeListCounters = 0;
    // Length and remaining keep the texts left by the last case: 3:00 and 1:45. Only the position
    // changes, to the item's 30 s.
    Play->Position().UpdatePositionDisplay(-1, 30000, -1);
    EXPECT_EQ(TimePanels(),
              (QStringList{" Length: 00:03:00", " Position: 00:00:30", " Remaining: 00:01:45"}));
    // During the pause between items nothing moves.
    List.Document()->SetInterval(60000);
    // PlayNext(false) with a 60000 pause leaves the list in the pause between items.
    ASSERT_TRUE(List.Document()->PlayNext(false));
    ASSERT_TRUE(List.Document()->InInterval());
    const QString pausing = Host.Panels[1];
    Play->Position().UpdatePositionDisplay(60000, 59000, 1000);
    EXPECT_EQ(Host.Panels[1], pausing);
    // Item 1 again ends the pause.
    List.Document()->SetInterval(0);
    // Playing item 1 again, with no pause set, leaves the pause state.
    List.PlayItem(1, false);
    ASSERT_FALSE(List.Document()->InInterval());
    // A list of unknown lengths that cannot be measured: a zero total gives 0 %.
    for (TTAVObject* item : List.GetList()->Items())
        item->Length = -1;
    List.GetList()->PlayingObject()->Length = -1;
    List.GetList()->SetTotalDirty(true);
    List.OnGetLength = [](QObject*, TMediaType, const QString&, int, int,
                          TLengthAnswer Answer) { Answer(-1); };
    List.WholeListCounters = wcPercent | wcLength;
    Play->Position().UpdatePositionDisplay(0, 0, 0);
    EXPECT_EQ(Play->Position().tbrPosition->value(), 0);
    EXPECT_EQ(Host.Panels[0], " Length: 00:00:00");
}

TEST_F(PositionDisplayTest, WithoutAPlayingListThePlayerGivesThePercentage) {
    // The bar starts at 50 so the test can see it drop to 0.
    Play->Position().tbrPosition->setValue(50);
    // Nothing loaded in the player: 0 %.
    Play->Position().UpdatePositionDisplay(60000, 30000, 30000);
    EXPECT_EQ(Play->Position().tbrPosition->value(), 0);
    // The position panel still shows the item's time, even with no list.
    EXPECT_EQ(Host.Panels[1], " Position: 00:00:30");
}

TEST_F(PositionDisplayTest, DisabledPositionControlsShowNothingKnown) {
    Play->Position().UpdatePositionDisplay(60000, 30000, 30000);
    Play->Position().EnablePositionControls(true);
    Play->Position().tbrPosition->setValue(50);
    // Disabling the controls resets the bar from 50 to 0 and writes N / A into all three panels
    // and the label.
    Play->Position().EnablePositionControls(false);
    EXPECT_EQ(TimePanels(),
              (QStringList{" Length: N / A", " Position: N / A", " Remaining: N / A"}));
    EXPECT_EQ(Play->Position().tbrPosition->value(), 0);
    EXPECT_FALSE(Play->Position().tbrPosition->isEnabled());
    EXPECT_EQ(Play->Position().lblPosition->text(), "N / A");
    Play->Position().EnablePositionControls(true);
    EXPECT_TRUE(Play->Position().tbrPosition->isEnabled());
    EXPECT_EQ(Host.Panels[0], " Length: N / A") << "enabling shows nothing new until the next tick";
}

} // namespace

namespace {

TEST(ErrorWindow, SaysWhatHappensDisablesTheMainWindowAndStopClosesIt) {
    QWidget mainWindow;
    bool closed = false;
    // QPointer turns null when the window deletes itself, which the last check waits for.
    QPointer<TfrmError> window = new TfrmError(&mainWindow);
    // The callback checks that OnClosed runs while the main window is still disabled.
    window->OnClosed = [&] {
        closed = true;
        EXPECT_FALSE(mainWindow.isEnabled()) << "the owner hears of the close first";
    };
    window->show();
    EXPECT_FALSE(mainWindow.isEnabled());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Error"));
    // The window has a fixed size, and the Stop button has a fixed place within it.
    EXPECT_EQ(window->size(), QSize(329, 169));
    EXPECT_EQ(window->btnStop->text(), QStringLiteral("&Stop"));
    EXPECT_TRUE(window->btnStop->isDefault());
    EXPECT_EQ(window->btnStop->geometry(), QRect(127, 136, 75, 25));
    EXPECT_TRUE(window->LinkLabel1->Caption().startsWith(
        QStringLiteral("Tavelin could not play one of the items in your Play List.")));
    EXPECT_TRUE(window->LinkLabel2->Caption().endsWith(
        QStringLiteral("Press <B>Stop</B> below to abort.")));
    // Clicking Stop closes the window, calls OnClosed, and then enables the main window again.
    window->btnStop->click();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(mainWindow.isEnabled());
    // This waits up to 2000 for the window to free itself.
    EXPECT_TRUE(WaitFor([&] { return window.isNull(); }, 2000)) << "it frees itself";
}

} // namespace

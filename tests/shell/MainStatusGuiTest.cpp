// The main window's status display without sound: the status bar's panels and scope buttons,
// status changes and the busy state, hints, the scopes of the time counters, and the caption when
// nothing plays (the counters' figures are the play coordination's, MainPlayGuiTest). Play lists of
// CD tracks of 60 s stand for real lists.
#include "shell/mainwindow/MainStatus.h"

#include "base/TAVError.h"
#include "platform/app/Help.h"
#include "playback/Player.h"
#include "shell/preferences/Preferences.h"
#include "tests/catalogue/PlayOrderFixture.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

using tavtest::MessageBoxRecorder;

// Runs MainStatus on a bare window with a real player but no sound. Its callbacks are swapped for
// lambdas over this fixture's fields, so a test changes the playing or active list by assigning a
// pointer. It reads how often MainStatus asked to stop, play or tick the position timer from the
// three counters.
class StatusDisplay : public tavtest::PlayOrderFixture {
protected:
    void SetUp() override {
        PlayOrderFixture::SetUp();
        // MainStatus is handed *Player, so the player is made first; TearDown resets them in the
        // reverse order, so the player outlives the status display.
        Player = std::make_unique<TPlayer>(&Window);
        Player->CreateMCIFilePlayer();
        Status = std::make_unique<MainStatus>(&Window, *Player, Prefs);
        // Both getters read the fields at call time rather than capturing their values, so later
        // assignments in a test take effect on the next call.
        Status->GetPlayingPL = [this] { return PlayingPL; };
        Status->GetActivePL = [this] { return ActivePL; };
        // The actions only count. Nothing really stops, plays or moves the timer, and each test
        // checks these counts against what its step should trigger.
        Status->RunStopAction = [this] { ++Stops; };
        Status->RunPlayAction = [this] { ++Plays; };
        Status->RunPositionTimer = [this] { ++Ticks; };
        // The stretch pushes the bar to the bottom. The window is shown and waited for so that
        // panel rectangles and mouse clicks have real coordinates.
        Window.resize(800, 300);
        auto* layout = new QVBoxLayout(&Window);
        layout->addStretch();
        layout->addWidget(Status->StatusBar);
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
        Build("ttt");
        // Status.get() is the context object, so the connection is dropped with the display. Every
        // List.SetStatus in the tests reaches the bar only through this forwarding of all five
        // arguments.
        QObject::connect(&List, &TPlayList::StatusChange, Status.get(),
                         [this](QObject* sender, TStatus status, const QString& info, int progress,
                                bool showMsg) {
                             Status->StatusChange(sender, status, info, progress, showMsg);
                         });
        // Unless a test changes it, List is the active list and nothing plays, so scope changes
        // land on List.
        ActivePL = &List;
    }
    void TearDown() override {
        Status.reset();
        Player.reset();
    }

    // Panels 0 to 2 are the length, position and remaining counters, and panel 4 is the text
    // panel, as the first test checks.
    QString Panel(int panel) const { return Status->StatusBar->PanelText(panel); }
    QStringList TimePanels() const { return {Panel(0), Panel(1), Panel(2)}; }
    QProgressBar* Gauge() const { return Status->StatusBar->Gauge(MainStatus::kGaugePanel); }
    // Only topLeft of the adjusted rectangle is used, so the click lands 2 px inside the panel's
    // top-left corner. For a panel whose left edge is at 0, that is x = 2. This keeps the click on
    // the panel and off its scope button at the right end.
    void ClickPanel(int panel) {
        QTest::mouseClick(Status->StatusBar, Qt::LeftButton, {},
                          Status->StatusBar->PanelRect(panel).adjusted(2, 2, -20, -2).topLeft());
    }

    QWidget Window;
    TPreferences Prefs;
    std::unique_ptr<TPlayer> Player;
    std::unique_ptr<MainStatus> Status;
    // A null PlayingPL means nothing plays; the scope tests set it to another list.
    TPlayList* PlayingPL = nullptr;
    TPlayList* ActivePL = nullptr;
    int Stops = 0;
    int Plays = 0;
    int Ticks = 0;
};

TEST_F(StatusDisplay, PanelsAndButtonsAsTheWindowFirstShowsThem) {
    PanelStatusBar* bar = Status->StatusBar;
    // Five panels: three counters, the gauge panel at index 3 and the text panel at index 4.
    ASSERT_EQ(bar->PanelCount(), 5);
    EXPECT_EQ(TimePanels(),
              (QStringList{" Length: N / A", " Position: N / A", " Remaining: N / A"}));
    EXPECT_EQ(Panel(4), " Ready");
    for (int panel : {0, 1, 2})
        EXPECT_EQ(bar->PanelRect(panel).width(), 130);
    EXPECT_EQ(bar->PanelRect(3).width(), 75);
    EXPECT_EQ(bar->PanelKind(4), StatusPanelKind::EllipsisText);
    EXPECT_FALSE(Gauge()->isEnabled());
    // The gauge is disabled at first, but its panel already reports the indeterminate mode.
    EXPECT_TRUE(bar->GaugeIndeterminate(3));
    EXPECT_EQ(bar->font().family(), "Arial");
    EXPECT_EQ(bar->font().pointSize(), 8);

    // Each counter's button sits at its panel's right end; the percentage button and label wait
    // for the window to place them beside the position bar.
    const TTAVSpeedButton* buttons[] = {Status->mpcLength, Status->mpcPosition,
                                        Status->mpcRemaining};
    // Paired by index with the buttons and the panels 0 to 2.
    const TItemState states[] = {ssLength, ssPosition, ssRemaining};
    for (int panel = 0; panel < 3; ++panel) {
        const TTAVSpeedButton* button = buttons[panel];
        EXPECT_EQ(button->State(), states[panel]);
        EXPECT_EQ(button->size(), QSize(15, 12));
        // The button's origin is mapped into bar coordinates so its rectangle can be compared with
        // PanelRect.
        const QRect inBar(button->mapTo(bar, QPoint(0, 0)), button->size());
        EXPECT_TRUE(bar->PanelRect(panel).contains(inBar)) << panel;
        // A gap of at most 5 px between the panel's right edge and the button's right edge is what
        // "at its panel's right end" means here.
        EXPECT_LE(bar->PanelRect(panel).right() - inBar.right(), 5) << panel;
        EXPECT_EQ(button->GlyphName(), "ARROWDOWN");
    }
    // The percentage button shares the position state; the label beside it starts at "N / A".
    EXPECT_EQ(Status->mpcPercent->State(), ssPosition);
    EXPECT_EQ(Status->lblPosition->text(), "N / A");
    EXPECT_EQ(Status->lblPosition->width(), 40);
    EXPECT_EQ(Status->lblPosition->alignment(), Qt::AlignCenter);
}

TEST_F(StatusDisplay, EveryStatusWithAndWithoutItsText) {
    // Indexed by status value 0 to 10. Only status 1 carries the info string ("/music"). Statuses
    // 1 and 9 are the two that offer Esc and disable the window.
    const char* texts[] = {" Ready",
                           " Press Esc to abort... Searching /music...",
                           " Reading folder...",
                           " Adding items...",
                           " Removing items...",
                           " Sorting list...",
                           " Saving Play List...",
                           " Opening Play List...",
                           " Rearranging items...",
                           " Press Esc to abort... Calculating length of list...",
                           " Fixing tags..."};
    for (bool showMsg : {true, false}) {
        for (int status = 0; status <= 10; ++status) {
            SCOPED_TRACE(testing::Message() << "status " << status << " showMsg " << showMsg);
            // Reset each round so that, with showMsg false, an untouched panel still reads
            // "before".
            Status->StatusBar->SetPanelText(4, QStringLiteral("before"));
            // Odd statuses get -1, which means indeterminate; even ones get status × 10. For
            // example, status 3 gives -1 and status 4 gives 40.
            const int progress = status % 2 ? -1 : status * 10;
            List.SetStatus(status, QStringLiteral("/music"), progress, showMsg);
            EXPECT_EQ(Panel(4), showMsg ? QString::fromUtf8(texts[status]) : "before");
            const bool busy = status == 1 || status == 9;
            EXPECT_EQ(Window.isEnabled(), !busy);
            // Its own state: inside a disabled window every control reads disabled.
            EXPECT_EQ(Gauge()->isEnabledTo(&Window), status != 0 && showMsg);
            // The indeterminate mode follows the progress value whether or not the message is
            // shown.
            EXPECT_EQ(Status->StatusBar->GaugeIndeterminate(3), progress == -1);
            if (progress != -1) {
                EXPECT_EQ(Gauge()->value(), progress);
            }
        }
    }
    // A search, then ready: the window takes input again.
    List.SetStatus(stSearching, QStringLiteral("/music/a"), -1, true);
    EXPECT_FALSE(Window.isEnabled());
    List.SetStatus(stReady, QString(), -1, true);
    EXPECT_TRUE(Window.isEnabled());
    EXPECT_EQ(Panel(4), " Ready");
    EXPECT_EQ(Stops, 0) << "nothing plays, so opening a list stops nothing";

    // If no exception is thrown, ADD_FAILURE records it. Only the end of the message is compared,
    // so any prefix the error adds is ignored.
    try {
        Status->ChangeStatus(nullptr, stReady, stReady, QString(), -1, true, 3, 4);
        ADD_FAILURE() << "a null status bar must raise";
    } catch (const ETAVError& e) {
        EXPECT_TRUE(e.Message().endsWith("TfrmMain.ChangeStatus: The status bar passed is nil"));
    }
}

TEST_F(StatusDisplay, AMeasurementThatFailsLeavesTheWindowEnabledAndReady) {
    // With every length unknown and the total marked dirty, the test expects GetListLength to ask
    // OnGetLength for a length.
    for (TTAVObject* item : List.GetList()->Items())
        item->Length = -1;
    List.GetList()->SetTotalDirty(true);
    bool windowWasDisabled = false;
    // The handler records whether the window was disabled at the moment of the request, then
    // fails.
    List.OnGetLength = [&](QObject*, TMediaType, const QString&, int, int, TLengthAnswer) {
        windowWasDisabled = !Window.isEnabled();
        throw Exception(QStringLiteral("the drive went away"));
    };
    // A text other than Ready is set so that the Ready written after the failure can be seen.
    Status->StatusBar->SetPanelText(4, QStringLiteral(" Sorting list..."));
    // The exception still reaches the caller, yet the checks below show the window enabled again,
    // the panel at Ready and the gauge off.
    EXPECT_THROW(List.GetListLength(0), Exception);
    EXPECT_TRUE(windowWasDisabled) << "only Esc reaches the window while it measures";
    EXPECT_TRUE(Window.isEnabled());
    EXPECT_EQ(Panel(4), " Ready");
    EXPECT_FALSE(Gauge()->isEnabled());
}

TEST_F(StatusDisplay, ReadyAfterOpeningAPlayListStartsPlayOnlyWhenAsked) {
    struct Case {
        const char* What;
        bool StartPlaying;
        TStatus Before;
        int Plays;
    };
    // Only a Ready that follows Opening, with StartPlaying on, asks to play. A Ready after Sorting
    // or after another Ready never does.
    const Case cases[] = {
        {"opened, start playing on", true, stOpening, 1},
        {"opened, start playing off", false, stOpening, 0},
        {"sorted, start playing on", true, stSorting, 0},
        {"ready twice", true, stReady, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Prefs.StartPlaying = c.StartPlaying;
        // WhenOpeningPlayList stays on in every case, so only StartPlaying and the previous status
        // vary.
        Prefs.WhenOpeningPlayList = true;
        // Plays is reset per case because the fixture's counter accumulates across the loop.
        Plays = 0;
        List.SetStatus(c.Before, QString(), -1, true);
        List.SetStatus(stReady, QString(), -1, true);
        EXPECT_EQ(Plays, c.Plays);
    }
}

TEST_F(StatusDisplay, HintsGoToTheTextPanelOnly) {
    // The tip is sent to the window and shows in panel 4 with a leading space; the counters keep
    // their texts.
    QStatusTipEvent tip(QStringLiteral("Play the focused item"));
    QApplication::sendEvent(&Window, &tip);
    EXPECT_EQ(Panel(4), " Play the focused item");
    EXPECT_EQ(TimePanels(),
              (QStringList{" Length: N / A", " Position: N / A", " Remaining: N / A"}));
    // An empty tip brings back the status text " Ready".
    QStatusTipEvent none{QString()};
    QApplication::sendEvent(&Window, &none);
    EXPECT_EQ(Panel(4), " Ready");

    // A hovered item of a scope button's menu: its long hint.
    QString shown;
    // Queued before the press, because the test reads `shown` right after the press returns: the
    // timer is expected to run while the button's popup is open. Closing the menu ends that.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // With no popup open, `shown` stays empty and the check on the hint fails.
        if (!menu) return;
        // Action 1 is the play-list choice, as the menu test checks.
        QTest::mouseMove(menu, menu->actionGeometry(menu->actions().at(1)).center());
        shown = Panel(4);
        menu->close();
    });
    QTest::mousePress(Status->mpcRemaining, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(shown, " Show the remaining time in the entire Play List");
    EXPECT_EQ(Panel(0), " Length: N / A");
}

TEST_F(StatusDisplay, PanelClicksToggleTheScopeOfTheirCounter) {
    struct Step {
        int Panel;
        TWholeListCounters After;
    };
    // A click on panels 0 to 2 toggles that counter's flag; clicks on panels 3 and 4 change
    // nothing. Second clicks on 1 and then 0 clear those flags, which leaves only wcRemaining.
    const Step steps[] = {{0, wcLength},
                          {1, wcLength | wcPosition},
                          {2, wcLength | wcPosition | wcRemaining},
                          {3, wcLength | wcPosition | wcRemaining},
                          {4, wcLength | wcPosition | wcRemaining},
                          {1, wcLength | wcRemaining},
                          {0, wcRemaining}};
    for (const Step& s : steps) {
        ClickPanel(s.Panel);
        EXPECT_EQ(List.WholeListCounters, s.After) << "after a click on panel " << s.Panel;
    }
    // The arrows follow the flags: right where the scope is the whole list, down where it is the
    // item.
    EXPECT_EQ(Status->mpcLength->GlyphName(), "ARROWDOWN");
    EXPECT_EQ(Status->mpcPosition->GlyphName(), "ARROWDOWN");
    EXPECT_EQ(Status->mpcRemaining->GlyphName(), "ARROWRIGHT");
    // The percentage label's click toggles the percentage's scope.
    QTest::mouseClick(Status->lblPosition, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(List.WholeListCounters, wcRemaining | wcPercent);
    EXPECT_EQ(Status->mpcPercent->GlyphName(), "ARROWRIGHT");
    EXPECT_EQ(Ticks, 0) << "nothing plays: no timer tick";
}

TEST_F(StatusDisplay, TheMenusFollowTheListOfTheButtons) {
    struct Case {
        TTAVSpeedButton* Button;
        TWholeListCounters Flag;
        const char* Item;
        const char* List;
    };
    // The percentage button reuses the position texts and has its own flag, wcPercent.
    const Case cases[] = {
        {Status->mpcLength, wcLength, "Show Length of &Item", "Show Length of &Play List"},
        {Status->mpcPosition, wcPosition, "Show Position in &Item", "Show Position in &Play List"},
        {Status->mpcRemaining, wcRemaining, "Show Remaining Time in &Item",
         "Show Remaining Time in &Play List"},
        {Status->mpcPercent, wcPercent, "Show Position in &Item", "Show Position in &Play List"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Item);
        for (bool wholeList : {false, true}) {
            // Only the case's own flag is set or cleared, so the check covers that flag alone.
            List.WholeListCounters = wholeList ? c.Flag : 0;
            c.Button->BuildMenu();
            const QList<QAction*> items = c.Button->Menu()->actions();
            // Item 0 is the item scope and item 1 the list scope; exactly one of them is checked.
            ASSERT_EQ(items.size(), 2);
            EXPECT_EQ(items[0]->text(), c.Item);
            EXPECT_EQ(items[1]->text(), c.List);
            EXPECT_EQ(items[0]->isChecked(), !wholeList);
            EXPECT_EQ(items[1]->isChecked(), wholeList);
        }
        // Choosing the play list sets the list's flag and turns the arrow.
        List.WholeListCounters = 0;
        // The menu is rebuilt before each trigger so that its actions match the current flags.
        c.Button->BuildMenu();
        c.Button->Menu()->actions().at(1)->trigger();
        EXPECT_EQ(List.WholeListCounters, c.Flag);
        EXPECT_EQ(c.Button->GlyphName(), "ARROWRIGHT");
        c.Button->BuildMenu();
        c.Button->Menu()->actions().at(0)->trigger();
        EXPECT_EQ(List.WholeListCounters, 0u);
        EXPECT_EQ(c.Button->GlyphName(), "ARROWDOWN");
    }
}

TEST_F(StatusDisplay, TheScopeBelongsToThePlayingListElseTheActiveOne) {
    TPlayList playing;
    MakeList(playing, "tt");
    // List is active and nothing plays, so List's flag decides the arrow.
    List.WholeListCounters = wcLength;
    Status->RefreshCounterButtons();
    EXPECT_EQ(Status->mpcLength->GlyphName(), "ARROWRIGHT");

    // Another list plays: its options show and change, and a change ticks the timer once.
    PlayingPL = &playing;
    // Once another list plays, its options are shown instead. It has no flags, so the arrow turns
    // down.
    Status->RefreshCounterButtons();
    EXPECT_EQ(Status->mpcLength->GlyphName(), "ARROWDOWN");
    // The click changes only the playing list's flags and ticks the timer once, since something
    // plays.
    ClickPanel(1);
    EXPECT_EQ(playing.WholeListCounters, unsigned(wcPosition));
    EXPECT_EQ(List.WholeListCounters, unsigned(wcLength));
    EXPECT_EQ(Ticks, 1);

    // ResetListCounters clears the flags of the list shown, here the playing one.
    Status->ResetListCounters();
    EXPECT_EQ(playing.WholeListCounters, 0u);
    EXPECT_EQ(List.WholeListCounters, unsigned(wcLength)) << "only the list shown is reset";
    EXPECT_EQ(Status->mpcPosition->GlyphName(), "ARROWDOWN");

    // With no list at all the scope is the item, and nothing changes.
    PlayingPL = nullptr;
    ActivePL = nullptr;
    bool checked = true;
    // Starts true so the test can see GetPLChecked write false when there is no list.
    Status->GetPLChecked(Status->mpcLength, checked);
    EXPECT_FALSE(checked);
    Status->SetPLChecked(Status->mpcLength, true);
}

TEST_F(StatusDisplay, AnUnknownSenderIsAnInternalError) {
    QObject stranger;
    bool checked = false;
    // Returns the ETAVError message, or an empty string when nothing throws, which makes the
    // endsWith check fail.
    const auto message = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const ETAVError& e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_TRUE(message([&] {
                    Status->GetPLChecked(&stranger, checked);
                }).endsWith("TfrmMain.GetPLChecked: An unknown Sender was encountered"));
    EXPECT_TRUE(message([&] {
                    Status->SetPLChecked(&stranger, true);
                }).endsWith("TfrmMain.SetPLChecked: An unknown Sender was encountered"));
    // A button standing in for another display through its sender event.
    Status->mpcLength->OnSenderEvent = [&](QObject*& sender) { sender = &stranger; };
    EXPECT_THROW(Status->mpcLength->GetPLChecked(), ETAVError);
}

TEST_F(StatusDisplay, TheCaptionWithNothingPlayingAndDuringThePause) {
    // With nothing playing, the caption is the bare program name and DisplayText is left as it
    // was.
    Status->DisplayText = QStringLiteral("Earlier");
    Status->UpdateCaption();
    EXPECT_EQ(Window.windowTitle(), "Tavelin");
    EXPECT_EQ(Status->DisplayText, "Earlier") << "kept for when play goes on";

    // The list plays item 0, and an interval is set so that PlayNext moves the document into the
    // interval.
    List.PlayItem(0, true);
    PlayingPL = &List;
    List.Document()->SetInterval(60000);
    ASSERT_TRUE(List.Document()->PlayNext(false));
    ASSERT_TRUE(List.Document()->InInterval());
    // Text given to UpdateCaption is shown in front of the name, separated by " - ".
    Status->UpdateCaption(QStringLiteral("Pausing..."));
    EXPECT_EQ(Window.windowTitle(), "Pausing... - Tavelin");
    // Once playback is reset, the caption returns to the bare name.
    List.Document()->ResetPlayback();
    Status->UpdateCaption();
    EXPECT_EQ(Window.windowTitle(), "Tavelin");
}

TEST_F(StatusDisplay, CalculatingTheTotalLengthPointsToTheButtonsAndItsHelp) {
    {
        // The recorder answers No, so exactly one information box appears and no help window is
        // opened.
        MessageBoxRecorder boxes({mrNo});
        Status->OrganizeCalculateTotalLengthExecute();
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        const MessageBoxRequest& box = boxes.Boxes()[0];
        EXPECT_EQ(box.Text,
                  "Use the buttons on the status bar to calculate the length of the Play List. "
                  "\r\nYou can also show the position relative to the entire Play List using "
                  "these \r\nbuttons.\r\n\r\nWould you like to read more about this?");
        EXPECT_EQ(box.Type, mtInformation);
        EXPECT_EQ(box.Buttons, MsgDlgButtons(mbYes | mbNo));
        EXPECT_EQ(box.HelpContext, 20006);
        // Instance(false) is only used to look; it is expected to return null while no help window
        // exists.
        EXPECT_EQ(HelpWindow::Instance(false), nullptr);
    }
    // Answering Yes opens help at the box's help context, 20006.
    MessageBoxRecorder boxes({mrYes});
    Status->OrganizeCalculateTotalLengthExecute();
    ASSERT_NE(HelpWindow::Instance(false), nullptr);
    EXPECT_EQ(HelpWindow::Instance(false)->CurrentTopic(), 20006);
    // The help window is closed here, at the end of the test.
    HelpWindow::Instance(false)->close();
}

} // namespace

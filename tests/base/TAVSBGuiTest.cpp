// The time scope button: its menu and glyph for each state and scope, the events it raises and
// what its owner may do in them, for the four time displays of a main window.
#include "base/TAVSB.h"

#include "base/TAVError.h"
#include "base/ZRTools.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

// Presses Button with Mouse and, while the menu it drops down is open, runs Inside; closes the
// menu if Inside left it open. Answers whether a menu was open.
bool WhileMenuOpen(QWidget* button, const std::function<void(QMenu*)>& inside,
                   Qt::MouseButton mouse = Qt::LeftButton) {
    // The answer is set only from the timer below, and only when a popup menu is active at the
    // moment it fires; if the press opened no menu, it stays false.
    bool opened = false;
    // The single-shot zero timer fires on the first pass of an event loop. Because the timer dies
    // when this function returns, it can fire only inside a loop the press itself enters, such as
    // the one the dropped-down menu runs.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        opened = true;
        inside(menu);
        // Closing ends the menu's loop so that the press can return. A click on an item has
        // already closed the menu, which is why visibility is checked first.
        if (menu->isVisible()) menu->close();
    });
    timer.start(0);
    // The point (3, 3) lies inside the button even at the 15 by 12 size it is given.
    QTest::mousePress(button, mouse, {}, QPoint(3, 3));
    return opened;
}

// Clicks an item of an open menu as the user would.
void ClickItem(QMenu* menu, int index) {
    QAction* item = menu->actions().at(index);
    // Clicking at the centre of the item's rectangle lets the menu's own mouse handling trigger
    // the action, as a user's click would.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

// A snapshot of one menu action, so that the items can be compared after the menu has closed.
struct Item {
    QString caption;
    QString hint;
    bool checked;
    int tag;
};

// Every action is copied, separators included, so indexes here match those of menu->actions().
std::vector<Item> Items(QMenu* menu) {
    std::vector<Item> items;
    for (QAction* action : menu->actions())
        items.push_back(
            {action->text(), action->statusTip(), action->isChecked(), ActionTag(action)});
    return items;
}

// A window with the four time displays' scope buttons, which keeps one whole-list flag per
// display the way a main window does and raises the internal error for any other sender.
class TimeDisplays : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(300, 100);
        // Each display pairs a state with its own bit. Position appears twice, so two buttons of
        // the same state are told apart only by their sender; for example, flags 2|8 puts both
        // position displays on the whole list.
        const std::pair<TItemState, int> displays[] = {
            {ssLength, 1}, {ssPosition, 2}, {ssRemaining, 4}, {ssPosition, 8}};
        int x = 10;
        for (const auto& [state, flag] : displays) {
            auto* button = new TTAVSpeedButton(&window);
            button->move(x, 20);
            x += 40;
            button->SetState(state);
            // The get handler answers the sender's bit, so with flags 15 every display reads its
            // scope as the whole list.
            button->OnGetPLChecked = [this](QObject* sender, bool& checked) {
                checked = flags & FlagOf(sender, "GetPLChecked");
            };
            button->OnSetPLChecked = [this](QObject* sender, bool checked) {
                const int flag = FlagOf(sender, "SetPLChecked");
                // Sets or clears only the sender's bit. The count lets tests check that merely
                // opening a menu calls no set.
                flags = checked ? flags | flag : flags & ~flag;
                ++sets;
            };
            buttons.push_back(button);
            // FlagOf looks senders up by button pointer here. Any object not in this map makes
            // FlagOf throw.
            flagOf[button] = flag;
        }
        window.show();
        // The window must be exposed before QTest mouse events can reach its buttons.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Answers the sender's bit, or throws ETAVError worded "TfrmMain.<method>: An unknown Sender
    // was encountered"; the stranger test checks that wording.
    int FlagOf(QObject* sender, const char* method) const {
        const auto found = flagOf.find(sender);
        if (found == flagOf.end())
            throw ETAVError(QStringLiteral("TfrmMain.") + QLatin1String(method) +
                            QStringLiteral(": An unknown Sender was encountered"));
        return found->second;
    }

    QWidget window;
    // Non-owning pointers: the buttons are children of window.
    std::vector<TTAVSpeedButton*> buttons;
    std::map<QObject*, int> flagOf;
    int flags = 0;
    int sets = 0;
};

TEST_F(TimeDisplays, TheMenuIsWordedByStateAndChecksTheCurrentScope) {
    // The rows are indexed by the state's value, in the order length, position, remaining; in each
    // row come the item caption, the play-list caption, then their two hints.
    const QString texts[3][4] = {
        {"Show Length of &Item", "Show Length of &Play List",
         "Show the length of the currently playing item",
         "Show the length of the entire Play List"},
        {"Show Position in &Item", "Show Position in &Play List",
         "Show the position in the currently playing item",
         "Show the position in the entire Play List"},
        {"Show Remaining Time in &Item", "Show Remaining Time in &Play List",
         "Show the remaining time in the currently playing item",
         "Show the remaining time in the entire Play List"},
    };
    for (TTAVSpeedButton* button : buttons) {
        const QString* t = texts[button->State()];
        for (const bool wholeList : {false, true}) {
            SCOPED_TRACE(t[0].toStdString() + (wholeList ? " / play list" : " / item"));
            // 15 sets all four bits and 0 clears them, so every button sees the same scope in a
            // round.
            flags = wholeList ? 15 : 0;
            std::vector<Item> items;
            ASSERT_TRUE(WhileMenuOpen(button, [&](QMenu* menu) { items = Items(menu); }));
            ASSERT_EQ(items.size(), 2u);
            EXPECT_EQ(items[0].caption, t[0]);
            EXPECT_EQ(items[1].caption, t[1]);
            EXPECT_EQ(items[0].hint, t[2]);
            EXPECT_EQ(items[1].hint, t[3]);
            // The checked item is the current scope: item first when the scope is not the whole
            // list.
            EXPECT_EQ(items[0].checked, !wholeList);
            EXPECT_EQ(items[1].checked, wholeList);
            // The tags 1 and 2 are those ActionTag reads from the item and play-list actions.
            EXPECT_EQ(items[0].tag, 1);
            EXPECT_EQ(items[1].tag, 2);
        }
    }
    EXPECT_EQ(sets, 0) << "opening the menu changes no scope";
}

TEST_F(TimeDisplays, ChoosingAnItemSetsThatDisplaysScopeAndTurnsItsGlyph) {
    for (TTAVSpeedButton* button : buttons) {
        const int flag = flagOf[button];
        // Item 1 is the play-list choice. Afterwards only this button's bit is set, and ARROWRIGHT
        // shows it; item 0 then clears the bit and brings back ARROWDOWN, so every round starts
        // from flags 0.
        ASSERT_TRUE(WhileMenuOpen(button, [](QMenu* menu) { ClickItem(menu, 1); }));
        EXPECT_EQ(flags, flag) << "only this display's flag";
        EXPECT_EQ(button->GlyphName(), QStringLiteral("ARROWRIGHT"));
        ASSERT_TRUE(WhileMenuOpen(button, [](QMenu* menu) { ClickItem(menu, 0); }));
        EXPECT_EQ(flags, 0);
        EXPECT_EQ(button->GlyphName(), QStringLiteral("ARROWDOWN"));
        EXPECT_FALSE(button->isDown());
    }
}

TEST_F(TimeDisplays, ToggleCheckedFlipsTheScopeOfEachDisplay) {
    for (TTAVSpeedButton* button : buttons) {
        // ToggleChecked needs no menu: it goes through the same get and set events, as flags shows
        // after each call.
        button->ToggleChecked();
        EXPECT_EQ(flags, flagOf[button]);
        EXPECT_EQ(button->GlyphName(), QStringLiteral("ARROWRIGHT"));
        button->ToggleChecked();
        EXPECT_EQ(flags, 0);
        EXPECT_EQ(button->GlyphName(), QStringLiteral("ARROWDOWN"));
    }
}

TEST_F(TimeDisplays, UpdateGlyphShowsAScopeTheOwnerChanged) {
    // 2 and 8 are the bits of buttons 1 and 3, both position displays. UpdateGlyph only reads the
    // scope through the get event, so the glyphs follow a change the owner made.
    flags = 2 | 8;
    for (TTAVSpeedButton* button : buttons)
        button->UpdateGlyph();
    EXPECT_EQ(buttons[0]->GlyphName(), QStringLiteral("ARROWDOWN"));
    EXPECT_EQ(buttons[1]->GlyphName(), QStringLiteral("ARROWRIGHT"));
    EXPECT_EQ(buttons[2]->GlyphName(), QStringLiteral("ARROWDOWN"));
    EXPECT_EQ(buttons[3]->GlyphName(), QStringLiteral("ARROWRIGHT"));
    // The glyphs are the program's own pictures.
    const QImage right = QPixmap(QStringLiteral(":/glyphs/ARROWRIGHT")).toImage();
    ASSERT_FALSE(right.isNull());
    // The icon, rendered at the resource's size and converted to its format, must match the
    // picture stored at ":/glyphs/ARROWRIGHT".
    EXPECT_EQ(buttons[1]->icon().pixmap(right.size()).toImage().convertToFormat(right.format()),
              right);
}

TEST_F(TimeDisplays, AnUnknownSenderRaisesTheInternalErrorWithoutLeavingTheButtonPressed) {
    QObject stranger;
    TTAVSpeedButton* button = buttons[2];
    // The stranger is not in flagOf, so the get handler throws the internal error.
    button->OnSenderEvent = [&](QObject*& sender) { sender = &stranger; };
    const QString getText =
        QStringLiteral("TfrmMain.GetPLChecked: An unknown Sender was encountered");
    try {
        // Called directly, ToggleChecked lets the exception reach its caller.
        button->ToggleChecked();
        ADD_FAILURE() << "no exception";
    } catch (const ETAVError& error) {
        EXPECT_TRUE(error.Message().endsWith(getText));
    }

    // From a press, the failure while the menu is made reaches the error box once the menu
    // has closed.
    tavtest::MessageBoxRecorder boxes;
    // The result is not checked: the failure comes while the menu is being made.
    WhileMenuOpen(button, [](QMenu*) {});
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].endsWith(getText));
    EXPECT_FALSE(button->isDown());
    // After the failure the button is neither pressed nor marked as having its menu open.
    EXPECT_FALSE(button->MenuOpen());

    // A failure in the item's click goes to the error box too.
    button->OnSenderEvent = nullptr;
    // With the sender no longer replaced, the get handler is swapped for one that cannot throw, so
    // the menu opens. The set handler always throws, because it looks up the stranger.
    button->OnGetPLChecked = [](QObject*, bool& checked) { checked = false; };
    button->OnSetPLChecked = [this, &stranger](QObject*, bool) {
        FlagOf(&stranger, "SetPLChecked");
    };
    // Clicking item 1 calls the throwing set handler, and its error makes the second box.
    ASSERT_TRUE(WhileMenuOpen(button, [](QMenu* menu) { ClickItem(menu, 1); }));
    ASSERT_EQ(boxes.Texts().size(), 2);
    EXPECT_TRUE(boxes.Texts()[1].endsWith(
        QStringLiteral("TfrmMain.SetPLChecked: An unknown Sender was encountered")));
}

// One button alone, with its owner's events assigned case by case.
class ScopeButton : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(200, 80);
        button = new TTAVSpeedButton(&window);
        button->move(20, 20);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QWidget window;
    TTAVSpeedButton* button = nullptr;
};

TEST_F(ScopeButton, IsATinyFlatButtonThatStartsWithTheItemArrowAndTheLengthTexts) {
    // The button is small, flat (auto-raised), takes no focus, and starts in the length state with
    // the item arrow.
    EXPECT_EQ(button->size(), QSize(15, 12));
    EXPECT_TRUE(button->autoRaise());
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(button->State(), ssLength);
    EXPECT_EQ(button->GlyphName(), QStringLiteral("ARROWDOWN"));
    EXPECT_FALSE(button->icon().isNull());
}

TEST_F(ScopeButton, TheMenuDropsDownAtTheLowerLeftCornerWhileTheButtonShowsPressed) {
    // The right mouse button drops the same menu as the left.
    for (const Qt::MouseButton mouse : {Qt::LeftButton, Qt::RightButton}) {
        QPoint at;
        bool down = false;
        ASSERT_TRUE(WhileMenuOpen(
            button,
            [&](QMenu* menu) {
                at = menu->pos();
                down = button->isDown();
            },
            mouse));
        // The menu's top-left corner is the button's lower-left corner in global coordinates.
        EXPECT_EQ(at, button->mapToGlobal(QPoint(0, button->height())));
        EXPECT_TRUE(down);
        // The button shows pressed only while its menu is open.
        EXPECT_FALSE(button->isDown());
    }
}

// With no get event, the scope reads as the item: item 0 is checked and the glyph stays ARROWDOWN.
// Choosing the play list still passes true to the set event.
TEST_F(ScopeButton, WithoutTheGetEventTheItemIsAlwaysChecked) {
    bool told = false;
    button->OnSetPLChecked = [&](QObject*, bool checked) { told = checked; };
    std::vector<Item> items;
    ASSERT_TRUE(WhileMenuOpen(button, [&](QMenu* menu) {
        items = Items(menu);
        ClickItem(menu, 1);
    }));
    EXPECT_TRUE(items[0].checked);
    EXPECT_FALSE(items[1].checked);
    EXPECT_TRUE(told);
    EXPECT_EQ(button->GlyphName(), QStringLiteral("ARROWDOWN"));
}

// With no set event, choosing an item writes nothing and only reads the scope again. Inside the
// menu, wholeList turns true and reads is reset, so reads counts only reads after the click, and
// the glyph shows the value read.
TEST_F(ScopeButton, WithoutTheSetEventAChoiceOnlyReadsTheScopeAgain) {
    bool wholeList = false;
    int reads = 0;
    button->OnGetPLChecked = [&](QObject*, bool& checked) {
        checked = wholeList;
        ++reads;
    };
    ASSERT_TRUE(WhileMenuOpen(button, [&](QMenu* menu) {
        wholeList = true; // the owner changed it meanwhile
        reads = 0;
        ClickItem(menu, 0);
    }));
    EXPECT_TRUE(wholeList);
    EXPECT_GE(reads, 1);
    EXPECT_EQ(button->GlyphName(), QStringLiteral("ARROWRIGHT"));
}

// Each call has only one of the two events assigned, and neither call reaches it.
TEST_F(ScopeButton, ToggleCheckedNeedsBothScopeEvents) {
    int calls = 0;
    button->OnGetPLChecked = [&](QObject*, bool&) { ++calls; };
    button->ToggleChecked();
    button->OnGetPLChecked = nullptr;
    button->OnSetPLChecked = [&](QObject*, bool) { ++calls; };
    button->ToggleChecked();
    EXPECT_EQ(calls, 0);
}

TEST_F(ScopeButton, AStateSetInThePopUpEventWordsTheMenuBeingOpened) {
    QObject* popupSender = nullptr;
    // OnPopup runs before the items are made, with the button as sender, so the state it sets
    // words this very menu.
    button->OnPopup = [&](QObject* sender) {
        popupSender = sender;
        button->SetState(ssRemaining);
    };
    std::vector<Item> items;
    ASSERT_TRUE(WhileMenuOpen(button, [&](QMenu* menu) { items = Items(menu); }));
    EXPECT_EQ(popupSender, button);
    EXPECT_EQ(items[0].caption, QStringLiteral("Show Remaining Time in &Item"));
    EXPECT_EQ(items[1].caption, QStringLiteral("Show Remaining Time in &Play List"));
}

// OnSenderEvent receives the button as the default sender and may replace it. GetSender answers
// the replacement.
TEST_F(ScopeButton, ASubstitutedSenderReachesBothScopeEvents) {
    QObject standIn;
    std::vector<QObject*> senders;
    button->OnSenderEvent = [&](QObject*& sender) {
        EXPECT_EQ(sender, button);
        sender = &standIn;
    };
    button->OnGetPLChecked = [&](QObject* sender, bool&) { senders.push_back(sender); };
    button->OnSetPLChecked = [&](QObject* sender, bool) { senders.push_back(sender); };
    EXPECT_EQ(button->GetSender(), &standIn);
    button->ToggleChecked();
    ASSERT_TRUE(WhileMenuOpen(button, [](QMenu* menu) { ClickItem(menu, 1); }));
    // The toggle makes one get and one set, and the menu at least one get and the click's set,
    // hence at least four.
    ASSERT_GE(senders.size(), 4u);
    for (QObject* sender : senders)
        EXPECT_EQ(sender, &standIn);
}

// The extra action comes third, after a separator at index 2, and stays across both opens.
// Clicking it each time gives runs 2.
TEST_F(ScopeButton, TheExtraActionFollowsASeparatorAndOutlivesEveryRebuild) {
    auto* extra = new QAction(QStringLiteral("&Calculate Length"), &window);
    int runs = 0;
    QObject::connect(extra, &QAction::triggered, [&] { ++runs; });
    button->SetNewItemAction(extra);
    for (int round = 0; round < 2; ++round) {
        std::vector<Item> items;
        bool separator = false;
        ASSERT_TRUE(WhileMenuOpen(button, [&](QMenu* menu) {
            items = Items(menu);
            separator = menu->actions().at(2)->isSeparator();
            ClickItem(menu, 3);
        }));
        ASSERT_EQ(items.size(), 4u);
        EXPECT_TRUE(separator);
        EXPECT_EQ(items[3].caption, QStringLiteral("&Calculate Length"));
    }
    EXPECT_EQ(runs, 2);
}

// The test expects the hint of the item under the mouse to reach the button's window as a
// QEvent::StatusTip.
TEST_F(ScopeButton, AHighlightedItemsHintReachesTheWindowAsAStatusTip) {
    // The window the button sits in shows hints as status tips do (a status bar's panel).
    class HintWindow : public QWidget {
    public:
        QStringList tips;
        bool event(QEvent* event) override {
            if (event->type() == QEvent::StatusTip)
                tips.append(static_cast<QStatusTipEvent*>(event)->tip());
            return QWidget::event(event);
        }
    } hintWindow;
    // In the position state, item 1's hint is the position in the entire play list.
    hintWindow.resize(200, 80);
    auto* hinted = new TTAVSpeedButton(&hintWindow);
    hinted->SetState(ssPosition);
    hintWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hintWindow));
    ASSERT_TRUE(WhileMenuOpen(hinted, [](QMenu* menu) {
        QTest::mouseMove(menu, menu->actionGeometry(menu->actions().at(1)).center());
    }));
    EXPECT_TRUE(
        hintWindow.tips.contains(QStringLiteral("Show the position in the entire Play List")))
        << hintWindow.tips.join(u'|').toStdString();
}

// The value 7 is outside TItemState. The menu keeps the position texts set before it.
TEST_F(ScopeButton, AStateOutsideTheTypeChangesNoText) {
    button->SetState(ssPosition);
    button->SetState(static_cast<TItemState>(7));
    std::vector<Item> items;
    ASSERT_TRUE(WhileMenuOpen(button, [&](QMenu* menu) { items = Items(menu); }));
    EXPECT_EQ(items[0].caption, QStringLiteral("Show Position in &Item"));
}

} // namespace

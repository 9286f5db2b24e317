// The tool bar that carries a main menu: its buttons for menus of five, three and no items,
// and how it drops the menus down by mouse and by keyboard.
#include "base/MenuBar.h"

#include "tests/support/TestSupport.h"
#include <QAction>

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Builds a hidden menu bar owned by the window, with one menu per caption, each holding a single
// item so that it has something to drop down; the tests reach these menus only through the buttons
// of TMenuBar.
QMenuBar* MakeMenu(QWidget* owner, const QStringList& captions) {
    auto* menu = new QMenuBar(owner);
    menu->hide();
    for (const QString& caption : captions) {
        QMenu* sub = menu->addMenu(caption);
        sub->addAction(caption + QStringLiteral(" item"));
    }
    return menu;
}

// The buttons of the items, without the bar's own button for what does not fit.
int ItemButtons(const TMenuBar& bar) {
    int count = 0;
    for (QToolButton* button : bar.findChildren<QToolButton*>())
        count += button->objectName() != QLatin1String("qt_toolbar_ext_button");
    return count;
}

// Delivers the posted events first, then any others, so that a check made after a change sees its
// result.
void Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Button texts in bar order, ampersands included, which is why the tests compare against "&File"
// and not "File".
QStringList Captions(const TMenuBar& bar) {
    QStringList captions;
    for (int i = 0; i < bar.ButtonCount(); ++i)
        captions.append(bar.Button(i)->text());
    return captions;
}

class MainMenuBar : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(700, 300);
        window.setCentralWidget(new QWidget);
        // The bar has no parent until addToolBar hands it to the window, which deletes it, and
        // both menu bars, along with itself.
        bar = new TMenuBar;
        window.addToolBar(Qt::TopToolBarArea, bar);
        five = MakeMenu(&window, {"&File", "&Edit", "&View", "&Organize", "&Help"});
        three = MakeMenu(&window, {"&Play List", "&Audio", "&Tools"});
    }
    void ShowActive() {
        window.show();
        window.activateWindow();
        // An ASSERT inside a void helper only returns from the helper, so a test that calls it
        // goes on after a failure here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.windowHandle()));
    }
    // A window manager gives the keyboard back to the window when a menu closes; the offscreen
    // platform has none, but it activates a window that is shown. (A window counts as active
    // while its menu has the keyboard, so the focus window itself is waited for.)
    void Reactivate() {
        window.hide();
        window.show();
        // Waits up to 5000 ms.
        ASSERT_TRUE(tavtest::WaitFor(
            [this] { return QGuiApplication::focusWindow() == window.windowHandle(); }, 5000));
    }

    // Plays Steps, one for each menu that opens, each told the menu that is open; whatever is
    // open when the steps run out is closed, so that a test that goes wrong cannot hang.
    void Script(std::deque<std::function<void(QMenu*)>> steps) {
        // A second call in the same test only swaps the queue; connecting the timer again would
        // run every step twice for each menu.
        FSteps = std::move(steps);
        if (driver.isActive()) return;
        driver.setInterval(0);
        // A zero-interval timer fires whenever the event loop is idle, including the loop that
        // runs while a menu is open, so the steps run while the press or key click that opened the
        // menu has not yet returned.
        QObject::connect(&driver, &QTimer::timeout, [this] {
            auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Each opening is handled once: the same popup seen on a later tick is skipped until
            // another menu has been open in between.
            if (!open || open == FLastSeen) return;
            FLastSeen = open;
            // Titles are recorded in the order the menus open, and this list is what the tests
            // compare.
            opened.append(open->title());
            if (FSteps.empty()) {
                open->close();
                return;
            }
            auto step = std::move(FSteps.front());
            FSteps.pop_front();
            step(open);
        });
        driver.start();
    }

    QMainWindow window;
    TMenuBar* bar = nullptr;
    QMenuBar* five = nullptr;
    QMenuBar* three = nullptr;
    QTimer driver;
    QStringList opened;

private:
    std::deque<std::function<void(QMenu*)>> FSteps;
    // Never reset by Script, so after a second Script call the last menu of the first script is
    // still the one that is skipped.
    QMenu* FLastSeen = nullptr;
};

TEST_F(MainMenuBar, OneButtonPerTopLevelItemForFiveThreeAndNoItems) {
    EXPECT_EQ(bar->ButtonCount(), 0);
    bar->SetMenu(five);
    EXPECT_EQ(Captions(*bar), (QStringList{"&File", "&Edit", "&View", "&Organize", "&Help"}));
    for (int i = 0; i < 5; ++i) {
        // Each button must carry the very menu of the item at the same index, not a copy.
        EXPECT_EQ(bar->Button(i)->menu(), five->actions().at(i)->menu());
        EXPECT_TRUE(bar->Button(i)->autoRaise());
    }
    QToolButton* first = bar->Button(0);
    bar->SetMenu(five);
    EXPECT_EQ(bar->Button(0), first) << "the same menu again changes nothing";

    bar->SetMenu(three);
    EXPECT_EQ(Captions(*bar), (QStringList{"&Play List", "&Audio", "&Tools"}));
    EXPECT_EQ(bar->Button(2)->menu(), three->actions().at(2)->menu());
    EXPECT_EQ(ItemButtons(*bar), 3);

    bar->SetMenu(nullptr);
    EXPECT_EQ(bar->ButtonCount(), 0);
    EXPECT_EQ(bar->Menu(), nullptr);
    EXPECT_EQ(ItemButtons(*bar), 0);
}

TEST_F(MainMenuBar, AButtonFollowsItsItemAndAnItemWithoutMenuRunsOnAClick) {
    // An item with no menu, added before SetMenu, becomes the sixth button.
    QAction* plain = five->addAction(QStringLiteral("&Now"));
    QSignalSpy runs(plain, &QAction::triggered);
    bar->SetMenu(five);
    ShowActive();
    ASSERT_EQ(bar->ButtonCount(), 6);

    QAction* edit = five->actions().at(1);
    edit->setEnabled(false);
    edit->setText(QStringLiteral("&Change"));
    EXPECT_FALSE(bar->Button(1)->isEnabled());
    EXPECT_EQ(bar->Button(1)->text(), QStringLiteral("&Change"));
    five->actions().at(3)->setVisible(false);
    Settle();
    EXPECT_FALSE(bar->Button(3)->isVisible());

    QTest::mouseClick(bar->Button(5), Qt::LeftButton);
    EXPECT_EQ(runs.count(), 1);
}

TEST_F(MainMenuBar, APressDropsTheItemsMenuDownUnderItsButton) {
    bar->SetMenu(five);
    ShowActive();
    QToolButton* view = bar->Button(2);
    QPoint at;
    bool down = false;
    Script({[&](QMenu* open) {
        at = open->pos();
        down = view->isDown();
        open->close();
    }});
    // The step closes the View menu before the press returns, so the checks below see the menu
    // already shut and the button released.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(opened, QStringList{"&View"});
    // The menu's top-left corner is the bottom-left corner of the button in screen coordinates.
    EXPECT_EQ(at, view->mapToGlobal(QPoint(0, view->height())));
    EXPECT_TRUE(down);
    EXPECT_FALSE(view->isDown());
}

TEST_F(MainMenuBar, AltAndTheUnderlinedLetterDropTheMenuDown) {
    bar->SetMenu(five);
    ShowActive();
    // One closing step each for the two Alt keys; Reactivate between them gives the keyboard back
    // to the window.
    Script({[](QMenu* open) { open->close(); }, [](QMenu* open) { open->close(); }});
    QTest::keyClick(&window, Qt::Key_O, Qt::AltModifier);
    Reactivate();
    QTest::keyClick(&window, Qt::Key_H, Qt::AltModifier);
    EXPECT_EQ(opened, (QStringList{"&Organize", "&Help"}));

    // Another menu's letters belong to its own buttons once they show.
    bar->SetMenu(three);
    Settle();
    Reactivate();
    opened.clear();
    // The Audio menu is the next one opened, and it differs from the last one seen (Help), so this
    // step runs.
    Script({[](QMenu* open) { open->close(); }});
    QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(opened, QStringList{"&Audio"});
}

TEST_F(MainMenuBar, LeftAndRightMoveToTheNeighbouringMenusRoundTheEnds) {
    bar->SetMenu(five);
    five->actions().at(1)->setEnabled(false); // skipped
    ShowActive();
    const auto key = [](Qt::Key k) { return [k](QMenu* open) { QTest::keyClick(open, k); }; };
    // With Edit disabled, File goes Right to View, Right to Organize, Left to View, Left to File,
    // then Left round the start to Help, where Escape closes it: six openings, six steps.
    Script({key(Qt::Key_Right), key(Qt::Key_Right), key(Qt::Key_Left), key(Qt::Key_Left),
            key(Qt::Key_Left), [](QMenu* open) { QTest::keyClick(open, Qt::Key_Escape); }});
    QTest::mousePress(bar->Button(0), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(opened, (QStringList{"&File", "&View", "&Organize", "&View", "&File", "&Help"}));
    for (int i = 0; i < bar->ButtonCount(); ++i)
        EXPECT_FALSE(bar->Button(i)->isDown());
}

TEST_F(MainMenuBar, RightOpensASubMenuAndLeftClosesItBeforeMovingOn) {
    QMenu* file = five->actions().at(0)->menu();
    QMenu* recent = file->addMenu(QStringLiteral("&Recent"));
    recent->addAction(QStringLiteral("one.tav"));
    bar->SetMenu(five);
    ShowActive();
    Script({[&](QMenu* open) {
                // Making Recent the active item lets Right open it. Left then closes Recent, so
                // File is the open popup again and counts as a new opening. Left in File wraps
                // round to Help, and Escape ends it.
                open->setActiveAction(recent->menuAction());
                QTest::keyClick(open, Qt::Key_Right);
            },
            [](QMenu* open) { QTest::keyClick(open, Qt::Key_Left); },
            [](QMenu* open) { QTest::keyClick(open, Qt::Key_Left); },
            [](QMenu* open) { QTest::keyClick(open, Qt::Key_Escape); }});
    QTest::mousePress(bar->Button(0), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(opened, (QStringList{"&File", "&Recent", "&File", "&Help"}));
}

TEST_F(MainMenuBar, PointingAtAnotherButtonOpensItsMenuInstead) {
    bar->SetMenu(three);
    ShowActive();
    QToolButton* tools = bar->Button(2);
    Script({[&](QMenu* open) {
        // The move is sent to the open menu, with the point given in that menu's coordinates, over
        // the centre of the Tools button; no step is left, so Tools is closed as soon as it opens.
        const QPoint over = tools->mapToGlobal(tools->rect().center());
        QTest::mouseMove(open, open->mapFromGlobal(over));
    }});
    QTest::mousePress(bar->Button(0), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(opened, (QStringList{"&Play List", "&Tools"}));
}

TEST_F(MainMenuBar, PointingAtAnotherButtonFromASubMenuClosesTheWholeChain) {
    QMenu* file = five->actions().at(0)->menu();
    QMenu* recent = file->addMenu(QStringLiteral("&Recent"));
    recent->addAction(QStringLiteral("one.tav"));
    bar->SetMenu(five);
    ShowActive();
    QToolButton* help = bar->Button(4);
    bool recentOpenAfterSwitch = true;
    Script({[&](QMenu* open) {
                open->setActiveAction(recent->menuAction());
                QTest::keyClick(open, Qt::Key_Right);
            },
            [&](QMenu* open) {
                const QPoint over = help->mapToGlobal(help->rect().center());
                QTest::mouseMove(open, open->mapFromGlobal(over));
            },
            [&](QMenu* open) {
                // Records whether Recent was still shown once Help had opened.
                recentOpenAfterSwitch = recent->isVisible();
                open->close();
            }});
    QTest::mousePress(bar->Button(0), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(opened, (QStringList{"&File", "&Recent", "&Help"}));
    EXPECT_FALSE(recentOpenAfterSwitch);
    EXPECT_FALSE(recent->isVisible());
    EXPECT_FALSE(file->isVisible());
}

TEST_F(MainMenuBar, AMenuBarThatIsDestroyedLeavesButtonsThatTheNextSetFrees) {
    bar->SetMenu(three);
    // The bar keeps pointing at its buttons after the menu bar dies; Menu() must then report null
    // rather than the dead pointer.
    delete three;
    three = nullptr;
    EXPECT_EQ(bar->Menu(), nullptr);
    bar->SetMenu(nullptr);
    EXPECT_EQ(bar->ButtonCount(), 0);
}

} // namespace

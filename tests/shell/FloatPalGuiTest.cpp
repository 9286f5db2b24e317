// The floating palette standing in for the main window: opening and closing it, the line-up of
// its controls, its progress label and scope button, the busy state, restoring the program, and
// the pop-up play list with its hand-back.
#include "shell/playlists/FloatingPalette.h"

#include "base/SpeedButton.h"
#include "base/TAVError.h"
#include "base/TAVSB.h"
#include "base/ZRTools.h"
#include "base/ZRTrackB.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "platform/app/Application.h"
#include "platform/settings/Registry.h"
#include "shell/mainwindow/MainWindow.h"
#include "shell/play/MainPlay.h"
#include "shell/playlists/PlayListWindow.h"
#include "tests/support/MainWindow.h"
#include "tests/support/TestSupport.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace tavtest;

namespace {

class FloatPalGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Main = tavtest::ShowMainWindow();
        ASSERT_NE(Main, nullptr);
    }
    void TearDown() override {
        Main.reset();
        EXPECT_EQ(frmFloatingPal, nullptr);
    }

    TAction* Action(const char* Name) const { return Main->FindAction(QString::fromLatin1(Name)); }

    TfrmFloatingPal* Open() {
        EXPECT_TRUE(RunAction(*Action("ViewFloatingPalette")));
        EXPECT_NE(frmFloatingPal, nullptr);
        return frmFloatingPal;
    }
    // Closes the palette as its close button does and waits until it is gone.
    void Close() {
        ASSERT_NE(frmFloatingPal, nullptr);
        frmFloatingPal->sbClose->click();
        ASSERT_TRUE(WaitFor([] { return !frmFloatingPal; }, 5000));
    }
    // Text files as a play list of Count items in List.
    void Fill(TPlayList* List, int Count) {
        if (List->GetCount() == 0) List->GetLocationList()->SetLocation(lkPlayList);
        const int first = List->GetCount();
        for (int i = first; i < first + Count; ++i)
            ASSERT_TRUE(List->GetList()->AddObject(
                mtFile, 1000, false, Home.Path() + QStringLiteral("/item%1.wav").arg(i), 0, 0));
        List->UpdateItems();
    }

    ScopedXdgHome Home;
    std::unique_ptr<TfrmMain> Main;
};

TEST_F(FloatPalGuiTest, OpensInPlaceOfTheMainWindowAndGivesItBackOnClose) {
    TAction* quick = Action("ViewQuickSelect");
    TAction* view = Action("ViewFloatingPalette");
    ASSERT_TRUE(view->isEnabled() || (view->Update(), view->isEnabled()));
    quick->setChecked(false);
    const QRect mainPlace = Main->geometry();

    TfrmFloatingPal* palette = Open();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_FALSE(Main->isVisible());
    EXPECT_EQ(Main->Palette().FloatingPaletteWindow(), palette);
    // Above everything by its own hint, without a frame or a task-bar button of its own.
    const Qt::WindowFlags flags = palette->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_FALSE(Main->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(palette->windowTitle(), "Floating Palette");
    EXPECT_EQ(palette->height(), 18);
    // The command is out of reach while the palette exists; Quick Select starts on for the
    // pop-up alone.
    EXPECT_FALSE(view->isVisible());
    EXPECT_TRUE(quick->isChecked());
    // A second opening does nothing.
    view->Execute();
    EXPECT_EQ(frmFloatingPal, palette);
    const QPoint left(40, 200);
    palette->move(left);

    Close();
    EXPECT_TRUE(Main->isVisible());
    EXPECT_EQ(Main->geometry(), mainPlace);
    EXPECT_FALSE(Main->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(quick->isChecked());
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(Main->Palette().FloatingPaletteWindow(), nullptr);

    // Quick Select as it was before, whichever it was, and the palette where it was left.
    quick->setChecked(true);
    palette = Open();
    EXPECT_EQ(palette->pos(), left);
    Close();
    EXPECT_TRUE(quick->isChecked());
    // Quick Select runs the main window's own handler again: every pane follows.
    quick->trigger();
    EXPECT_FALSE(quick->isChecked());
}

TEST_F(FloatPalGuiTest, TheControlsLineUpWithoutTheExternalButtonWhenNoWindowIsOpen) {
    TfrmFloatingPal* palette = Open();
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->sbExternal->isHidden());
    EXPECT_EQ(palette->width(), 329);
    EXPECT_EQ(palette->Container->x(), 13);
    EXPECT_EQ(palette->Container->width(), 316);
    const std::pair<QWidget*, int> lefts[] = {
        {palette->sbPlay, 0},       {palette->sbPlayList, 20},   {palette->sbBrowser, 40},
        {palette->Bevel1, 62},      {palette->sbPause, 66},      {palette->sbStop, 86},
        {palette->sbRewind, 106},   {palette->Bevel2, 128},      {palette->sbPrevious, 132},
        {palette->sbNext, 152},     {palette->ProgressBar, 178}, {palette->Progress, 228},
        {palette->mpcGeneric, 280}, {palette->sbClose, 298}};
    for (const auto& [control, x] : lefts)
        EXPECT_EQ(control->x(), x) << control->objectName().toStdString();
    EXPECT_EQ(palette->Info->width(), 175);
    // Stopped: the buttons show wherever the pointer is.
    palette->ShowControls(false);
    EXPECT_FALSE(palette->sbPlay->isHidden());
    EXPECT_TRUE(palette->Info->isHidden());
    EXPECT_TRUE(palette->sbExternal->isHidden());
    // Hints: the actions' captions, the list buttons' and Close's own.
    EXPECT_EQ(palette->sbStop->toolTip(), "Stop");
    EXPECT_EQ(palette->sbPlayList->toolTip(), "Display contents of left window");
    EXPECT_EQ(palette->sbClose->toolTip(), "Close");
    // The list glyphs: nothing plays.
    EXPECT_EQ(palette->sbPlayList->property("Glyph").toString(), "LEFT_PL");
    EXPECT_EQ(palette->sbBrowser->property("Glyph").toString(), "RIGHT_PL");
    EXPECT_EQ(palette->sbExternal->property("Glyph").toString(), "EXTERNAL_PL");
    EXPECT_FALSE(PaletteGlyph(QStringLiteral("LEFT_PL_PLAYING")).isNull());
    EXPECT_TRUE(PaletteGlyph(QStringLiteral("NOTHING")).isNull());
    EXPECT_THROW(palette->GetPLFromSB(palette->sbPlay), ETAVError);
    EXPECT_EQ(palette->GetPLFromSB(palette->sbPlayList), Main->GetPlayListPL());
    EXPECT_EQ(palette->GetPLFromSB(palette->sbBrowser), Main->GetBrowserPL());
    Close();
}

TEST_F(FloatPalGuiTest, TheProgressLabelStepsThroughFourReadingsAndTheScopeButtonFollows) {
    TfrmFloatingPal* palette = Open();
    ASSERT_NE(palette, nullptr);
    ASSERT_EQ(palette->ProgressType(), 0);
    const QString percent = Main->PlayControl()->Position().lblPosition->text();
    struct Step {
        int Type;
        const char* Hint;
        QObject* Sender;
        TItemState State;
    };
    const Step steps[] = {
        {1, "Length", Main->StatusDisplay()->mpcLength, ssLength},
        {2, "Position", Main->StatusDisplay()->mpcPosition, ssPosition},
        {3, "Remaining", Main->StatusDisplay()->mpcRemaining, ssRemaining},
        {0, "Position", Main->StatusDisplay()->mpcPercent, ssPosition},
    };
    for (const Step& step : steps) {
        QTest::mouseClick(palette->Progress, Qt::LeftButton);
        EXPECT_EQ(palette->ProgressType(), step.Type);
        EXPECT_EQ(palette->Progress->toolTip(), step.Hint);
        // The text is the value part of the status panel, or the percentage label's.
        EXPECT_EQ(palette->Progress->text(), step.Type == 0 ? percent : QStringLiteral("N / A"));
        QObject* sender = palette->mpcGeneric;
        palette->mpcGeneric->OnSenderEvent(sender);
        EXPECT_EQ(sender, step.Sender) << step.Type;
        palette->mpcGeneric->OnPopup(palette->mpcGeneric);
        EXPECT_EQ(palette->mpcGeneric->State(), step.State) << step.Type;
    }
    // The menu checks the current reading and chooses another.
    palette->ProgressTypePopupMenuPopup();
    QList<QAction*> items = palette->ProgressTypePopupMenu->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_FALSE(items[3]->isChecked());
    items[3]->trigger();
    EXPECT_EQ(palette->ProgressType(), 3);
    EXPECT_EQ(palette->Progress->toolTip(), "Remaining");
    // The scope button speaks for the main window's remaining-time button.
    bool before = false;
    Main->StatusDisplay()->GetPLChecked(Main->StatusDisplay()->mpcRemaining, before);
    palette->mpcGeneric->SetPLChecked(!before);
    bool after = before;
    Main->StatusDisplay()->GetPLChecked(Main->StatusDisplay()->mpcRemaining, after);
    EXPECT_EQ(after, !before);
    // The reading survives the palette.
    Close();
    EXPECT_EQ(Main->Preferences().FloatingPalProgressType, 3);
    palette = Open();
    EXPECT_EQ(palette->ProgressType(), 3);
    Close();
}

// Notes the value a progress bar had each time it was painted: what a person last saw.
class PaintedValue : public QObject {
public:
    explicit PaintedValue(QProgressBar* Bar) { Bar->installEventFilter(this); }
    int Last = -1;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) Last = static_cast<QProgressBar*>(Watched)->value();
        return false;
    }
};

TEST_F(FloatPalGuiTest, TheProgressFillKeepsUpWithThePercentageBesideIt) {
    TfrmFloatingPal* palette = Open();
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(palette));
    ASSERT_TRUE(palette->ProgressBar->isVisible());
    PaintedValue painted(palette->ProgressBar);
    // The main window's position bar moves as the item plays; the palette follows each step.
    for (const int percent : {3, 10, 13, 17, 40, 41}) {
        Main->PlayControl()->Position().tbrPosition->setValue(percent);
        EXPECT_EQ(palette->Progress->text(), QStringLiteral("%1 %").arg(percent));
        EXPECT_TRUE(WaitFor([&] { return painted.Last == percent; }, 2000))
            << percent << " %, the fill shows " << painted.Last;
    }
    Close();
}

TEST_F(FloatPalGuiTest, ASearchDisablesThePaletteAndEscGoesToTheMainWindow) {
    TfrmFloatingPal* palette = Open();
    ASSERT_NE(palette, nullptr);
    ASSERT_EQ(palette->mitClose->shortcut(), QKeySequence(Qt::Key_Escape));
    TPlayList* browser = Main->GetBrowserPL();
    browser->SetStatus(stSearching, QString(), -1, true);
    EXPECT_FALSE(palette->isEnabled());
    EXPECT_TRUE(palette->mitClose->shortcut().isEmpty());

    // Esc in the palette reaches the main window's handling although both windows are disabled:
    // the busy list is asked to stop and the palette stays.
    ASSERT_FALSE(browser->CancelRequested());
    QTest::keyClick(palette->sbPlay, Qt::Key_Escape);
    EXPECT_TRUE(browser->CancelRequested());
    EXPECT_NE(frmFloatingPal, nullptr);
    browser->ClearCancelRequest();

    browser->SetStatus(stReady, QString(), -1, true);
    EXPECT_TRUE(palette->isEnabled());
    EXPECT_EQ(palette->mitClose->shortcut(), QKeySequence(Qt::Key_Escape));
    Close();
}

TEST_F(FloatPalGuiTest, RestoringTheProgramRestoresThePaletteAndLeavesTheMainWindowHidden) {
    TfrmFloatingPal* palette = Open();
    ASSERT_NE(palette, nullptr);
    palette->mitMinimize->trigger();
    EXPECT_TRUE(palette->isMinimized());
    // A second start hands its (empty) command line over.
    Main->WMOnceOnly({});
    EXPECT_FALSE(palette->isMinimized());
    EXPECT_TRUE(palette->isVisible());
    EXPECT_FALSE(Main->isVisible());
    palette->mitMinimize->trigger();
    Main->SystemTray().pmitRestoreClick();
    EXPECT_FALSE(palette->isMinimized());
    EXPECT_FALSE(Main->isVisible());
    Close();
}

TEST_F(FloatPalGuiTest, ADragSnapsToTheTopEdgeAndTheSpecialPosition) {
    TfrmFloatingPal* palette = Open();
    ASSERT_NE(palette, nullptr);
    const QRect area = palette->screen()->availableGeometry();
    const int special = palette->GetSpecialXPos();
    palette->PanelMouseDown(QPoint(5, 4));
    palette->PanelMouseMove(area.topLeft() + QPoint(300 + 5, 200 + 4));
    EXPECT_EQ(palette->pos(), area.topLeft() + QPoint(300, 200));
    palette->PanelMouseMove(QPoint(special - 9 + 5, area.y() + 3 + 4));
    EXPECT_EQ(palette->pos(), QPoint(special, area.y()));
    palette->PanelMouseMove(QPoint(special - 10 + 5, area.y() + 3 + 4));
    EXPECT_EQ(palette->pos(), QPoint(special - 10, area.y()));
    Close();
}

// --- The pop-up play list ----------------------------------------------------------------------

// Runs Inside while the pop-up's modal loop runs, then closes the pop-up with Esc.
void WhilePopupShows(TfrmFloatingPal* Palette, std::function<void(TfrmPlayList*)> Inside) {
    QTimer::singleShot(0, Palette, [Palette, Inside] {
        TfrmPlayList* popup = Palette->PopupWindow;
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_TRUE(Palette->PopupShowing());
        Inside(popup);
        if (popup->isVisible()) QTest::keyClick(popup, Qt::Key_Escape);
    });
}

// A left click on Control as the window system delivers it, through its window: a window that a
// modal one blocks never sees it.
void ClickThroughWindow(QWidget* Control) {
    QWidget* window = Control->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      Control->mapTo(window, Control->rect().center()));
}

TEST_F(FloatPalGuiTest, EachListButtonShowsItsListUnderItAndHandsItBack) {
    TPlayList* playList = Main->GetPlayListPL();
    Fill(playList, 5);
    playList->SelectAll();
    TfrmFloatingPal* palette = Open();
    ASSERT_NE(palette, nullptr);
    // Away from the right edge, where the pop-up would move left.
    palette->move(palette->screen()->availableGeometry().topLeft());
    EXPECT_TRUE(palette->PopupWindow->IsPopup());
    EXPECT_TRUE(palette->PopupWindow->isHidden());

    struct Case {
        SpeedButton* Button;
        TPlayList* List;
    };
    for (const Case& c :
         {Case{palette->sbPlayList, playList}, Case{palette->sbBrowser, Main->GetBrowserPL()}}) {
        const QPoint corner = c.Button->mapToGlobal(QPoint(0, c.Button->height()));
        bool inside = false;
        WhilePopupShows(palette, [&](TfrmPlayList* popup) {
            inside = true;
            TPlayList* shown = popup->GetPlayList();
            EXPECT_EQ(shown->ExtPL(), c.List);
            EXPECT_EQ(shown->GetCount(), c.List->GetCount());
            EXPECT_EQ(popup->frameGeometry().topLeft(), corner);
            // Modal: the palette's other buttons take no clicks meanwhile.
            for (SpeedButton* other : {palette->sbPlayList, palette->sbBrowser, palette->sbPlay})
                ClickThroughWindow(other);
            EXPECT_EQ(shown->ExtPL(), c.List);
            EXPECT_TRUE(popup->isVisible());
            if (c.List == playList) {
                EXPECT_EQ(shown->SelCount(), 5);
            }
        });
        c.Button->click();
        EXPECT_TRUE(inside);
        EXPECT_TRUE(palette->PopupWindow->isHidden());
        EXPECT_EQ(palette->PopupSource, c.List);
        EXPECT_EQ(Main->GetActivePL(), c.List);
    }
    // Quick Select concerned the pop-up's list alone.
    EXPECT_TRUE(palette->PopupWindow->GetPlayList()->HotTrack());
    EXPECT_FALSE(playList->HotTrack());
    Close();
}

TEST_F(FloatPalGuiTest, TheExternalButtonFollowsThePlayListWindows) {
    // None: hidden when the palette opened.
    TfrmFloatingPal* palette = Open();
    EXPECT_TRUE(palette->sbExternal->isHidden());
    Close();

    TfrmPlayList* first = Main->WindowNewWindowExecute();
    ASSERT_NE(first, nullptr);
    Fill(first->GetPlayList(), 3);
    palette = Open();
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(palette->sbExternal->isHidden());
    EXPECT_EQ(palette->width(), 349);
    EXPECT_EQ(palette->Info->width(), 195);
    // One window: its list at once.
    bool inside = false;
    WhilePopupShows(palette, [&](TfrmPlayList* popup) {
        inside = true;
        EXPECT_EQ(popup->GetPlayList()->ExtPL(), first->GetPlayList());
    });
    palette->sbExternal->click();
    EXPECT_TRUE(inside);
    Close();
    EXPECT_TRUE(first->isVisible());

    // Two windows: a menu of them, in window-list order, each holding its window.
    TfrmPlayList* second = Main->WindowNewWindowExecute();
    Fill(second->GetPlayList(), 2);
    palette = Open();
    palette->ExtPLPopupMenuPopup();
    QList<QAction*> items = palette->ExtPLPopupMenu->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), first->Caption());
    EXPECT_EQ(items[1]->text(), second->Caption());
    EXPECT_EQ(ActionTag(items[1]), 1);
    EXPECT_EQ(items[0]->property("ImageIndex").toInt(), 29);
    inside = false;
    WhilePopupShows(palette, [&](TfrmPlayList* popup) {
        inside = true;
        EXPECT_EQ(popup->GetPlayList()->ExtPL(), second->GetPlayList());
    });
    items[1]->trigger();
    EXPECT_TRUE(inside);
    EXPECT_EQ(Main->GetActivePL(), second->GetPlayList());
    // A window closed after the menu was built: its item does nothing.
    palette->ExtPLPopupMenuPopup();
    items = palette->ExtPLPopupMenu->actions();
    second->CloseWindow();
    QCoreApplication::processEvents();
    items[1]->trigger();
    EXPECT_TRUE(palette->PopupWindow->isHidden());
    Close();
}

TEST_F(FloatPalGuiTest, ALongListFillsTheRoomBelowAndThePopupStaysOnTheScreen) {
    TPlayList* playList = Main->GetPlayListPL();
    Fill(playList, 3);
    TfrmFloatingPal* palette = Open();
    const QRect area = palette->screen()->availableGeometry();
    palette->move(area.x() + 10, area.y());
    QCoreApplication::processEvents();

    // A short list: every row and one more, below the header.
    int height = 0;
    WhilePopupShows(palette, [&](TfrmPlayList* popup) { height = popup->height(); });
    palette->sbPlayList->click();
    EXPECT_EQ(height, palette->PopupHeightNeeded());
    EXPECT_LT(height, area.height() / 2);

    // A long one: the pop-up reaches down to the work area's bottom edge.
    Fill(playList, 400);
    WhilePopupShows(palette, [&](TfrmPlayList* popup) {
        EXPECT_LE(popup->frameGeometry().bottom(), area.bottom());
        EXPECT_GE(popup->frameGeometry().bottom(), area.bottom() - 2);
        EXPECT_LT(popup->height(), palette->PopupHeightNeeded());
    });
    palette->sbPlayList->click();

    // At the right edge the pop-up moves left to stay on the screen.
    palette->move(area.x() + area.width() - palette->width(), area.y());
    QCoreApplication::processEvents();
    WhilePopupShows(palette, [&](TfrmPlayList* popup) {
        EXPECT_LE(popup->frameGeometry().right(), area.right());
        EXPECT_LT(popup->frameGeometry().x(), palette->sbPlayList->mapToGlobal(QPoint()).x());
    });
    palette->sbPlayList->click();
    Close();
}

TEST_F(FloatPalGuiTest, OneClickOnTheCloseButtonClosesThePaletteAndItsOpenPopup) {
    TPlayList* playList = Main->GetPlayListPL();
    Fill(playList, 3);
    const QPointer<TfrmFloatingPal> palette(Open());
    const QPointer<TfrmPlayList> popup(palette->PopupWindow);
    bool clicked = false;
    QTimer::singleShot(0, palette, [&] {
        ASSERT_TRUE(palette->PopupShowing());
        ClickThroughWindow(palette->sbClose);
        clicked = true;
        // A click that did not get through would leave the pop-up's loop waiting: Esc ends it.
        if (popup && popup->isVisible()) QTest::keyClick(popup, Qt::Key_Escape);
    });
    ClickThroughWindow(palette->sbPlayList);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(WaitFor([&] { return !palette; }, 5000));
    EXPECT_TRUE(!popup || popup->isHidden());
    EXPECT_TRUE(Main->isVisible());
    // The list the pop-up showed has its state back and is the one the user works in.
    EXPECT_EQ(playList->GetCount(), 3);
    EXPECT_EQ(Main->GetActivePL(), playList);
}

TEST_F(FloatPalGuiTest, ExitFromThePaletteAfterThePopupShowedAWindowsList) {
    TfrmPlayList* window = Main->WindowNewWindowExecute();
    Fill(window->GetPlayList(), 3);
    TfrmFloatingPal* palette = Open();
    WhilePopupShows(palette, [](TfrmPlayList*) {});
    palette->sbExternal->click();
    ASSERT_EQ(palette->PopupSource, window->GetPlayList());
    // Exit ends the run at once; the windows go with the main window.
    palette->PopupMenu->actions()[1]->trigger();
    ASSERT_TRUE(Application()->Terminated());
    Main.reset();
    EXPECT_EQ(frmFloatingPal, nullptr);
}

TEST_F(FloatPalGuiTest, ARemoteQuitWhileThePopupIsOpenEndsItsLoop) {
    Fill(Main->GetPlayListPL(), 3);
    TfrmFloatingPal* palette = Open();
    bool inside = false;
    QTimer::singleShot(0, palette, [&] {
        inside = true;
        ASSERT_TRUE(palette->PopupShowing());
        // What the remote control's Quit command runs.
        Main->FileExitExecute();
    });
    palette->sbPlayList->click();
    EXPECT_TRUE(inside);
    EXPECT_TRUE(Application()->Terminated());
    Main.reset();
    EXPECT_EQ(frmFloatingPal, nullptr);
}

} // namespace

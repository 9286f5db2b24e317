// Play-list windows in a real main window on the offscreen platform: Window > New and Close All
// with the lists of windows and panes and the Window menu, what a new window is made of (columns,
// bars copied from the main window, start content), the caption and status-bar rules, docking
// and undocking, closing with the save question, File > Open into the active list or a new
// window, File > Save, the favourites on a window's list, Esc on a long total, and the palette's
// pop-up window.
#include "shell/playlists/PlayListWindow.h"

#include "base/EditImgC.h"
#include "catalogue/views/PlayList.h"
#include "catalogue/PlayListFile.h"
#include "platform/app/ActionList.h"
#include "platform/app/SysUtils.h"
#include "platform/settings/Registry.h"
#include "playback/Player.h"
#include "shell/commands/MenuShortCuts.h"
#include "shell/dialogs/OpenPlayListDialog.h"
#include "shell/mainwindow/MainStatus.h"
#include "shell/mainwindow/MainWindow.h"
#include "shell/playlists/PaneList.h"
#include "tests/support/MainWindow.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>
#include <gtest/gtest.h>
#include <memory>

namespace {

using tavtest::Drive;
using tavtest::MainWindowDriver;

class PLWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Folder.isValid());
        Main = tavtest::ShowMainWindow();
        ASSERT_TRUE(Main);
    }

    void TearDown() override { Main.reset(); }

    TAction* A(const char* Name) { return Main->FindAction(QString::fromLatin1(Name)); }

    // Window > New as the user runs it.
    TfrmPlayList* NewWindow() {
        EXPECT_TRUE(RunAction(*A("WindowNewWindow")));
        return frmPlayList;
    }

    // The items the Window menu shows when it opens: captions and "-", with their tags.
    QStringList WindowMenu() {
        Main->MenuOpening(Drive(*Main).Menu({"Window"}));
        QStringList items;
        for (QAction* item : Drive(*Main).Menu({"Window"})->actions())
            items << (item->isSeparator() ? QStringLiteral("-") : item->text()) +
                         QStringLiteral("/%1").arg(MenuItemTag(item));
        return items;
    }

    QString File(const QString& Name) {
        const QString path = Folder.filePath(Name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    // A play-list file of Count files.
    QString ListFile(const QString& Name, int Count) {
        TPlayList maker;
        for (int i = 0; i < Count; ++i)
            maker.GetList()->AddObject(mtFile, -1, false,
                                       File(QStringLiteral("%1-%2.wav").arg(Name).arg(i)), 0, 0);
        const QString path = Folder.filePath(Name + QStringLiteral(".tav"));
        WritePlayListFile(path, maker.GetList()->Items());
        return path;
    }

    // A window showing a play list that was changed after it was loaded (or a new one, untitled).
    TfrmPlayList* ChangedWindow(const QString& Name) {
        TfrmPlayList* window = NewWindow();
        TPlayList* list = window->GetPlayList();
        if (Name.isEmpty()) {
            list->NewPlayList(false);
        } else {
            list->LoadFromFile(ListFile(Name, 1));
            EXPECT_TRUE(tavtest::WaitForLoad(*list));
        }
        list->AddFiles({File(Name + QStringLiteral("-added.wav"))}, -1);
        EXPECT_TRUE(tavtest::WaitForLoad(*list));
        EXPECT_TRUE(list->GetList()->Modified);
        return window;
    }

    // A closed window's frame goes once the event loop runs; a test's own calls run outside it.
    static bool Gone(const QPointer<TfrmPlayList>& Window) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return tavtest::WaitFor([&] { return Window.isNull(); }, 5000);
    }

    QTemporaryDir Folder;
    std::unique_ptr<TfrmMain> Main;
};

// --- Window > New, Close All and the Window menu
// --------------------------------------------------

TEST_F(PLWndTest, NewWindowsJoinBothListsAndTheWindowMenuAndCloseAllEndsThem) {
    A("WindowCloseAll")->Update();
    EXPECT_FALSE(A("WindowCloseAll")->isEnabled()) << "nothing to close";
    EXPECT_EQ(WindowMenu(), (QStringList{"&New/0", "&Close All/0"}));

    QPointer<TfrmPlayList> first = NewWindow();
    QPointer<TfrmPlayList> second = NewWindow();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(frmPlayList, second);
    EXPECT_EQ(Main->WindowList().Count(), 2);
    EXPECT_EQ(Main->WindowList().GetForm(0), first);
    ASSERT_EQ(Main->ListRoles().Panes().Count(), 4);
    EXPECT_EQ(Main->ListRoles().Panes().GetItem(2), first->Compound);
    EXPECT_EQ(Main->ListRoles().Panes().GetItem(3), second->Compound);
    EXPECT_TRUE(second->DockFrame()->isVisible());
    EXPECT_TRUE(second->DockFrame()->isFloating());
    EXPECT_TRUE(A("WindowCloseAll")->isEnabled());

    first->SetCaption(QStringLiteral("Rock"));
    second->SetCaption(QStringLiteral("Jazz & Blues"));
    EXPECT_EQ(WindowMenu(),
              (QStringList{"&New/0", "&Close All/0", "-/-1", "Rock/1", "Jazz & Blues/2"}));
    QAction* jazz = Drive(*Main).Menu({"Window"})->actions().last();
    EXPECT_EQ(jazz->toolTip(), QStringLiteral("Jazz  Blues"));
    EXPECT_EQ(jazz->statusTip(), QStringLiteral("Set focus to this window"));

    // Unchanged lists close without a question.
    QPointer<TCompoundPL> pane = first->Compound;
    ASSERT_TRUE(RunAction(*A("WindowCloseAll")));
    EXPECT_EQ(Main->WindowList().Count(), 0);
    EXPECT_EQ(Main->ListRoles().Panes().Count(), 2);
    EXPECT_TRUE(pane.isNull()) << "a window's pane is freed as it leaves the list";
    EXPECT_EQ(frmPlayList, nullptr);
    EXPECT_FALSE(A("WindowCloseAll")->isEnabled());
    EXPECT_TRUE(Gone(first) && Gone(second));
    EXPECT_EQ(WindowMenu(), (QStringList{"&New/0", "&Close All/0"}));
}

TEST_F(PLWndTest, ClosingOneWindowTakesItsItemAndAStaleItemDoesNothing) {
    QPointer<TfrmPlayList> windows[3] = {NewWindow(), NewWindow(), NewWindow()};
    for (int i = 0; i < 3; ++i)
        windows[i]->SetCaption(QStringLiteral("List %1").arg(i + 1));
    WindowMenu();
    QAction* middle = Drive(*Main).Menu({"Window"})->actions().at(4);
    ASSERT_EQ(middle->text(), QStringLiteral("List 2"));
    // Its close box.
    windows[1]->DockFrame()->close();
    EXPECT_TRUE(Gone(windows[1]));
    middle->trigger();
    EXPECT_EQ(WindowMenu(),
              (QStringList{"&New/0", "&Close All/0", "-/-1", "List 1/1", "List 3/2"}));
    // A live item brings its window's list into play.
    Drive(*Main).Menu({"Window"})->actions().last()->trigger();
    EXPECT_TRUE(windows[2]->DockFrame()->isVisible());
}

// --- What a new window is made of ---------------------------------------------------------------

TEST_F(PLWndTest, ANewWindowCopiesTheMainBarsAndItsButtonsRunTheMainActions) {
    A("ViewQuickSelect")->setChecked(true);
    TfrmPlayList* window = NewWindow();
    TPlayList* list = window->GetPlayList();
    EXPECT_EQ(list->VisibleColumns(), PLColumns({vcName, vcPlayed, vcLength}));
    EXPECT_EQ(window->Compound->RegKey(), QStringLiteral("Software\\Orsvik\\Tavelin"));
    EXPECT_TRUE(list->HotTrack()) << "the window takes Quick Select as it stands";
    const auto* menuBar = qobject_cast<TMenuBar*>(Drive(*Main).ToolBar("Menu"));
    ASSERT_NE(menuBar, nullptr);
    EXPECT_EQ(window->MenuBar->ButtonCount(), menuBar->ButtonCount());
    EXPECT_EQ(window->Compound->PopupMenu(), Drive(*Main).PopupMenu());

    // The tool bar: the main bar's buttons in its order, the same actions.
    const QList<QAction*> model = Drive(*Main).ToolBar("Standard")->actions();
    const QList<QAction*> copies = window->ToolBar->actions();
    ASSERT_EQ(copies.size(), model.size());
    for (int i = 0; i < model.size(); ++i) {
        SCOPED_TRACE(model[i]->objectName().toStdString());
        EXPECT_EQ(copies[i]->isSeparator(), model[i]->isSeparator());
        if (model[i]->isSeparator()) continue;
        if (qobject_cast<QWidgetAction*>(model[i])) {
            auto* original = qobject_cast<QToolButton*>(
                Drive(*Main).ToolBar("Standard")->widgetForAction(model[i]));
            auto* copy = qobject_cast<QToolButton*>(window->ToolBar->widgetForAction(copies[i]));
            ASSERT_TRUE(original && copy);
            EXPECT_EQ(copy->menu(), original->menu());
            EXPECT_EQ(copy->toolTip(), original->toolTip());
        } else {
            EXPECT_EQ(copies[i], model[i]);
        }
    }
    // Pressing a copy runs the main window's action.
    QAction* cd = A("ViewCD");
    ASSERT_TRUE(copies.contains(cd));
    cd->setEnabled(true);
    auto* button = qobject_cast<QToolButton*>(window->ToolBar->widgetForAction(cd));
    ASSERT_NE(button, nullptr);
    tavtest::MessageBoxRecorder boxes;
    QTest::mouseClick(button, Qt::LeftButton);
    // The main window's Compact Disc command, which finds no disc here.
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Please insert a CD first.")});
}

// The window's menu bar shows the main menu: an item chosen there, as a click on the window's
// button drops it down, runs the main window's command.
TEST_F(PLWndTest, AnItemOfAWindowsMenuBarRunsTheMainWindowsCommand) {
    QPointer<TfrmPlayList> window = NewWindow();
    ASSERT_TRUE(window);
    QMenu* menu = Drive(*Main).Menu({"Window"});
    ASSERT_NE(menu, nullptr);
    const int index = static_cast<int>(Main->menuBar()->actions().indexOf(menu->menuAction()));
    QToolButton* button = window->MenuBar->Button(index);
    ASSERT_NE(button, nullptr) << "the window has no button of the main menu's Window menu";
    QAction* item = Drive(*Main).MenuItem({"Window", "New"});
    ASSERT_NE(item, nullptr);
    bool clicked = false;
    QTimer::singleShot(0, Main.get(), [&] {
        EXPECT_TRUE(tavtest::WaitFor([&] { return menu->isVisible(); }, 5000));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        if (menu->isVisible()) menu->close();
        clicked = true;
    });
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(tavtest::WaitFor([&] { return clicked; }, 10000));
    EXPECT_EQ(Main->WindowList().Count(), 2) << "Window > New ran from the window's menu bar";
    EXPECT_NE(frmPlayList, window);
}

TEST_F(PLWndTest, StartContentFollowsTheSettings) {
    const QString list = ListFile(QStringLiteral("start"), 3);
    const QString folder = Folder.filePath(QStringLiteral("albums"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/one")));
    struct Case {
        int Option;
        TLocationKind Kind;
        QString Path;
    };
    for (const Case& c : {Case{0, lkCompactDiscs, QString()}, Case{1, lkPlayList, list},
                          Case{2, lkFolder, folder}}) {
        SCOPED_TRACE(c.Option);
        Main->Preferences().StartupOption = static_cast<std::uint8_t>(c.Option);
        Main->Preferences().DefaultLocation = lkCompactDiscs;
        Main->Preferences().DefaultPlayList = list;
        Main->Preferences().DefaultFolder = folder;
        Main->Preferences().DefaultPlayMode = PlayModes({pmRandomPlay, pmLoopPlayList});
        TfrmPlayList* window = NewWindow();
        TPlayList* shown = window->GetPlayList();
        EXPECT_TRUE(tavtest::WaitForLoad(*shown));
        EXPECT_EQ(shown->GetLocation(), c.Kind);
        if (!c.Path.isEmpty()) {
            EXPECT_EQ(shown->FileName(), c.Path);
        }
        EXPECT_EQ(shown->Document()->PlayMode(), PlayModes({pmRandomPlay, pmLoopPlayList}));
        // The caption names what the list shows.
        EXPECT_EQ(window->Caption(), GetSelectedItemText(window->Compound->ComboBox()));
        EXPECT_FALSE(window->Caption().isEmpty());
    }
    // Any other choice leaves the list empty.
    Main->Preferences().StartupOption = 3;
    EXPECT_EQ(NewWindow()->GetPlayList()->GetCount(), 0);
}

// --- Status bar, docking ----------------------------------------------------------------------

TEST_F(PLWndTest, AFloatingWindowShowsItsStatusItselfADockedOneInTheMainStatusBar) {
    TfrmPlayList* window = NewWindow();
    TPlayList* list = window->GetPlayList();
    PanelStatusBar* main = Main->StatusDisplay()->StatusBar;
    const QString mainText = main->PanelText(MainStatus::kTextPanel);
    list->SetStatus(stAdding, QString(), 40, true);
    EXPECT_EQ(window->StatusBar->PanelText(TfrmPlayList::kTextPanel), StatusText(stAdding, {}));
    EXPECT_EQ(window->StatusBar->Gauge(TfrmPlayList::kGaugePanel)->value(), 40);
    EXPECT_EQ(main->PanelText(MainStatus::kTextPanel), mainText);
    list->SetStatus(stReady, QString(), 0, true);

    Main->Docking().PanelDockDrop(window->DockFrame(), Qt::LeftDockWidgetArea);
    ASSERT_TRUE(window->IsDocked());
    list->SetStatus(stSorting, QString(), 70, true);
    EXPECT_EQ(main->PanelText(MainStatus::kTextPanel), StatusText(stSorting, {}));
    EXPECT_EQ(main->Gauge(MainStatus::kGaugePanel)->value(), 70);
    EXPECT_EQ(window->StatusBar->PanelText(TfrmPlayList::kTextPanel), StatusText(stReady, {}));
    list->SetStatus(stReady, QString(), 0, true);
}

TEST_F(PLWndTest, DockedWindowsHideTheirBarsAndShowAndLayThemOutWhenUndocked) {
    TfrmPlayList* windows[4];
    const Qt::DockWidgetArea areas[4] = {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea,
                                         Qt::TopDockWidgetArea, Qt::BottomDockWidgetArea};
    for (int i = 0; i < 4; ++i) {
        windows[i] = NewWindow();
        const int before = Main->Docking().DockedCount(areas[i]);
        Main->Docking().PanelDockDrop(windows[i]->DockFrame(), areas[i]);
        QCoreApplication::processEvents();
        EXPECT_EQ(Main->dockWidgetArea(windows[i]->DockFrame()), areas[i]);
        EXPECT_TRUE(windows[i]->MenuBar->isHidden());
        EXPECT_TRUE(windows[i]->ToolBar->isHidden());
        EXPECT_TRUE(windows[i]->StatusBar->isHidden());
        // The tips window may have its own place at the bottom.
        EXPECT_EQ(Main->Docking().DockedCount(areas[i]), before + 1) << i;
    }
    TfrmPlayList* window = windows[2];
    window->DockFrame()->setFloating(true);
    ASSERT_TRUE(tavtest::WaitFor([&] { return window->DockFrame()->isVisible(); }, 5000));
    EXPECT_EQ(Main->Docking().DockedCount(Qt::TopDockWidgetArea), 0) << "the emptied area closes";
    EXPECT_FALSE(window->ResizeOnShow) << "the flag is spent on the showing";
    for (QWidget* bar :
         {static_cast<QWidget*>(window->MenuBar), static_cast<QWidget*>(window->ToolBar),
          static_cast<QWidget*>(window->StatusBar)})
        EXPECT_TRUE(bar->isVisible()) << bar->objectName().toStdString();
    // Laid out one under the other: menu bar, tool bar, the pane, the status bar.
    QCoreApplication::processEvents();
    const auto top = [&](QWidget* W) { return W->mapTo(window, QPoint()).y(); };
    EXPECT_LT(top(window->MenuBar), top(window->ToolBar));
    EXPECT_LE(top(window->ToolBar) + window->ToolBar->height(), top(window->Compound));
    EXPECT_LE(top(window->Compound) + window->Compound->height(), top(window->StatusBar));
    EXPECT_LE(top(window->StatusBar) + window->StatusBar->height(), window->height());
    EXPECT_GT(window->Compound->height(), 0);
    // Closing a docked window leaves its area as empty as undocking does.
    windows[0]->CloseWindow();
    EXPECT_EQ(Main->Docking().DockedCount(Qt::LeftDockWidgetArea), 0);
}

// --- The tool-bar menu with a window active --------------------------------------------------

TEST_F(PLWndTest, TheToolbarsMenuServesAFloatingWindowsOwnBarAndLeavesOtherWindowsAlone) {
    TfrmPlayList* window = NewWindow();
    ASSERT_TRUE(window->DockFrame()->isFloating());
    const QList<QAction*> actions =
        MainWindowDriver::Choices(Drive(*Main).Menu({"View", "Toolbars"}));
    ASSERT_EQ(actions.size(), 4);
    // What the menu may not touch: the main window's bars and the preferences that keep them.
    const auto mainState = [&] {
        std::vector<bool> state;
        for (int tag = 0; tag < 4; ++tag)
            state.push_back(!Main->ToolBarOfTag(tag)->isHidden());
        state.insert(state.end(),
                     {Main->Preferences().StandardVisible, Main->Preferences().PositionVisible,
                      Main->Preferences().VolumeVisible, Main->Preferences().RateVisible});
        return state;
    };
    const auto checks = [&] {
        std::vector<bool> state;
        for (QAction* action : actions)
            state.push_back(action->isChecked());
        return state;
    };
    const auto enabled = [&] {
        std::vector<bool> state;
        for (QAction* action : actions)
            state.push_back(action->isEnabled());
        return state;
    };
    const auto activate = [](QWidget* Form) {
        Form->activateWindow();
        return tavtest::WaitFor([&] { return QApplication::activeWindow() == Form; }, 5000);
    };
    const std::vector<bool> before = mainState();
    const std::vector<bool> onlyStandard = {true, false, false, false};

    // A floating play-list window: Standard stands for its own tool bar, the rest are off.
    ASSERT_TRUE(activate(window->DockFrame()));
    ASSERT_FALSE(window->ToolBar->isHidden());
    for (QAction* action : actions)
        action->setChecked(true);
    emit Drive(*Main).Menu({"View", "Toolbars"})->aboutToShow();
    EXPECT_EQ(enabled(), onlyStandard);
    EXPECT_EQ(checks(), onlyStandard);
    actions[0]->trigger();
    EXPECT_TRUE(window->ToolBar->isHidden());
    emit Drive(*Main).Menu({"View", "Toolbars"})->aboutToShow();
    EXPECT_EQ(checks(), std::vector<bool>(4, false));
    // The other bars are not the window's: forcing their actions changes nothing.
    for (int tag = 1; tag < 4; ++tag)
        Main->ViewToolBarsItemExecute(tag);
    EXPECT_TRUE(window->ToolBar->isHidden());
    actions[0]->trigger();
    EXPECT_FALSE(window->ToolBar->isHidden());
    EXPECT_EQ(mainState(), before);

    // Any other window: the checks stay as they were and no bar changes.
    QWidget other;
    other.resize(200, 100);
    other.show();
    ASSERT_TRUE(activate(&other));
    const std::vector<bool> pattern = {false, true, false, true};
    for (int tag = 0; tag < 4; ++tag)
        actions[tag]->setChecked(pattern[tag]);
    emit Drive(*Main).Menu({"View", "Toolbars"})->aboutToShow();
    EXPECT_EQ(enabled(), onlyStandard);
    EXPECT_EQ(checks(), pattern);
    for (int tag = 0; tag < 4; ++tag)
        Main->ViewToolBarsItemExecute(tag);
    EXPECT_FALSE(window->ToolBar->isHidden());
    EXPECT_EQ(mainState(), before);

    // The main window again: every action is back and Standard is the main bar's once more.
    ASSERT_TRUE(activate(Main.get()));
    emit Drive(*Main).Menu({"View", "Toolbars"})->aboutToShow();
    EXPECT_EQ(enabled(), std::vector<bool>(4, true));
    EXPECT_EQ(checks(), std::vector<bool>(before.begin(), before.begin() + 4));
    actions[0]->trigger();
    EXPECT_TRUE(Drive(*Main).ToolBar("Standard")->isHidden());
    EXPECT_FALSE(Main->Preferences().StandardVisible);
    EXPECT_FALSE(window->ToolBar->isHidden());
}

// --- Opening a play list in a window ----------------------------------------------------------

// Esc in the window while its list opens a play list stops the load at once: the list stays the
// empty play list of that file, ready, and nothing of the file lands later.
TEST_F(PLWndTest, EscStopsAPlayListOpeningInAWindow) {
    TfrmPlayList* window = NewWindow();
    TPlayList* list = window->GetPlayList();
    const QString file = ListFile(QStringLiteral("long"), 3000);
    QSignalSpy loaded(list, &TPlayList::Loaded);
    bool pressed = false;
    tavtest::PressEscOnceOpening(*list, pressed);
    list->LoadFromFile(file);
    ASSERT_TRUE(tavtest::WaitFor([&] { return pressed; }, 30000));
    EXPECT_FALSE(list->Loading());
    EXPECT_EQ(list->Status(), stReady);
    EXPECT_EQ(loaded.count(), 1) << "whoever waits for the load is told it ended";
    tavtest::DrainLoadWorkers();
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(list->FileName(), file);
    EXPECT_EQ(list->GetLocation(), lkPlayList);
    EXPECT_TRUE(window->DockFrame()->isVisible()) << "Esc closes only a pop-up";
}

// A window closed while its list opens a play list goes; what the worker read is dropped.
TEST_F(PLWndTest, AWindowClosedWhileItsPlayListOpensGoesWithoutHarm) {
    QPointer<TfrmPlayList> window = NewWindow();
    const QString file = ListFile(QStringLiteral("long"), 3000);
    window->GetPlayList()->LoadFromFile(file);
    ASSERT_TRUE(window->GetPlayList()->Loading());
    tavtest::MessageBoxRecorder boxes;
    window->DockFrame()->close();
    EXPECT_TRUE(Gone(window));
    tavtest::DrainLoadWorkers();
    EXPECT_TRUE(boxes.Boxes().empty());
    // The main window's play list opens the same file as usual.
    Main->GetPlayListPL()->LoadFromFile(file);
    ASSERT_TRUE(tavtest::WaitForLoad(Main->GetPlayListPL()));
    EXPECT_EQ(Main->GetPlayListPL()->GetCount(), 3000);
}

// --- Closing with the save question -------------------------------------------------------------

TEST_F(PLWndTest, ClosingAWindowAsksAboutItsChangedList) {
    // Unchanged: no question.
    {
        QPointer<TfrmPlayList> window = NewWindow();
        window->GetPlayList()->LoadFromFile(ListFile(QStringLiteral("calm"), 2));
        EXPECT_TRUE(tavtest::WaitForLoad(*(window->GetPlayList())));
        tavtest::MessageBoxRecorder boxes;
        window->DockFrame()->close();
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_TRUE(Gone(window));
    }
    // Cancel keeps the window and its changes.
    {
        QPointer<TfrmPlayList> window = ChangedWindow(QStringLiteral("kept"));
        tavtest::MessageBoxRecorder boxes({mrCancel});
        EXPECT_FALSE(window->DockFrame()->close());
        EXPECT_EQ(boxes.Texts(),
                  QStringList{QStringLiteral("Would you like to save changes made to kept?")});
        EXPECT_TRUE(window->DockFrame()->isVisible());
        EXPECT_TRUE(window->GetPlayList()->GetList()->Modified);
        EXPECT_EQ(Main->WindowList().IndexOf(window), 0);
        window->GetPlayList()->GetList()->Modified = false;
        Main->WindowCloseAllExecute();
    }
    // No drops the changes.
    {
        QPointer<TfrmPlayList> window = ChangedWindow(QStringLiteral("dropped"));
        const QString file = Folder.filePath(QStringLiteral("dropped.tav"));
        tavtest::MessageBoxRecorder boxes({mrNo});
        EXPECT_TRUE(window->DockFrame()->close());
        EXPECT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(ReadPlayListFile(file).size(), 1);
        EXPECT_TRUE(Gone(window));
    }
    // Yes writes the list's own file.
    {
        QPointer<TfrmPlayList> window = ChangedWindow(QStringLiteral("saved"));
        tavtest::MessageBoxRecorder boxes({mrYes});
        EXPECT_TRUE(window->DockFrame()->close());
        EXPECT_EQ(ReadPlayListFile(Folder.filePath(QStringLiteral("saved.tav"))).size(), 2);
        EXPECT_TRUE(Gone(window));
    }
    // Yes on an untitled list opens Save As for that list, whichever list is active.
    {
        QPointer<TfrmPlayList> window = ChangedWindow(QString());
        Main->CPLEnter(Drive(*Main).Browser());
        const QString target = Folder.filePath(QStringLiteral("named.tav"));
        tavtest::MessageBoxRecorder boxes({mrYes});
        tavtest::DialogAnswerer answerer({[&](QDialog& d) {
            auto& files = static_cast<QFileDialog&>(d);
            files.selectFile(target);
            d.accept();
        }});
        EXPECT_TRUE(window->DockFrame()->close());
        EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral(
                                     "Would you like to save changes made to this Play List?")});
        EXPECT_EQ(answerer.Left(), 0);
        EXPECT_EQ(ReadPlayListFile(target).size(), 1);
        EXPECT_TRUE(Gone(window));
    }
}

TEST_F(PLWndTest, CloseAllAsksTheLastWindowFirstAndACancelKeepsEveryWindow) {
    QPointer<TfrmPlayList> first = ChangedWindow(QStringLiteral("first"));
    QPointer<TfrmPlayList> calm = NewWindow();
    QPointer<TfrmPlayList> last = ChangedWindow(QStringLiteral("last"));
    {
        tavtest::MessageBoxRecorder boxes({mrNo, mrCancel});
        Main->WindowCloseAllExecute();
        EXPECT_EQ(boxes.Texts(),
                  (QStringList{QStringLiteral("Would you like to save changes made to last?"),
                               QStringLiteral("Would you like to save changes made to first?")}));
    }
    EXPECT_EQ(Main->WindowList().Count(), 3);
    EXPECT_TRUE(first && calm && last);
    {
        tavtest::MessageBoxRecorder boxes({mrYes});
        Main->WindowCloseAllExecute();
        EXPECT_EQ(boxes.Boxes().size(), 1u) << "the list answered No before is no longer changed";
    }
    EXPECT_EQ(Main->WindowList().Count(), 0);
    EXPECT_EQ(ReadPlayListFile(Folder.filePath(QStringLiteral("first.tav"))).size(), 2);
    EXPECT_TRUE(Gone(first) && Gone(calm) && Gone(last));
}

TEST_F(PLWndTest, TheMainWindowsCloseAsksOncePerChangedListAndTheWindowsCloseSilently) {
    ChangedWindow(QStringLiteral("one"));
    NewWindow();
    ChangedWindow(QStringLiteral("two"));
    {
        tavtest::MessageBoxRecorder boxes({mrNo, mrNo});
        EXPECT_TRUE(Main->close());
        EXPECT_EQ(boxes.Texts(),
                  (QStringList{QStringLiteral("Would you like to save changes made to one?"),
                               QStringLiteral("Would you like to save changes made to two?")}));
    }
    // Any further box fails the test: the windows go without asking again.
    Main.reset();
}

// --- File > Open, File > Save
// ---------------------------------------------------------------------

// A path typed into File > Open while the file-name completer offers it, then Return: the list
// opens and the completer's list goes with the dialog, leaving the next click to the program.
TEST_F(PLWndTest, ReturnOnATypedPathClosesOpenWithItsCompleterList) {
    const QString list = ListFile(QStringLiteral("typed"), 2);
    Main->GetPlayListPL()->NewPlayList(false);
    QPointer<QAbstractItemView> offered;
    tavtest::DialogAnswerer answerer({[&](QDialog& d) {
        QTimer::singleShot(0, &d, [&] {
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            ASSERT_NE(name->completer(), nullptr);
            offered = name->completer()->popup();
            // Up to the file's first letters, as a user types until the list offers the file.
            QTest::keyClicks(name, list.chopped(6));
            ASSERT_TRUE(tavtest::WaitFor([&] { return offered->isVisible(); }, 5000))
                << "the completer offered nothing for " << name->text().toStdString();
            QTest::keyClicks(offered, list.right(6));
            // The list has the keyboard while it shows.
            QTest::keyClick(offered->isVisible() ? static_cast<QWidget*>(offered) : name,
                            Qt::Key_Return);
        });
        // Should the dialog still be open, the test must not wait for it.
        QTimer::singleShot(10000, &d, [&] {
            if (d.isVisible()) d.reject();
        });
        d.exec();
    }});
    ASSERT_TRUE(RunAction(*A("FileOpen")));
    EXPECT_EQ(answerer.Left(), 0);
    EXPECT_EQ(Main->GetPlayListPL()->FileName(), list);
    // The folder's listing ends after the dialog: a list it brought back would show by now.
    QTest::qWait(300);
    EXPECT_TRUE(offered.isNull() || !offered->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(PLWndTest, OpenLoadsIntoTheDefaultListOrANewWindowEvenWhenLoadingFails) {
    const QString first = ListFile(QStringLiteral("first"), 2);
    Main->Preferences().DefaultOpenDir = Folder.path() + QStringLiteral("/");
    Main->GetPlayListPL()->NewPlayList(false);
    const auto open = [&](const QString& File, bool InNewWindow, bool DeleteFirst) {
        tavtest::DialogAnswerer answerer({[&](QDialog& d) {
            auto& dialog = static_cast<TOpenPlayListDialog&>(d);
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Open Play List"));
            EXPECT_EQ(QDir(dialog.directory()).absolutePath(), QDir(Folder.path()).absolutePath());
            // Chosen before the name field has the keys, which keeps what it is typed.
            dialog.selectFile(File);
            dialog.show();
            EXPECT_TRUE(dialog.ActiveWindow->isChecked()) << "every showing starts there";
            if (InNewWindow) dialog.NewWindow->setChecked(true);
            d.accept();
            if (DeleteFirst) QFile::remove(File);
        }});
        ASSERT_TRUE(RunAction(*A("FileOpen")));
        EXPECT_EQ(answerer.Left(), 0);
    };
    // Active Window: the default list for play lists, the play-list pane here.
    open(first, false, false);
    EXPECT_TRUE(tavtest::WaitForLoad(Main->GetPlayListPL()));
    EXPECT_EQ(Main->GetPlayListPL()->FileName(), first);
    EXPECT_EQ(Main->GetPlayListPL()->GetCount(), 2);
    EXPECT_EQ(Main->WindowList().Count(), 0);
    EXPECT_EQ(Main->Preferences().DefaultOpenDir, QDir(Folder.path()).absolutePath());

    // New Window, with a file gone by the time it is read: the window opens all the same.
    const QString gone = ListFile(QStringLiteral("gone"), 1);
    {
        tavtest::MessageBoxRecorder boxes;
        open(gone, true, true);
        EXPECT_TRUE(tavtest::WaitForLoad(frmPlayList->GetPlayList()));
        EXPECT_EQ(boxes.Boxes().size(), 1u) << "the list reports the file itself";
    }
    ASSERT_EQ(Main->WindowList().Count(), 1);
    EXPECT_EQ(frmPlayList->GetPlayList()->GetCount(), 0);

    // New Window with a good file; the next showing starts with Active Window again.
    const QString second = ListFile(QStringLiteral("second"), 3);
    open(second, true, false);
    EXPECT_TRUE(tavtest::WaitForLoad(frmPlayList->GetPlayList()));
    ASSERT_EQ(Main->WindowList().Count(), 2);
    EXPECT_EQ(frmPlayList->GetPlayList()->FileName(), second);
    EXPECT_EQ(frmPlayList->GetPlayList()->GetCount(), 3);
    EXPECT_EQ(frmPlayList->Caption(), GetSelectedItemText(frmPlayList->Compound->ComboBox()));
    EXPECT_TRUE(frmPlayList->Caption().contains(QStringLiteral("second")))
        << frmPlayList->Caption().toStdString();
}

TEST_F(PLWndTest, SaveWritesTheFocusedWindowsListOrAsksForANameFirst) {
    TfrmPlayList* window = ChangedWindow(QStringLiteral("mine"));
    Main->CPLEnter(window->Compound);
    EXPECT_EQ(Main->GetDefaultListPL(), window->GetPlayList());
    ASSERT_TRUE(RunAction(*A("FileSave")));
    EXPECT_EQ(ReadPlayListFile(Folder.filePath(QStringLiteral("mine.tav"))).size(), 2);
    EXPECT_FALSE(window->GetPlayList()->GetList()->Modified);

    TfrmPlayList* untitled = ChangedWindow(QString());
    Main->CPLEnter(untitled->Compound);
    const QString target = Folder.filePath(QStringLiteral("fresh.tav"));
    tavtest::DialogAnswerer answerer({[&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile(target);
        d.accept();
    }});
    (void)answerer;
    ASSERT_TRUE(RunAction(*A("FileSave")));
    EXPECT_EQ(ReadPlayListFile(target).size(), 1);
    EXPECT_EQ(untitled->GetPlayList()->FileName(), target);
}

// --- The roles of a window's list
// -----------------------------------------------------------------

TEST_F(PLWndTest, AFocusedWindowsListIsTheActiveOneForTheFavouritesAndTheCommands) {
    const QString pop = Folder.filePath(QStringLiteral("pop"));
    ASSERT_TRUE(QDir().mkpath(pop));
    QPointer<TfrmPlayList> window = NewWindow();
    window->GetPlayList()->OpenFolder(pop);
    ASSERT_TRUE(tavtest::WaitForLoad(window->GetPlayList()));
    window->DockFrame()->activateWindow();
    window->GetPlayList()->setFocus();
    if (!tavtest::WaitFor(
            [&] { return Main->ListRoles().RecordedActivePL() == window->GetPlayList(); }, 2000))
        // Without a window manager the frame may never become active; the pane's own event is
        // what focusing sends.
        emit window->Compound->Enter(window->Compound);
    ASSERT_EQ(Main->GetActivePL(), window->GetPlayList());
    EXPECT_EQ(Main->GetDefaultFolderPL(), window->GetPlayList());
    EXPECT_EQ(Main->ListRoles().ActivePane(), window->Compound);

    Main->MenuOpening(Drive(*Main).Menu({"Favorites"}));
    QAction* toggle = nullptr;
    for (QAction* item : Drive(*Main).Menu({"Favorites"})->actions())
        if (item->text() == QStringLiteral("Add pop To Favorites")) toggle = item;
    ASSERT_NE(toggle, nullptr);
    toggle->trigger();
    EXPECT_TRUE(window->GetPlayList()->IsFavorite());

    // Closing the window gives the roles back to the main play-list pane first.
    window->CloseWindow();
    EXPECT_EQ(Main->GetActivePL(), Main->GetPlayListPL());
    EXPECT_EQ(Main->ListRoles().ActivePane(), Drive(*Main).PlayList());
    EXPECT_TRUE(Gone(window));
}

TEST_F(PLWndTest, EscStopsALongTotalInAWindow) {
    TfrmPlayList* window = NewWindow();
    TPlayList* list = window->GetPlayList();
    list->NewPlayList(false);
    for (int i = 0; i < 5000; ++i)
        list->GetList()->AddObject(mtFile, -1, false, File(QStringLiteral("%1.wav").arg(i)), 0, 0);
    list->UpdateItems();
    int asked = 0;
    const auto measure = list->OnGetLength;
    list->OnGetLength.Set(window, [&](QObject* Sender, TMediaType Kind, const QString& Name,
                                      int CDID, int Track, TLengthAnswer Answer) {
        // Esc comes while the total is being worked out, to the list that has the keys; the
        // window is disabled meanwhile.
        if (++asked == 10) {
            EXPECT_FALSE(list->isEnabled());
            QTest::keyPress(list, Qt::Key_Escape);
        }
        measure(Sender, Kind, Name, CDID, Track, std::move(Answer));
    });
    list->GetListLength(0);
    // The answers land while the window goes on; Esc ends the run.
    EXPECT_TRUE(tavtest::WaitFor([&] { return list->Status() == stReady; }, 60000));
    EXPECT_EQ(asked, 10);
    EXPECT_EQ(list->Status(), stReady);
    EXPECT_TRUE(Main->isEnabled());
    EXPECT_TRUE(window->DockFrame()->isVisible()) << "Esc closes only a pop-up";
}

TEST_F(PLWndTest, EscInAWindowsNameEditorEndsTheEditOnly) {
    ASSERT_TRUE(QDir().mkpath(Folder.filePath(QStringLiteral("songs"))));
    File(QStringLiteral("songs/tune.wav"));
    TfrmPlayList* window = NewWindow();
    TPlayList* list = window->GetPlayList();
    list->OpenFolder(Folder.filePath(QStringLiteral("songs")));
    ASSERT_TRUE(tavtest::WaitForLoad(list));
    list->EditCaption(0);
    ASSERT_TRUE(list->IsEditing());
    EXPECT_TRUE(Main->ListRoles().Panes().IsEditing());
    auto* editor = list->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("other"));
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(tavtest::WaitFor([&] { return !list->IsEditing(); }, 5000));
    EXPECT_TRUE(QFile::exists(Folder.filePath(QStringLiteral("songs/tune.wav"))));
    EXPECT_TRUE(window->DockFrame()->isVisible());
}

// --- The palette's pop-up
// -------------------------------------------------------------------------

TEST_F(PLWndTest, APopupHasNoStartContentIsInNeitherListAndOnlyHides) {
    Main->Preferences().StartupOption = 1;
    Main->Preferences().DefaultPlayList = ListFile(QStringLiteral("start"), 2);
    Main->Preferences().DefaultPlayMode = PlayModes({pmRandomPlay});
    auto popup = std::make_unique<TfrmPlayList>(&Main->PlayListWindows(), &Main->ListRoles(), true);
    EXPECT_TRUE(popup->IsPopup());
    EXPECT_EQ(popup->DockFrame(), nullptr);
    EXPECT_EQ(popup->GetPlayList()->GetCount(), 0);
    EXPECT_EQ(popup->GetPlayList()->Document()->PlayMode(), PlayModes({pmAutoPlay}));
    EXPECT_EQ(Main->WindowList().Count(), 0);
    EXPECT_EQ(Main->ListRoles().Panes().Count(), 2);
    EXPECT_NE(frmPlayList, popup.get());
    EXPECT_TRUE(popup->MenuBar->isHidden());

    popup->show();
    QTest::keyClick(popup->GetPlayList(), Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    ASSERT_NE(popup->GetPlayList(), nullptr) << "a pop-up is only hidden";
    popup->show();
    EXPECT_TRUE(popup->close());
    EXPECT_FALSE(popup->isVisible());
    EXPECT_NE(popup->GetPlayList(), nullptr);
}

TEST_F(PLWndTest, WithQuickSelectAPopupGoesBeforeItsItemPlays) {
    auto popup = std::make_unique<TfrmPlayList>(&Main->PlayListWindows(), &Main->ListRoles(), true);
    TPlayList* list = popup->GetPlayList();
    list->NewPlayList(false);
    const QString missing = Folder.filePath(QStringLiteral("missing.wav"));
    list->GetList()->AddObject(mtFile, -1, false, missing, 0, 0);
    list->UpdateItems();
    Main->Preferences().WhenEncounteringErrors = true;
    Main->Player()->ShowErrors = true;
    Main->ListRoles().SetActivePL(list);
    for (const bool quick : {false, true}) {
        SCOPED_TRACE(quick);
        A("ViewQuickSelect")->setChecked(quick);
        popup->show();
        list->SetItemIndex(0);
        // Playing the missing file raises its message, at the moment the item is played.
        bool visibleAtPlay = false;
        try {
            RunAction(*A("AudioPlay"));
            ADD_FAILURE() << "the missing file was not reported";
        } catch (const Exception& e) {
            visibleAtPlay = popup->isVisible();
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Tavelin cannot find missing.wav")));
        }
        EXPECT_EQ(visibleAtPlay, !quick);
        EXPECT_EQ(popup->isVisible(), !quick);
    }
}

} // namespace

// The main window's actions and menus on the offscreen platform: the family helper and its
// checks, every menu laid out item by item, the default shortcuts and the stored names, the
// enabled and checked rules in the states a user meets, the pop-up menu's opening steps, and a
// few commands run through their menus on real files.
#include "shell/mainwindow/MainWindow.h"

#include "base/TAVError.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "platform/settings/Registry.h"
#include "shell/commands/Commands.h"
#include "shell/commands/ListCommands.h"
#include "shell/commands/MenuShortCuts.h"
#include "shell/commands/PlayListActionHelper.h"
#include "shell/dialogs/FilterDialog.h"
#include "shell/dialogs/Welcome.h"
#include "shell/playlists/PlayListWindow.h"
#include "tests/support/MainWindow.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

using tavtest::Drive;
using tavtest::MainWindowDriver;

const QString kPreferences = QStringLiteral("Software\\Orsvik\\Tavelin\\Preferences");

// The items of Menu as one text: captions, "-" for a separator, "*" after the default item,
// "(hidden)" after an item that is not visible.
QStringList Items(QMenu* Menu) {
    QStringList out;
    for (QAction* item : Menu->actions()) {
        QString text = item->isSeparator() ? QStringLiteral("-") : item->text();
        if (Menu->defaultAction() == item) text += u'*';
        if (!item->isVisible()) text += QStringLiteral("(hidden)");
        out << text;
    }
    return out;
}

QMenu* Sub(QMenu* Menu, const QString& Caption) {
    for (QAction* item : Menu->actions())
        if (item->text() == Caption) return item->menu();
    return nullptr;
}

class MainActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Folder.isValid());
        Main = tavtest::ShowMainWindow();
        ASSERT_NE(Main, nullptr);
    }

    void TearDown() override { Main.reset(); }

    TAction* A(const char* Name) { return Main->FindAction(QString::fromLatin1(Name)); }

    // A folder of three files that the media filter lists, and one it does not.
    QString MediaFolder() {
        for (const char* name : {"one.wav", "two.wav", "three.mp3", "notes.txt"}) {
            QFile file(Folder.filePath(QString::fromLatin1(name)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("RIFF");
        }
        return Folder.path();
    }

    // The Audio menu's two loop-mode items, in their order.
    QList<QAction*> LoopModes() {
        return {Drive(*Main).MenuItem({"Audio", "Loop Item Once"}),
                Drive(*Main).MenuItem({"Audio", "Loop Item Forever"})};
    }

    // The browser shows the media folder and is the active list.
    TPlayList* BrowseFolder() {
        TPlayList* browser = Main->GetBrowserPL();
        browser->OpenFolder(MediaFolder());
        EXPECT_TRUE(tavtest::WaitForLoad(browser));
        EXPECT_TRUE(tavtest::WaitFor([&] { return browser->GetCount() == 3; }, 10000));
        Main->CPLEnter(Drive(*Main).Browser());
        return browser;
    }

    tavtest::ScopedXdgHome Home;
    QTemporaryDir Folder;
    std::unique_ptr<TfrmMain> Main;
};

// --- The helper ----------------------------------------------------------------------------

TEST_F(MainActionsTest, HelperChecksItsArgumentsAndChangesNothingOnBadData) {
    TPlayList* list = Main->GetPlayListPL();
    const QString illegal = QStringLiteral("TPLActionHelper.CheckInfo: Illegal data passed");
    const auto raises = [&](const std::function<void()>& Call) {
        try {
            Call();
        } catch (const ETAVError& e) {
            return e.Message().contains(illegal);
        }
        return false;
    };
    const TPLColumns before = list->VisibleColumns();
    EXPECT_TRUE(raises([&] { TPLActionHelper::ToggleColumn(nullptr, 1); }));
    EXPECT_TRUE(raises([&] { TPLActionHelper::ToggleColumn(list, 14); }));
    EXPECT_TRUE(raises([&] { TPLActionHelper::SetViewStyle(list, 3); }));
    EXPECT_TRUE(raises([&] { TPLActionHelper::SetLoopMode(list, 3); }));
    // The main menu's sort family: Sort By's items and Shuffle after it.
    QList<QAction*> sort = MainWindowDriver::Choices(Drive(*Main).Menu({"Organize", "Sort By"}));
    sort << Drive(*Main).MenuItem({"Organize", "Shuffle"});
    EXPECT_TRUE(raises([&] { TPLActionHelper::CheckColumnActions(list, sort); }));
    EXPECT_EQ(list->VisibleColumns(), before);
    // Each family's own array passes, the two loop actions included.
    EXPECT_NO_THROW(TPLActionHelper::CheckLoopModeActions(list, LoopModes()));
    EXPECT_NO_THROW(TPLActionHelper::CheckFilterActions(
        list, MainWindowDriver::Choices(Drive(*Main).Menu({"View", "Files of Type"}))));
    EXPECT_NO_THROW(TPLActionHelper::CheckSortActions(
        list, MainWindowDriver::Choices(Drive(*Main).PopupItem({"Sort By"})->menu())));
}

TEST_F(MainActionsTest, FamilyChecksFollowTheListInItsEdgeCases) {
    TPlayList* list = Main->GetPlayListPL();
    const struct {
        QList<QAction*> Filters, LoopModes, ViewStyles;
    } f{MainWindowDriver::Choices(Drive(*Main).Menu({"View", "Files of Type"})), LoopModes(),
        MainWindowDriver::Choices(Drive(*Main).Menu({"View", "View Style"}))};
    const auto checked = [](const QList<QAction*>& Family) {
        QList<int> out;
        for (int i = 0; i < Family.size(); ++i)
            if (Family[i]->isChecked()) out << i;
        return out;
    };
    struct FilterCase {
        QString Filter;
        int Checked;
    } filters[] = {
        {QStringLiteral("*.*;"), 1},
        {QStringLiteral("*.*"), 12},
        {QStringLiteral("*.wav;*.flac;"), 12},
        {TfrmFilter::GetFilterPattern(0), 0},
        {TfrmFilter::GetFilterPattern(11), 11},
    };
    for (const FilterCase& c : filters) {
        list->SetFilter(c.Filter);
        ASSERT_TRUE(tavtest::WaitForLoad(list));
        TPLActionHelper::CheckFilterActions(list, f.Filters);
        EXPECT_EQ(checked(f.Filters), QList<int>{c.Checked}) << c.Filter.toStdString();
    }
    // The custom entry has no pattern: choosing it leaves the filter as it is.
    TPLActionHelper::SetFilter(list, 12);
    EXPECT_EQ(list->Filter(), TfrmFilter::GetFilterPattern(11));

    // Loop Item Once twice switches looping off; from Forever it goes to Once.
    list->Document()->SetLoopMode(lmStandard);
    A("AudioLoopItemOnce")->trigger();
    EXPECT_EQ(list->Document()->LoopMode(), lmOnce);
    EXPECT_EQ(checked(f.LoopModes), QList<int>{0});
    A("AudioLoopItemOnce")->trigger();
    EXPECT_EQ(list->Document()->LoopMode(), lmStandard);
    EXPECT_EQ(checked(f.LoopModes), QList<int>{});
    list->Document()->SetLoopMode(lmForever);
    A("AudioLoopItemOnce")->trigger();
    EXPECT_EQ(list->Document()->LoopMode(), lmOnce);

    // Title twice leaves the columns as they were.
    Main->CPLEnter(Drive(*Main).PlayList());
    const TPLColumns before = list->VisibleColumns();
    A("ViewColumnsTitle")->trigger();
    EXPECT_TRUE(list->VisibleColumns().test(vcTitle));
    EXPECT_TRUE(A("ViewColumnsTitle")->isChecked());
    A("ViewColumnsTitle")->trigger();
    EXPECT_EQ(list->VisibleColumns(), before);
    EXPECT_FALSE(A("ViewColumnsTitle")->isChecked());

    // Small icons check no view style; the three others check their own.
    list->SetViewStyle(vsSmallIcon);
    TPLActionHelper::CheckViewStyleActions(list, f.ViewStyles);
    EXPECT_EQ(checked(f.ViewStyles), QList<int>{});
    A("ViewViewStylesIcon")->trigger();
    EXPECT_EQ(list->ViewStyle(), vsIcon);
    EXPECT_EQ(checked(f.ViewStyles), QList<int>{0});

    // Play modes toggle on the default play-list list while nothing plays.
    const TPlayModes modes = list->Document()->PlayMode();
    A("AudioRandomPlay")->trigger();
    EXPECT_EQ(list->Document()->PlayMode().test(pmRandomPlay), !modes.test(pmRandomPlay));
    EXPECT_EQ(A("AudioRandomPlay")->isChecked(), list->Document()->PlayMode().test(pmRandomPlay));
}

// --- Menus ---------------------------------------------------------------------------------

TEST_F(MainActionsTest, EveryMenuListsItsItemsInOrder) {
    QMenuBar* bar = Main->menuBar();
    QStringList top;
    for (QAction* item : bar->actions())
        top << item->text();
    EXPECT_EQ(top, (QStringList{"&File", "&Edit", "&View", "&Organize", "&Audio", "Favo&rites",
                                " &Window", "&Help"}));
    struct MenuCase {
        QMenu* Menu;
        QStringList Expected;
    } cases[] = {
        {Drive(*Main).Menu({"File"}),
         {"&New", "&Open...", "&Save", "Save &As...", "-", "&Delete", "&Rename", "R&efresh",
          "Searc&h...", "&Properties", "-", "Cop&y To Folder...", "&Move To Folder...", "-",
          "E&xit", "&Close"}},
        {Drive(*Main).Menu({"Edit"}),
         {"Cu&t", "&Copy", "&Paste", "-", "&Select All", "&Invert Selection",
          "S&elect Playing Item", "-", "&Preferences"}},
        {Drive(*Main).Menu({"View"}),
         {"&Left Window", "&Right Window", "T&ips", "-", "&Floating Palette", "&Mixer",
          "M&ultimedia Properties", "&Log Files", "-", "&Compact Disc", "Internet C&DDB", "-",
          "Fil&es of Type", "C&olumns", "&View Style", "-", "&Quick Select", "-", "&Toolbars"}},
        {Drive(*Main).Menu({"View", "Internet CDDB"}),
         {"&Get CD Info From CDDB", "&Submit CD Info To CDDB", "-", "&View CD Info"}},
        {Drive(*Main).Menu({"View", "Files of Type"}),
         {"&All Media Items", "All &Items", "-", "Only &Music Items", "Only &Video Items", "-",
          "Only MI&DI Files", "Only &Wave Files", "Only M&PEG Files", "Only AVI &Files",
          "Only WMA Fi&les", "Only &QuickTime Files", "Only &RealMedia Files",
          "Only P&lay List Files", "-", "&Custom Filter..."}},
        {Drive(*Main).Menu({"View", "Columns"}),
         {"&Name", "&Size", "&Type", "&Modified", "&Played", "&Length", "&Miscellaneous", "T&rack",
          "-", "Titl&e", "&Artist", "Al&bum", "&Year", "&Genre", "&Comment"}},
        {Drive(*Main).Menu({"View", "View Style"}), {"&Icon", "&List", "&Report"}},
        {Drive(*Main).Menu({"Organize"}),
         {"Move &Up", "Move &Down", "-", "Remove &Duplicate Items", "Remove &Non-Existent Items",
          "-", "Sort &By", "S&huffle", "-", "&Calculate Total Length", "&Fill Out Empty Tags...",
          "-", "Show &Folder Of This File"}},
        {Sub(Drive(*Main).Menu({"Organize"}), "Sort &By"),
         {"&Name", "&Size", "&Type", "&Modified", "&Played", "&Length", "M&iscellaneous", "T&rack",
          "-", "Titl&e", "&Artist", "Al&bum", "&Year", "&Genre", "&Comment"}},
        {Drive(*Main).Menu({"Audio"}),
         {"Open Loca&tion...",
          "Save Media As...",
          "-",
          "&Play",
          "P&ause",
          "&Stop",
          "&Rewind",
          "&Eject",
          "-",
          "Pre&vious Item",
          "&Next Item",
          "-",
          "&Loop Play List",
          "Ran&dom Play",
          "A&uto Play",
          "-",
          "Loop Item &Once",
          "Loop Item &Forever",
          "-",
          "&Break After This Item"}},
        {Drive(*Main).Menu({"Window"}), {"&New", "&Close All"}},
        {Drive(*Main).Menu({"Help"}),
         {"&Contents", "&Tutorials", "-", "&Tavelin on the Web", "CDDB - the #1 CD Info Source",
          "&E-mail Us", "-", "&About..."}},
        {Drive(*Main).Button("Internet CDDB")->menu(),
         {"&Get CD Info From CDDB", "&Submit CD Info To CDDB", "-", "&View CD Info"}},
        {Drive(*Main).PopupMenu(),
         {"&Play*",
          "Op&en(hidden)",
          "Add To &Favorites",
          "-",
          "&Remove",
          "Remove &All",
          "-",
          "&Delete",
          "R&ename",
          "-",
          "&Loop Play List",
          "&Random Play",
          "&Auto Play",
          "-",
          "Loop Item &Once",
          "Loop Item &Forever",
          "-",
          "&Show",
          "&Columns",
          "Sort &By",
          "Selec&tion",
          "&View Style",
          "-",
          "&Hide Window",
          "-",
          "Propert&ies"}},
        {Sub(Drive(*Main).PopupMenu(), "Sort &By"),
         {"&Name", "&Size", "&Type", "&Modified", "&Played", "&Length", "M&iscellaneous", "T&rack",
          "-", "Titl&e", "&Artist", "Al&bum", "&Year", "&Genre", "&Comment", "-", "S&huffle"}},
        {Sub(Drive(*Main).PopupMenu(), "Selec&tion"), {"&Select All", "&Invert Selection"}},
    };
    for (const MenuCase& c : cases) {
        ASSERT_NE(c.Menu, nullptr);
        EXPECT_EQ(Items(c.Menu), c.Expected) << c.Menu->objectName().toStdString();
    }
    // The pop-up Columns menu's separator cannot be chosen.
    EXPECT_FALSE(Drive(*Main).PopupItem({"Columns"})->menu()->actions().at(8)->isEnabled());
}

TEST_F(MainActionsTest, MenusOpenedOffscreenRunTheirOpeningRules) {
    // Favourites with no pane showing a folder or a play-list file and no favourites has
    // nothing to offer and says so; the File menu hides Close while the main window is the
    // active one.
    Main->GetPlayListPL()->NewPlayList(false);
    Main->GetBrowserPL()->NewPlayList(false);
    Main->MenuOpening(Drive(*Main).Menu({"Favorites"}));
    EXPECT_EQ(Items(Drive(*Main).Menu({"Favorites"})),
              (QStringList{"(hidden)", "(hidden)", "No Options Available"}));
    Main->MenuOpening(Drive(*Main).Menu({"Favorites"}));
    EXPECT_EQ(Items(Drive(*Main).Menu({"Favorites"})).size(), 3);
    Drive(*Main).Menu({"File"})->popup(QPoint(10, 10));
    ASSERT_TRUE(tavtest::WaitFor([&] { return Drive(*Main).Menu({"File"})->isVisible(); }, 5000));
    EXPECT_FALSE(A("FileClose")->isVisible() && QApplication::activeWindow() == Main.get());
    Drive(*Main).Menu({"File"})->close();
    // View: Files of Type only over a folder.
    Main->GetBrowserPL()->NewPlayList(false);
    Main->GetPlayListPL()->NewPlayList(false);
    Main->MenuOpening(Drive(*Main).Menu({"View"}));
    EXPECT_FALSE(Drive(*Main).Menu({"View", "Files of Type"})->menuAction()->isVisible());
    BrowseFolder();
    Main->MenuOpening(Drive(*Main).Menu({"View"}));
    EXPECT_TRUE(Drive(*Main).Menu({"View", "Files of Type"})->menuAction()->isVisible());
    Main->MenuOpening(Drive(*Main).Menu({"View", "Files of Type"}));
    EXPECT_TRUE(
        MainWindowDriver::Choices(Drive(*Main).Menu({"View", "Files of Type"}))[0]->isChecked());
}

TEST_F(MainActionsTest, TheRateMenuNeedsTheMediaPlayerControl) {
    QMenu* menu = Main->PlayControl()->Position().RatePopupMenu;
    EXPECT_EQ(Items(menu), (QStringList{"200%", "150%", "100%", "75%", "50%"}));
    Main->RatePopupMenuPopup();
    const bool control = Main->Player()->HasDirectShow();
    for (QAction* item : menu->actions()) {
        EXPECT_EQ(item->isEnabled(), control) << item->text().toStdString();
        // At the normal rate only 100% is checked; without the control nothing is.
        EXPECT_EQ(item->isChecked(), control && item->text() == u"100%")
            << item->text().toStdString();
    }
    // Without the control (the file player) every item is off.
    Main->Player()->SetMSMediaPlayer(nullptr);
    Main->RatePopupMenuPopup();
    for (QAction* item : menu->actions()) {
        EXPECT_FALSE(item->isEnabled());
        EXPECT_FALSE(item->isChecked());
    }
}

// --- Shortcuts -----------------------------------------------------------------------------

TEST_F(MainActionsTest, DefaultShortcutsAndTheStoredNamesOfTheMenuWalk) {
    struct Row {
        const char* Action;
        QKeySequence Key;
    } rows[] = {
        {"FileNew", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"FileOpen", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"FileSaveAs", QKeySequence(Qt::Key_F12)},
        {"FileDelete", QKeySequence(Qt::Key_Delete)},
        {"FileRename", QKeySequence(Qt::Key_F2)},
        {"FileRefresh", QKeySequence(Qt::Key_F5)},
        {"FileProperties", QKeySequence(Qt::ALT | Qt::Key_Return)},
        {"FileExit", QKeySequence(Qt::ALT | Qt::Key_F4)},
        {"FileClose", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F4)},
        {"EditSelectAll", QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"EditPreferences", QKeySequence(Qt::Key_F10)},
        {"ViewFloatingPalette", QKeySequence(Qt::CTRL | Qt::Key_I)},
        {"ViewMixer", QKeySequence(Qt::CTRL | Qt::Key_M)},
        {"OrganizeShowFolderOfThisFile", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"AudioLoopItemOnce", QKeySequence(Qt::CTRL | Qt::Key_L)},
        {"AudioPrevious", QKeySequence(Qt::Key_F3)},
        {"AudioNext", QKeySequence(Qt::Key_F4)},
        {"AudioBreakAfterThisItem", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)},
        {"HelpContents", QKeySequence(Qt::Key_F1)},
        {"EditInvertSelection", QKeySequence()},
    };
    for (const Row& row : rows) {
        ASSERT_NE(A(row.Action), nullptr) << row.Action;
        EXPECT_EQ(A(row.Action)->shortcut(), row.Key) << row.Action;
    }
    // The walk counts every named item once; its names are unique and are what is stored.
    QStringList names;
    const int count =
        ForEachMenuItem(Main->menuBar()->actions(),
                        [&](QAction*, QAction* Item, int, int) { names << MenuItemName(Item); });
    EXPECT_EQ(count, static_cast<int>(Main->Preferences().ShortCuts.size()));
    EXPECT_EQ(count, static_cast<int>(Main->DefaultShortCutList().size()));
    QStringList repeated;
    for (const QString& name : names)
        if (names.count(name) > 1) repeated << name;
    EXPECT_EQ(repeated, QStringList{});
    EXPECT_EQ(names.first(), u"mitFile");
    EXPECT_EQ(names.at(1), u"mitNew");
    EXPECT_TRUE(names.contains(QStringLiteral("mitOpen")));
    EXPECT_FALSE(names.contains(QString()));
    // Items built at run time are not counted.
    Main->MenuOpening(Drive(*Main).Menu({"Favorites"}));
    EXPECT_EQ(ForEachMenuItem(Main->menuBar()->actions(), {}), count);

    // A changed shortcut goes to the settings store and back into a new window.
    const int index = static_cast<int>(names.indexOf(QStringLiteral("mitNew")));
    Main->Preferences().ShortCuts[static_cast<std::size_t>(index)].ShortCut =
        KeySequenceToShortCut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    Main->SettingsStore().SaveSettings();
    Main.reset();
    TfrmMain again;
    again.SettingsStore().LoadSettings();
    again.SettingsStore().ApplySettings();
    EXPECT_EQ(again.FindAction(QStringLiteral("FileNew"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
}

TEST_F(MainActionsTest, KeysTypedInALineEditRunNoShortcutOfTheWindow) {
    TPlayList* browser = BrowseFolder();
    Main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
    browser->setFocus();
    browser->SelectNone();
    QTest::keyClick(Main->windowHandle(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(browser->SelCount(), 3);

    browser->SelectNone();
    auto* editor = new QLineEdit(Main->statusBar());
    editor->show();
    editor->setFocus();
    ASSERT_TRUE(tavtest::WaitFor([&] { return editor->hasFocus(); }, 5000));
    editor->setText(QStringLiteral("typed"));
    QTest::keyClick(Main->windowHandle(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(browser->SelCount(), 0);
    // The editor got the key: its text is all selected.
    EXPECT_EQ(editor->selectedText(), u"typed");

    // Shift+Del while a name is edited deletes nothing and does not reach the editor either
    // (which would cut the selected text); over the focused list it deletes without undo.
    std::vector<std::pair<TPlayList*, bool>> deletes;
    Main->Routes().DeleteSelected = [&](TPlayList* List, bool AllowUndo) {
        deletes.emplace_back(List, AllowUndo);
    };
    QTest::keyClick(Main->windowHandle(), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(editor->text(), u"typed");
    EXPECT_TRUE(deletes.empty());
    delete editor;
    browser->setFocus();
    ASSERT_TRUE(tavtest::WaitFor([&] { return browser->hasFocus(); }, 5000));
    QTest::keyClick(Main->windowHandle(), Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].first, browser);
    EXPECT_FALSE(deletes[0].second);
}

// --- Enabled states ------------------------------------------------------------------------

TEST_F(MainActionsTest, EnabledStatusPerStateAndItsError) {
    TPlayList* playList = Main->GetPlayListPL();
    playList->NewPlayList(false);
    TPlayList* browser = BrowseFolder();
    struct Row {
        const char* Action;
        bool NothingSelected;
        bool FileSelected;
    } rows[] = {
        {"FileProperties", false, true},
        {"OrganizeShowFolderOfThisFile", false, false}, // a folder list shows its own folder
        {"EditAddToLeftWindow", false, true},
        {"EditAddAllToLeftWindow", true, true},
        {"EditAddToRightWindow", false, false},
        {"EditAddAllToRightWindow", false, false},
    };
    browser->SelectNone();
    browser->SetItemIndex(-1);
    for (const Row& row : rows)
        EXPECT_EQ(Main->GetEnabledStatus(A(row.Action)), row.NothingSelected) << row.Action;
    browser->SetItemIndex(0);
    browser->SetItemSelected(0, true);
    for (const Row& row : rows)
        EXPECT_EQ(Main->GetEnabledStatus(A(row.Action)), row.FileSelected) << row.Action;
    try {
        Main->GetEnabledStatus(A("FileNew"));
        ADD_FAILURE() << "no error";
    } catch (const ETAVError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral(
            "TfrmMain.GetEnabledStatus: This routine was called with an unsupported parameter")));
    }

    // Save As follows the default play-list list; Select Playing Item waits for a playing list;
    // commands whose code is not routed here stay off.
    Main->Routes().CutToClipboard = nullptr;
    Main->Routes().SortByColumn = nullptr;
    Main->UpdateAllActions();
    EXPECT_TRUE(A("FileSaveAs")->isEnabled());
    EXPECT_FALSE(A("EditSelectPlayingItem")->isEnabled());
    EXPECT_FALSE(A("EditCut")->isEnabled());
    EXPECT_FALSE(A("OrganizeSortByName")->isEnabled());
    EXPECT_TRUE(A("ViewCD")->isEnabled()) << "the CD or the folder can always be shown";
    EXPECT_TRUE(A("EditSelectAll")->isEnabled());
    EXPECT_TRUE(A("FileCopyToFolder")->isEnabled());
    browser->SelectNone();
    Main->UpdateAllActions();
    EXPECT_FALSE(A("FileCopyToFolder")->isEnabled());
    // Both panes in folders: no play list to save.
    playList->OpenFolder(Folder.path());
    ASSERT_TRUE(tavtest::WaitForLoad(playList));
    Main->UpdateAllActions();
    EXPECT_FALSE(A("FileSaveAs")->isEnabled());

    // A routed command enables its actions.
    int sorted = -1;
    Main->Routes().SortByColumn = [&](TPlayList*, int Column) { sorted = Column; };
    Main->UpdateAllActions();
    EXPECT_TRUE(A("OrganizeSortByName")->isEnabled());
    A("OrganizeSortBySize")->trigger();
    EXPECT_EQ(sorted, 1);
}

// Each command is the very action that its menu item shows, so the remote control and the
// command line run what the user picks; and it runs as the menu runs it.
TEST_F(MainActionsTest, EveryCommandIsTheActionOfItsMenuItemAndRunsAsTheMenuRunsIt) {
    QSet<QAction*> inMenus;
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& Items) {
        for (QAction* item : Items) {
            inMenus.insert(item);
            if (item->menu()) walk(item->menu()->actions());
        }
    };
    walk(Main->menuBar()->actions());
    // The four add commands are the divider's buttons rather than menu items.
    const std::set<Command> buttons = {
        Command::EditAddToLeftWindow, Command::EditAddAllToLeftWindow,
        Command::EditAddToRightWindow, Command::EditAddAllToRightWindow};
    QSet<TAction*> actions;
    for (int i = 0; i < kCommandCount; ++i) {
        const auto which = static_cast<Command>(i);
        const std::string name = CommandName(which).toStdString();
        TAction* action = Main->Action(which);
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action, Main->FindAction(CommandName(which))) << name;
        EXPECT_NE(inMenus.contains(action), buttons.count(which) > 0) << name;
        actions.insert(action);
    }
    EXPECT_EQ(actions.size(), kCommandCount);

    // File > Save saves through the play-list windows' slot while the default list is a play
    // list; a run brings the action up to date first, and runs nothing while it is then off.
    int saves = 0;
    Main->Routes().SavePlayList = [&saves] { ++saves; };
    TPlayList* playList = Main->GetPlayListPL();
    playList->NewPlayList(false);
    TAction* save = Main->Action(Command::FileSave);
    save->setEnabled(false);
    EXPECT_TRUE(Main->Control().Run(Command::FileSave));
    EXPECT_EQ(saves, 1);
    playList->OpenFolder(Folder.path());
    ASSERT_TRUE(tavtest::WaitForLoad(playList));
    BrowseFolder();
    save->setEnabled(true);
    EXPECT_FALSE(Main->Control().Run(Command::FileSave));
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(saves, 1);
    // The menu item, picked once the idle update has enabled it, takes the same road.
    Main->Routes().SavePlayList = [&saves] { saves += 10; };
    playList->NewPlayList(false);
    ASSERT_TRUE(tavtest::WaitFor([&] { return save->isEnabled(); }, 5000));
    save->trigger();
    EXPECT_EQ(saves, 11);
}

// The divider's four buttons, clicked with the mouse: each adds from the other pane to its own,
// and is enabled exactly when its action is.
TEST_F(MainActionsTest, TheDividerButtonsAddFromOnePaneToTheOther) {
    TPlayList* playList = Main->GetPlayListPL();
    playList->NewPlayList(false);
    TPlayList* browser = BrowseFolder();
    browser->SelectNone();
    browser->SetItemIndex(-1);
    const auto click = [&](QToolButton* Button, const char* Action) {
        // The buttons follow their actions as the program idles.
        EXPECT_TRUE(tavtest::WaitFor([&] { return A(Action)->isEnabled(); }, 5000)) << Action;
        EXPECT_TRUE(Button->isVisible()) << Action;
        EXPECT_TRUE(Button->isEnabled()) << Action;
        QTest::mouseClick(Button, Qt::LeftButton);
    };
    const auto waitCount = [](TPlayList* List, int Count) {
        return tavtest::WaitFor([&] { return List->GetCount() == Count; }, 10000);
    };

    // Nothing selected: Add stays off with its action, Add All adds every item.
    EXPECT_TRUE(tavtest::WaitFor(
        [&] { return !Drive(*Main).Button("btnAddToPlayList")->isEnabled(); }, 5000));
    click(Drive(*Main).Button("btnAddAllToPlayList"), "EditAddAllToLeftWindow");
    EXPECT_TRUE(waitCount(playList, 3));
    // One item selected: Add adds just that one.
    browser->SetItemIndex(1);
    browser->SetItemSelected(1, true);
    click(Drive(*Main).Button("btnAddToPlayList"), "EditAddToLeftWindow");
    ASSERT_TRUE(waitCount(playList, 4));
    EXPECT_EQ(playList->GetList()->GetItem(3)->FileName, browser->GetList()->GetItem(1)->FileName);

    // The other way: the play list's items into a play list in the browser pane.
    browser->NewPlayList(false);
    ASSERT_TRUE(waitCount(browser, 0));
    playList->SelectNone();
    playList->SetItemIndex(0);
    playList->SetItemSelected(0, true);
    click(Drive(*Main).Button("btnAddToBrowser"), "EditAddToRightWindow");
    EXPECT_TRUE(waitCount(browser, 1));
    click(Drive(*Main).Button("btnAddAllToBrowser"), "EditAddAllToRightWindow");
    EXPECT_TRUE(waitCount(browser, 5));
}

// --- Pop-up menu ---------------------------------------------------------------------------

TEST_F(MainActionsTest, PopupStepsFollowTheListItOpensOn) {
    TPlayList* browser = BrowseFolder();
    QDir(Folder.path()).mkdir(QStringLiteral("sub"));
    browser->RefreshLocation(true);
    ASSERT_TRUE(tavtest::WaitForLoad(browser));
    ASSERT_TRUE(tavtest::WaitFor([&] { return browser->GetCount() == 4; }, 10000));
    int folderRow = -1;
    for (int i = 0; i < browser->GetCount(); ++i)
        if (browser->GetList()->GetItem(i)->Kind == mtFolder) folderRow = i;
    ASSERT_GE(folderRow, 0);

    browser->SelectNone();
    browser->SetItemIndex(-1);
    Main->PopupMenuPopup(Drive(*Main).Browser());
    EXPECT_EQ(Main->PopupList(), browser);
    EXPECT_FALSE(Drive(*Main).PopupItem({"Play"})->isVisible());
    EXPECT_FALSE(Drive(*Main).PopupItem({"Open"})->isVisible());
    EXPECT_TRUE(Drive(*Main).PopupItem({"Show"})->isVisible());
    EXPECT_TRUE(Drive(*Main).PopupItem({"Hide Window"})->isEnabled());
    // The favourites item stands over a folder, and the separator under it shows.
    const QList<QAction*> popup = Drive(*Main).PopupMenu()->actions();
    const qsizetype favorites = popup.indexOf(Drive(*Main).PopupItem({"Add To Favorites"}));
    ASSERT_GE(favorites, 0);
    EXPECT_TRUE(popup.at(favorites + 1)->isSeparator() && popup.at(favorites + 1)->isVisible());
    EXPECT_FALSE(Drive(*Main).PopupItem({"Properties"})->isEnabled());

    browser->SetItemIndex(folderRow);
    browser->SetItemSelected(folderRow, true);
    Main->PopupMenuPopup(Drive(*Main).Browser());
    EXPECT_TRUE(Drive(*Main).PopupItem({"Open"})->isVisible());
    EXPECT_FALSE(Drive(*Main).PopupItem({"Play"})->isVisible());
    EXPECT_EQ(Drive(*Main).PopupMenu()->defaultAction(), Drive(*Main).PopupItem({"Open"}));

    const int fileRow = folderRow == 0 ? 1 : 0;
    browser->SelectNone();
    browser->SetItemIndex(fileRow);
    browser->SetItemSelected(fileRow, true);
    Main->PopupMenuPopup(Drive(*Main).Browser());
    EXPECT_TRUE(Drive(*Main).PopupItem({"Play"})->isVisible());
    EXPECT_FALSE(Drive(*Main).PopupItem({"Open"})->isVisible());
    EXPECT_EQ(Drive(*Main).PopupMenu()->defaultAction(), Drive(*Main).PopupItem({"Play"}));
    EXPECT_TRUE(Drive(*Main).PopupItem({"Properties"})->isEnabled());

    // Columns only in the report style; pop-up families act on the pop-up list.
    browser->SetViewStyle(vsList);
    Main->PopupMenuPopup(Drive(*Main).Browser());
    EXPECT_FALSE(Drive(*Main).PopupItem({"Columns"})->isVisible());
    Main->FindAction(QStringLiteral("ViewStylesReport"))->trigger();
    EXPECT_EQ(browser->ViewStyle(), vsReport);
    Main->FindAction(QStringLiteral("ShowOnlyMusicItems"))->trigger();
    EXPECT_EQ(browser->Filter(), TfrmFilter::GetFilterPattern(2));

    // The play-list pane shows an empty play list: Remove All is off, Show hidden.
    Main->GetPlayListPL()->NewPlayList(false);
    Main->PopupMenuPopup(Drive(*Main).PlayList());
    EXPECT_FALSE(Drive(*Main).PopupItem({"Remove All"})->isEnabled());
    EXPECT_FALSE(Drive(*Main).PopupItem({"Show"})->isVisible());
}

TEST_F(MainActionsTest, APopupListFreedWhileItsMenuIsOpenMakesItsItemsDoNothing) {
    auto* pane = new TCompoundPL(Drive(*Main).ClientArea());
    Main->ListRoles().Panes().Add(pane);
    Main->PopupMenuPopup(pane);
    ASSERT_EQ(Main->PopupList(), pane->PlayList());
    Main->ListRoles().Panes().Remove(pane);
    EXPECT_EQ(Main->PopupList(), nullptr);
    Drive(*Main).PopupItem({"Selection", "Select All"})->trigger();
    Main->FindAction(QStringLiteral("ViewStylesIcon"))->trigger();
    Main->FindAction(QStringLiteral("PopupAudioAutoPlay"))->trigger();
    SUCCEED();
}

TEST_F(MainActionsTest, AWindowItemClickedAfterItsWindowClosedDoesNothing) {
    TfrmPlayList* first = Main->WindowNewWindowExecute();
    first->SetCaption(QStringLiteral("First List"));
    QPointer<TfrmPlayList> second = Main->WindowNewWindowExecute();
    second->SetCaption(QStringLiteral("Second List"));
    Main->MenuOpening(Drive(*Main).Menu({"Window"}));
    EXPECT_EQ(Items(Drive(*Main).Menu({"Window"})),
              (QStringList{"&New", "&Close All", "-", "First List", "Second List"}));
    QAction* secondItem = Drive(*Main).Menu({"Window"})->actions().last();
    second->CloseWindow();
    // Its frame goes once the event loop runs; the test's own calls run outside it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(second.isNull());
    secondItem->trigger();
    // Rebuilt, the menu lists the window that is left.
    Main->MenuOpening(Drive(*Main).Menu({"Window"}));
    EXPECT_EQ(Items(Drive(*Main).Menu({"Window"})),
              (QStringList{"&New", "&Close All", "-", "First List"}));
}

// --- Commands on real files ----------------------------------------------------------------

TEST_F(MainActionsTest, AboutShowsTheWelcomeScreensAboutPageAndChangesNoSetting) {
    for (const bool shown : {true, false}) {
        Main->Preferences().ShowWelcomeScreen = shown;
        int mode = -1;
        tavtest::DialogAnswerer answerer({[&](QDialog& dialog) {
            ASSERT_NE(frmWelcome, nullptr);
            mode = frmWelcome->DisplayMode;
            dialog.show();
            QTest::keyClick(&dialog, Qt::Key_Escape);
        }});
        EXPECT_TRUE(RunAction(*A("HelpAbout")));
        EXPECT_EQ(answerer.Left(), 0);
        EXPECT_EQ(mode, 1);
        EXPECT_EQ(Main->Preferences().ShowWelcomeScreen, shown);
    }
}

TEST_F(MainActionsTest, MenuCommandsOnRealFiles) {
    TPlayList* browser = BrowseFolder();
    // Edit > Select All on the active folder list, then Invert Selection.
    browser->SelectNone();
    ASSERT_TRUE(RunAction(*A("EditSelectAll")));
    EXPECT_EQ(browser->SelCount(), 3);
    ASSERT_TRUE(RunAction(*A("EditInvertSelection")));
    EXPECT_EQ(browser->SelCount(), 0);

    // File > New acts on the play-list pane when it shows a play list, even while the browser
    // is focused.
    TPlayList* playList = Main->GetPlayListPL();
    playList->NewPlayList(false);
    playList->GetList()->AddObject(mtFile, -1, false, Folder.filePath(QStringLiteral("one.wav")), 0,
                                   0);
    playList->UpdateItems();
    playList->GetList()->Modified = false;
    ASSERT_TRUE(RunAction(*A("FileNew")));
    EXPECT_EQ(playList->GetCount(), 0);
    EXPECT_EQ(browser->GetCount(), 3);
    EXPECT_TRUE(IsPlayListLocation(playList->GetLocation()));
    // With both panes showing folders it acts on the focused pane.
    playList->OpenFolder(Folder.path());
    ASSERT_TRUE(tavtest::WaitForLoad(playList));
    ASSERT_TRUE(RunAction(*A("FileNew")));
    EXPECT_TRUE(IsPlayListLocation(browser->GetLocation()));

    // Files of Type on the default folder list: only the MP3 is left.
    Main->CPLEnter(Drive(*Main).PlayList());
    ASSERT_TRUE(RunAction(*A("ViewShowFilesOfTypeOnlyMPEGFiles")));
    EXPECT_TRUE(tavtest::WaitFor([&] { return playList->GetCount() == 1; }, 10000));
    EXPECT_TRUE(A("ViewShowFilesOfTypeOnlyMPEGFiles")->isChecked());
}

} // namespace

// The main window's two action lists and its menus: MainActionList (main menu, tool bars, tray)
// and PopupActionList (the pop-up menu every list shares), built from one table each, then the
// main menu, the pop-up menu and the CD-database menu laid out over them.
#include "shell/mainwindow/MainWindow.h"

#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "platform/app/Application.h"
#include "shell/commands/MenuShortCuts.h"
#include "shell/commands/PlayListActionHelper.h"
#include "shell/dialogs/FilterPatterns.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

// One row for each main-menu action that is not part of a family. Which registers the action in
// FCommands and, through CommandName, gives its object name. Caption carries the & accelerator.
// Key is the default shortcut and Hint becomes the status tip.
struct ActionRow {
    Command Which;
    const char* Caption;
    QKeyCombination Key;
    const char* Hint;
    // The name the settings store the item's shortcut under.
    const char* ItemName;
};

// An empty key combination. Rows that use it get an empty QKeySequence, so their actions have no
// default shortcut.
constexpr QKeyCombination kNoKey{};

// Actions that are not families, in menu order. The transport actions come from the play
// coordination and only join the list.
const ActionRow kMainRows[] = {
    {Command::FileNew, "&New", Qt::CTRL | Qt::Key_N, "Create a new Play List", "mitNew"},
    {Command::FileOpen, "&Open...", Qt::CTRL | Qt::Key_O, "Open a Play List", "mitOpen"},
    {Command::FileSave, "&Save", Qt::CTRL | Qt::Key_S, "Save the current Play List", "mitSave"},
    {Command::FileSaveAs, "Save &As...", QKeyCombination(Qt::Key_F12),
     "Save the current Play List under a new name", "mitSaveAs"},
    {Command::FileDelete, "&Delete", QKeyCombination(Qt::Key_Delete), "Delete the selected files",
     "mitDelete"},
    {Command::FileRename, "&Rename", QKeyCombination(Qt::Key_F2), "Rename the selected file",
     "mitRename"},
    {Command::FileRefresh, "R&efresh", QKeyCombination(Qt::Key_F5), "Refresh the list of files",
     "mitRefresh"},
    {Command::FileSearch, "Searc&h...", Qt::CTRL | Qt::Key_F, "Open the Find Files window",
     "mitSearch"},
    {Command::FileProperties, "&Properties", Qt::ALT | Qt::Key_Return,
     "View this item's properties", "mitProperties"},
    {Command::FileCopyToFolder, "Cop&y To Folder...", kNoKey,
     "Copy the selected files to another folder", "mitCopyToFolder"},
    {Command::FileMoveToFolder, "&Move To Folder...", kNoKey,
     "Move the selected files to another folder", "mitMoveToFolder"},
    {Command::FileClose, "&Close", Qt::CTRL | Qt::SHIFT | Qt::Key_F4, "Close this window",
     "mitClose"},
    {Command::EditCut, "Cu&t", Qt::CTRL | Qt::Key_X,
     "Copy the selected items to the Clipboard and then remove the items from the Play List",
     "mitCut"},
    {Command::EditCopy, "&Copy", Qt::CTRL | Qt::Key_C, "Copy the selected items to the Clipboard",
     "mitCopy"},
    {Command::EditPaste, "&Paste", Qt::CTRL | Qt::Key_V,
     "Paste the information from the Clipboard after the selected item", "mitPaste"},
    {Command::EditSelectAll, "&Select All", Qt::CTRL | Qt::Key_A,
     "Select all items in the active window", "mitSelectAll"},
    {Command::EditInvertSelection, "&Invert Selection", kNoKey,
     "Invert the selection in the active window", "mitInvertSelection"},
    {Command::EditSelectPlayingItem, "S&elect Playing Item", kNoKey, "Select the playing item",
     "mitSelectPlayingItem"},
    {Command::EditPreferences, "&Preferences", QKeyCombination(Qt::Key_F10),
     "Display the Preferences dialog box", "mitPreferences"},
    {Command::EditAddToLeftWindow, "Add Items To &Left Window", kNoKey, "", "mitAddToLeftWindow"},
    {Command::EditAddAllToLeftWindow, "Add &All Items To Left Window", kNoKey, "",
     "mitAddAllToLeftWindow"},
    {Command::EditAddToRightWindow, "Add Items To &Right Window", kNoKey, "",
     "mitAddToRightWindow"},
    {Command::EditAddAllToRightWindow, "Add All &Items To Right Window", kNoKey, "",
     "mitAddAllToRightWindow"},
    {Command::ViewLeftWindow, "&Left Window", kNoKey, "View or hide this window", "mitLeftWindow"},
    {Command::ViewRightWindow, "&Right Window", kNoKey, "View or hide this window",
     "mitRightWindow"},
    {Command::ViewTips, "T&ips", kNoKey, "View or hide tips", "mitTips"},
    {Command::ViewFloatingPalette, "&Floating Palette", Qt::CTRL | Qt::Key_I,
     "Display the Floating Palette", "mitFloatingPalette"},
    {Command::ViewMixer, "&Mixer", Qt::CTRL | Qt::Key_M, "Launch your mixer", "mitMixer"},
    {Command::ViewMMProperties, "M&ultimedia Properties", kNoKey, "Open the sound settings program",
     "mitMMProperties"},
    {Command::ViewLogFiles, "&Log Files", kNoKey, "View logs associated with this Play List",
     "mitLogFiles"},
    {Command::ViewCD, "&Compact Disc", kNoKey, "Display the contents of the currently inserted CD",
     "mitCD"},
    {Command::ViewCDDBGetCDInfoFromCDDB, "&Get CD Info From CDDB", kNoKey,
     "Retrieve track names for this CD from the Internet", "mitGetCDInfoFromCDDB"},
    {Command::ViewCDDBSubmitCDInfoToCDDB, "&Submit CD Info To CDDB", kNoKey,
     "Submit CD information to the CDDB service", "mitSubmitCDInfoToCDDB"},
    {Command::ViewCDDBViewCDInfo, "&View CD Info", kNoKey, "View information about this CD",
     "mitViewCDInfo"},
    {Command::ViewQuickSelect, "&Quick Select", kNoKey,
     "Toggle an option which allows you to quickly select and play items", "mitQuickSelect"},
    {Command::OrganizeMoveUp, "Move &Up", kNoKey, "Move the selected items up", "mitMoveUp"},
    {Command::OrganizeMoveDown, "Move &Down", kNoKey, "Move the selected items down",
     "mitMoveDown"},
    {Command::OrganizeRemoveDuplicateItems, "Remove &Duplicate Items", kNoKey,
     "Remove duplicate items in the active window", "mitRemoveDuplicateItems"},
    {Command::OrganizeRemoveNonExistentItems, "Remove &Non-Existent Items", kNoKey,
     "Remove non-existent items from the active window", "mitRemoveNonExistentItems"},
    {Command::OrganizeCalculateTotalLength, "&Calculate Total Length", kNoKey, "",
     "mitCalculateTotalLength"},
    {Command::OrganizeFillOutEmptyTags, "&Fill Out Empty Tags...", kNoKey, "",
     "mitFillOutEmptyTags"},
    {Command::OrganizeShowFolderOfThisFile, "Show &Folder Of This File",
     Qt::CTRL | Qt::SHIFT | Qt::Key_S, "Show the folder containing the current file",
     "mitShowFolderOfThisFile"},
    {Command::AudioOpenLocation, "Open Loca&tion...", kNoKey,
     "Open a file from your local hard drive or the Internet", "mitOpenLocation"},
    {Command::AudioSaveMediaAs, "Save Media As...", kNoKey,
     "Save the currently playing file under a new name", "mitSaveMediaAs"},
    {Command::WindowNewWindow, "&New", kNoKey, "Display a new Play List window", "mitNewWindow"},
    {Command::WindowCloseAll, "&Close All", kNoKey, "Close all open Play List windows",
     "mitCloseAll"},
    {Command::HelpContents, "&Contents", QKeyCombination(Qt::Key_F1), "Display the help file",
     "mitContents"},
    {Command::HelpTutorials, "&Tutorials", kNoKey, "", "mitTutorials"},
    {Command::HelpWeb, "&Tavelin on the Web", kNoKey, "Visit us on the Web", "mitWeb"},
    {Command::HelpCDDB, "CDDB - the #1 CD Info Source", kNoKey, "Visit CDDB Inc on the Web",
     "mitHelpCDDB"},
    {Command::HelpEmail, "&E-mail Us", kNoKey, "Send us an e-mail", "mitEmail"},
    {Command::HelpAbout, "&About...", kNoKey, "Display information about this program", "mitAbout"},
};

// Name is appended to a prefix that differs between the main menu and the pop-up menu, which makes
// each family action's object name. Caption is the menu text.
struct FamilyRow {
    const char* Name;
    const char* Caption;
};

const FamilyRow kColumns[] = {
    {"Name", "&Name"},
    {"Size", "&Size"},
    {"Type", "&Type"},
    {"Modified", "&Modified"},
    {"Played", "&Played"},
    {"Length", "&Length"},
    {"Miscellaneous", "&Miscellaneous"},
    {"Track", "T&rack"},
    {"Title", "Titl&e"},
    {"Artist", "&Artist"},
    {"Album", "Al&bum"},
    {"Year", "&Year"},
    {"Genre", "&Genre"},
    {"Comment", "&Comment"},
};

// Entry i names the filter preset FilterPresetAt(i); the loop reads the first kFilterPresetCount
// entries. The custom filter has no entry here and gets its name separately.
const char* const kFilterNames[] = {
    "AllMediaItems", "AllItems",           "OnlyMusicItems",     "OnlyVideoItems",
    "OnlyMIDIFiles", "OnlyWaveFiles",      "OnlyMPEGFiles",      "OnlyAVIFiles",
    "OnlyWMAFiles",  "OnlyQuickTimeFiles", "OnlyRealMediaFiles", "OnlyPlayListFiles",
};

const FamilyRow kViewStyles[] = {{"Icon", "&Icon"}, {"List", "&List"}, {"Report", "&Report"}};

// The main menu and the pop-up menu need different object names for the same mode, and the
// captions can differ too: Random Play has the accelerator d in the main menu and R in the pop-up
// menu.
struct ModeRow {
    const char* MainName;
    const char* MainCaption;
    const char* PopupName;
    const char* PopupCaption;
    const char* Hint;
};

const ModeRow kPlayModes[] = {
    {"AudioLoopPlayList", "&Loop Play List", "PopupAudioLoopPlayList", "&Loop Play List",
     "Continuously play the current Play List"},
    {"AudioRandomPlay", "Ran&dom Play", "PopupAudioRandomPlay", "&Random Play",
     "Select which items to play in the current Play List at random"},
    {"AudioAutoPlay", "A&uto Play", "PopupAudioAutoPlay", "&Auto Play",
     "Automatically start playing the next item when the previous one has stopped playing"},
};

const ModeRow kLoopModes[] = {
    {"AudioLoopItemOnce", "Loop Item &Once", "PopupAudioLoopItemOnce", "Loop Item &Once",
     "Play the current item once more"},
    {"AudioLoopItemForever", "Loop Item &Forever", "PopupAudioLoopItemForever",
     "Loop Item &Forever", "Continuously play the current item"},
};

// A menu of the bar, or a submenu of Into, named Name (the name its stored shortcut goes by).
QMenu* AddMenu(QMenuBar* Bar, QMenu* Into, const QString& Caption, const char* Name) {
    // With Bar set, the menu goes on the menu bar; otherwise it becomes a submenu of Into, which
    // must then not be null. Both the menu and the action that opens it carry Name.
    QMenu* menu = Bar ? Bar->addMenu(Caption) : Into->addMenu(Caption);
    menu->setObjectName(QString::fromLatin1(Name));
    menu->menuAction()->setObjectName(QString::fromLatin1(Name));
    return menu;
}

} // namespace

// The window owns the action, and addAction puts the action on the window so its shortcut works
// there even when no menu holds it. Tag goes into the action's data, and the families use it as
// the item's index.
TAction* TfrmMain::NewAction(QList<TAction*>& List, const QString& Name, const QString& Caption,
                             const QKeySequence& Key, const QString& Hint, int Tag) {
    auto* action = new TAction(Caption, this);
    action->setObjectName(Name);
    action->setShortcut(Key);
    action->setStatusTip(Hint);
    SetMenuItemTag(action, 0);
    action->setData(Tag);
    addAction(action);
    List.append(action);
    return action;
}

// Searches the main list first, so when both lists hold the same name, the main action is
// returned; null when neither list has it. Because family names use different prefixes in the two
// lists, the names normally do not collide.
TAction* TfrmMain::FindAction(const QString& Name) const {
    for (const QList<TAction*>* list : {&MainActionList, &PopupActionList})
        for (TAction* action : *list)
            if (action->objectName() == Name) return action;
    return nullptr;
}

// The order of steps matters. Action() can only look up a command after FCommands.Add has
// registered it. The transport actions and Play->Transport() must already exist. The default
// ItemName loop near the end must run after every explicit ItemName is set, or it would overwrite
// them.
void TfrmMain::CreateMainActions() {
    for (const ActionRow& row : kMainRows) {
        TAction* action =
            NewAction(MainActionList, CommandName(row.Which), QString::fromUtf8(row.Caption),
                      QKeySequence(row.Key), QString::fromUtf8(row.Hint), 0);
        // ItemName is the key under which the settings store this action's shortcut.
        action->setProperty("ItemName", QString::fromLatin1(row.ItemName));
        FCommands.Add(row.Which, action);
    }
    // Exit stays out of kMainRows and is kept in the FileExit member, which CreateMenus places
    // directly in the File menu.
    FileExit = NewAction(MainActionList, CommandName(Command::FileExit), QStringLiteral("E&xit"),
                         QKeySequence(Qt::ALT | Qt::Key_F4),
                         QStringLiteral("End your Tavelin session"), 0);
    FileExit->setProperty("ItemName", QStringLiteral("mitExit"));
    FCommands.Add(Command::FileExit, FileExit);
    const std::pair<Command, TAction*> transports[] = {
        {Command::AudioPlay, AudioPlay},
        {Command::AudioPause, AudioPause},
        {Command::AudioStop, AudioStop},
        {Command::AudioRewind, AudioRewind},
        {Command::AudioEject, AudioEject},
        {Command::AudioPrevious, AudioPrevious},
        {Command::AudioNext, AudioNext},
        {Command::AudioBreakAfterThisItem, Play->Transport().AudioBreakAfterThisItem}};
    for (const auto& [which, transport] : transports) {
        MainActionList.append(transport);
        // The item name drops the first five characters of the object name. For an action named
        // AudioPlay this gives mitPlay.
        transport->setProperty("ItemName", QStringLiteral("mit") + transport->objectName().mid(5));
        FCommands.Add(which, transport);
    }
    // These lookups go through FCommands, so they must follow the registrations above.
    for (Command which : {Command::ViewLeftWindow, Command::ViewRightWindow, Command::ViewTips,
                          Command::ViewQuickSelect})
        Action(which)->setCheckable(true);
    // These three actions start disabled.
    for (Command which : {Command::OrganizeMoveUp, Command::OrganizeMoveDown,
                          Command::OrganizeShowFolderOfThisFile})
        Action(which)->setEnabled(false);
    // The help addresses come from the program's settings, with the built-in addresses used when
    // no value is stored.
    HelpWebAddress = ReadProgramSetting(QStringLiteral("Help"), QStringLiteral("WebAddress"),
                                        QStringLiteral("https://www.orsvik.example/tavelin/"));
    HelpEmailAddress = ReadProgramSetting(QStringLiteral("Help"), QStringLiteral("EmailAddress"),
                                          QStringLiteral("tavelin@orsvik.example"));

    // The families, once for the main menu and once for the pop-up menu.
    for (int popup = 0; popup < 2; ++popup) {
        // The first pass fills MainActionList and MainFamilies, the second fills PopupActionList
        // and PopupFamilies. Each menu therefore gets its own action objects with their own check
        // states.
        QList<TAction*>& list = popup ? PopupActionList : MainActionList;
        ActionFamilies& families = popup ? PopupFamilies : MainFamilies;
        // Every family action starts checkable and is appended in order, so an item's position in
        // its family equals the order of the add calls for that family.
        const auto add = [&](QList<QAction*>& Family, const QString& Name, const QString& Caption,
                             int Tag, const QString& Hint = QString()) {
            TAction* action = NewAction(list, Name, Caption, QKeySequence(), Hint, Tag);
            action->setCheckable(true);
            Family.append(action);
            return action;
        };
        for (int i = 0; i <= kColumnMax; ++i)
            add(families.Columns,
                QLatin1String(popup ? "Columns" : "ViewColumns") + QLatin1String(kColumns[i].Name),
                QString::fromUtf8(kColumns[i].Caption), i);
        // The Name column is disabled in both menus.
        families.Columns[0]->setEnabled(false);
        for (int i = 0; i < kFilterPresetCount; ++i)
            add(families.Filters,
                QLatin1String(popup ? "Show" : "ViewShowFilesOfType") +
                    QLatin1String(kFilterNames[i]),
                FilterPresetAt(i).MenuCaption, i);
        // The custom filter comes right after the presets, at position kFilterPresetCount, but
        // carries the tag kFilterMax. CreateMenus fetches it as Filters[kFilterMax], which is the
        // same item only while kFilterMax equals kFilterPresetCount.
        add(families.Filters,
            QLatin1String(popup ? "ShowCustomFilter" : "ViewShowFilesOfTypeCustomFilter"),
            QStringLiteral("&Custom Filter..."), kFilterMax);
        for (int i = 0; i <= kSortMax; ++i) {
            const bool shuffle = i == kSortMax;
            // Tag 6 uses the caption M&iscellaneous rather than the column caption &Miscellaneous,
            // which gives it a different accelerator. The last tag, kSortMax, is Shuffle.
            const QString caption = shuffle  ? QStringLiteral("S&huffle")
                                    : i == 6 ? QStringLiteral("M&iscellaneous")
                                             : QString::fromUtf8(kColumns[i].Caption);
            const QString name = shuffle
                                     ? QLatin1String(popup ? "SortByShuffle" : "OrganizeShuffle")
                                     : QLatin1String(popup ? "SortBy" : "OrganizeSortBy") +
                                           QLatin1String(kColumns[i].Name);
            // add makes every action checkable; sort items are switched back to plain actions
            // right after.
            add(families.Sort, name, caption, i)->setCheckable(false);
        }
        for (int i = 0; i <= kViewStyleMax; ++i)
            add(families.ViewStyles,
                QLatin1String(popup ? "ViewStyles" : "ViewViewStyles") +
                    QLatin1String(kViewStyles[i].Name),
                QString::fromUtf8(kViewStyles[i].Caption), i);
        for (int i = 0; i <= kPlayModeMax; ++i) {
            const ModeRow& row = kPlayModes[i];
            add(families.PlayModes, QLatin1String(popup ? row.PopupName : row.MainName),
                QString::fromUtf8(popup ? row.PopupCaption : row.MainCaption), i,
                QString::fromUtf8(row.Hint));
        }
        for (int i = 0; i <= kLoopActionMax; ++i) {
            const ModeRow& row = kLoopModes[i];
            // Loop modes carry tags 1 and 2 while their positions in LoopModes are 0 and 1, so for
            // this family the tag is not the position.
            add(families.LoopModes, QLatin1String(popup ? row.PopupName : row.MainName),
                QString::fromUtf8(popup ? row.PopupCaption : row.MainCaption), i + 1,
                QString::fromUtf8(row.Hint));
        }
    }
    // The main menu's actions of the families that are commands of their own too.
    const auto familyAction = [](const QList<QAction*>& Family, int Tag) {
        // The cast holds because add creates every family action through NewAction, which makes a
        // TAction. The second argument is a position in the family: for Sort and PlayModes it
        // equals the tag, but for LoopModes positions 0 and 1 hold tags 1 and 2.
        return static_cast<TAction*>(Family[Tag]);
    };
    FCommands.Add(Command::OrganizeShuffle, familyAction(MainFamilies.Sort, kSortMax));
    FCommands.Add(Command::AudioLoopPlayList, familyAction(MainFamilies.PlayModes, 0));
    FCommands.Add(Command::AudioRandomPlay, familyAction(MainFamilies.PlayModes, 1));
    FCommands.Add(Command::AudioAutoPlay, familyAction(MainFamilies.PlayModes, 2));
    FCommands.Add(Command::AudioLoopItemOnce, familyAction(MainFamilies.LoopModes, 0));
    FCommands.Add(Command::AudioLoopItemForever, familyAction(MainFamilies.LoopModes, 1));
    // Only the main-menu Loop Item Once gets the shortcut. Its ItemName is set by hand because the
    // default rule below would give it mitAudioLoopItemOnce.
    Action(Command::AudioLoopItemOnce)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    Action(Command::AudioLoopItemOnce)->setProperty("ItemName", QStringLiteral("mitLoopItemOnce"));
    // Only actions without an ItemName get one here: "mit" plus the object name, so
    // ViewColumnsName becomes mitViewColumnsName. Pop-up actions never receive an ItemName from
    // this loop.
    for (int i = 0; i < MainActionList.size(); ++i)
        if (MainActionList[i]->property("ItemName").isNull())
            MainActionList[i]->setProperty("ItemName",
                                           QStringLiteral("mit") + MainActionList[i]->objectName());
    // The transport receives only the main-menu mode actions, not the pop-up copies.
    Play->Transport().PlayModeActions[0] = MainFamilies.PlayModes[0];
    Play->Transport().PlayModeActions[1] = MainFamilies.PlayModes[1];
    Play->Transport().PlayModeActions[2] = MainFamilies.PlayModes[2];
    Play->Transport().LoopModeActions[0] = MainFamilies.LoopModes[0];
    Play->Transport().LoopModeActions[1] = MainFamilies.LoopModes[1];
}

// Needs CreateMainActions to have run first, because act looks commands up in FCommands. Several
// actions appear both here and in other menus; since they are the same QAction objects, their
// enabled and check states change everywhere at once.
void TfrmMain::CreateMenus() {
    const auto act = [this](Command Which) { return Action(Which); };
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));

    mitFile = AddMenu(bar, nullptr, QStringLiteral("&File"), "mitFile");
    mitFile->addActions({act(Command::FileNew), act(Command::FileOpen), act(Command::FileSave),
                         act(Command::FileSaveAs)});
    mitFile->addSeparator();
    mitFile->addActions({act(Command::FileDelete), act(Command::FileRename),
                         act(Command::FileRefresh), act(Command::FileSearch),
                         act(Command::FileProperties)});
    mitFile->addSeparator();
    mitFile->addActions({act(Command::FileCopyToFolder), act(Command::FileMoveToFolder)});
    mitFile->addSeparator();
    mitFile->addActions({FileExit, act(Command::FileClose)});

    mitEdit = AddMenu(bar, nullptr, QStringLiteral("&Edit"), "mitEdit");
    mitEdit->addActions({act(Command::EditCut), act(Command::EditCopy), act(Command::EditPaste)});
    mitEdit->addSeparator();
    mitEdit->addActions({act(Command::EditSelectAll), act(Command::EditInvertSelection),
                         act(Command::EditSelectPlayingItem)});
    mitEdit->addSeparator();
    mitEdit->addAction(act(Command::EditPreferences));

    mitView = AddMenu(bar, nullptr, QStringLiteral("&View"), "mitView");
    mitView->addActions(
        {act(Command::ViewLeftWindow), act(Command::ViewRightWindow), act(Command::ViewTips)});
    mitView->addSeparator();
    mitView->addActions({act(Command::ViewFloatingPalette), act(Command::ViewMixer),
                         act(Command::ViewMMProperties), act(Command::ViewLogFiles)});
    mitView->addSeparator();
    mitView->addAction(act(Command::ViewCD));
    // The CD-database submenu holds the same three actions that CDDBPopupMenu receives below.
    mitCDDB = AddMenu(nullptr, mitView, QStringLiteral("Internet C&DDB"), "mitCDDB");
    mitCDDB->menuAction()->setStatusTip(QStringLiteral("Access Internet CDDB features"));
    mitCDDB->addActions(
        {act(Command::ViewCDDBGetCDInfoFromCDDB), act(Command::ViewCDDBSubmitCDInfoToCDDB)});
    mitCDDB->addSeparator();
    mitCDDB->addAction(act(Command::ViewCDDBViewCDInfo));
    mitView->addSeparator();
    // Lays out a filter family as two items, two items, eight items and the custom filter, each
    // group divided by a separator. mid(4, 8) takes positions 4 to 11. The same layout is passed
    // on to the pop-up menu's Show submenu.
    const auto addFilters = [](QMenu* Menu, const QList<QAction*>& Filters) {
        Menu->addActions({Filters[0], Filters[1]});
        Menu->addSeparator();
        Menu->addActions({Filters[2], Filters[3]});
        Menu->addSeparator();
        Menu->addActions(Filters.mid(4, 8));
        Menu->addSeparator();
        Menu->addAction(Filters[kFilterMax]);
    };
    // Takes positions 0..13 in two groups of eight and six. For the Sort family, Shuffle at
    // kSortMax is not part of these groups and is added on its own.
    const auto addColumns = [](QMenu* Menu, const QList<QAction*>& Actions) {
        Menu->addActions(Actions.mid(0, 8));
        Menu->addSeparator();
        Menu->addActions(Actions.mid(8, 6));
    };
    mitShowFilesofType =
        AddMenu(nullptr, mitView, QStringLiteral("Fil&es of Type"), "mitShowFilesofType");
    addFilters(mitShowFilesofType, MainFamilies.Filters);
    mitColumns = AddMenu(nullptr, mitView, QStringLiteral("C&olumns"), "mitColumns");
    addColumns(mitColumns, MainFamilies.Columns);
    mitViewStyle = AddMenu(nullptr, mitView, QStringLiteral("&View Style"), "mitViewStyle");
    mitViewStyle->addActions(MainFamilies.ViewStyles);
    mitView->addSeparator();
    mitView->addAction(act(Command::ViewQuickSelect));
    mitView->addSeparator();
    // The Toolbars submenu stays empty here; AddToolbarItems fills it later and needs this menu to
    // exist.
    mitToolbars = AddMenu(nullptr, mitView, QStringLiteral("&Toolbars"), "mitToolbars");

    mitOrganize = AddMenu(bar, nullptr, QStringLiteral("&Organize"), "mitOrganize");
    mitOrganize->addActions({act(Command::OrganizeMoveUp), act(Command::OrganizeMoveDown)});
    mitOrganize->addSeparator();
    mitOrganize->addActions(
        {act(Command::OrganizeRemoveDuplicateItems), act(Command::OrganizeRemoveNonExistentItems)});
    mitOrganize->addSeparator();
    QMenu* sortBy = AddMenu(nullptr, mitOrganize, QStringLiteral("Sort &By"), "mitSortBy");
    addColumns(sortBy, MainFamilies.Sort);
    // In the main menu, Shuffle sits in Organize itself, after the Sort By submenu.
    mitOrganize->addAction(MainFamilies.Sort[kSortMax]);
    mitOrganize->addSeparator();
    mitOrganize->addActions(
        {act(Command::OrganizeCalculateTotalLength), act(Command::OrganizeFillOutEmptyTags)});
    mitOrganize->addSeparator();
    mitOrganize->addAction(act(Command::OrganizeShowFolderOfThisFile));

    mitAudio = AddMenu(bar, nullptr, QStringLiteral("&Audio"), "mitAudio");
    mitAudio->addActions({act(Command::AudioOpenLocation), act(Command::AudioSaveMediaAs)});
    mitAudio->addSeparator();
    mitAudio->addActions({AudioPlay, AudioPause, AudioStop, AudioRewind, AudioEject});
    mitAudio->addSeparator();
    mitAudio->addActions({AudioPrevious, AudioNext});
    mitAudio->addSeparator();
    mitAudio->addActions(MainFamilies.PlayModes);
    mitAudio->addSeparator();
    mitAudio->addActions(MainFamilies.LoopModes);
    mitAudio->addSeparator();
    mitAudio->addAction(Play->Transport().AudioBreakAfterThisItem);

    // Favorites is created empty here.
    mitFavorites = AddMenu(bar, nullptr, QStringLiteral("Favo&rites"), "mitFavorites");
    // The leading blank keeps the menu's accelerator apart from the item captions below it.
    mitWindow = AddMenu(bar, nullptr, QStringLiteral(" &Window"), "mitWindow");
    mitWindow->addActions({act(Command::WindowNewWindow), act(Command::WindowCloseAll)});

    mitHelp = AddMenu(bar, nullptr, QStringLiteral("&Help"), "mitHelp");
    mitHelp->addActions({act(Command::HelpContents), act(Command::HelpTutorials)});
    mitHelp->addSeparator();
    mitHelp->addActions({act(Command::HelpWeb), act(Command::HelpCDDB), act(Command::HelpEmail)});
    mitHelp->addSeparator();
    mitHelp->addAction(act(Command::HelpAbout));

    // The CD-database button's drop-down.
    CDDBPopupMenu = new QMenu(this);
    CDDBPopupMenu->setObjectName(QStringLiteral("CDDBPopupMenu"));
    CDDBPopupMenu->addActions(
        {act(Command::ViewCDDBGetCDInfoFromCDDB), act(Command::ViewCDDBSubmitCDInfoToCDDB)});
    CDDBPopupMenu->addSeparator();
    CDDBPopupMenu->addAction(act(Command::ViewCDDBViewCDInfo));

    // The filter layout is passed on so that the pop-up menu's Show submenu matches the Files of
    // Type menu.
    CreatePopupMenu(addFilters);
}

void TfrmMain::CreatePopupMenu(
    const std::function<void(QMenu*, const QList<QAction*>&)>& AddFilters) {
    // The pop-up menu mixes items that only it owns, created by the item lambda and parented to
    // the menu, with the actions of PopupFamilies.
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    const auto item = [this](const char* Name, const QString& Caption) {
        auto* action = new QAction(Caption, PopupMenu);
        action->setObjectName(QString::fromLatin1(Name));
        PopupMenu->addAction(action);
        return action;
    };
    // Play in the pop-up menu is an item of its own that runs the Play action: the pop-up hides
    // it for lists where it does not apply, which must not hide Play on the tool bar, in the
    // Audio menu and in the tray menu.
    pmitPlay = item("pmitPlay", AudioPlay->text());
    // Copies AudioPlay's look and state onto the pop-up item, but not its visibility.
    // WidgetShortcut limits the copied shortcut to the menu, so it does not compete in the window
    // with AudioPlay's own shortcut.
    const auto followPlay = [this] {
        pmitPlay->setText(AudioPlay->text());
        pmitPlay->setIcon(AudioPlay->icon());
        pmitPlay->setShortcut(AudioPlay->shortcut());
        pmitPlay->setShortcutContext(Qt::WidgetShortcut);
        pmitPlay->setStatusTip(AudioPlay->statusTip());
        pmitPlay->setEnabled(AudioPlay->isEnabled());
    };
    followPlay();
    // Each change to AudioPlay updates the copy again. The context object pmitPlay ends the
    // connection when the pop-up item is destroyed.
    connect(AudioPlay, &QAction::changed, pmitPlay, followPlay);
    // Triggering the copy runs the real Play action, so all of Play's handling stays in one place.
    connect(pmitPlay, &QAction::triggered, AudioPlay, [this] { AudioPlay->trigger(); });
    // The default action is drawn in bold in the menu.
    PopupMenu->setDefaultAction(pmitPlay);
    pmitOpen = item("pmitOpen", QStringLiteral("Op&en"));
    // Open starts hidden.
    pmitOpen->setVisible(false);
    pmitAddToFavorites = item("pmitAddToFavorites", QStringLiteral("Add To &Favorites"));
    pmitSep1 = PopupMenu->addSeparator();
    pmitRemove = item("pmitRemove", QStringLiteral("&Remove"));
    pmitRemoveAll = item("pmitRemoveAll", QStringLiteral("Remove &All"));
    PopupMenu->addSeparator();
    pmitDelete = item("pmitDelete", QStringLiteral("&Delete"));
    pmitRename = item("pmitRename", QStringLiteral("R&ename"));
    PopupMenu->addSeparator();
    PopupMenu->addActions(PopupFamilies.PlayModes);
    PopupMenu->addSeparator();
    PopupMenu->addActions(PopupFamilies.LoopModes);
    PopupMenu->addSeparator();
    pmitShow = AddMenu(nullptr, PopupMenu, QStringLiteral("&Show"), "pmitShow");
    AddFilters(pmitShow, PopupFamilies.Filters);
    pmitColumns = AddMenu(nullptr, PopupMenu, QStringLiteral("&Columns"), "pmitColumns");
    pmitColumns->addActions(PopupFamilies.Columns.mid(0, 8));
    pmitColumns->addSeparator()->setEnabled(false);
    pmitColumns->addActions(PopupFamilies.Columns.mid(8, 6));
    QMenu* sortBy = AddMenu(nullptr, PopupMenu, QStringLiteral("Sort &By"), "pmitSortBy");
    sortBy->addActions(PopupFamilies.Sort.mid(0, 8));
    sortBy->addSeparator();
    sortBy->addActions(PopupFamilies.Sort.mid(8, 6));
    sortBy->addSeparator();
    // Unlike the main menu, the pop-up menu keeps Shuffle inside Sort By, after its own separator.
    sortBy->addAction(PopupFamilies.Sort[kSortMax]);
    QMenu* selection = AddMenu(nullptr, PopupMenu, QStringLiteral("Selec&tion"), "pmitSelection");
    // These selection items are plain actions owned by the submenu, separate from the
    // EditSelectAll and EditInvertSelection commands.
    pmitSelectAll = selection->addAction(QStringLiteral("&Select All"));
    pmitSelectAll->setObjectName(QStringLiteral("pmitSelectAll"));
    pmitInvertSelection = selection->addAction(QStringLiteral("&Invert Selection"));
    pmitInvertSelection->setObjectName(QStringLiteral("pmitInvertSelection"));
    QMenu* viewStyle = AddMenu(nullptr, PopupMenu, QStringLiteral("&View Style"), "pmitViewStyle");
    viewStyle->addActions(PopupFamilies.ViewStyles);
    PopupMenu->addSeparator();
    pmitHideWindow = item("pmitHideWindow", QStringLiteral("&Hide Window"));
    PopupMenu->addSeparator();
    pmitProperties = item("pmitProperties", QStringLiteral("Propert&ies"));
}

// Needs mitToolbars, which CreateMenus creates. The tag runs from 0 to 3 and picks the row; each
// action gets the object name ViewToolBars plus the row name and the item name mitToolbar plus the
// row name, set by hand because these actions are added after the default ItemName loop.
void TfrmMain::AddToolbarItems() {
    // The four bars' actions, by tag; their item names are those the stored shortcuts know.
    const struct {
        const char* Name;
        const char* Caption;
        const char* Hint;
    } rows[] = {
        {"Standard", "&Standard", "Show or hide the standard buttons"},
        {"Position", "&Position", "Show or hide the position bar"},
        {"Volume", "&Volume", "Show or hide the volume bar"},
        {"Rate", "&Rate", "Show or hide the rate bar"},
    };
    ViewToolBarsActions.clear();
    for (int tag = 0; tag < 4; ++tag) {
        TAction* action = NewAction(MainActionList,
                                    QStringLiteral("ViewToolBars") + QLatin1String(rows[tag].Name),
                                    QString::fromLatin1(rows[tag].Caption), QKeySequence(),
                                    QString::fromLatin1(rows[tag].Hint), tag);
        action->setCheckable(true);
        action->setProperty("ItemName",
                            QStringLiteral("mitToolbar") + QLatin1String(rows[tag].Name));
        // Running the action passes its tag to ViewToolBarsItemExecute, which tells it which of
        // the four bars was chosen.
        action->OnExecute = [this, tag](TAction*) { ViewToolBarsItemExecute(tag); };
        mitToolbars->addAction(action);
        ViewToolBarsActions.push_back(action);
    }
    // Each time the Toolbars menu is about to open, mitToolbarsClick receives the four actions,
    // with the call wrapped in GuardHandler.
    connect(mitToolbars, &QMenu::aboutToShow, this,
            [this] { GuardHandler([this] { mitToolbarsClick(ViewToolBarsActions); }); });
}

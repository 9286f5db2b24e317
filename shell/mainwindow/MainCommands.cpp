// The handlers of the main window's actions and their update rules: which list each command acts
// on, when it is enabled or checked, and what the menus do when they open. Commands that other
// parts of the program provide go through the routing table (shell/commands/ListCommands.h): while
// a slot is empty its actions stay disabled.
#include "shell/mainwindow/MainWindow.h"

#include "base/DSAMsg.h"
#include "base/SHHelp.h"
#include "base/SpeedButton.h"
#include "base/TAVError.h"
#include "base/ZRTools.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "platform/app/Application.h"
#include "platform/app/Dialogs.h"
#include "platform/app/Help.h"
#include "platform/settings/Registry.h"
#include "playback/Player.h"
#include "shell/commands/ListCommands.h"
#include "shell/commands/MenuShortCuts.h"
#include "shell/commands/PlayListActionHelper.h"
#include "shell/dialogs/CopyFiles.h"
#include "shell/dialogs/FilterDialog.h"
#include "shell/dialogs/LogWindow.h"
#include "shell/dialogs/OpenLocationDialog.h"
#include "shell/dialogs/PropertiesDialog.h"
#include "shell/dialogs/TipsWindow.h"
#include "shell/dialogs/Welcome.h"
#include "shell/playlists/QuickSelect.h"
#include "shell/preferences/PreferencesDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

// A slot of the routing table is filled.
template <typename Slot> bool routed(const Slot& S) {
    return static_cast<bool>(S);
}

// Reads the action's tag from its data; an action whose data holds no number reads as 0.
int Tag(QAction* Action) {
    return Action->data().toInt();
}

// Each of these three tests treats a null list as showing nothing. The update rules can therefore
// pass the roles' OrNull lists straight in.
bool ShowsPlayList(const TPlayList* List) {
    return List && IsPlayListLocation(List->GetLocation());
}

bool ShowsFolder(const TPlayList* List) {
    return List && IsFolderLocation(List->GetLocation());
}

bool ShowsMedia(const TPlayList* List) {
    return List && IsMediaLocation(List->GetLocation());
}

// Both a selection and a valid current index are needed. A list can report selected items while
// its current index is out of range, and that list counts as having no valid selection.
bool HasValidSelection(TPlayList* List) {
    return List && List->SelCount() > 0 && List->IsValidIndex(List->GetItemIndex());
}

// Yields null for a null list, an invalid current index, a virtual location, or a list without an
// item list behind it. Callers can test the result alone before using the item's kind or file
// name.
TTAVObject* SelectedItem(TPlayList* List) {
    if (!List || !List->IsValidIndex(List->GetItemIndex()) ||
        IsVirtualLocation(List->GetLocation()))
        return nullptr;
    return List->GetList() ? List->GetList()->GetItem(List->GetItemIndex()) : nullptr;
}

// The preferences dialog's view of the main window.
class PrefHost : public PreferencesHost {
public:
    // Made on the stack for each showing of the dialog. It refers to this window and holds no
    // state of its own.
    explicit PrefHost(TfrmMain& Main) : FMain(Main) {}
    TPreferences& Prefs() override { return FMain.Preferences(); }
    void ApplySettings() override { FMain.SettingsStore().ApplySettings(); }
    void SavePreferences() override { FMain.SettingsStore().SavePreferences(); }
    THTTPAutoServer* HTTPAutoServer() override { return FMain.RemoteServer(); }
    // Null while the CD-database client could not be made. The program then runs without one.
    TCDDB2* CDDB() override { return FMain.CD().CDDB.get(); }
    void RepaintPanes() override { FMain.Panes().RepaintPanes(); }
    QString OpenPlayListFilter() override { return kPlayListFileFilter; }
    // Associated files start this program.
    QString ProgramPath() override { return QString(); }
    // Hands the dialog the CD work's own text rather than a copy, so whatever the dialog writes
    // through the pointer changes that text directly.
    void GetCDDBData(QStringList*& List) override { List = &FMain.CD().CDDatabase; }
    // The null sender stands for the dialog, which is not one of the lists that normally raise
    // this event.
    void GetCDInfo(int& CDID, int& Tracks) override { FMain.CD().GetCDInfo(nullptr, CDID, Tracks); }
    bool PasswordUnreadable() override { return FMain.SettingsStore().PasswordUnreadable(); }
    // The shortcut page edits the menu bar's items against the shortcuts they were built with.
    QList<QAction*> MenuItems() override { return FMain.menuBar()->actions(); }
    std::vector<TShortCut> DefaultShortCuts() override { return FMain.DefaultShortCutList(); }

private:
    TfrmMain& FMain;
};

} // namespace

// Each call builds a fresh host and opens the preferences on the page with the given name.
void TfrmMain::ShowPreferencesPage(const QString& PageName) {
    PrefHost host(*this);
    ShowPreferences(host, PageName);
}

void TfrmMain::DividerPropertiesClick() {
    ShowPreferencesPage(QStringLiteral("Divider"));
}

// Fills in only what is given. An empty Execute keeps the action's existing handler, and an empty
// Enabled leaves its enabled state to others. A missing action asserts in debug builds and is
// passed over otherwise.
void TfrmMain::OnAction(Command Which, std::function<void()> Execute,
                        std::function<bool()> Enabled) {
    TAction* action = Action(Which);
    Q_ASSERT(action);
    if (!action) return;
    // The action's sender is dropped, so handlers bound here take no arguments.
    if (Execute) action->OnExecute = [Execute = std::move(Execute)](TAction*) { Execute(); };
    if (Enabled)
        action->OnUpdate = [Enabled = std::move(Enabled)](TAction* Sender) {
            Sender->setEnabled(Enabled());
        };
}

// Binds every main-menu command, then the checkable families, then the pop-up menu's own items.
// The family binding depends on the custom filter handlers being set first.
void TfrmMain::BindActionHandlers() {
    // File.
    OnAction(Command::FileNew, [this] { GetDefaultListPL()->NewPlayList(false); });
    // Opening and saving play lists come with the play-list windows.
    OnAction(
        Command::FileOpen, [this] { FRoutes.OpenPlayListWindow(); },
        [this] { return routed(FRoutes.OpenPlayListWindow); });
    // Save needs both the play-list windows' slot and a default list that shows a play list.
    // Either one missing disables it.
    OnAction(
        Command::FileSave, [this] { FRoutes.SavePlayList(); },
        [this] {
            return routed(FRoutes.SavePlayList) && ShowsPlayList(FRoles.DefaultListOrNull());
        });
    OnAction(
        Command::FileSaveAs, [this] { FileSaveAsExecute(); },
        [this] { return ShowsPlayList(FRoles.DefaultListOrNull()); });
    OnAction(
        Command::FileDelete, [this] { FileDeleteExecute(); },
        [this] { return routed(FRoutes.DeleteSelected); });
    OnAction(
        Command::FileRename,
        [this] {
            // The list is fetched in the if's initialiser. The rename starts on the current item
            // only while no pane is already editing a caption.
            if (TPlayList* list = GetActivePL(); !FRoles.Panes().IsEditing())
                FRoutes.EditCaption(list, list->GetItemIndex());
        },
        [this] { return routed(FRoutes.EditCaption); });
    // Refreshing applies to the default folder list, and only while it shows a folder.
    OnAction(Command::FileRefresh, [this] {
        if (TPlayList* list = GetDefaultFolderPL(); ShowsFolder(list)) list->RefreshLocation(true);
    });
    OnAction(
        Command::FileProperties,
        [this] {
            // After the dialog, the status bar's caption is refreshed, as the item's properties
            // may have changed.
            ExecuteProp(PropHost{GetActivePL(), FPlayer.get(), [this] {
                if (Status) Status->UpdateCaption();
            }});
        },
        [this] {
            // The recorded active list is tested first. GetActivePL, which GetEnabledStatus calls,
            // raises when there is no active list, so this test keeps the update from throwing.
            return FRoles.RecordedActivePL() && GetEnabledStatus(Action(Command::FileProperties));
        });
    // Mode 0 copies and mode 1 moves, from the active list, with the other pane's list passed
    // alongside as the second list.
    const auto copyOrMove = [this](std::uint8_t Mode) {
        CopyOrMoveSelection(CopyFilesHost{GetActivePL(), FRoles.OtherList(), kRegistryRoot}, Mode);
    };
    OnAction(
        Command::FileCopyToFolder, [copyOrMove] { copyOrMove(0); },
        [this] { return CopyOrMoveSelectionEnabled(FRoles.RecordedActivePL()); });
    OnAction(
        Command::FileMoveToFolder, [copyOrMove] { copyOrMove(1); },
        [this] { return CopyOrMoveSelectionEnabled(FRoles.RecordedActivePL()); });
    // Closes only a window other than this one. The main window itself closes through closeEvent.
    OnAction(Command::FileClose, [this] {
        QWidget* window = QApplication::activeWindow();
        if (window && window != this) window->close();
    });

    // Edit.
    OnAction(
        Command::EditCut, [this] { FRoutes.CutToClipboard(GetActivePL()); },
        [this] { return routed(FRoutes.CutToClipboard); });
    OnAction(
        Command::EditCopy, [this] { FRoutes.CopyToClipboard(GetActivePL()); },
        [this] { return routed(FRoutes.CopyToClipboard); });
    OnAction(
        Command::EditPaste, [this] { FRoutes.PasteFromClipboard(GetActivePL()); },
        [this] { return routed(FRoutes.PasteFromClipboard); });
    OnAction(Command::EditSelectAll, [this] { GetActivePL()->SelectAll(); });
    OnAction(Command::EditInvertSelection, [this] { GetActivePL()->InvertSelection(); });
    OnAction(
        Command::EditSelectPlayingItem, [this] { EditSelectPlayingItemExecute(); },
        [this] { return PlayingPL() != nullptr; });
    OnAction(Command::EditPreferences, [this] {
        PrefHost host(*this);
        EditPreferencesExecute(host);
    });

    // The first list receives the items and the second supplies them. With All set, every item of
    // the source is added, not just the selection.
    const auto add = [this](TPlayList* Target, TPlayList* Source, bool All) {
        FRoutes.AddItemsFromPL(Target, Source, All, -1);
    };
    // Left is the play-list pane and right is the browser. Adding to the left therefore takes from
    // the browser.
    OnAction(
        Command::EditAddToLeftWindow, [this, add] { add(GetPlayListPL(), GetBrowserPL(), false); },
        [this] {
            // GetEnabledStatus picks its rule by the action's object name. Each of these four
            // actions must keep the name that its branch there tests, or the update throws.
            return routed(FRoutes.AddItemsFromPL) &&
                   GetEnabledStatus(Action(Command::EditAddToLeftWindow));
        });
    OnAction(
        Command::EditAddAllToLeftWindow,
        [this, add] { add(GetPlayListPL(), GetBrowserPL(), true); },
        [this] {
            return routed(FRoutes.AddItemsFromPL) &&
                   GetEnabledStatus(Action(Command::EditAddAllToLeftWindow));
        });
    OnAction(
        Command::EditAddToRightWindow, [this, add] { add(GetBrowserPL(), GetPlayListPL(), false); },
        [this] {
            return routed(FRoutes.AddItemsFromPL) &&
                   GetEnabledStatus(Action(Command::EditAddToRightWindow));
        });
    OnAction(
        Command::EditAddAllToRightWindow,
        [this, add] { add(GetBrowserPL(), GetPlayListPL(), true); },
        [this] {
            return routed(FRoutes.AddItemsFromPL) &&
                   GetEnabledStatus(Action(Command::EditAddAllToRightWindow));
        });

    // View.
    OnAction(Command::ViewLeftWindow, [this] { FPanes.ViewWindowExecute(true); });
    OnAction(Command::ViewRightWindow, [this] { FPanes.ViewWindowExecute(false); });
    OnAction(Command::ViewTips, [this] {
        if (frmTips && frmTips->isVisible())
            FTips.HideTips();
        else
            FTips.ShowTips();
    });
    // The floating palette comes with its own window.
    OnAction(
        Command::ViewFloatingPalette, [this] { FRoutes.ShowFloatingPalette(); },
        [this] { return routed(FRoutes.ShowFloatingPalette); });
    OnAction(Command::ViewLogFiles, [this] { ViewLog(GetDefaultListPL(), this); });
    // The CD commands and the CD database are bound by CreateCDActions (MainCD.cpp).
    OnAction(Command::ViewQuickSelect, [this] {
        // Qt has already flipped the checkable action by the time this runs. The new state is read
        // from it and applied to every pane's list.
        const bool on = Action(Command::ViewQuickSelect)->isChecked();
        for (TPlayList* list : FRoles.PaneLists())
            SetQuickSelect(on, list);
    });

    // Organize.
    OnAction(Command::OrganizeMoveUp, [this] { FRoutes.MoveSelectionUp(GetActivePL()); });
    OnAction(Command::OrganizeMoveDown, [this] { FRoutes.MoveSelectionDown(GetActivePL()); });
    // Generic over the slot's type, so one rule serves both remove commands: the slot must be
    // filled and the default list must show a play list.
    const auto removeUpdate = [this](const auto& Slot) {
        return static_cast<bool>(Slot) && ShowsPlayList(FRoles.DefaultListOrNull());
    };
    OnAction(
        Command::OrganizeRemoveDuplicateItems,
        [this] { FRoutes.RemoveDuplicates(GetDefaultListPL()); },
        [this, removeUpdate] { return removeUpdate(FRoutes.RemoveDuplicates); });
    OnAction(
        Command::OrganizeRemoveNonExistentItems,
        [this] { FRoutes.RemoveMissingFiles(GetDefaultListPL()); },
        [this, removeUpdate] { return removeUpdate(FRoutes.RemoveMissingFiles); });
    OnAction(Command::OrganizeCalculateTotalLength, [this] {
        if (Status) Status->OrganizeCalculateTotalLengthExecute();
    });
    OnAction(
        Command::OrganizeFillOutEmptyTags, [this] { FRoutes.FillOutEmptyTags(GetActivePL()); },
        [this] { return routed(FRoutes.FillOutEmptyTags); });
    // Tests the same rule as its update before acting, because the command can be run while its
    // action is disabled. It also needs the other pane's list, which is asked to select the
    // selected item's file.
    OnAction(Command::OrganizeShowFolderOfThisFile, [this] {
        TAction* self = Action(Command::OrganizeShowFolderOfThisFile);
        TPlayList* other = FRoles.OtherList();
        if (!GetEnabledStatus(self) || !other) return;
        if (TTAVObject* item = SelectedItem(GetActivePL())) other->SelectFile(item->FileName);
    });

    // Audio.
    OnAction(Command::AudioOpenLocation, [this] {
        // The host reaches the default folder list through accessors taken at call time. The
        // dialog therefore works with whatever list is the default when it asks, not the one at
        // opening.
        OpenLocationHost host;
        host.RegistryRoot = kRegistryRoot;
        host.DefaultFolderPL = [this] { return FRoles.DefaultFolderOrNull(); };
        host.OpenFolder = [this](const QString& Folder) {
            GetDefaultFolderPL()->OpenFolder(Folder);
        };
        host.PlayItem = [this](TTAVObject* Item) { return PlayLocationItem(*FPlayer, Item); };
        ExecuteOpenLocation(host);
    });

    // Window: the play-list windows.
    OnAction(
        Command::WindowNewWindow, [this] { FRoutes.NewPlayListWindow(); },
        [this] { return routed(FRoutes.NewPlayListWindow); });
    OnAction(
        Command::WindowCloseAll, [this] { FRoutes.CloseAllPlayListWindows(); },
        [this] { return routed(FRoutes.CloseAllPlayListWindows); });

    // Help.
    OnAction(Command::HelpContents, [] { HelpContents(); });
    OnAction(Command::HelpTutorials, [] { HelpContext(20000); });
    OnAction(Command::HelpWeb, [this] { OpenURL(this, HelpWebAddress); });
    OnAction(Command::HelpEmail,
             [this] { OpenURL(this, QStringLiteral("mailto:") + HelpEmailAddress); });
    // About is the welcome screen on its About page; it never changes whether the welcome
    // screen shows at start.
    OnAction(Command::HelpAbout, [this] {
        bool showWelcome = Prefs.ShowWelcomeScreen;
        ExecuteWelcome(1, showWelcome, FPlayer->GetInterfaceName(true));
    });

    // The families. Qt has already flipped a checkable action when its handler runs: the handler
    // applies the tag, then the family is checked again from the list, so nothing is inverted
    // twice.
    const auto bindFamily = [this](const QList<QAction*>& Family,
                                   std::function<TPlayList*()> Target,
                                   std::function<void(TPlayList*, int)> Apply,
                                   void (*Check)(const TPlayList*, const QList<QAction*>&),
                                   std::function<bool()> Enabled = {}) {
        // An action that already has a handler is passed over. For example, the custom filter
        // entry at kFilterMax, given its dialog above, keeps that handler instead of SetFilter.
        for (QAction* each : Family) {
            auto* action = static_cast<TAction*>(each);
            if (action->OnExecute) continue;
            // The family, target, apply and check functions are copied into each handler, so the
            // handler stays valid after the local lambdas are gone.
            action->OnExecute = [Family, Target, Apply, Check](TAction* Sender) {
                TPlayList* list = Target();
                // A pop-up menu whose list has gone does nothing.
                if (!list) return;
                Apply(list, Tag(Sender));
                Check(list, Family);
            };
            if (Enabled) {
                // Read once, at binding. An action disabled at that moment stays disabled for
                // good, whatever Enabled says later; an enabled one follows Enabled on each
                // update.
                const bool fixedOff = !action->isEnabled();
                action->OnUpdate = [Enabled, fixedOff](TAction* Sender) {
                    Sender->setEnabled(!fixedOff && Enabled());
                };
            }
        }
    };
    // PopupPL is a guarded pointer, so the pop-up families get null once the list the menu was
    // opened on is destroyed.
    const auto popup = [this]() -> TPlayList* { return PopupPL.data(); };
    // The main families always have a list: the roles raise when there is none.
    const auto activeList = [this] { return GetActivePL(); };
    // The custom filter has a dialog of its own.
    const auto customFilter = [](std::function<TPlayList*()> Target) {
        return [Target](TAction*) {
            if (TPlayList* list = Target()) ShowCustomFilter(list);
        };
    };
    // These are set before the families are bound so that bindFamily skips these entries.
    static_cast<TAction*>(MainFamilies.Filters[kFilterMax])->OnExecute =
        customFilter([this] { return GetDefaultFolderPL(); });
    static_cast<TAction*>(PopupFamilies.Filters[kFilterMax])->OnExecute = customFilter(popup);
    const auto sortEnabled = [this] { return routed(FRoutes.SortByColumn); };

    // Columns, sort and view styles act on the active list. Filters act on the default folder
    // list, and play and loop modes act on the list that plays or else the default list.
    bindFamily(MainFamilies.Columns, activeList, &TPLActionHelper::ToggleColumn,
               &TPLActionHelper::CheckColumnActions);
    bindFamily(
        MainFamilies.Filters, [this] { return GetDefaultFolderPL(); }, &TPLActionHelper::SetFilter,
        &TPLActionHelper::CheckFilterActions);
    // Sorting goes through the lists' editing commands of the routing table.
    const auto sortBy = [this](TPlayList* List, int Value) {
        TPLActionHelper::SortBy(FRoutes, List, Value);
    };
    bindFamily(MainFamilies.Sort, activeList, sortBy, &TPLActionHelper::CheckSortActions,
               sortEnabled);
    bindFamily(MainFamilies.ViewStyles, activeList, &TPLActionHelper::SetViewStyle,
               &TPLActionHelper::CheckViewStyleActions);
    bindFamily(
        MainFamilies.PlayModes, [this] { return PlayingDefaultPL(); },
        &TPLActionHelper::TogglePlayMode, &TPLActionHelper::CheckPlayModeActions);
    bindFamily(
        MainFamilies.LoopModes, [this] { return PlayingDefaultPL(); },
        &TPLActionHelper::SetLoopMode, &TPLActionHelper::CheckLoopModeActions);
    bindFamily(PopupFamilies.Columns, popup, &TPLActionHelper::ToggleColumn,
               &TPLActionHelper::CheckColumnActions);
    bindFamily(PopupFamilies.Filters, popup, &TPLActionHelper::SetFilter,
               &TPLActionHelper::CheckFilterActions);
    bindFamily(PopupFamilies.Sort, popup, sortBy, &TPLActionHelper::CheckSortActions, sortEnabled);
    bindFamily(PopupFamilies.ViewStyles, popup, &TPLActionHelper::SetViewStyle,
               &TPLActionHelper::CheckViewStyleActions);
    bindFamily(PopupFamilies.PlayModes, popup, &TPLActionHelper::TogglePlayMode,
               &TPLActionHelper::CheckPlayModeActions);
    bindFamily(PopupFamilies.LoopModes, popup, &TPLActionHelper::SetLoopMode,
               &TPLActionHelper::CheckLoopModeActions);
    // Wraps the handlers bindFamily has just set, so it must run after it. Without those handlers,
    // inner would be empty and calling it would throw. After a mode changes, Previous and Next are
    // re-evaluated.
    for (QAction* each : PopupFamilies.PlayModes) {
        auto* action = static_cast<TAction*>(each);
        action->OnExecute = [this, inner = action->OnExecute](TAction* Sender) {
            inner(Sender);
            if (Play) Play->Transport().UpdatePrevNextActions();
        };
    }

    // The pop-up menu's own items act on the list it was opened on; once that list is gone
    // they do nothing.
    const auto onPopup = [this](QAction* Item, std::function<void(TPlayList*)> Run) {
        // Run is copied into the connection and referenced only while GuardHandler runs
        // synchronously. GuardHandler ends any exception raised by the item.
        connect(Item, &QAction::triggered, this, [this, Run] {
            GuardHandler([this, &Run] {
                if (TPlayList* list = PopupPL.data()) Run(list);
            });
        });
    };
    onPopup(pmitOpen, [](TPlayList* List) {
        const int index = List->GetItemIndex();
        if (IsVirtualLocation(List->GetLocation()))
            List->OpenLocationEntry(index);
        else
            List->OpenFolderItem(index);
    });
    onPopup(pmitAddToFavorites, [this](TPlayList* List) {
        if (FRoutes.ToggleFavorite) FRoutes.ToggleFavorite(List);
    });
    onPopup(pmitRemove, [this](TPlayList* List) { FRoutes.RemoveItems(List, false, false); });
    onPopup(pmitRemoveAll, [this](TPlayList* List) { FRoutes.RemoveItems(List, true, false); });
    // Holding Shift at the click turns the second argument off, as Shift+Del does in eventFilter.
    // Nothing happens while the list is editing a caption.
    onPopup(pmitDelete, [this](TPlayList* List) {
        if (!List->IsEditing())
            FRoutes.DeleteSelected(List, !(QApplication::keyboardModifiers() & Qt::ShiftModifier));
    });
    onPopup(pmitRename,
            [this](TPlayList* List) { FRoutes.EditCaption(List, List->GetItemIndex()); });
    onPopup(pmitSelectAll, [](TPlayList* List) { List->SelectAll(); });
    onPopup(pmitInvertSelection, [](TPlayList* List) { List->InvertSelection(); });
    // Hides the pane of the active list, whichever list the menu was opened on.
    onPopup(pmitHideWindow, [this](TPlayList*) { FPanes.pmitHideWindowClick(GetActivePL()); });
    // Runs through the command table, so the properties dialog opens on the active list and its
    // FileProperties rule, not necessarily on the list the menu was opened on.
    connect(pmitProperties, &QAction::triggered, this,
            [this] { GuardHandler([this] { FCommands.Run(Command::FileProperties); }); });

    // The list commands with dialogs and launchers of their own (MainListHandlers.cpp).
    BindListCommands();
}

// Chooses its rule by the action's object name. A null action yields an empty name, and any name
// not listed here reaches the throw. Left means the play-list pane and right means the browser.
bool TfrmMain::GetEnabledStatus(QAction* Action) {
    const QString name = Action ? Action->objectName() : QString();
    TPlayList* browser = GetBrowserPL();
    TPlayList* playList = GetPlayListPL();
    const auto hasItems = [](TPlayList* List) { return List && List->GetCount() > 0; };
    // Adding to the left needs the browser to show media and the play-list pane to show a play
    // list. For example, a browser with two items selected but an out-of-range current index fails
    // HasValidSelection.
    if (name == u"EditAddToLeftWindow")
        return ShowsMedia(browser) && ShowsPlayList(playList) && HasValidSelection(browser);
    if (name == u"EditAddAllToLeftWindow")
        return ShowsMedia(browser) && ShowsPlayList(playList) && hasItems(browser);
    if (name == u"EditAddToRightWindow")
        return ShowsMedia(playList) && ShowsPlayList(browser) && HasValidSelection(playList);
    if (name == u"EditAddAllToRightWindow")
        return ShowsMedia(playList) && ShowsPlayList(browser) && hasItems(playList);
    // Enabled only for a plain file item selected in a media list that is not itself a folder
    // view, such as a play list.
    if (name == u"OrganizeShowFolderOfThisFile") {
        TPlayList* list = GetActivePL();
        TTAVObject* item = SelectedItem(list);
        return ShowsMedia(list) && item && item->Kind == mtFile && !ShowsFolder(list);
    }
    if (name == u"FileProperties") {
        TPlayList* list = GetActivePL();
        // ShowsMedia is false for a null list, so the call on list after it is reached only with a
        // list.
        return ShowsMedia(list) && list->IsValidIndex(list->GetItemIndex());
    }
    throw ETAVError(QStringLiteral(
        "TfrmMain.GetEnabledStatus: This routine was called with an unsupported parameter"));
}

// Transport and CD actions are refreshed on every call. Everything after them needs a recorded
// active list, and without one the function ends here.
void TfrmMain::ChangeButtonStatus(TCompoundPL* Sender) {
    // Previous and Next follow the playing list, whichever pane it is in.
    UpdateTransportActions();
    FCD->UpdateCDActions();
    if (!FRoles.RecordedActivePL()) return;
    for (Command which : {Command::EditAddToLeftWindow, Command::EditAddAllToLeftWindow,
                          Command::EditAddToRightWindow, Command::EditAddAllToRightWindow})
        Action(which)->Update();
    // Only the pane holding the active list sets Move Up and Move Down. They then mirror that
    // pane's own buttons, and stay off while their routing slots are empty.
    if (Sender && Sender->PlayList() == FRoles.RecordedActivePL()) {
        Action(Command::OrganizeMoveUp)
            ->setEnabled(FRoutes.MoveSelectionUp && Sender->MoveUpButton()->isEnabled());
        Action(Command::OrganizeMoveDown)
            ->setEnabled(FRoutes.MoveSelectionDown && Sender->MoveDownButton()->isEnabled());
        TAction* showFolder = Action(Command::OrganizeShowFolderOfThisFile);
        showFolder->setEnabled(GetEnabledStatus(showFolder));
        Action(Command::FileSave)->Update();
        Action(Command::FileSaveAs)->Update();
    }
}

// Runs each action's update rule, in the main list and then the pop-up list.
void TfrmMain::UpdateAllActions() {
    for (TAction* action : MainActionList)
        action->Update();
    for (TAction* action : PopupActionList)
        action->Update();
}

// All actions are refreshed first. Each menu then gets its own visibility and check states just
// before it shows.
void TfrmMain::MenuOpening(QMenu* Menu) {
    UpdateAllActions();
    if (Menu == mitFile) {
        // Tagged items from the last opening are removed before the recent list is rebuilt, so
        // entries never pile up.
        ClearTaggedItems(mitFile);
        if (FRoutes.BuildRecentMenu) FRoutes.BuildRecentMenu(mitFile);
        QWidget* window = QApplication::activeWindow();
        // Close appears only while another window of the program is the active one.
        Action(Command::FileClose)->setVisible(window && window != this);
    } else if (Menu == mitView) {
        TPlayList* list = FRoles.DefaultListOrNull();
        Action(Command::ViewLogFiles)->setVisible(ShowsPlayList(list) && HasLogFiles(list));
        Action(Command::ViewLeftWindow)->setChecked(Prefs.PlayListVisible);
        Action(Command::ViewRightWindow)->setChecked(Prefs.BrowserVisible);
        Action(Command::ViewTips)->setChecked(frmTips && frmTips->isVisible());
        // The Show Files of Type submenu appears only while the default folder list shows a
        // folder.
        mitShowFilesofType->menuAction()->setVisible(ShowsFolder(FRoles.DefaultFolderOrNull()));
    } else if (Menu == mitShowFilesofType) {
        TPLActionHelper::CheckFilterActions(GetDefaultFolderPL(), MainFamilies.Filters);
    } else if (Menu == mitColumns) {
        TPLActionHelper::CheckColumnActions(GetActivePL(), MainFamilies.Columns);
    } else if (Menu == mitViewStyle) {
        TPLActionHelper::CheckViewStyleActions(GetActivePL(), MainFamilies.ViewStyles);
    } else if (Menu == mitOrganize) {
        TPLActionHelper::CheckSortActions(GetActivePL(), MainFamilies.Sort);
    } else if (Menu == mitAudio) {
        if (Play) Play->Transport().UpdateAudioActions();
        TPlayList* list = PlayingDefaultPL();
        TPLActionHelper::CheckPlayModeActions(list, MainFamilies.PlayModes);
        TPLActionHelper::CheckLoopModeActions(list, MainFamilies.LoopModes);
    } else if (Menu == mitFavorites) {
        ClearTaggedItems(mitFavorites);
        if (FRoutes.BuildFavoritesMenu) {
            FRoutes.BuildFavoritesMenu(mitFavorites);
        } else if (mitFavorites->actions().isEmpty()) {
            // Until the favourites are listed here the menu says there is nothing to offer.
            QAction* none = mitFavorites->addAction(QStringLiteral("No Options Available"));
            none->setEnabled(false);
            // The tag marks the placeholder for ClearTaggedItems. It is removed at the next
            // opening, before a favourites list could be built.
            SetMenuItemTag(none, 1);
        }
    } else if (Menu == mitWindow) {
        mitWindowClick(mitWindow);
    } else if (PopupPL) {
        if (Menu->objectName() == u"pmitShow")
            TPLActionHelper::CheckFilterActions(PopupPL, PopupFamilies.Filters);
        else if (Menu->objectName() == u"pmitColumns")
            TPLActionHelper::CheckColumnActions(PopupPL, PopupFamilies.Columns);
        else if (Menu->objectName() == u"pmitSortBy")
            TPLActionHelper::CheckSortActions(PopupPL, PopupFamilies.Sort);
        else if (Menu->objectName() == u"pmitViewStyle")
            TPLActionHelper::CheckViewStyleActions(PopupPL, PopupFamilies.ViewStyles);
    }
}

// Records the pane's list for the pop-up items and families. A pane without a list, or none at
// all, leaves the menu as it was.
void TfrmMain::PopupMenuPopup(TCompoundPL* Pane) {
    PopupPL = Pane ? Pane->PlayList() : nullptr;
    TPlayList* list = PopupPL.data();
    if (!list) return;
    UpdateAllActions();
    const int index = list->GetItemIndex();
    // With nothing selected, both Play and Open are hidden. In a virtual location, Open is the
    // default. Otherwise the current item decides: a folder gets Open, anything else gets Play.
    if (list->SelCount() == 0) {
        pmitPlay->setVisible(false);
        pmitOpen->setVisible(false);
    } else if (IsVirtualLocation(list->GetLocation())) {
        pmitOpen->setVisible(true);
        pmitPlay->setVisible(false);
        PopupMenu->setDefaultAction(pmitOpen);
    } else if (list->IsValidIndex(index)) {
        TTAVObject* item = list->GetList()->GetItem(index);
        const bool folder = item && item->Kind == mtFolder;
        pmitPlay->setVisible(!folder);
        pmitOpen->setVisible(folder);
        PopupMenu->setDefaultAction(folder ? pmitOpen : pmitPlay);
    }
    TPLActionHelper::CheckPlayModeActions(list, PopupFamilies.PlayModes);
    TPLActionHelper::CheckLoopModeActions(list, PopupFamilies.LoopModes);
    TCompoundPL* active = FRoles.ActivePane();
    // Remove follows the active pane's remove button rather than the list the menu was opened on.
    // Remove All needs a play list with at least one item.
    pmitRemove->setEnabled(FRoutes.RemoveItems && active && active->RemoveButton()->isEnabled());
    pmitRemoveAll->setEnabled(FRoutes.RemoveItems && ShowsPlayList(list) && list->GetCount() > 0);
    pmitDelete->setEnabled(static_cast<bool>(FRoutes.DeleteSelected));
    pmitRename->setEnabled(static_cast<bool>(FRoutes.EditCaption));
    pmitColumns->menuAction()->setVisible(list->ViewStyle() == vsReport);
    pmitShow->menuAction()->setVisible(ShowsFolder(list));
    // Only a folder view, or a play list whose file exists on disk, can be a favourite. The text
    // then shows whether it already is one.
    const bool favourable =
        ShowsFolder(list) || (ShowsPlayList(list) && QFileInfo::exists(list->FileName()));
    pmitAddToFavorites->setVisible(favourable);
    pmitAddToFavorites->setEnabled(static_cast<bool>(FRoutes.ToggleFavorite));
    pmitAddToFavorites->setText(favourable && list->IsFavorite()
                                    ? QStringLiteral("Remove From &Favorites")
                                    : QStringLiteral("Add To &Favorites"));
    pmitHideWindow->setEnabled(FRoles.IsMainPaneList(list));
    // The separator shows only when at least one item above it is visible.
    pmitSep1->setVisible(pmitAddToFavorites->isVisible() || pmitPlay->isVisible() ||
                         pmitOpen->isVisible());
    pmitProperties->setEnabled(GetEnabledStatus(Action(Command::FileProperties)));
}

// Nothing happens unless the position part has a rate menu and the player exists.
void TfrmMain::RatePopupMenuPopup() {
    if (!Play || !Play->Position().RatePopupMenu || !FPlayer) return;
    // Only the media player control plays at another rate.
    const bool control = FPlayer->HasDirectShow();
    // Tags are hundredths of the rate. For example, a tag of 150 is checked while the player's
    // rate is 1.5. Without the control, every item is disabled and unchecked.
    const double rate = control ? FPlayer->GetRate() : 0.0;
    for (QAction* item : Play->Position().RatePopupMenu->actions()) {
        item->setCheckable(true);
        item->setEnabled(control);
        item->setChecked(control && item->isVisible() &&
                         qFuzzyCompare(rate, ActionTag(item) / 100.0));
    }
}

// Walks a copy of the action list from its end, so removing actions does not disturb the walk.
// Each tagged action is deleted, since removing it does not free it.
void TfrmMain::ClearTaggedItems(QMenu* Menu) {
    const QList<QAction*> items = Menu->actions();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (MenuItemTag(*it) != 0) {
            Menu->removeAction(*it);
            delete *it;
        }
}

// True while a pane edits a caption or any single-line editor has the focus.
bool TfrmMain::TextEditorHasFocus() const {
    QWidget* focus = QApplication::focusWidget();
    return FRoles.Panes().IsEditing() || qobject_cast<QLineEdit*>(focus) != nullptr;
}

// Idle updates run off FIdleTimer. Its own timer events do not restart it, so an update that
// changes nothing lets the loop sleep.
bool TfrmMain::eventFilter(QObject* Watched, QEvent* Event) {
    // Any event but the update's own timer may change what the actions offer; what the update
    // itself changes brings one more round, which changes nothing, and then the loop sleeps.
    if (FIdleTimer && Watched != FIdleTimer && !FIdleTimer->isActive()) FIdleTimer->start();
    // Accepting the override and filtering it out keeps the window's shortcuts from running for
    // this key.
    if (Event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(Event);
        const bool shiftDel = key->key() == Qt::Key_Delete && key->modifiers() == Qt::ShiftModifier;
        if (TextEditorHasFocus()) {
            // The editor takes the key, and no shortcut of the window runs; Shift+Del deletes
            // nothing and goes nowhere.
            Event->accept();
            // The KeyPress that follows Shift+Del is flagged so it never reaches the editor.
            if (shiftDel) FSwallowKeyPress = true;
            return true;
        }
        if (shiftDel) {
            Event->accept();
            FSwallowKeyPress = true;
            GuardHandler([this] {
                // Deletes only while the recorded active list has the focus, and passes false, as
                // the pop-up Delete does with Shift held.
                if (TPlayList* active = FRoles.RecordedActivePL();
                    FRoutes.DeleteSelected && active && active->hasFocus())
                    FRoutes.DeleteSelected(active, false);
            });
            return true;
        }
    } else if (Event->type() == QEvent::KeyPress && FSwallowKeyPress) {
        FSwallowKeyPress = false;
        return true;
    }
    // The pane layout sees every event not consumed above, before the base class handles it.
    FPanes.LayoutEventFilter(Watched, Event);
    return QMainWindow::eventFilter(Watched, Event);
}

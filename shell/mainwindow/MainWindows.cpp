// The play-list windows as the main window sees them: File > Open and File > Save, the Window
// menu with its open windows, and the list of windows and what its events do to the list of
// panes.
#include "shell/mainwindow/MainWindow.h"

#include "base/ZRTools.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "platform/app/Application.h"
#include "shell/commands/ListCommands.h"
#include "shell/commands/MenuShortCuts.h"
#include "shell/dialogs/OpenPlayListDialog.h"
#include "shell/play/MainPlay.h"
#include "shell/playlists/PlayListWindow.h"

#include <QDockWidget>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>

// Routes the play-list commands to this window's handlers and makes Close All track whether any
// window is open. It also keeps the pane list in step with the form list's add and remove events.
// The last call sets the action's state once, before any event has fired.
void TfrmMain::BindPlayListWindows() {
    // The routing table is this window's own and goes with it.
    FRoutes.NewPlayListWindow = [this] { WindowNewWindowExecute(); };
    FRoutes.CloseAllPlayListWindows = [this] { WindowCloseAllExecute(); };
    FRoutes.OpenPlayListWindow = [this] { FileOpenExecute(); };
    FRoutes.SavePlayList = [this] { FileSaveExecute(); };
    // OnUpdate checks the count again on every update pass; FormListChange sets the state at once
    // when the list changes.
    if (TAction* closeAll = Action(Command::WindowCloseAll))
        closeAll->OnUpdate = [this](TAction* Sender) { Sender->setEnabled(FormList.Count() > 0); };
    FormList.OnAdd = [this](TFormList*, TfrmPlayList* Form) { FormListAdd(Form); };
    FormList.OnRemove = [this](TFormList*, TfrmPlayList* Form) { FormListRemove(Form); };
    FormList.OnChange = [this](TFormList*) { FormListChange(); };
    FormListChange();
}

// --- The window list's events ------------------------------------------------------------------

void TfrmMain::FormListChange() {
    if (TAction* closeAll = Action(Command::WindowCloseAll))
        closeAll->setEnabled(FormList.Count() > 0);
}

// Registers the window's compound as a pane only once. A null form or compound, or a compound
// already registered, changes nothing.
void TfrmMain::FormListAdd(TfrmPlayList* Form) {
    if (Form && Form->Compound && FRoles.Panes().IndexOf(Form->Compound) < 0)
        FRoles.Panes().Add(Form->Compound);
}

// Removes the compound only if it is registered, so removing a window twice or a window without a
// compound does nothing.
void TfrmMain::FormListRemove(TfrmPlayList* Form) {
    if (Form && Form->Compound && FRoles.Panes().IndexOf(Form->Compound) >= 0)
        FRoles.Panes().Remove(Form->Compound);
}

// --- Window menu -------------------------------------------------------------------------------

TfrmPlayList* TfrmMain::WindowNewWindowExecute() {
    auto* window = new TfrmPlayList(&FPlayListWindows, &FRoles, false, nullptr, &FDocking);
    // Set before the add, so handlers and callers such as FileOpenExecute find the newest window
    // in frmPlayList.
    frmPlayList = window;
    FormList.Add(window);
    // Only a window that has a dock frame gets it shown here.
    if (QDockWidget* frame = window->DockFrame()) frame->show();
    // A start content that cannot be read is reported by the list; the window stays.
    GuardHandler([window] { window->LoadStartContent(); });
    // Returned even when its start content failed to load.
    return window;
}

void TfrmMain::WindowCloseAllExecute() {
    // Each window is asked from last to first. The first refusal ends the loop with nothing
    // cleared, so the windows asked before it stay open as well.
    for (int i = FormList.Count() - 1; i >= 0; --i)
        if (TfrmPlayList* window = FormList.GetForm(i); window && !window->QueryClose()) return;
    FormList.Clear();
}

void TfrmMain::mitWindowClick(QMenu* Menu) {
    // Removes the items an earlier opening added, so the list is rebuilt each time. With no
    // windows, not even the separator is added.
    ClearTaggedItems(Menu);
    if (FormList.Count() == 0) return;
    QAction* separator = Menu->addSeparator();
    SetMenuItemTag(separator, -1);
    for (int i = 0; i < FormList.Count(); ++i) {
        TfrmPlayList* window = FormList.GetForm(i);
        if (!window) continue;
        QAction* item = Menu->addAction(window->Caption());
        // Items are tagged with their 1-based index, the separator with -1.
        SetMenuItemTag(item, i + 1);
        // In a menu caption an ampersand marks a shortcut, so the tooltip shows the caption
        // without them.
        item->setToolTip(StripAmpersands(window->Caption()));
        item->setStatusTip(QStringLiteral("Set focus to this window"));
        // The item holds its window: one closed since the menu was built is simply gone.
        const QPointer<TfrmPlayList> target(window);
        connect(item, &QAction::triggered, this,
                [this, target] { GuardHandler([&] { WindowItemClick(target); }); });
    }
}

void TfrmMain::WindowItemClick(const QPointer<TfrmPlayList>& Window) {
    // The window must still exist and must still be in the list.
    if (!Window || FormList.IndexOf(Window) < 0) return;
    // A docked window only gets its list focused; it is not raised.
    if (Window->IsDocked()) {
        if (TPlayList* list = Window->GetPlayList()) list->setFocus();
        return;
    }
    // A floating window is raised through its dock frame if it has one, else directly.
    QWidget* frame = Window->DockFrame() ? static_cast<QWidget*>(Window->DockFrame())
                                         : static_cast<QWidget*>(Window.data());
    frame->show();
    frame->raise();
    frame->activateWindow();
    if (TPlayList* list = Window->GetPlayList()) list->setFocus();
}

void TfrmMain::SetPlayListWindowsVisible(bool Visible) {
    for (int i = 0; i < FormList.Count(); ++i) {
        TfrmPlayList* window = FormList.GetForm(i);
        // Only floating windows with a frame are shown or hidden. Docked ones and ones without a
        // frame are left as they are.
        if (window && window->DockFrame() && !window->IsDocked())
            window->DockFrame()->setVisible(Visible);
    }
}

// --- File > Open, File > Save ------------------------------------------------------------------

void TfrmMain::FileOpenExecute() {
    // Created on first use and kept for later openings.
    if (!dlgOpen) dlgOpen = new TOpenPlayListDialog(this);
    QString folder = Prefs.DefaultOpenDir;
    // Trailing slashes are dropped but a lone one is kept: "/music//" becomes "/music", while "/"
    // stays "/".
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    dlgOpen->setDirectory(folder);
    if (!dlgOpen->Execute()) return;
    const QString file = dlgOpen->FileName();
    const QFileInfo info(file);
    // The default folder follows only a name that is an existing file.
    if (info.isFile()) Prefs.DefaultOpenDir = info.absolutePath();
    if (dlgOpen->OpenInNewWindow) {
        // Loads into frmPlayList, which WindowNewWindowExecute has just set to the new window. If
        // the command does not run, nothing is loaded.
        if (FCommands.Run(Command::WindowNewWindow) && frmPlayList)
            if (TPlayList* list = frmPlayList->GetPlayList()) list->LoadFromFile(file);
        return;
    }
    GetDefaultListPL()->LoadFromFile(file);
}

void TfrmMain::FileSaveExecute() {
    TPlayList* list = GetDefaultListPL();
    // A list without a file name yet goes through Save As.
    if (list->FileName().isEmpty())
        SaveListAs(list);
    else
        list->SaveToFile(list->FileName());
}

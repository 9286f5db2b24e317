/*
 * Answers what the play-list windows ask of their host by handing each request to the object that
 * holds the answer: the main window, its designed controls, the command table, the settings, the
 * status display, the play coordination, the window list or the WindowLinks callables. The
 * settings, status and play parts are held as references to the pointers that own them, so each
 * call reaches whatever object stands there at that moment.
 */
#include "shell/mainwindow/MainPlayListWindows.h"

#include "shell/mainwindow/MainControls.h"
#include "shell/mainwindow/MainSettings.h"
#include "shell/mainwindow/MainStatus.h"
#include "shell/play/MainPlay.h"

#include <QMainWindow>
#include <QMenuBar>

// Only references are kept, and Links is moved in, so nothing is built or owned here; every
// referenced object must outlive this one.
MainPlayListWindows::MainPlayListWindows(QMainWindow& Window, MainControls& Controls,
                                         CommandControl& Commands, const TPreferences& Prefs,
                                         const std::unique_ptr<MainSettings>& Settings,
                                         const QPointer<MainStatus>& Status,
                                         const std::unique_ptr<MainPlay>& Play, TFormList& Windows,
                                         WindowLinks Links)
    : FWindow(Window), FControls(Controls), FCommands(Commands), FPrefs(Prefs), FSettings(Settings),
      FStatus(Status), FPlay(Play), FWindows(Windows), FLinks(std::move(Links)) {}

// The main window is handed out as a plain QWidget.
QWidget* MainPlayListWindows::HostWindow() {
    return &FWindow;
}

QMenuBar* MainPlayListWindows::MainMenu() {
    return FWindow.menuBar();
}

QToolBar* MainPlayListWindows::StandardToolBar() {
    return FControls.StandardBar;
}

QList<TAction*> MainPlayListWindows::ShortCutActions() {
    return FControls.MainActionList;
}

QMenu* MainPlayListWindows::ListPopupMenu() {
    return FControls.PopupMenu;
}

void MainPlayListWindows::ApplyListAppearance(TPlayList* List) {
    // Goes through the owning pointer at call time, so the settings object that exists when a
    // window asks is the one used.
    FSettings->ApplyListAppearance(List);
}

void MainPlayListWindows::BindPane(TCompoundPL* Pane, TfrmPlayList* Window) {
    FLinks.BindPane(Pane, Window);
}

void MainPlayListWindows::ChangeButtonStatus(TCompoundPL* Sender) {
    FLinks.ChangeButtonStatus(Sender);
}

void MainPlayListWindows::PlayItem(QObject* Sender, TTAVObject* Item) {
    FPlay->PlayItem(Sender, Item);
}

bool MainPlayListWindows::FormKeyPress(int Key) {
    return FLinks.FormKeyPress(Key);
}

void MainPlayListWindows::ReleasePlayingPL(TPlayList* List) {
    // Nothing happens when there is no play coordination or when List is not the one playing, so
    // any window may call this as it closes.
    if (FPlay && FPlay->PlayingPL() == List) FPlay->ReleasePlayingPL(List);
}

void MainPlayListWindows::RemovePlayListWindow(TfrmPlayList* Window) {
    // A window that is not in the list gives a negative index and is left alone, so a second call
    // for the same window does nothing.
    if (const int index = FWindows.IndexOf(Window); index >= 0) FWindows.Delete(index, false);
}

// The window's side of the remote control: the server's requests go to the remote commands, which
// run the window's commands through its command table and reach its lists, volume bar and
// settings through these.
#include "shell/mainwindow/MainWindow.h"

#include "base/ZRTrackB.h"
#include "catalogue/Folders.h"
#include "catalogue/PlayList.h"

bool TfrmMain::PlayErrorPending() {
    return Play && Play->PlayErrorPending;
}

void TfrmMain::SetPlayErrorPending(bool Value) {
    if (Play) Play->PlayErrorPending = Value;
}

int TfrmMain::Volume() {
    return tbVolume ? tbVolume->value() : 0;
}

void TfrmMain::SetVolume(int Value) {
    // The bar keeps the value within its range; its change handler moves the mixer.
    if (tbVolume) tbVolume->setValue(Value);
}

QString TfrmMain::RootFolder() {
    return Prefs.RootFolder;
}

void TfrmMain::SetRootFolder(const QString& Folder) {
    Prefs.RootFolder = Folder;
}

void TfrmMain::QuitProgram() {
    // Ends the event loop after this request has been answered; the window and the server stay
    // until then, or the request would be closed unanswered.
    FileExitExecute();
}

// The window's side of the remote control: the server's requests go to the remote commands, which
// reach the window's lists, actions, volume bar and settings through these.
#include "shell/Main.h"

#include "base/ZRTrackB.h"
#include "catalogue/Folders.h"
#include "catalogue/PlayList.h"
#include "platform/ActionList.h"
#include "shell/HTTPAuto.h"

void TfrmMain::HTTPAutoServerAction(THTTPAutoServer*, HTTPAutoRequest& Request) {
    Remote.Execute(Request);
}

bool TfrmMain::RemoteBusy() {
    return Play && Play->RemoteBusy;
}

bool TfrmMain::PlayErrorPending() {
    return Play && Play->PlayErrorPending;
}

void TfrmMain::SetPlayErrorPending(bool Value) {
    if (Play) Play->PlayErrorPending = Value;
}

bool TfrmMain::RunRemoteAction(RemoteAction Action) {
    if (!Play) return false;
    switch (Action) {
    case RemoteAction::Play:
        return RunAction(*Play->AudioPlay);
    case RemoteAction::Pause:
        return RunAction(*Play->AudioPause);
    case RemoteAction::Stop:
        return RunAction(*Play->AudioStop);
    case RemoteAction::Rewind:
        return RunAction(*Play->AudioRewind);
    case RemoteAction::Eject:
        return RunAction(*Play->AudioEject);
    case RemoteAction::Previous:
        return RunAction(*Play->AudioPrevious);
    case RemoteAction::Next:
        return RunAction(*Play->AudioNext);
    // The organise commands run as their menu items do, only while those are enabled.
    case RemoteAction::RemoveDuplicateItems:
        return RunAction(*FindAction(QStringLiteral("OrganizeRemoveDuplicateItems")));
    case RemoteAction::RemoveNonExistentItems:
        return RunAction(*FindAction(QStringLiteral("OrganizeRemoveNonExistentItems")));
    case RemoteAction::Shuffle:
        return RunAction(*FindAction(QStringLiteral("OrganizeShuffle")));
    }
    return false;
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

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
    case RemoteAction::RemoveDuplicateItems:
    case RemoteAction::RemoveNonExistentItems: {
        // Both act on the default list for play-list work, and only while it shows a play list.
        TPlayList* list = GetDefaultListPL();
        if (!list || !IsPlayListLocation(list->GetLocation())) return false;
        if (Action == RemoteAction::RemoveDuplicateItems)
            list->RemoveDuplicates();
        else
            list->RemoveMissingFiles();
        return true;
    }
    case RemoteAction::Shuffle: {
        TPlayList* list = ActivePL ? ActivePL.data() : GetPlayListPL();
        if (!list) return false;
        list->SortByColumn(kShuffleColumn);
        return true;
    }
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

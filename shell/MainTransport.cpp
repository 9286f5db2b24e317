// The window's side of playing: the command-line switches' actions, and its event handlers,
// which hand everything to the play coordination (shell/MainPlay.h).
#include "shell/Main.h"

#include "catalogue/PlayList.h"
#include "platform/ActionList.h"
#include "playback/Player.h"
#include "shell/CommandLine.h"
#include "shell/HTTPAuto.h"

// Does nothing until the play coordination exists; otherwise it refreshes the play actions' state
// first, then the previous and next actions.
void TfrmMain::UpdateTransportActions() {
    if (!Play) return;
    Play->AudioPlayUpdate();
    Play->UpdatePrevNextActions();
}

// Gives the window's action for a switch, or nullptr for PlayCD and Unknown, so callers must check
// before running it.
TAction* TfrmMain::SwitchAction(CommandLineSwitch Switch) const {
    switch (Switch) {
    case CommandLineSwitch::Play:
        return AudioPlay;
    case CommandLineSwitch::Pause:
        return AudioPause;
    case CommandLineSwitch::Stop:
        return AudioStop;
    case CommandLineSwitch::Rewind:
        return AudioRewind;
    case CommandLineSwitch::Eject:
        return AudioEject;
    case CommandLineSwitch::Next:
        return AudioNext;
    case CommandLineSwitch::Previous:
        return AudioPrevious;
    case CommandLineSwitch::PlayCD:
    case CommandLineSwitch::Unknown:
        break;
    }
    return nullptr;
}

// Returns nullptr while there is no play coordination.
TPlayList* TfrmMain::PlayingPL() const {
    return Play ? Play->PlayingPL() : nullptr;
}

// These forwarders, unlike the two above, do not check Play, so they must be called only once it
// exists.
void TfrmMain::PlayItem(QObject* Sender, TTAVObject* Item) {
    Play->PlayItem(Sender, Item);
}

void TfrmMain::PlayerStateChange(QObject* Sender, TPlayState State, bool Ejected) {
    Play->PlayerStateChange(Sender, State, Ejected);
}

void TfrmMain::PlayerErrorDisplayChange(QObject* Sender) {
    Play->PlayerErrorDisplayChange(Sender);
}

void TfrmMain::PlayerRateChange(QObject* Sender) {
    Play->PlayerRateChange(Sender);
}

// Every request fails here: the command, escaped by RemoteEscape, comes back quoted, so a command
// X gives the failure "X" is not supported.
void TfrmMain::HTTPAutoServerAction(THTTPAutoServer*, HTTPAutoRequest& Request) {
    Request.Fail(QStringLiteral("\"") + RemoteEscape(Request.Command) +
                 QStringLiteral("\" is not supported."));
}

// The window's side of playing: its event handlers, which hand everything to the play
// coordination (shell/play/MainPlay.h).
#include "shell/mainwindow/MainWindow.h"

#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "playback/Player.h"

void TfrmMain::UpdateTransportActions() {
    if (!Play) return;
    Play->Transport().AudioPlayUpdate();
    Play->Transport().UpdatePrevNextActions();
}

TPlayList* TfrmMain::PlayingPL() const {
    return Play ? Play->PlayingPL() : nullptr;
}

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
    Play->Position().PlayerRateChange(Sender);
}

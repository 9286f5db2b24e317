// The window's side of playing: what it reads of the play coordination (shell/play/MainPlay.h),
// which the lists' and the player's events go to directly.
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

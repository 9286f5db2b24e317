// The lists that depend on what plays; the other roles are the roles part's (MainListRoles).
#include "shell/mainwindow/MainWindow.h"

#include "catalogue/views/PlayList.h"

TPlayList* TfrmMain::GetPlayingOrActivePL() {
    return PlayingPL() ? PlayingPL() : GetActivePL();
}

TPlayList* TfrmMain::PlayingDefaultPL() {
    return PlayingPL() ? PlayingPL() : GetDefaultListPL();
}

void TfrmMain::CPLEnter(TCompoundPL* Sender) {
    FRoles.CPLEnter(Sender);
    Prefs.PlayListActive = FRoles.PlayListPaneActive();
}

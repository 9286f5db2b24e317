// Closing the main window as a window: every list may refuse, then what plays from a CD stops
// when the user wants that, and the settings are saved. File > Exit ends the program without any
// of this (MainWindow.cpp).
#include "shell/mainwindow/MainWindow.h"

#include "catalogue/views/PlayList.h"
#include "platform/app/Application.h"
#include "platform/media/TMSMediaPlayer.h"
#include "platform/media/TMediaPlayer.h"
#include "playback/Player.h"

#include <QCloseEvent>

void TfrmMain::closeEvent(QCloseEvent* Event) {
    bool mayClose = false;
    GuardHandler([&] { mayClose = FormCloseQuery(); });
    if (!mayClose) {
        Event->ignore();
        return;
    }
    Event->accept();
    // Closing the main window ends the run, also while other windows of the program are open.
    FileExitExecute();
}

bool TfrmMain::FormCloseQuery() {
    for (TPlayList* list : FRoles.Panes().Lists())
        if (!list->QuerySave()) return false;
    if (frmMP) frmMP->SwitchOffEvents();
    if (Play) Play->Position().Timer->stop();
    if (Prefs.StopPlayingOnExit && PlayingPL() && FPlayer) {
        const TTAVObject* playing = PlayingPL()->GetList()->PlayingObject();
        if (playing && playing->Kind == mtCDTrack && FPlayer->GetPlayState() == psPlaying) {
            FPlayer->DisableEvents();
            FPlayer->Stop();
        }
    }
    FSettings->SaveSettings();
    return true;
}

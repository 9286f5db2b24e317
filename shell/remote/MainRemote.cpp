#include "shell/remote/MainRemote.h"

#include "base/ZRTrackB.h"
#include "catalogue/views/PlayList.h"
#include "playback/Player.h"
#include "shell/mainwindow/MainVolume.h"
#include "shell/play/MainPlay.h"
#include "shell/preferences/Preferences.h"

MainRemote::MainRemote(const std::unique_ptr<TPlayer>& Player,
                       const std::unique_ptr<MainPlay>& Play, MainVolumeHost& VolumeControls,
                       TPreferences& Prefs, const CommandControl& Control,
                       std::function<void()> Quit)
    : FPlayer(Player), FPlay(Play), FVolumeControls(VolumeControls), FPrefs(Prefs),
      FQuit(std::move(Quit)), FCommands(*this, Control) {}

TPlayList* MainRemote::PlayingPL() const {
    return FPlay ? FPlay->PlayingPL() : nullptr;
}

TPlayList* MainRemote::PlayingDefaultPL() {
    // The playing list, else the default list for play-list work; raises when there is no list.
    if (!FPlay) return nullptr;
    return FPlay->PlayingDefaultPL();
}

bool MainRemote::PlayErrorPending() {
    return FPlay && FPlay->Retries().PlayErrorPending;
}

void MainRemote::SetPlayErrorPending(bool Value) {
    if (FPlay) FPlay->Retries().PlayErrorPending = Value;
}

int MainRemote::Volume() {
    TZRTrackBar* bar = FVolumeControls.VolumeTrackBar();
    return bar ? bar->value() : 0;
}

void MainRemote::SetVolume(int Value) {
    // The bar keeps the value within its range; its change handler moves the mixer.
    if (TZRTrackBar* bar = FVolumeControls.VolumeTrackBar()) bar->setValue(Value);
}

QString MainRemote::RootFolder() {
    return FPrefs.RootFolder;
}

void MainRemote::SetRootFolder(const QString& Folder) {
    FPrefs.RootFolder = Folder;
}

void MainRemote::QuitProgram() {
    // Ends the event loop after this request has been answered; the window and the server stay
    // until then, or the request would be closed unanswered.
    FQuit();
}

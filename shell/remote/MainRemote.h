#pragma once
// The program's side of the remote control: the server's requests go to the remote commands,
// which run the program's commands through the command table, and what those commands ask
// (RemoteCommandHost) is answered here from the parts that own it: the playing list and the
// pending play error from the play coordination, the volume from the volume bar, the root folder
// from the preferences.

#include "shell/remote/RemoteCommands.h"

#include <functional>
#include <memory>

class MainPlay;
class MainVolumeHost;
class TPlayer;
struct TPreferences;

class MainRemote final : public RemoteCommandHost {
public:
    // Player and Play are the window's, null before they are made and once they have gone. Quit
    // ends the event loop with no question and no saving.
    MainRemote(const std::unique_ptr<TPlayer>& Player, const std::unique_ptr<MainPlay>& Play,
               MainVolumeHost& VolumeControls, TPreferences& Prefs, const CommandControl& Control,
               std::function<void()> Quit);
    MainRemote(const MainRemote&) = delete;
    MainRemote& operator=(const MainRemote&) = delete;

    // Runs the command of one request and sets its reply.
    void Execute(HTTPAutoRequest& Request) { FCommands.Execute(Request); }

    // --- RemoteCommandHost --------------------------------------------------------------------
    TPlayList* PlayingPL() const override;
    TPlayList* PlayingDefaultPL() override;
    TPlayer* Player() override { return FPlayer.get(); }
    bool PlayErrorPending() override;
    void SetPlayErrorPending(bool Value) override;
    int Volume() override;
    void SetVolume(int Value) override;
    QString RootFolder() override;
    void SetRootFolder(const QString& Folder) override;
    void QuitProgram() override;

private:
    const std::unique_ptr<TPlayer>& FPlayer;
    const std::unique_ptr<MainPlay>& FPlay;
    MainVolumeHost& FVolumeControls;
    TPreferences& FPrefs;
    std::function<void()> FQuit;
    RemoteCommands FCommands;
};

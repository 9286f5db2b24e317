#pragma once
// The remote commands' host with no window behind it: nothing plays, there is no list and no
// player, and what a command would set goes nowhere.

#include "shell/remote/RemoteCommands.h"

namespace tavtest {

class IdleRemoteHost : public RemoteCommandHost {
public:
    TPlayList* PlayingPL() const override { return nullptr; }
    TPlayList* PlayingDefaultPL() override { return nullptr; }
    TPlayer* Player() override { return nullptr; }
    bool PlayErrorPending() override { return false; }
    void SetPlayErrorPending(bool) override {}
    int Volume() override { return 0; }
    void SetVolume(int) override {}
    QString RootFolder() override { return QString(); }
    void SetRootFolder(const QString&) override {}
    void QuitProgram() override {}
};

} // namespace tavtest

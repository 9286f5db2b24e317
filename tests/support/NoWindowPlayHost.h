#pragma once
// The play coordination's host with no main window behind it: the active list is the one the
// test records (none at first), there is no play-list pane and no default list, and there is no
// video window. The window is never being destroyed.

#include "shell/play/MainPlay.h"

namespace tavtest {

class NoWindowPlayHost : public MainPlayHost, public PlayVideoHost {
public:
    TPlayList* Active = nullptr;
    const bool Destroying = false;

    TPlayList* RecordedActivePL() override { return Active; }
    TPlayList* PlayListPanePL() override { return nullptr; }
    TPlayList* DefaultListPL() override { return nullptr; }
    void MediaControlItemStarted() override {}
    bool VideoPositionDragging() override { return false; }
    void SetVideoPosition(int) override {}
    void EnableVideoPosition(bool) override {}
};

} // namespace tavtest

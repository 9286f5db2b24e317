#pragma once
// The play coordination's host with no main window behind it: the active list is the one the
// test records (none at first), there is no play-list pane and no default list, the error window
// has the window the test gives it as its owner, and there is no video window.

#include "shell/play/MainPlay.h"

namespace tavtest {

class NoWindowPlayHost : public MainPlayHost, public PlayVideoHost {
public:
    TPlayList* Active = nullptr;
    QWidget* Window = nullptr;

    TPlayList* RecordedActivePL() override { return Active; }
    TPlayList* PlayListPanePL() override { return nullptr; }
    TPlayList* DefaultListPL() override { return nullptr; }
    bool Destroying() override { return false; }
    QWidget* MainWindow() override { return Window; }
    void MediaControlItemStarted() override {}
    bool VideoPositionDragging() override { return false; }
    void SetVideoPosition(int) override {}
    void EnableVideoPosition(bool) override {}
};

} // namespace tavtest

#pragma once
// The main menu as the settings see it (SettingsMenusHost): the shortcuts of its counted items and
// whether View Mixer has a program to run, which the action's update asks of MixerActionEnabled.
#include "shell/mainwindow/MainSettings.h"

class QMainWindow;

class MainMenus final : public SettingsMenusHost {
public:
    // Window carries the main menu in its menu bar.
    explicit MainMenus(QMainWindow& Window) : FWindow(Window) {}
    MainMenus(const MainMenus&) = delete;
    MainMenus& operator=(const MainMenus&) = delete;

    void SetMixerActionEnabled(bool Enabled) override { FMixerActionEnabled = Enabled; }
    bool MixerActionEnabled() const { return FMixerActionEnabled; }
    // An element reaches its item only under the item's name: a menu built otherwise than the
    // stored shortcuts keeps the shortcuts it has.
    void ApplyShortCuts(const std::vector<TKeyboardShortCut>& ShortCuts) override;

private:
    QMainWindow& FWindow;
    bool FMixerActionEnabled = false;
};

#pragma once
// Every part the settings ask, in one object with no main window behind it: no lists, no
// pictures, no server, no player; whatever the settings set goes nowhere. A test overrides what
// it watches, and hands Parts() to the settings.

#include "shell/mainwindow/MainSettings.h"

#include <memory>

class TPlayer;

namespace tavtest {

class NoWindowSettingsHost : public SettingsListsHost,
                             public SettingsPanesHost,
                             public SettingsBarsHost,
                             public SettingsServerHost,
                             public SettingsTrayHost,
                             public SettingsPaletteHost,
                             public SettingsTipsHost,
                             public SettingsCaptionHost,
                             public SettingsMenusHost {
public:
    // This object as every part, and Player (which may be empty) as the player.
    SettingsParts Parts(const std::unique_ptr<TPlayer>& Player) {
        return {*this, *this, *this, *this, *this, *this, *this, *this, *this, Player};
    }

    TPlayList* GetPlayListPL() const override { return nullptr; }
    TPlayList* GetBrowserPL() const override { return nullptr; }
    std::vector<TPlayList*> PaneLists() const override { return {}; }
    TTiledBitmap* MainBackground() override { return nullptr; }
    void RepaintPanes() override {}
    void SetDividerTint(int, int, int) override {}
    void UpdateLayoutButtons() override {}
    void UpdatePaneVisibility() override {}
    void ContainerResize() override {}
    void SetMainToolBarFlat(bool) override {}
    void SetPlayListWindowsFlat(bool) override {}
    void SetBarsVisible(bool, bool, bool, bool) override {}
    QPoint BarPosition(ControlBar) override { return {}; }
    void MoveBar(ControlBar, QPoint) override {}
    bool HasServer() override { return false; }
    void SetServerPort(int) override {}
    void SetServerPassword(const QString&) override {}
    void SetServerActive(bool) override {}
    bool Starting() override { return false; }
    void SetTrayIconActive(bool) override {}
    TTiledBitmap* FloatingPaletteBackground() override { return nullptr; }
    void ShowTips() override {}
    void HideTips() override {}
    void UpdateCaption() override {}
    void SetMixerActionEnabled(bool) override {}
    void ApplyShortCuts(const std::vector<TKeyboardShortCut>&) override {}

protected:
    ~NoWindowSettingsHost() = default;
};

} // namespace tavtest

#pragma once
// The places and the look of the control bar's bars as a part: which bars show, whether their
// buttons are flat, and where the stored places put them. It answers what the settings ask of the
// bars (SettingsBarsHost), the play-list windows' tool bars included.
//
// It owns no bar: the bars are the designed controls of the main window, which lays them out in
// its top tool-bar area, and the play-list windows' are theirs.
#include "shell/mainwindow/MainSettings.h"
#include "shell/playlists/PlayListWindowList.h"

class QMainWindow;
struct MainControls;

class MainBars final : public SettingsBarsHost {
public:
    // Window is the main window whose controls Controls are; Windows its play-list windows.
    MainBars(QMainWindow& Window, MainControls& Controls, TFormList& Windows);
    MainBars(const MainBars&) = delete;
    MainBars& operator=(const MainBars&) = delete;

    void SetMainToolBarFlat(bool Flat) override;
    void SetPlayListWindowsFlat(bool Flat) override;
    void SetBarsVisible(bool Standard, bool Position, bool Volume, bool Rate) override;
    QPoint BarPosition(ControlBar Bar) override;
    // The control bar holds its bars in lines: a stored place puts its bar in the line at that
    // height, ordered by the left edges, and the other bars keep the places they have.
    void MoveBar(ControlBar Bar, QPoint Position) override;

private:
    QMainWindow& FWindow;
    MainControls& FControls;
    TFormList& FWindows;
};

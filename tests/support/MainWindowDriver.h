#pragma once
// The main window as a user meets it, for tests and benchmarks: the two list panes, the menus
// and their items by the captions clicked through from the menu bar, the control bar's tool bars
// by the titles View > Toolbars shows, its buttons by tool tip or name, and the volume controls.
// It finds what is there when asked, so it stays right while the window rebuilds its menus, and
// it reaches nothing that a user could not see or press.
//
// Captions are compared as a user reads them: without their accelerator marks and outer blanks,
// so "Favorites" finds "Favo&rites". A path that leads nowhere fails the running test and gives
// null.

#include <QList>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class QWidget;
class TAction;
class TCompoundPL;
class TfrmMain;
class TGraphicChanger;
class TZRTrackBar;

namespace tavtest {

class MainWindowDriver {
public:
    explicit MainWindowDriver(TfrmMain& Window);

    // The play list on one side of the divider and the browser on the other.
    TCompoundPL* PlayList() const;
    TCompoundPL* Browser() const;
    // The client area that holds the panes, the divider between them and its add buttons.
    QWidget* ClientArea() const;
    TGraphicChanger* Divider() const;
    // An item of the menu the divider opens on a right click.
    QAction* DividerItem(const QString& Caption) const;

    // A menu of the menu bar, or a submenu, by the captions clicked through: {"View", "Toolbars"}.
    QMenu* Menu(const QStringList& Path) const;
    // An item by the same path, its last caption the item's: {"Favorites", "Add To Favorites"}.
    QAction* MenuItem(const QStringList& Path) const;
    // The items of Menu in their order, without separators and submenus: a family of choices.
    static QList<QAction*> Choices(const QMenu* Menu);
    // Triggers the item as a click on it does; false (and the test failed) when it is missing or
    // disabled.
    bool Trigger(const QStringList& Path) const;
    // The menu bar's button of a menu, on the control bar.
    QToolButton* MenuButton(const QString& Caption) const;

    // The lists' pop-up menu, as a right click on either pane opens it, and its items by path.
    QMenu* PopupMenu() const;
    QAction* PopupItem(const QStringList& Path) const;

    // A command of the window by the name its shortcut is stored under ("AudioStop"): what its
    // menu item, tool button and tray item run.
    TAction* Command(const QString& Name) const;

    // A bar of the control bar by its title ("Menu", "Standard", "Position", "Volume", "Rate").
    QToolBar* ToolBar(const QString& Title) const;
    // A button of the window by its tool tip ("Play") or its name ("btnAddToPlayList").
    QToolButton* Button(const QString& TipOrName) const;
    // Clicks it with the mouse; false (and the test failed) when it is missing.
    bool Click(const QString& TipOrName) const;
    // A panel or strip of the window by its name ("pnlTrackBar", "Buttons1"), to see its place.
    QWidget* Part(const QString& Name) const;

    // The volume bar's slider and mute button; SetVolume puts the slider at Value, as a drag to
    // that place ends.
    TZRTrackBar* VolumeSlider() const;
    QToolButton* MuteButton() const;
    void SetVolume(int Value) const;
    // Presses the slider's handle with the mouse, moves it to where Value stands and lets go;
    // the value the slider then shows (a pixel holds many values), or -1 when there is none.
    int DragVolume(int Value) const;

private:
    TfrmMain& Window;
};

// The driver of Window, for use in a line: Drive(*Main).Browser().
inline MainWindowDriver Drive(TfrmMain& Window) {
    return MainWindowDriver(Window);
}

} // namespace tavtest

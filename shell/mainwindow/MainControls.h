#pragma once
// The main window's designed parts: its menus, the pop-up menu's items, the tool bars and their
// panels, the panes and the container around them, the action lists and the transport actions.
// A plain record, as a generated form class is: the main window builds and owns what it points
// to and reads it as its own. No one else reaches it: tests find the controls as a user does,
// by their captions, titles and names. It answers the volume work's question for its volume bar
// and mute button (MainVolumeHost).

#include "shell/mainwindow/MainVolume.h"

#include <QList>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class QWidget;
class TAction;
class TCompoundPL;
class TGraphicChanger;
class TMenuBar;
class TNoWidthChangePanel;
class TTiledBitmap;
class TZRTrackBar;

struct MainControls : MainVolumeHost {
    TZRTrackBar* VolumeTrackBar() override { return tbVolume; }
    QToolButton* MuteButton() override { return sbMute; }

    // The four tool-bar actions of View > Toolbars, by tag.
    std::vector<QAction*> ViewToolBarsActions;
    // Every command of the main menu, tool bars and tray; and those of the lists' pop-up menu.
    QList<TAction*> MainActionList;
    QList<TAction*> PopupActionList;
    // The six families of like actions, each in tag order.
    struct ActionFamilies {
        QList<QAction*> Columns, Filters, Sort, ViewStyles, PlayModes, LoopModes;
    };
    ActionFamilies MainFamilies;
    ActionFamilies PopupFamilies;
    QMenu* mitFile = nullptr;
    QMenu* mitEdit = nullptr;
    QMenu* mitView = nullptr;
    QMenu* mitCDDB = nullptr;
    QMenu* mitShowFilesofType = nullptr;
    QMenu* mitColumns = nullptr;
    QMenu* mitViewStyle = nullptr;
    QMenu* mitToolbars = nullptr;
    QMenu* mitOrganize = nullptr;
    QMenu* mitAudio = nullptr;
    QMenu* mitFavorites = nullptr;
    QMenu* mitWindow = nullptr;
    QMenu* mitHelp = nullptr;
    QMenu* PopupMenu = nullptr;
    QMenu* CDDBPopupMenu = nullptr;
    // The pop-up menu's Play item, which runs AudioPlay and follows its state.
    QAction* pmitPlay = nullptr;
    QAction* pmitOpen = nullptr;
    QAction* pmitAddToFavorites = nullptr;
    QAction* pmitSep1 = nullptr;
    QAction* pmitRemove = nullptr;
    QAction* pmitRemoveAll = nullptr;
    QAction* pmitDelete = nullptr;
    QAction* pmitRename = nullptr;
    QMenu* pmitShow = nullptr;
    QMenu* pmitColumns = nullptr;
    QAction* pmitSelectAll = nullptr;
    QAction* pmitInvertSelection = nullptr;
    QAction* pmitHideWindow = nullptr;
    QAction* pmitProperties = nullptr;
    TCompoundPL* CompoundPlayList = nullptr;
    TCompoundPL* CompoundBrowser = nullptr;
    // The client area: the background, the panes, the divider and the add buttons' strips,
    // placed by ContainerResize.
    QWidget* Container = nullptr;
    TTiledBitmap* Background = nullptr;
    TGraphicChanger* Divider = nullptr;
    QMenu* DividerPopupMenu = nullptr;
    QAction* mitVert = nullptr;
    QAction* mitHor = nullptr;
    QWidget* Buttons1 = nullptr;
    QWidget* Buttons2 = nullptr;
    QToolButton* btnAddToPlayList = nullptr;
    QToolButton* btnAddAllToPlayList = nullptr;
    QToolButton* btnAddToBrowser = nullptr;
    QToolButton* btnAddAllToBrowser = nullptr;

    // The control bar: the window's top tool-bar area.
    TMenuBar* MenuBar = nullptr;
    QToolBar* StandardBar = nullptr;
    QToolBar* PositionBar = nullptr;
    QToolBar* VolumeBar = nullptr;
    QToolBar* RateBar = nullptr;
    // The panels of the control bar; the position and rate controls in them belong to the play
    // coordination (Play).
    TNoWidthChangePanel* pnlTrackBar = nullptr;
    TNoWidthChangePanel* pnlVolume = nullptr;
    TNoWidthChangePanel* pnlRate = nullptr;
    TZRTrackBar* tbVolume = nullptr;
    QToolButton* sbMute = nullptr;
    // The transport actions and Exit, which the tray and the palette share.
    TAction* FileExit = nullptr;
    TAction* AudioPlay = nullptr;
    TAction* AudioPause = nullptr;
    TAction* AudioStop = nullptr;
    TAction* AudioRewind = nullptr;
    TAction* AudioEject = nullptr;
    TAction* AudioPrevious = nullptr;
    TAction* AudioNext = nullptr;
};

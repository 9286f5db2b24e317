#pragma once
// The main window's client area as a part: the picture behind the panes, the divider between the
// two panes (its drag, double click and pop-up menu), the strips of add buttons inside it, which
// panes show, and ContainerResize, which applies the rectangles LayOutPanes works out. It answers
// what the settings ask of the panes (SettingsPanesHost).
//
// It owns no window: the container, the panes and the divider are the designed controls the
// window makes and hands it; the divider and its strips it makes itself, as children of the
// container. The divider's "Divider Properties" item is the window's business: it goes out as
// DividerPropertiesAsked.
#include "shell/mainwindow/MainSettings.h"
#include "shell/mainwindow/PaneLayout.h"

#include <QObject>

class CommandControl;
class QEvent;
class TPlayList;
struct MainControls;
struct TPreferences;

class MainPanes : public QObject, public SettingsPanesHost {
    Q_OBJECT
public:
    // Window is the main window, whose controls Controls are; everything outlives this object.
    MainPanes(QWidget& Window, MainControls& Controls, TPreferences& Prefs,
              CommandControl& Commands);
    MainPanes(const MainPanes&) = delete;
    MainPanes& operator=(const MainPanes&) = delete;

    // Makes the divider, its pop-up menu and the strips of add buttons in the container.
    void CreateDivider();

    // What LayOutPanes is given for the container as it is now.
    PaneLayoutInput PaneLayout() const;
    void DividerMouseDown();
    // Position along the layout axis in container coordinates.
    void DividerMouseMove(int Position);
    void DividerMouseUp();
    void DividerDblClick();
    void DividerPopupMenuPopup();
    void LayoutChange(bool Stacked);
    // View > Left/Right (Top/Bottom) Window: toggles one pane, never both off.
    void ViewWindowExecute(bool PlayListPane);
    // "Hide Window" of a list's pop-up menu: hides the pane of List; a list of a play-list
    // window hides nothing.
    void pmitHideWindowClick(TPlayList* List);
    // The container's resizes and the divider's mouse, from the window's application-wide event
    // filter.
    void LayoutEventFilter(QObject* Watched, QEvent* Event);

    // Place of the divider between the panes, 0..33554431.
    int DividerPosition() const { return FRatio; }
    void SetDividerPosition(int Ratio) { FRatio = Ratio; }

    // --- SettingsPanesHost --------------------------------------------------------------------
    TTiledBitmap* MainBackground() override;
    void RepaintPanes() override;
    void SetDividerTint(int Red, int Green, int Blue) override;
    void UpdateLayoutButtons() override;
    void UpdatePaneVisibility() override;
    void ContainerResize() override;

signals:
    // The divider's pop-up item "Divider Properties" was chosen.
    void DividerPropertiesAsked();

private:
    QWidget& FWindow;
    MainControls& FControls;
    TPreferences& FPrefs;
    CommandControl& FCommands;
    int FRatio = kDividerMiddle;
    DividerDrag FDrag;
    // The panes' visibility at the last layout, so that the focus moves only when it changed.
    int FLaidOutVisibility = -1;
};

#pragma once
// The main window's four dock areas, which take the play-list windows and the tips window. The
// first window docked into an empty area gets half the container; later ones leave the area's
// size alone, and an area with nothing left in it goes away with its separator.
//
// The arithmetic needs the window (its dock layout) and the container beside the areas, which the
// window makes after this object: it is asked for each time. It answers where the play-list
// windows' frames dock (PlayListDockHost).

#include "shell/playlists/PlayListWindow.h"

#include <QObject>
#include <functional>

class QDockWidget;
class QMainWindow;
class QWidget;

class MainDocking : public QObject, public PlayListDockHost {
public:
    MainDocking(QMainWindow& Window, std::function<QWidget*()> Container);

    // The orientation of a dock area's separator; raises for anything but the four areas.
    static Qt::Orientation GetSplitter(Qt::DockWidgetArea Panel);
    // The area beside a separator of that orientation, at the window's leading (left or top)
    // edge or its trailing one; raises for an orientation that is neither.
    static Qt::DockWidgetArea GetDockPanel(Qt::Orientation Splitter, bool LeadingEdge);
    // Windows docked and shown in the area, Except aside.
    int DockedCount(Qt::DockWidgetArea Panel, const QDockWidget* Except = nullptr) const;
    // Docks Window into the area; the first one there gets half the container.
    void PanelDockDrop(QDockWidget* Window, Qt::DockWidgetArea Panel);
    // From then on, the user's dragging Window into an empty area by its title bar gives it half
    // the container there too.
    void WatchDockMoves(QDockWidget* Window) override;
    // A play-list window's frame joins the dock layout in the right area; one that leaves its
    // area leaves the layout, and an emptied area closes.
    void AddDockFrame(QDockWidget* Frame) override;
    void PanelUnDock(QDockWidget* Window) override;
    // The container's width (left, right) or height (top, bottom) as it was before Window's area
    // opened: with Window docked there alone, the container, the window and the separator.
    int ContainerBeforeArea(QDockWidget* Window, Qt::DockWidgetArea Panel);
    // Window, alone in its area, takes half of Before.
    void GiveHalfTheContainer(QDockWidget* Window, Qt::DockWidgetArea Panel, int Before);

private:
    QMainWindow& FWindow;
    std::function<QWidget*()> FContainer;
    // PanelDockDrop is placing a window: its own moves are not the user's.
    bool FDockDropping = false;
};

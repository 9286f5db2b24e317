// The dock panels: the window's four dock areas take the play-list windows and the tips window.
#include "shell/mainwindow/MainDocking.h"

#include "base/TAVError.h"
#include "shell/mainwindow/MainWindow.h"

#include <QDockWidget>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QScopedValueRollback>
#include <QStyle>

MainDocking::MainDocking(QMainWindow& Window, std::function<QWidget*()> Container)
    : FWindow(Window), FContainer(std::move(Container)) {}

Qt::Orientation MainDocking::GetSplitter(Qt::DockWidgetArea Panel) {
    switch (Panel) {
    case Qt::LeftDockWidgetArea:
    case Qt::RightDockWidgetArea:
        return Qt::Horizontal;
    case Qt::TopDockWidgetArea:
    case Qt::BottomDockWidgetArea:
        return Qt::Vertical;
    default:
        throw ETAVError(QStringLiteral(
            "TfrmMain.PanelDockDrop -> GetSplitter: No suitable TSplitter was found"));
    }
}

Qt::DockWidgetArea MainDocking::GetDockPanel(Qt::Orientation Splitter, bool LeadingEdge) {
    if (Splitter == Qt::Horizontal)
        return LeadingEdge ? Qt::LeftDockWidgetArea : Qt::RightDockWidgetArea;
    if (Splitter == Qt::Vertical)
        return LeadingEdge ? Qt::TopDockWidgetArea : Qt::BottomDockWidgetArea;
    throw ETAVError(
        QStringLiteral("TfrmMain.SplitterCanResize -> GetDockPanel: No suitable TPanel was found"));
}

int MainDocking::DockedCount(Qt::DockWidgetArea Panel, const QDockWidget* Except) const {
    int count = 0;
    for (QDockWidget* docked : FWindow.findChildren<QDockWidget*>())
        if (docked != Except && !docked->isFloating() && !docked->isHidden() &&
            FWindow.dockWidgetArea(docked) == Panel)
            ++count;
    return count;
}

namespace {

int Extent(const QWidget* Widget, Qt::Orientation Along) {
    return Along == Qt::Horizontal ? Widget->width() : Widget->height();
}

} // namespace

int MainDocking::ContainerBeforeArea(QDockWidget* Window, Qt::DockWidgetArea Panel) {
    const Qt::Orientation along = GetSplitter(Panel);
    const QWidget* container = FContainer();
    // The window's layout places an area only when it next runs: until then the container
    // still has the area's room.
    FWindow.layout()->activate();
    if (Window->isFloating() || Window->isHidden() || FWindow.dockWidgetArea(Window) != Panel ||
        DockedCount(Panel, Window) != 0)
        return Extent(container, along);
    return Extent(container, along) + Extent(Window, along) +
           FWindow.style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, &FWindow);
}

void MainDocking::GiveHalfTheContainer(QDockWidget* Window, Qt::DockWidgetArea Panel, int Before) {
    // The layout shares the room out from the rectangles it last applied, the container's
    // whole width or height among them, so a size asked for before it has placed the new area
    // comes out short: the layout places the area first, then takes the size.
    FWindow.layout()->activate();
    FWindow.resizeDocks({Window}, {Before / 2}, GetSplitter(Panel));
    FWindow.layout()->activate();
}

void MainDocking::PanelDockDrop(QDockWidget* Window, Qt::DockWidgetArea Panel) {
    const bool first = DockedCount(Panel, Window) == 0;
    // The container as it is before the area opens; a window that Qt has docked there already
    // gives the area's room back to it. Raises for anything but the four areas.
    const int before = ContainerBeforeArea(Window, Panel);
    WatchDockMoves(Window);
    const QScopedValueRollback<bool> dropping(FDockDropping, true);
    if (Window->isFloating() || FWindow.dockWidgetArea(Window) != Panel) {
        Window->setFloating(false);
        FWindow.addDockWidget(Panel, Window);
    }
    Window->show();
    if (first) GiveHalfTheContainer(Window, Panel, before);
}

void MainDocking::AddDockFrame(QDockWidget* Frame) {
    FWindow.addDockWidget(Qt::RightDockWidgetArea, Frame);
}

void MainDocking::PanelUnDock(QDockWidget* Window) {
    if (Window) FWindow.removeDockWidget(Window);
}

void MainDocking::WatchDockMoves(QDockWidget* Window) {
    static const char* const kWatched = "TavelinDockMovesWatched";
    if (Window->property(kWatched).toBool()) return;
    Window->setProperty(kWatched, true);
    const QPointer<QDockWidget> watched(Window);
    // Dragged by its title bar into an empty area: Qt has placed it there by now.
    connect(Window, &QDockWidget::dockLocationChanged, this,
            [this, watched](Qt::DockWidgetArea Area) {
                if (!watched || FDockDropping || watched->isFloating() ||
                    Area == Qt::NoDockWidgetArea || DockedCount(Area, watched) != 0)
                    return;
                GiveHalfTheContainer(watched, Area, ContainerBeforeArea(watched, Area));
            });
}

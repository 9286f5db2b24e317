// The dock panels: the window's four dock areas take the play-list windows and the tips window.
// The first window docked into an empty area gets half the container; later ones leave the
// area's size alone, and an area with nothing left in it goes away with its separator.
#include "shell/Main.h"

#include "base/TAVError.h"

#include <QDockWidget>
#include <QLayout>
#include <QPointer>
#include <QScopedValueRollback>
#include <QStyle>

Qt::Orientation TfrmMain::GetSplitter(Qt::DockWidgetArea Panel) {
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

Qt::DockWidgetArea TfrmMain::GetDockPanel(Qt::Orientation Splitter, bool LeadingEdge) {
    if (Splitter == Qt::Horizontal)
        return LeadingEdge ? Qt::LeftDockWidgetArea : Qt::RightDockWidgetArea;
    if (Splitter == Qt::Vertical)
        return LeadingEdge ? Qt::TopDockWidgetArea : Qt::BottomDockWidgetArea;
    throw ETAVError(
        QStringLiteral("TfrmMain.SplitterCanResize -> GetDockPanel: No suitable TPanel was found"));
}

int TfrmMain::DockedCount(Qt::DockWidgetArea Panel, const QDockWidget* Except) const {
    int count = 0;
    for (QDockWidget* docked : findChildren<QDockWidget*>())
        if (docked != Except && !docked->isFloating() && !docked->isHidden() &&
            dockWidgetArea(docked) == Panel)
            ++count;
    return count;
}

namespace {

int Extent(const QWidget* Widget, Qt::Orientation Along) {
    return Along == Qt::Horizontal ? Widget->width() : Widget->height();
}

} // namespace

int TfrmMain::ContainerBeforeArea(QDockWidget* Window, Qt::DockWidgetArea Panel) {
    const Qt::Orientation along = GetSplitter(Panel);
    // The window's layout places an area only when it next runs: until then the container
    // still has the area's room.
    layout()->activate();
    if (Window->isFloating() || Window->isHidden() || dockWidgetArea(Window) != Panel ||
        DockedCount(Panel, Window) != 0)
        return Extent(Container, along);
    return Extent(Container, along) + Extent(Window, along) +
           style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
}

void TfrmMain::GiveHalfTheContainer(QDockWidget* Window, Qt::DockWidgetArea Panel, int Before) {
    // The layout shares the room out from the rectangles it last applied, the container's
    // whole width or height among them, so a size asked for before it has placed the new area
    // comes out short: the layout places the area first, then takes the size.
    layout()->activate();
    resizeDocks({Window}, {Before / 2}, GetSplitter(Panel));
    layout()->activate();
}

void TfrmMain::PanelDockDrop(QDockWidget* Window, Qt::DockWidgetArea Panel) {
    const bool first = DockedCount(Panel, Window) == 0;
    // The container as it is before the area opens; a window that Qt has docked there already
    // gives the area's room back to it. Raises for anything but the four areas.
    const int before = ContainerBeforeArea(Window, Panel);
    WatchDockMoves(Window);
    const QScopedValueRollback<bool> dropping(FDockDropping, true);
    if (Window->isFloating() || dockWidgetArea(Window) != Panel) {
        Window->setFloating(false);
        addDockWidget(Panel, Window);
    }
    Window->show();
    if (first) GiveHalfTheContainer(Window, Panel, before);
}

void TfrmMain::WatchDockMoves(QDockWidget* Window) {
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

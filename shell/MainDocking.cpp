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

void TfrmMain::PanelDockDrop(QDockWidget* Window, Qt::DockWidgetArea Panel) {
    const Qt::Orientation along = GetSplitter(Panel);
    WatchDockMoves(Window);
    const QScopedValueRollback<bool> dropping(FDockDropping, true);
    const bool first = DockedCount(Panel, Window) == 0;
    // Half the container as it is before the area opens.
    const int half = along == Qt::Horizontal ? Container->width() / 2 : Container->height() / 2;
    if (Window->isFloating() || dockWidgetArea(Window) != Panel) {
        Window->setFloating(false);
        addDockWidget(Panel, Window);
    }
    Window->show();
    if (!first) return;
    // The window's layout shares the room out from the rectangles it last applied, the
    // container's whole width or height among them, so a size asked for before it has placed
    // the new area comes out short: the layout places the area first, then takes the size.
    layout()->activate();
    resizeDocks({Window}, {half}, along);
    layout()->activate();
}

void TfrmMain::WatchDockMoves(QDockWidget* Window) {
    static const char* const kWatched = "TavelinDockMovesWatched";
    if (Window->property(kWatched).toBool()) return;
    Window->setProperty(kWatched, true);
    const QPointer<QDockWidget> watched(Window);
    connect(Window, &QDockWidget::dockLocationChanged, this,
            [this, watched](Qt::DockWidgetArea Area) {
                if (!watched || FDockDropping || watched->isFloating() ||
                    Area == Qt::NoDockWidgetArea || DockedCount(Area, watched) != 0)
                    return;
                // Dragged there by its title bar: the area has its place by now, so the container
                // as it was is the container, the window and the separator together.
                const Qt::Orientation along = GetSplitter(Area);
                const auto extent = [along](const QWidget* W) {
                    return along == Qt::Horizontal ? W->width() : W->height();
                };
                layout()->activate();
                const int before =
                    extent(Container) + extent(watched) +
                    style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
                resizeDocks({watched.data()}, {before / 2}, along);
                layout()->activate();
            });
}

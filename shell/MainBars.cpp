// The control bar: the bars' visibility, their stored places and the tool-bar menu's actions.
#include "shell/Main.h"

#include "base/MenuBar.h"

#include <QApplication>
#include <QLayout>
#include <QToolBar>
#include <algorithm>

QToolBar* TfrmMain::ToolBarOfTag(int Tag) const {
    switch (Tag) {
    case 0:
        return StandardBar;
    case 1:
        return PositionBar;
    case 2:
        return VolumeBar;
    case 3:
        return RateBar;
    default:
        return nullptr;
    }
}

QWidget* TfrmMain::ActiveForm() const {
    return QApplication::activeWindow();
}

void TfrmMain::SetBarsVisible(bool Standard, bool Position, bool Volume, bool Rate) {
    StandardBar->setVisible(Standard);
    PositionBar->setVisible(Position);
    VolumeBar->setVisible(Volume);
    RateBar->setVisible(Rate);
}

void TfrmMain::mitToolbarsClick(const std::vector<QAction*>& Actions) {
    const bool main = ActiveForm() == this;
    for (std::size_t tag = 0; tag < Actions.size(); ++tag) {
        QAction* action = Actions[tag];
        if (!action) continue;
        if (tag > 0) action->setEnabled(main);
        // A bar hidden with the window in the tray is still on: its own state counts.
        if (main)
            if (QToolBar* bar = ToolBarOfTag(static_cast<int>(tag)))
                action->setChecked(!bar->isHidden());
    }
}

void TfrmMain::ViewToolBarsItemExecute(int Tag) {
    if (ActiveForm() != this) return;
    QToolBar* bar = ToolBarOfTag(Tag);
    if (!bar) return;
    bar->setVisible(bar->isHidden());
    Prefs.StandardVisible = !StandardBar->isHidden();
    Prefs.PositionVisible = !PositionBar->isHidden();
    Prefs.VolumeVisible = !VolumeBar->isHidden();
    Prefs.RateVisible = !RateBar->isHidden();
}

namespace {

QToolBar* StoredBar(const TfrmMain& Window, ControlBar Bar) {
    switch (Bar) {
    case ControlBar::Standard:
        return Window.StandardBar;
    case ControlBar::Position:
        return Window.PositionBar;
    case ControlBar::Volume:
        return Window.VolumeBar;
    }
    return nullptr;
}

} // namespace

QPoint TfrmMain::BarPosition(ControlBar Bar) {
    QToolBar* bar = StoredBar(*this, Bar);
    return bar ? bar->pos() : QPoint(-1, -1);
}

// The control bar holds its bars in lines: a stored place puts its bar in the line at that
// height, ordered by the left edges, and the other bars keep the places they have.
void TfrmMain::MoveBar(ControlBar Bar, QPoint Position) {
    QToolBar* moved = StoredBar(*this, Bar);
    if (!moved) return;
    // The bars' places are those of a laid-out window, even before it first shows.
    layout()->setGeometry(rect());
    struct Placed {
        QToolBar* Bar;
        QPoint Place;
        bool Shown;
    };
    std::vector<Placed> bars;
    for (QToolBar* bar :
         {static_cast<QToolBar*>(MenuBar), StandardBar, PositionBar, VolumeBar, RateBar})
        if (bar) bars.push_back({bar, bar == moved ? Position : bar->pos(), !bar->isHidden()});
    std::stable_sort(bars.begin(), bars.end(), [](const Placed& A, const Placed& B) {
        return A.Place.y() != B.Place.y() ? A.Place.y() < B.Place.y() : A.Place.x() < B.Place.x();
    });
    for (const Placed& placed : bars)
        removeToolBar(placed.Bar);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        // A bar lower than its predecessor by half its height starts a new line.
        if (i > 0 && bars[i].Place.y() - bars[i - 1].Place.y() > bars[i - 1].Bar->height() / 2)
            addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, bars[i].Bar);
        bars[i].Bar->setVisible(bars[i].Shown);
    }
    layout()->setGeometry(rect());
}

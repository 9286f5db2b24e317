/*
 * Mirrors a QMenuBar's top-level actions as tool buttons on a toolbar and runs their drop-down
 * menus as one chain, in the way a menu bar does. SetMenu makes one MenuBarButton per action, and
 * LinkButton keeps each button's text, icon, tip, enabled state, visibility and menu in step with
 * its action, triggering menu-less actions on click. TrackMenu opens a button's menu and loops:
 * meanwhile an application-wide event filter watches the open menus, and Left or Right or hovering
 * another button sets FNextIndex and closes the present menu, so the loop opens the next. Tracking
 * ends when a menu closes with no successor chosen.
 */
#include "base/MenuBar.h"

#include "base/SpeedButton.h"
#include "platform/app/Application.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace {

// The button of one top-level item. Its caption keeps the item's "&", so that Alt and the
// underlined letter reach it as a shortcut.
class MenuBarButton : public SpeedButton {
public:
    MenuBarButton(TMenuBar* Bar, int Index) : SpeedButton(Bar), FBar(Bar), FIndex(Index) {
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }

protected:
    // A left press on a button with a menu starts tracking instead of the default press, and is
    // accepted so it goes no further.
    void mousePressEvent(QMouseEvent* Event) override {
        if (Event->button() == Qt::LeftButton && menu()) {
            Event->accept();
            FBar->TrackMenu(FIndex);
            return;
        }
        SpeedButton::mousePressEvent(Event);
    }

    // A shortcut (Alt with the caption's underlined letter) opens the menu or clicks a menu-less
    // button; returning true consumes it. A disabled button leaves it to the base class.
    bool event(QEvent* Event) override {
        if (Event->type() == QEvent::Shortcut && isEnabled()) {
            if (menu())
                FBar->TrackMenu(FIndex);
            else
                animateClick();
            return true;
        }
        return SpeedButton::event(Event);
    }

    void paintEvent(QPaintEvent*) override {
        // The menu is the button's whole purpose: no drop-down arrow beside the caption.
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.features &= ~QStyleOptionToolButton::HasMenu;
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }

private:
    TMenuBar* FBar;
    int FIndex;
};

} // namespace

TMenuBar::TMenuBar(QWidget* Parent) : TNoWidthChangeToolBar(Parent) {
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

TMenuBar::~TMenuBar() {
    // A bar destroyed while a menu is tracked must not leave its filter on the application.
    if (FTracking) qApp->removeEventFilter(this);
}

QToolButton* TMenuBar::Button(int Index) const {
    // An index out of range gives nullptr, which ItemMenu and TrackMenu use to stop.
    return Index >= 0 && Index < ButtonCount() ? FButtons[static_cast<std::size_t>(Index)].Button
                                               : nullptr;
}

void TMenuBar::SetMenu(QMenuBar* Value) {
    // The same non-null menu returns at once; null with buttons still present falls through so
    // they are freed.
    if (Value == FMenu && (Value || FButtons.empty())) return;
    if (FMenu || !FButtons.empty()) FreeButtons();
    FMenu = Value;
    if (!Value) return;
    const int count = static_cast<int>(Value->actions().size());
    // After FreeButtons ButtonCount() is 0, so this makes one button for every action.
    for (int i = ButtonCount(); i < count; ++i) {
        auto* button = new MenuBarButton(this, i);
        MenuButton entry;
        entry.Button = button;
        entry.WidgetAction = addWidget(button);
        FButtons.push_back(entry);
    }
    for (int i = 0; i < count; ++i)
        LinkButton(i);
}

void TMenuBar::FreeButtons() {
    while (!FButtons.empty()) {
        MenuButton entry = FButtons.back();
        FButtons.pop_back();
        // The connections are cut first, so no update or click handler reaches an entry being
        // removed.
        disconnect(entry.ItemChanged);
        disconnect(entry.Clicked);
        removeAction(entry.WidgetAction);
        // While a menu is open its button may be the one handling the press that opened it.
        if (FTracking)
            entry.WidgetAction->deleteLater();
        else
            delete entry.WidgetAction;
    }
}

void TMenuBar::LinkButton(int Index) {
    MenuButton& entry = FButtons[static_cast<std::size_t>(Index)];
    QAction* item = FMenu->actions().at(Index);
    // The handler looks up the entry and the action by Index on each call and does nothing once
    // the bar has no menu or the action is gone. Hidden actions and separators hide the button.
    const auto update = [this, Index] {
        const MenuButton& linked = FButtons[static_cast<std::size_t>(Index)];
        QAction* source = FMenu ? FMenu->actions().value(Index) : nullptr;
        if (!source) return;
        linked.Button->setText(source->text());
        linked.Button->setIcon(source->icon());
        linked.Button->setStatusTip(source->statusTip());
        linked.Button->setEnabled(source->isEnabled());
        linked.Button->setMenu(source->menu());
        linked.WidgetAction->setVisible(source->isVisible() && !source->isSeparator());
    };
    disconnect(entry.ItemChanged);
    disconnect(entry.Clicked);
    entry.ItemChanged = connect(item, &QAction::changed, entry.Button, update);
    // Only actions without a menu are triggered on a click; the others open through TrackMenu.
    entry.Clicked = connect(entry.Button, &QToolButton::clicked, item, [item] {
        if (!item->menu()) GuardHandler([item] { item->trigger(); });
    });
    // The first call brings the button in step now rather than at the action's next change.
    update();
}

QMenu* TMenuBar::ItemMenu(int Index) const {
    QToolButton* button = Button(Index);
    return button ? button->menu() : nullptr;
}

void TMenuBar::TrackMenu(int Index) {
    if (FTracking) {
        // A request while a chain runs switches menus instead of starting a second loop.
        SwitchTo(Index);
        return;
    }
    // If the bar is deleted while a menu is up, the loop returns without touching any member.
    QPointer<TMenuBar> self(this);
    FTracking = true;
    // Keys and moves go to whichever menu of the chain is open.
    qApp->installEventFilter(this);
    // FNextIndex stays -1 unless SwitchTo chose a successor, and ItemMenu(-1) is nullptr, so a
    // menu closed any other way ends the loop.
    while (QMenu* menu = ItemMenu(Index)) {
        auto* button = static_cast<SpeedButton*>(Button(Index));
        FTrackIndex = Index;
        FNextIndex = -1;
        FOpenMenu = menu;
        button->DropDownMenu(menu);
        if (!self) return;
        Index = FNextIndex;
    }
    qApp->removeEventFilter(this);
    FTracking = false;
    FTrackIndex = -1;
    FOpenMenu = nullptr;
}

int TMenuBar::Neighbour(int Index, int Step) const {
    const int count = ButtonCount();
    for (int n = 1; n < count; ++n) {
        // The double modulo wraps both ways: with 5 buttons, Index 0 and Step -1, n = 1 gives ((-1
        // % 5) + 5) % 5 = 4. Hidden, disabled and menu-less buttons are skipped; -1 when none
        // qualifies.
        const int candidate = ((Index + n * Step) % count + count) % count;
        const MenuButton& entry = FButtons[static_cast<std::size_t>(candidate)];
        if (entry.WidgetAction->isVisible() && entry.Button->isEnabled() && entry.Button->menu())
            return candidate;
    }
    return -1;
}

void TMenuBar::SwitchTo(int Index) {
    // Closing the open menu makes DropDownMenu return in TrackMenu, whose loop then opens Index;
    // -1, the current index and menu-less items are ignored.
    if (Index < 0 || Index == FTrackIndex || !ItemMenu(Index)) return;
    FNextIndex = Index;
    if (FOpenMenu) FOpenMenu->close();
}

bool TMenuBar::eventFilter(QObject* Watched, QEvent* Event) {
    auto* menu = qobject_cast<QMenu*>(Watched);
    // Only events for a visible menu during tracking are handled here.
    if (!FTracking || !menu || !menu->isVisible())
        return TNoWidthChangeToolBar::eventFilter(Watched, Event);
    if (Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            // Forward is the reading direction, in which sub-menus open too: forward on an item
            // with a sub-menu opens it, backward in a sub-menu closes it.
            const bool forward = (key == Qt::Key_Right) != isRightToLeft();
            QAction* active = menu->activeAction();
            const bool opensSubMenu = forward && active && active->menu() && active->isEnabled();
            const bool closesSubMenu = !forward && menu != FOpenMenu;
            // Otherwise the key reaches the menu, which opens or closes its own sub-menu;
            // switching consumes it.
            if (!opensSubMenu && !closesSubMenu) {
                SwitchTo(Neighbour(FTrackIndex, forward ? 1 : -1));
                return true;
            }
        }
    } else if (Event->type() == QEvent::MouseMove) {
        const QPoint global = static_cast<QMouseEvent*>(Event)->globalPosition().toPoint();
        // Hovering an enabled, visible button switches to it; the current button is ignored by
        // SwitchTo.
        for (int i = 0; i < ButtonCount(); ++i) {
            QToolButton* button = Button(i);
            if (button->isVisible() && button->isEnabled() &&
                button->rect().contains(button->mapFromGlobal(global))) {
                SwitchTo(i);
                break;
            }
        }
    }
    return TNoWidthChangeToolBar::eventFilter(Watched, Event);
}

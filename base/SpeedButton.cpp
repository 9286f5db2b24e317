#include "base/SpeedButton.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>

SpeedButton::SpeedButton(QWidget* Parent) : QToolButton(Parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
}

bool SpeedButton::DropDownMenu(QMenu* Menu) {
    if (!Menu) return true;
    QPointer<SpeedButton> self(this);
    FMenuOpen = true;
    setDown(true);
    // Presses go to whichever menu of the chain is open; each of them must know not to hand on
    // a press that lands on this button.
    qApp->installEventFilter(this);
    Menu->exec(mapToGlobal(QPoint(0, height())));
    if (!self) return false;
    qApp->removeEventFilter(this);
    setDown(false);
    FMenuOpen = false;
    return true;
}

bool SpeedButton::PressWithMenu(QMouseEvent* Event, QMenu* Menu) {
    QToolButton::mousePressEvent(Event);
    if (!Menu) return true;
    if (!DropDownMenu(Menu)) return false;
    QToolButton::mouseReleaseEvent(Event);
    Event->accept();
    return true;
}

bool SpeedButton::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonPress && FMenuOpen) {
        auto* menu = qobject_cast<QMenu*>(Watched);
        const QPoint global = static_cast<QMouseEvent*>(Event)->globalPosition().toPoint();
        if (menu && rect().contains(mapFromGlobal(global)))
            menu->setAttribute(Qt::WA_NoMouseReplay);
    }
    return QToolButton::eventFilter(Watched, Event);
}

// The resources live in the base library; a static build would drop them without this.
static void InitGlyphResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(glyphs);
        return true;
    }();
    (void)done;
}

QPixmap LoadGlyph(const QString& Name) {
    InitGlyphResources();
    return QPixmap(QStringLiteral(":/glyphs/") + Name);
}

TTimerSpeedButton::TTimerSpeedButton(QWidget* Parent) : SpeedButton(Parent) {
    setAutoRepeatDelay(400);
    setAutoRepeatInterval(100);
}

void TTimerSpeedButton::SetAllowTimer(bool Value) {
    setAutoRepeat(Value);
}

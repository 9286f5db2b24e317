#pragma once
// A flat button that takes no keyboard focus, like the small buttons of tool bars and status
// bars, and that can drop a menu down under itself.

#include <QPixmap>
#include <QToolButton>

class QMenu;

class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit SpeedButton(QWidget* Parent = nullptr);

    // Shows Menu with its top-left corner at the button's bottom-left corner on screen and returns
    // when the menu has closed; the button shows pressed meanwhile. A click on the button that
    // closes the menu does not reach the button, so it does not open the menu again at once.
    // False when the button was destroyed while the menu was open: the caller must not touch it.
    bool DropDownMenu(QMenu* Menu);
    bool MenuOpen() const { return FMenuOpen; }

protected:
    // A press of any mouse button with a menu to show: the press handling, the menu, then the
    // release handling with the same event, so that the button does not stay pressed. Without
    // a menu, the plain press handling. False when the button was destroyed meanwhile.
    bool PressWithMenu(QMouseEvent* Event, QMenu* Menu);

    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool FMenuOpen = false;
};

// A speed button that, while AllowTimer is set, repeats its click for as long as it is held
// down: the first repeat after a pause, then one every tenth of a second.
class TTimerSpeedButton : public SpeedButton {
    Q_OBJECT
public:
    explicit TTimerSpeedButton(QWidget* Parent = nullptr);

    bool AllowTimer() const { return autoRepeat(); }
    void SetAllowTimer(bool Value);
};

// A glyph of the shared controls by its resource name ("UP", "MOVEUP", ...); an empty picture
// for a name that has none.
QPixmap LoadGlyph(const QString& Name);

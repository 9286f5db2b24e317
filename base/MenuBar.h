#pragma once
// A width-keeping tool bar that carries a window's main menu: one flat button with the caption
// of each top-level item of a menu bar, which drops that item's menu down. The menu bar itself
// stays out of sight and serves as the model.
//
// It behaves as a menu bar does: Alt and an item's underlined letter drop its menu down; while
// a menu is open, Left and Right move to the neighbouring menus and pointing at another button
// opens that one's menu instead. An item without a menu is run by a click on its button.

#include "base/NWCTBar.h"

#include <QMenuBar>
#include <QPointer>
#include <vector>

class QMenu;
class QToolButton;

class TMenuBar : public TNoWidthChangeToolBar {
    Q_OBJECT
public:
    explicit TMenuBar(QWidget* Parent = nullptr);
    ~TMenuBar() override;

    // Not owned; the bar forgets a menu bar that is destroyed.
    QMenuBar* Menu() const { return FMenu; }
    // Makes one button for each top-level item of Value, in item order; no menu, no buttons.
    // Setting the same menu again changes nothing.
    void SetMenu(QMenuBar* Value);

    int ButtonCount() const { return static_cast<int>(FButtons.size()); }
    QToolButton* Button(int Index) const;

    // Drops down the menu of the item at Index and follows the user to the neighbouring menus
    // until none is open any more.
    void TrackMenu(int Index);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct MenuButton {
        QAction* WidgetAction = nullptr;
        QToolButton* Button = nullptr;
        QMetaObject::Connection ItemChanged;
        QMetaObject::Connection Clicked;
    };

    void FreeButtons();
    void LinkButton(int Index);
    QMenu* ItemMenu(int Index) const;
    // The next button from Index in direction Step (1 or -1), round the end, whose item drops
    // a menu down; -1 when there is none.
    int Neighbour(int Index, int Step) const;
    void SwitchTo(int Index);

    QPointer<QMenuBar> FMenu;
    std::vector<MenuButton> FButtons;
    bool FTracking = false;
    int FTrackIndex = -1;
    int FNextIndex = -1;
    QPointer<QMenu> FOpenMenu;
};

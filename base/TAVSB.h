#pragma once
// The time scope button: a tiny flat button beside a time display (a length, a position or a
// remaining time) that lets the user choose whether the display refers to the playing item or
// to the whole play list. Pressing it drops down a menu of the two choices, worded after State,
// with the current one checked; its glyph points down while the item is meant and to the right
// while the play list is meant.
//
// The button holds no scope of its own: it asks its owner through OnGetPLChecked and tells it
// through OnSetPLChecked (Checked true means the whole play list). OnSenderEvent may put another
// object in place of the button as the Sender of those two events, so that one button can stand
// in for several displays.

#include "base/SpeedButton.h"
#include "platform/app/Classes.h"

#include <QPointer>
#include <exception>

class QAction;
class QMenu;

enum TItemState { ssLength, ssPosition, ssRemaining };

using TGetPLCheckedEvent = std::function<void(QObject* Sender, bool& Checked)>;
using TSetPLCheckedEvent = std::function<void(QObject* Sender, bool Checked)>;
using TSenderEvent = std::function<void(QObject*& Sender)>;

class TTAVSpeedButton : public SpeedButton {
    Q_OBJECT
public:
    explicit TTAVSpeedButton(QWidget* Parent = nullptr);
    ~TTAVSpeedButton() override;

    // An extra entry after a separator at the end of the menu; not owned.
    QAction* NewItemAction() const { return FNewItemAction; }
    void SetNewItemAction(QAction* Value) { FNewItemAction = Value; }

    TItemState State() const { return FState; }
    // Fills the menu's captions and hints for Value; a value outside the type changes no text.
    void SetState(TItemState Value);

    TGetPLCheckedEvent OnGetPLChecked;
    TSetPLCheckedEvent OnSetPLChecked;
    // Fires with the button as Sender before the menu's items are made, so that the owner can
    // adjust State first.
    TNotifyEvent OnPopup;
    TSenderEvent OnSenderEvent;

    // The button, or what OnSenderEvent puts in its place.
    QObject* GetSender();
    // False unless OnGetPLChecked says otherwise.
    bool GetPLChecked();
    // Tells OnSetPLChecked, then updates the glyph.
    void SetPLChecked(bool Value);
    // Only when both scope events are assigned: sets the scope opposite to the current one.
    void ToggleChecked();
    // Shows the glyph of the current scope; owners call it after they change the scope
    // themselves.
    void UpdateGlyph();

    // The menu's pop-up handler: makes the items anew.
    void BuildMenu();
    // The click handler of the two choices: the second selects the play-list scope.
    void ItemClick(QObject* Sender);

    // The drop-down menu, owned by the button.
    QMenu* Menu() const { return FMenu; }
    // "ARROWDOWN" or "ARROWRIGHT": the glyph resource shown.
    QString GlyphName() const { return FGlyphName; }

protected:
    void mousePressEvent(QMouseEvent* Event) override;

private:
    void LoadGlyph(const QString& Name);
    void ClearMenu();

    QString FCaption1;
    QString FCaption2;
    QString FHint1;
    QString FHint2;
    QMenu* FMenu = nullptr;
    QList<QAction*> FItems;
    QPointer<QAction> FNewItemAction;
    TItemState FState = ssLength;
    bool FLastPLChecked = false;
    QString FGlyphName;
    // A failure while the menu was being made, raised again once it has closed.
    std::exception_ptr FPopupFailure;
};

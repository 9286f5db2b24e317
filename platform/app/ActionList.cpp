/*
 * TAction routes every triggered() through RunAction inside GuardHandler. A menu, button or
 * shortcut therefore runs the update handler first, and the execute handler only when the action
 * is still enabled.
 */
#include "platform/app/ActionList.h"

#include "platform/app/Application.h"

TAction::TAction(QObject* Parent) : QAction(Parent) {
    connect(this, &QAction::triggered, this, &TAction::Triggered);
}

TAction::TAction(const QString& Caption, QObject* Parent) : TAction(Parent) {
    setText(Caption);
}

void TAction::Update() {
    if (OnUpdate) OnUpdate(this);
}

void TAction::Execute() {
    if (OnExecute) OnExecute(this);
}

void TAction::Triggered() {
    GuardHandler([this] { RunAction(*this); });
}

bool RunAction(TAction& Action) {
    Action.Update();
    if (!Action.isEnabled()) return false;
    Action.Execute();
    return true;
}

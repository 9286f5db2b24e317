#pragma once
// Actions as the class library knows them: a command with a caption, a hint, a shortcut and an
// enabled and checked state, shared by every menu item and button that shows it, with an execute
// handler and an update handler that brings its state up to date.
//
// Menus, buttons and shortcuts run an action the same way: update first, execute when enabled. Code
// that starts a command on its own (a command-line switch, a remote command, a retry) runs it with
// RunAction, which does what the action list does before a command: the update handler first, and
// the execute handler only when the action is then enabled. A disabled action does nothing and says
// nothing.

#include <QAction>
#include <functional>

class TAction : public QAction {
    Q_OBJECT
public:
    explicit TAction(QObject* Parent = nullptr);
    TAction(const QString& Caption, QObject* Parent);

    // The execute handler; runs on triggered() (menu, button, shortcut) and from RunAction. An
    // exception it raises is shown in the error box, as for any other event handler.
    std::function<void(TAction* Sender)> OnExecute;
    // The update handler: sets the enabled (and checked) state from the program's state.
    std::function<void(TAction* Sender)> OnUpdate;

    // Runs the update handler, when there is one.
    void Update();
    // Runs the execute handler, whatever the enabled state.
    void Execute();

private:
    void Triggered();
};

// Update, then Execute only when Action is then enabled; answers whether it was executed.
bool RunAction(TAction& Action);

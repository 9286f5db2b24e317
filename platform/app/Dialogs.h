#pragma once
// Message boxes and modal dialogs. Every box the program shows goes through ShowMessageBox
// (platform/app/MessageBoxes.h) and every modal dialog through ExecDialog, so that one handler
// can stand in for the user (tests answer boxes and dialogs this way; nothing else replaces them).

#include "platform/app/MessageBoxes.h"

#include <QString>
#include <functional>

class QDialog;

// Shows Request in a message box on the screen, over the active window, and returns the result
// of the button chosen; mrCancel when the box was closed otherwise and has a Cancel button. The
// application object installs it as the real box (SetRealMessageBox).
int ShowRealMessageBox(const MessageBoxRequest& request);

// A handler that answers a modal dialog instead of the user: it works the dialog's own controls
// (finishing with accept() or reject()) and returns the dialog's result.
using TDialogHandler = std::function<int(QDialog& dialog)>;

// Runs the dialog modally (or hands it to the installed handler); returns QDialog's result.
int ExecDialog(QDialog& dialog);

// Installs a handler for dialogs; an empty one restores real dialogs. Returns the one before.
TDialogHandler SetDialogHandler(TDialogHandler handler);

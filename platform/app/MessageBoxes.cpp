/*
 * Every box goes through ShowMessageBox, which gives it to the first of these that is there: the
 * innermost living UnattendedBoxes, the installed handler, the real box, and last its own least
 * answer. UnattendedBoxes objects form a stack through a function-local pointer and each object's
 * FOuter: making one pushes it and destroying one pops it, so they must die in the reverse order
 * of their making. MessageDlg, ApplicationMessageBox and ShowMessage only build a
 * MessageBoxRequest and pass it on.
 */
#include "platform/app/MessageBoxes.h"

#include <QCoreApplication>
#include <utility>

// The order here is both the order a box shows its buttons and the order in which
// ApplicationMessageBox counts its default button; Help gives mrNone because it closes nothing.
const std::array<MessageBoxButton, 11> kMessageBoxButtons{{
    {mbYes, mrYes},
    {mbNo, mrNo},
    {mbOK, mrOk},
    {mbCancel, mrCancel},
    {mbAbort, mrAbort},
    {mbRetry, mrRetry},
    {mbIgnore, mrIgnore},
    {mbAll, mrAll},
    {mbNoToAll, mrNoToAll},
    {mbYesToAll, mrYesToAll},
    {mbHelp, mrNone},
}};

namespace {

// Function-local statics exist from their first use, so a handler or real box can be installed
// from any other file's static set-up without depending on initialisation order.
MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}

UnattendedBoxes*& InnermostUnattended() {
    static UnattendedBoxes* innermost = nullptr;
    return innermost;
}

RealMessageBox& RealBox() {
    static RealMessageBox show = nullptr;
    return show;
}

// The answer that does least: Cancel, No or Abort, whichever the box has, else its default button.
int LeastAnswer(const MessageBoxRequest& request) {
    // Cancel is tried before No and Abort, so Yes/No/Cancel gives mrCancel while Yes/No gives
    // mrNo.
    for (const auto& [button, result] :
         {std::pair{mbCancel, mrCancel}, std::pair{mbNo, mrNo}, std::pair{mbAbort, mrAbort}})
        if (request.Buttons & button) return result;
    // A box with none of the three takes its named default, else its first button in table order:
    // OK alone gives mrOk, and Help alone gives mrNone.
    if (request.DefaultResult != mrNone) return request.DefaultResult;
    for (const MessageBoxButton& info : kMessageBoxButtons)
        if (request.Buttons & info.Button) return info.Result;
    // Reached only when Buttons holds no known bit, such as 0.
    return mrOk;
}

} // namespace

// std::exchange keeps the box stack's previous top in FOuter and makes this object the top in one
// step.
UnattendedBoxes::UnattendedBoxes() : FOuter(std::exchange(InnermostUnattended(), this)) {}

UnattendedBoxes::~UnattendedBoxes() {
    // Pops this object; if an outer one were destroyed first, the pointer would be left naming a
    // dead object.
    InnermostUnattended() = FOuter;
}

int UnattendedBoxes::Answer(const MessageBoxRequest& request) {
    MessageBoxRequest noted = request;
    noted.CheckBoxCaption.clear();
    noted.CheckBoxName.clear();
    noted.CheckBoxChecked = nullptr;
    FNoted.push_back(std::move(noted));
    return LeastAnswer(request);
}

int ShowMessageBox(const MessageBoxRequest& request) {
    // A living UnattendedBoxes wins even over a handler installed by a test.
    if (UnattendedBoxes* unattended = InnermostUnattended()) return unattended->Answer(request);
    if (Handler()) return Handler()(request);
    if (RealBox()) return RealBox()(request);
    return LeastAnswer(request);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    // Returning the previous handler lets a caller put it back when it is done.
    return std::exchange(Handler(), std::move(handler));
}

void SetRealMessageBox(RealMessageBox show) {
    RealBox() = show;
}

MessageBoxRequest MessageDlgRequest(const QString& text, MsgDlgType type, MsgDlgButtons buttons,
                                    int helpContext) {
    MessageBoxRequest request;
    request.Text = text;
    request.Type = type;
    request.Buttons = buttons;
    request.HelpContext = helpContext;
    // mtCustom leaves Caption empty, which the request treats as the application's title.
    switch (type) {
    case mtWarning:
        request.Caption = QCoreApplication::translate("Dialogs", "Warning");
        break;
    case mtError:
        request.Caption = QCoreApplication::translate("Dialogs", "Error");
        break;
    case mtInformation:
        request.Caption = QCoreApplication::translate("Dialogs", "Information");
        break;
    case mtConfirmation:
        request.Caption = QCoreApplication::translate("Dialogs", "Confirm");
        break;
    case mtCustom:
        break;
    }
    return request;
}

int MessageDlg(const QString& text, MsgDlgType type, MsgDlgButtons buttons, int helpContext) {
    return ShowMessageBox(MessageDlgRequest(text, type, buttons, helpContext));
}

int ApplicationMessageBox(const QString& text, const QString& caption, unsigned flags) {
    MessageBoxRequest request;
    request.Text = text;
    request.Caption = caption;
    // The low four bits choose the buttons; values 6 to 15 fall back to OK alone.
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        request.Buttons = mbOKCancel;
        break;
    case MB_ABORTRETRYIGNORE:
        request.Buttons = mbAbortRetryIgnore;
        break;
    case MB_YESNOCANCEL:
        request.Buttons = mbYesNoCancel;
        break;
    case MB_YESNO:
        request.Buttons = mbYes | mbNo;
        break;
    case MB_RETRYCANCEL:
        request.Buttons = mbRetry | mbCancel;
        break;
    default:
        request.Buttons = mbOK;
        break;
    }
    // Bits 4 to 7 choose the icon; any other value there gives mtCustom.
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        request.Type = mtError;
        break;
    case MB_ICONQUESTION:
        request.Type = mtConfirmation;
        break;
    case MB_ICONWARNING:
        request.Type = mtWarning;
        break;
    case MB_ICONINFORMATION:
        request.Type = mtInformation;
        break;
    default:
        request.Type = mtCustom;
        break;
    }
    // The default button is counted in the order the buttons are shown.
    const int defaultIndex = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
    int index = 0;
    for (const MessageBoxButton& info : kMessageBoxButtons)
        if (request.Buttons & info.Button) {
            // With flags 0x103 (Yes/No/Cancel, second default), Yes is index 0 and No index 1, so
            // the default is mrNo; a default beyond the last button leaves mrNone, that is the
            // first.
            if (index == defaultIndex) request.DefaultResult = info.Result;
            ++index;
        }
    return ShowMessageBox(request);
}

MessageBoxRequest ShowMessageRequest(const QString& text) {
    MessageBoxRequest request;
    request.Text = text;
    request.Type = mtCustom;
    return request;
}

void ShowMessage(const QString& text) {
    ShowMessageBox(ShowMessageRequest(text));
}

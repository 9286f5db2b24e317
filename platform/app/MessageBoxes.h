#pragma once
// Message boxes: what a box asks and how it is answered. Every box the program shows goes through
// ShowMessageBox, so that one handler can stand in for the user (tests answer boxes this way;
// nothing else replaces them). Showing a box on the screen is the application object's part
// (SetRealMessageBox): code that needs no window asks through this header alone.

#include <QString>
#include <array>
#include <functional>
#include <vector>

enum MsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Button set of a box, one bit per button.
enum MsgDlgButton : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
    mbHelp = 1u << 10,
};
using MsgDlgButtons = unsigned;
constexpr MsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr MsgDlgButtons mbOKCancel = mbOK | mbCancel;
constexpr MsgDlgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

// Results; the numbers are also the Windows IDOK .. IDNO values that MessageBox returns.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

// Flags of ApplicationMessageBox, with the Windows values.
enum : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
};
constexpr int IDOK = mrOk, IDCANCEL = mrCancel, IDABORT = mrAbort, IDRETRY = mrRetry,
              IDIGNORE = mrIgnore, IDYES = mrYes, IDNO = mrNo;

struct MessageBoxRequest {
    QString Text;
    QString Caption; // empty: the application's title
    MsgDlgType Type = mtInformation;
    MsgDlgButtons Buttons = mbOK;
    int DefaultResult = mrNone; // mrNone: the first button
    int HelpContext = 0;
    // An optional check box under the text: shown when CheckBoxCaption is not empty, named
    // CheckBoxName (so that code and tests can find it). CheckBoxChecked, when given, holds its
    // state when the box opens and receives it when the box closes; a handler that stands in for
    // the user ticks it through the same pointer.
    QString CheckBoxCaption;
    QString CheckBoxName;
    bool* CheckBoxChecked = nullptr;
};

using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Shows the box (or hands it to the installed handler) and returns the result of the button
// chosen; mrCancel when the box was closed otherwise and has a Cancel button.
int ShowMessageBox(const MessageBoxRequest& request);

// Installs a handler that answers boxes instead of the user; an empty handler restores real
// boxes. Returns the handler that was installed before.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// While one lives (on the GUI thread, innermost first), no box waits for a person: each box is
// noted here instead of shown and answered at once, a notice with OK and a question with the
// answer that does least (Cancel, No or Abort, whichever it has, else its default button). For
// work that someone elsewhere asked for and waits on, such as a remote command: the caller tells
// its client what the boxes said and may show one of them afterwards.
class UnattendedBoxes {
public:
    UnattendedBoxes();
    ~UnattendedBoxes();
    UnattendedBoxes(const UnattendedBoxes&) = delete;
    UnattendedBoxes& operator=(const UnattendedBoxes&) = delete;

    // The boxes in the order they came, each without its check box (whose state pointer would
    // not outlive the call).
    const std::vector<MessageBoxRequest>& Noted() const { return FNoted; }
    // Notes Request and answers it.
    int Answer(const MessageBoxRequest& request);

private:
    UnattendedBoxes* FOuter;
    std::vector<MessageBoxRequest> FNoted;
};

// The request MessageDlg shows: the type's caption ("Warning", "Error", ...), the buttons.
MessageBoxRequest MessageDlgRequest(const QString& text, MsgDlgType type, MsgDlgButtons buttons,
                                    int helpContext = 0);
int MessageDlg(const QString& text, MsgDlgType type, MsgDlgButtons buttons, int helpContext = 0);
int ApplicationMessageBox(const QString& text, const QString& caption, unsigned flags);
// The request ShowMessage shows: the application's title, OK.
MessageBoxRequest ShowMessageRequest(const QString& text);
void ShowMessage(const QString& text);

// A button of a box and the result it gives.
struct MessageBoxButton {
    MsgDlgButton Button;
    int Result;
};
// Every button in the order a box shows them; the first a request has is its default unless it
// names one.
extern const std::array<MessageBoxButton, 11> kMessageBoxButtons;

// What shows a box on the screen and returns the result of the button chosen.
using RealMessageBox = int (*)(const MessageBoxRequest& request);
// Installs what shows the boxes that no handler answers (the application object does, while it
// lives); nullptr takes it away. Without one, as in a program that has no windows, a box is
// answered as UnattendedBoxes answers it, and noted nowhere.
void SetRealMessageBox(RealMessageBox show);

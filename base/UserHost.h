#pragma once
// The user, as the layers under the shell reach them. A player, a CD-database client or a list
// of locations that must tell the user something, or ask them, does it through the host it was
// given, so that its logic runs, and can be tested, without a box on the screen. An object that
// was given none uses BoxHost(): the program's own boxes, through ShowMessageBox, which the
// shell holds back while a remote command runs and which tests answer.
#include "platform/app/MessageBoxes.h"
#include <QString>

class TUserHost {
public:
    virtual ~TUserHost() = default;
    // Shows what Request describes and returns the button chosen (mrOk, mrYes, ...).
    virtual int Ask(const MessageBoxRequest& Request) = 0;
    // MessageDlg's box: the type's caption, the buttons.
    int Ask(const QString& Text, MsgDlgType Type, MsgDlgButtons Buttons);
    // ShowMessage's notice: the application's title, OK.
    void Tell(const QString& Text);
};

TUserHost& BoxHost();

// What an object keeps of its host: the one it was given, else BoxHost().
class TUserHostLink {
public:
    void Set(TUserHost* Host) { FHost = Host; }
    TUserHost& operator*() const { return FHost ? *FHost : BoxHost(); }
    TUserHost* operator->() const { return &**this; }

private:
    TUserHost* FHost = nullptr;
};

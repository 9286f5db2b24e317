/*
 * Turns the text forms of Ask and Tell into requests for the one virtual Ask; BoxHost's single
 * static host answers each through ShowMessageBox.
 */
#include "base/UserHost.h"

int TUserHost::Ask(const QString& Text, MsgDlgType Type, MsgDlgButtons Buttons) {
    return Ask(MessageDlgRequest(Text, Type, Buttons));
}

void TUserHost::Tell(const QString& Text) {
    Ask(ShowMessageRequest(Text));
}

namespace {
class TBoxHost final : public TUserHost {
public:
    using TUserHost::Ask;
    int Ask(const MessageBoxRequest& Request) override { return ShowMessageBox(Request); }
};
} // namespace

TUserHost& BoxHost() {
    static TBoxHost host;
    return host;
}

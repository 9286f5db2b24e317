#include "platform/app/Dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <algorithm>
#include <array>
#include <utility>

namespace {

MessageBoxHandler& Handler() {
    static MessageBoxHandler handler;
    return handler;
}

UnattendedBoxes*& InnermostUnattended() {
    static UnattendedBoxes* innermost = nullptr;
    return innermost;
}

TDialogHandler& DialogHandler() {
    static TDialogHandler handler;
    return handler;
}

struct ButtonInfo {
    MsgDlgButton button;
    int result;
    QMessageBox::StandardButton standard;
};

// In the order the buttons are shown; the first is the default unless the request names one.
constexpr std::array<ButtonInfo, 11> kButtons{{
    {mbYes, mrYes, QMessageBox::Yes},
    {mbNo, mrNo, QMessageBox::No},
    {mbOK, mrOk, QMessageBox::Ok},
    {mbCancel, mrCancel, QMessageBox::Cancel},
    {mbAbort, mrAbort, QMessageBox::Abort},
    {mbRetry, mrRetry, QMessageBox::Retry},
    {mbIgnore, mrIgnore, QMessageBox::Ignore},
    {mbAll, mrAll, QMessageBox::YesToAll},
    {mbNoToAll, mrNoToAll, QMessageBox::NoToAll},
    {mbYesToAll, mrYesToAll, QMessageBox::YesToAll},
    {mbHelp, mrNone, QMessageBox::Help},
}};

// The widest a message box may grow on Screen, as QMessageBox itself limits it.
int MessageBoxWidthLimit(const QScreen* Screen) {
    const int screenWidth = Screen ? Screen->availableGeometry().width() : 1024;
    return screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
}

// QMessageBox wraps a plain text wider than about 500 pixels at that width, so a text broken by
// hand at 80 or so characters comes out ragged, with one-word lines between the long ones. Every
// line that fits beside the icon within the box's limit is kept whole (its blanks become
// non-breaking ones), so the box grows to its longest line; only a line longer than that wraps.
QString KeepLinesWhole(const QString& Text, const QFontMetrics& Metrics, int MaxWidth) {
    if (Qt::mightBeRichText(Text)) return Text;
    QStringList lines = Text.split(u'\n');
    for (QString& line : lines)
        if (Metrics.horizontalAdvance(line) <= MaxWidth) line.replace(u' ', QChar::Nbsp);
    return lines.join(u'\n');
}

int ShowRealBox(const MessageBoxRequest& request) {
    QMessageBox box(QApplication::activeWindow());
    switch (request.Type) {
    case mtWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    case mtError:
        box.setIcon(QMessageBox::Critical);
        break;
    case mtInformation:
        box.setIcon(QMessageBox::Information);
        break;
    case mtConfirmation:
        box.setIcon(QMessageBox::Question);
        break;
    case mtCustom:
        break;
    }
    box.setWindowTitle(request.Caption.isEmpty() ? QApplication::applicationDisplayName()
                                                 : request.Caption);
    // Room for the icon and the margins beside the text.
    constexpr int kBesideText = 120;
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    box.setText(KeepLinesWhole(request.Text, label ? label->fontMetrics() : box.fontMetrics(),
                               MessageBoxWidthLimit(box.screen()) - kBesideText));
    std::vector<std::pair<QAbstractButton*, int>> results;
    for (const ButtonInfo& info : kButtons) {
        if (!(request.Buttons & info.button)) continue;
        QAbstractButton* button = nullptr;
        if (info.button == mbAll)
            button =
                box.addButton(QApplication::translate("Dialogs", "&All"), QMessageBox::YesRole);
        else
            button = box.addButton(info.standard);
        results.emplace_back(button, info.result);
        const bool isDefault = request.DefaultResult == mrNone
                                   ? results.size() == 1
                                   : request.DefaultResult == info.result;
        if (isDefault)
            if (auto* push = qobject_cast<QPushButton*>(button)) box.setDefaultButton(push);
    }
    if (!request.CheckBoxCaption.isEmpty()) {
        auto* check = new QCheckBox(request.CheckBoxCaption, &box);
        check->setObjectName(request.CheckBoxName);
        check->setChecked(request.CheckBoxChecked && *request.CheckBoxChecked);
        box.setCheckBox(check);
    }
    box.exec();
    if (request.CheckBoxChecked && box.checkBox())
        *request.CheckBoxChecked = box.checkBox()->isChecked();
    for (const auto& [button, result] : results)
        if (box.clickedButton() == button) return result;
    return (request.Buttons & mbCancel) ? mrCancel : mrNone;
}

} // namespace

UnattendedBoxes::UnattendedBoxes() : FOuter(std::exchange(InnermostUnattended(), this)) {}

UnattendedBoxes::~UnattendedBoxes() {
    InnermostUnattended() = FOuter;
}

int UnattendedBoxes::Answer(const MessageBoxRequest& request) {
    MessageBoxRequest noted = request;
    noted.CheckBoxCaption.clear();
    noted.CheckBoxName.clear();
    noted.CheckBoxChecked = nullptr;
    FNoted.push_back(std::move(noted));
    for (const auto& [button, result] :
         {std::pair{mbCancel, mrCancel}, std::pair{mbNo, mrNo}, std::pair{mbAbort, mrAbort}})
        if (request.Buttons & button) return result;
    if (request.DefaultResult != mrNone) return request.DefaultResult;
    for (const ButtonInfo& info : kButtons)
        if (request.Buttons & info.button) return info.result;
    return mrOk;
}

int ShowMessageBox(const MessageBoxRequest& request) {
    if (UnattendedBoxes* unattended = InnermostUnattended()) return unattended->Answer(request);
    if (Handler()) return Handler()(request);
    return ShowRealBox(request);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

MessageBoxRequest MessageDlgRequest(const QString& text, MsgDlgType type, MsgDlgButtons buttons,
                                    int helpContext) {
    MessageBoxRequest request;
    request.Text = text;
    request.Type = type;
    request.Buttons = buttons;
    request.HelpContext = helpContext;
    switch (type) {
    case mtWarning:
        request.Caption = QApplication::translate("Dialogs", "Warning");
        break;
    case mtError:
        request.Caption = QApplication::translate("Dialogs", "Error");
        break;
    case mtInformation:
        request.Caption = QApplication::translate("Dialogs", "Information");
        break;
    case mtConfirmation:
        request.Caption = QApplication::translate("Dialogs", "Confirm");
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
    for (const ButtonInfo& info : kButtons)
        if (request.Buttons & info.button) {
            if (index == defaultIndex) request.DefaultResult = info.result;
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

namespace {

// A completer's list of offers is a window of its own. A dialog that closes on the Return typed
// while the list shows would leave the list on the screen, taking the next click for itself.
void HideCompleterLists(const QDialog& dialog) {
    const QList<QCompleter*> completers = dialog.findChildren<QCompleter*>();
    if (completers.isEmpty()) return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* list = qobject_cast<QAbstractItemView*>(window);
        if (!list || !list->isVisible()) continue;
        for (const QCompleter* completer : completers)
            if (list->model() == completer->completionModel()) list->hide();
    }
}

} // namespace

int ExecDialog(QDialog& dialog) {
    const int result = DialogHandler() ? DialogHandler()(dialog) : dialog.exec();
    HideCompleterLists(dialog);
    return result;
}

TDialogHandler SetDialogHandler(TDialogHandler handler) {
    return std::exchange(DialogHandler(), std::move(handler));
}

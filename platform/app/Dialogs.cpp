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

TDialogHandler& DialogHandler() {
    static TDialogHandler handler;
    return handler;
}

QMessageBox::StandardButton StandardButtonOf(MsgDlgButton button) {
    switch (button) {
    case mbYes:
        return QMessageBox::Yes;
    case mbNo:
        return QMessageBox::No;
    case mbOK:
        return QMessageBox::Ok;
    case mbCancel:
        return QMessageBox::Cancel;
    case mbAbort:
        return QMessageBox::Abort;
    case mbRetry:
        return QMessageBox::Retry;
    case mbIgnore:
        return QMessageBox::Ignore;
    case mbAll:
    case mbYesToAll:
        return QMessageBox::YesToAll;
    case mbNoToAll:
        return QMessageBox::NoToAll;
    case mbHelp:
        return QMessageBox::Help;
    }
    return QMessageBox::NoButton;
}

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

} // namespace

int ShowRealMessageBox(const MessageBoxRequest& request) {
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
    for (const MessageBoxButton& info : kMessageBoxButtons) {
        if (!(request.Buttons & info.Button)) continue;
        QAbstractButton* button = nullptr;
        if (info.Button == mbAll)
            button =
                box.addButton(QApplication::translate("Dialogs", "&All"), QMessageBox::YesRole);
        else
            button = box.addButton(StandardButtonOf(info.Button));
        results.emplace_back(button, info.Result);
        const bool isDefault = request.DefaultResult == mrNone
                                   ? results.size() == 1
                                   : request.DefaultResult == info.Result;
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

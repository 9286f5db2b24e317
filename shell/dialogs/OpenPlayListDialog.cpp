#include "shell/dialogs/OpenPlayListDialog.h"

#include "platform/app/Dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace {

constexpr int kOpenInHeight = 41;

} // namespace

TOpenPlayListDialog::TOpenPlayListDialog(QWidget* Parent) : QFileDialog(Parent) {
    setObjectName(QStringLiteral("dlgOpen"));
    // The dialog carries a control of its own, which only Qt's own dialog can hold.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setWindowTitle(QStringLiteral("Open Play List"));
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setDefaultSuffix(QStringLiteral("tav"));
    setNameFilters({QStringLiteral("Tavelin And M3U Play Lists (*.tav *.m3u)"),
                    QStringLiteral("All Files (*)")});
    setSizeGripEnabled(true);

    OpenIn = new QGroupBox(QStringLiteral("&Open In..."), this);
    OpenIn->setObjectName(QStringLiteral("OpenIn"));
    OpenIn->setFixedHeight(kOpenInHeight + fontMetrics().height());
    auto* row = new QHBoxLayout(OpenIn);
    ActiveWindow = new QRadioButton(QStringLiteral("Active Window"), OpenIn);
    ActiveWindow->setObjectName(QStringLiteral("ActiveWindow"));
    NewWindow = new QRadioButton(QStringLiteral("New Window"), OpenIn);
    NewWindow->setObjectName(QStringLiteral("NewWindow"));
    row->addWidget(ActiveWindow, 1);
    row->addWidget(NewWindow, 1);
    ActiveWindow->setChecked(true);
    // Below the standard controls, across the dialog's whole width.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(OpenIn, grid->rowCount(), 0, 1, grid->columnCount());
}

bool TOpenPlayListDialog::Execute() {
    // The choice starts anew even when a handler answers the dialog without showing it.
    DoShow();
    return ExecDialog(*this) == QDialog::Accepted && !FileName().isEmpty();
}

void TOpenPlayListDialog::showEvent(QShowEvent* Event) {
    QFileDialog::showEvent(Event);
    DoShow();
}

void TOpenPlayListDialog::done(int Result) {
    DoClose(Result);
    QFileDialog::done(Result);
}

void TOpenPlayListDialog::DoShow() {
    ActiveWindow->setChecked(true);
    OpenInNewWindow = false;
    FFileName.clear();
}

void TOpenPlayListDialog::DoClose(int Result) {
    OpenInNewWindow = NewWindow->isChecked();
    // Taken now: the dialog's view of the folder may change once it is closed.
    const QStringList files = selectedFiles();
    FFileName = Result == QDialog::Accepted && !files.isEmpty() ? files.constFirst() : QString();
}

/*
 * Shows a file operation's progress in a modal dialog on a 0 to 1000 scale. Start builds the
 * dialog, each Step sets its value from bytes done (or from items done when no byte total is
 * known) and reports whether Cancel was pressed, and Finish destroys it.
 */
#include "platform/files/FileOpProgressWindow.h"

#include <QApplication>
#include <QProgressDialog>

namespace {

// The real progress window: shown only when an operation takes more than half a second.
class ProgressWindow : public FileOpProgress {
public:
    void Start(const QString& caption, qint64 totalBytes, int totalItems) override {
        FTotalBytes = totalBytes;
        FTotalItems = totalItems;
        FDialog = std::make_unique<QProgressDialog>(
            caption, QApplication::translate("FileOperations", "Cancel"), 0, 1000,
            QApplication::activeWindow());
        FDialog->setWindowTitle(caption);
        FDialog->setWindowModality(Qt::ApplicationModal);
        FDialog->setMinimumDuration(500);
        // With autoClose and autoReset off, reaching 1000 neither hides nor resets the dialog;
        // only Finish ends it.
        FDialog->setAutoClose(false);
        FDialog->setAutoReset(false);
        FDialog->setValue(0);
    }
    bool Step(const QString& currentName, qint64 doneBytes, int doneItems) override {
        if (!FDialog) return true;
        FDialog->setLabelText(currentName);
        int value = 0;
        // Example: 3 MB of 12 MB gives 3*1000/12 = 250; with no byte total, 2 of 5 items give 400.
        if (FTotalBytes > 0)
            value = static_cast<int>(doneBytes * 1000 / FTotalBytes);
        else if (FTotalItems > 0)
            value = doneItems * 1000 / FTotalItems;
        FDialog->setValue(qBound(0, value, 1000)); // a modal dialog processes events here
        return !FDialog->wasCanceled();
    }
    void Finish() override { FDialog.reset(); }

private:
    std::unique_ptr<QProgressDialog> FDialog;
    qint64 FTotalBytes = 0;
    int FTotalItems = 0;
};

} // namespace

std::unique_ptr<FileOpProgress> MakeFileOpProgressWindow() {
    return std::make_unique<ProgressWindow>();
}

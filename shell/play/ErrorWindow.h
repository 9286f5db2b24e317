#pragma once
// The error window: while failed starts are being retried without error boxes, it tells the user
// that other items are being tried and offers Stop. It is not modal, but while it shows the main
// window is disabled, so only the window itself and the remote commands act. However it closes
// (Stop, or a start that succeeded), it reports the close to its owner, enables the main window
// again and frees itself.

#include <QDialog>
#include <QPointer>
#include <functional>

class QFrame;
class QPushButton;
class TLinkLabel;

class TfrmError : public QDialog {
    Q_OBJECT
public:
    // MainWindow is disabled while the window shows; it has no Qt parent, so that disabling the
    // main window does not disable it too.
    explicit TfrmError(QWidget* MainWindow);
    ~TfrmError() override;

    QFrame* Bevel1 = nullptr;
    TLinkLabel* LinkLabel1 = nullptr;
    TLinkLabel* LinkLabel2 = nullptr;
    QPushButton* btnStop = nullptr;

    // Called once when the window closes, before the main window is enabled again.
    std::function<void()> OnClosed;

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void done(int Result) override;

private:
    void Closing();
    QPointer<QWidget> FMainWindow;
    bool FClosed = false;
};

// The error window while it exists.
extern QPointer<TfrmError> frmError;

#pragma once
// The splash window: the program's picture in a thin frame in the middle of the screen while the
// main window is being built. While it exists the mouse pointer shows that the program is
// starting; destroying it gives the pointer back.

#include <QPointer>
#include <QWidget>

class TfrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* Parent = nullptr);
    ~TfrmSplash() override;

    // Shows the window and paints it at once, before the event loop runs.
    void ShowNow();

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QPixmap FPicture;
};

// The splash window while it exists.
extern QPointer<TfrmSplash> frmSplash;

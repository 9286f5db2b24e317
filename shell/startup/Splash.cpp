#include "shell/startup/Splash.h"

#include "shell/mainwindow/FormPlacement.h"

#include <QApplication>
#include <QPainter>

QPointer<TfrmSplash> frmSplash;

TfrmSplash::TfrmSplash(QWidget* Parent)
    : QWidget(Parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FPicture(QStringLiteral(":/logos/SPLASH")) {
    setObjectName(QStringLiteral("frmSplash"));
    // A title of its own, so that nobody takes it for the main window.
    setWindowTitle(QStringLiteral("Tavelin is starting"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The picture plus a one-pixel border on each side.
    setFixedSize(FPicture.deviceIndependentSize().toSize() + QSize(2, 2));
    CentreOnScreen(this);
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

TfrmSplash::~TfrmSplash() {
    QApplication::restoreOverrideCursor();
}

void TfrmSplash::ShowNow() {
    show();
    raise();
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmSplash::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(1, 1, FPicture);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

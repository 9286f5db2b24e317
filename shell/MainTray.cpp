// The tray icon: its pictures, its menu, a click that pauses one double-click time later, a
// double click that restores, and minimising into the tray.
#include "shell/Main.h"

#include "base/ZRRxTrayIcon.h"
#include "platform/ActionList.h"
#include "platform/Application.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QWindowStateChangeEvent>

namespace {

// The three tray pictures: a disc, with the play triangle or the pause bars over it.
QIcon TrayPicture(int Icon) {
    QPixmap picture(33, 33);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(20, 40, 90), 2));
    painter.setBrush(QColor(70, 110, 190));
    painter.drawEllipse(QRectF(2, 2, 29, 29));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    if (Icon == 1) {
        const QPointF triangle[] = {{12, 9}, {12, 24}, {25, 16.5}};
        painter.drawPolygon(triangle, 3);
    } else if (Icon == 2) {
        painter.drawRect(QRectF(11, 9, 4, 15));
        painter.drawRect(QRectF(18, 9, 4, 15));
    } else {
        painter.drawEllipse(QRectF(13, 13, 7, 7));
    }
    return QIcon(picture);
}

} // namespace

void TfrmMain::CreateTray() {
    TrayPopupMenu = new QMenu(this);
    TrayPopupMenu->setObjectName(QStringLiteral("TrayPopupMenu"));
    TrayPopupMenu->addActions({AudioPlay, AudioPause, AudioStop, AudioRewind});
    TrayPopupMenu->addSeparator();
    TrayPopupMenu->addActions({AudioNext, AudioPrevious});
    TrayPopupMenu->addSeparator();
    QAction* restore = TrayPopupMenu->addAction(QStringLiteral("R&estore"));
    restore->setObjectName(QStringLiteral("pmitRestore"));
    restore->setStatusTip(QStringLiteral("Restore the main window"));
    TrayPopupMenu->setDefaultAction(restore);
    connect(restore, &QAction::triggered, this,
            [this] { GuardHandler([this] { pmitRestoreClick(); }); });
    TrayPopupMenu->addAction(FileExit);

    TrayTimer = new QTimer(this);
    TrayTimer->setObjectName(QStringLiteral("TrayTimer"));
    TrayTimer->setInterval(QApplication::doubleClickInterval());
    connect(TrayTimer, &QTimer::timeout, this,
            [this] { GuardHandler([this] { TrayTimerTimer(); }); });

    Tray = new TZRRxTrayIcon(this);
    Tray->setObjectName(QStringLiteral("Tray"));
    Tray->SetHint(windowTitle());
    Tray->SetPopupMenu(TrayPopupMenu);
    Tray->OnClick = [this](QObject*, Qt::MouseButton) { GuardHandler([this] { TrayClick(); }); };
    Tray->OnDblClick = [this](QObject*) { GuardHandler([this] { TrayDblClick(); }); };
    SetTrayIcon(0);
    if (Status) Status->SetTrayIcon(Tray);
    // The hint is the caption, whoever sets it.
    connect(this, &QWidget::windowTitleChanged, this,
            [this](const QString& Caption) { Tray->SetHint(Caption); });
}

void TfrmMain::SetTrayIconActive(bool Active) {
    Tray->SetActive(Active);
}

void TfrmMain::SetTrayIcon(int Icon) {
    if (Icon < 0 || Icon > 2) return;
    Tray->SetIcon(TrayPicture(Icon));
}

void TfrmMain::SetTrayIconEnabled(bool Enabled) {
    FTrayEnabled = Enabled;
    TrayPopupMenu->setEnabled(Enabled);
}

void TfrmMain::TrayClick() {
    if (!FTrayEnabled) return;
    // The tray reports no click after a double click, so a click always starts a new wait: a
    // double click left standing would swallow the pause of the next click, however much later.
    TrayDoubleClicked = false;
    TrayTimer->start();
}

void TfrmMain::TrayDblClick() {
    if (!FTrayEnabled) return;
    TrayDoubleClicked = true;
    TrayTimer->stop();
    pmitRestoreClick();
}

void TfrmMain::TrayTimerTimer() {
    if (!TrayDoubleClicked) FCommands.Run(Command::AudioPause);
    TrayTimer->stop();
    TrayDoubleClicked = false;
}

void TfrmMain::pmitRestoreClick() {
    FHiddenToTray = false;
    // The palette stands in for this window while it exists.
    if (RestoreFloatingPalette()) return;
    showNormal();
    raise();
    activateWindow();
}

void TfrmMain::AppMinimize() {
    // Only a tray that exists can give the window back.
    if (!Tray->Active() || !Prefs.MinimizeToTray) return;
    FHiddenToTray = true;
    hide();
}

void TfrmMain::AppRestore() {
    if (!Tray->Active()) return;
    if (FHiddenToTray) {
        FHiddenToTray = false;
        show();
    }
}

void TfrmMain::changeEvent(QEvent* Event) {
    if (Event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(Event);
        const bool was = change->oldState() & Qt::WindowMinimized;
        const bool is = windowState() & Qt::WindowMinimized;
        if (is && !was)
            // Hiding from inside the state change confuses some window managers: later.
            QTimer::singleShot(0, this, [this] { GuardHandler([this] { AppMinimize(); }); });
        else if (was && !is)
            GuardHandler([this] { AppRestore(); });
    }
    QMainWindow::changeEvent(Event);
}

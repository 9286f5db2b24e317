// The tray icon: its pictures, its menu, a click that pauses one double-click time later, a
// double click that restores, and minimising into the tray.
#include "shell/mainwindow/MainTray.h"

#include "base/ZRRxTrayIcon.h"
#include "platform/app/ActionList.h"
#include "platform/app/Application.h"
#include "shell/commands/Commands.h"
#include "shell/mainwindow/MainWindow.h"
#include "shell/preferences/Preferences.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QWindow>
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

MainTray::MainTray(QWidget& Window, CommandControl& Commands, const TPreferences& Prefs,
                   std::function<bool()> RestoreStandIn)
    : QObject(&Window), FWindow(Window), FCommands(Commands), FPrefs(Prefs),
      FRestoreStandIn(std::move(RestoreStandIn)) {
    setObjectName(QStringLiteral("MainTray"));
    const auto action = [&Commands](Command Which) -> QAction* { return Commands.Action(Which); };
    TrayPopupMenu = new QMenu(&Window);
    TrayPopupMenu->setObjectName(QStringLiteral("TrayPopupMenu"));
    TrayPopupMenu->addActions({action(Command::AudioPlay), action(Command::AudioPause),
                               action(Command::AudioStop), action(Command::AudioRewind)});
    TrayPopupMenu->addSeparator();
    TrayPopupMenu->addActions({action(Command::AudioNext), action(Command::AudioPrevious)});
    TrayPopupMenu->addSeparator();
    QAction* restore = TrayPopupMenu->addAction(QStringLiteral("R&estore"));
    restore->setObjectName(QStringLiteral("pmitRestore"));
    restore->setStatusTip(QStringLiteral("Restore the main window"));
    TrayPopupMenu->setDefaultAction(restore);
    connect(restore, &QAction::triggered, this,
            [this] { GuardHandler([this] { pmitRestoreClick(); }); });
    TrayPopupMenu->addAction(action(Command::FileExit));

    TrayTimer = new QTimer(&Window);
    TrayTimer->setObjectName(QStringLiteral("TrayTimer"));
    TrayTimer->setInterval(QApplication::doubleClickInterval());
    connect(TrayTimer, &QTimer::timeout, this,
            [this] { GuardHandler([this] { TrayTimerTimer(); }); });

    Tray = new TZRRxTrayIcon(&Window);
    Tray->setObjectName(QStringLiteral("Tray"));
    Tray->SetHint(Window.windowTitle());
    Tray->SetPopupMenu(TrayPopupMenu);
    Tray->OnClick = [this](QObject*, Qt::MouseButton) { GuardHandler([this] { TrayClick(); }); };
    Tray->OnDblClick = [this](QObject*) { GuardHandler([this] { TrayDblClick(); }); };
    SetTrayIcon(0);
    // The hint is the caption, whoever sets it.
    connect(&Window, &QWidget::windowTitleChanged, this,
            [this](const QString& Caption) { Tray->SetHint(Caption); });
}

void MainTray::SetTrayIconActive(bool Active) {
    Tray->SetActive(Active);
}

void MainTray::SetTrayIcon(int Icon) {
    if (Icon < 0 || Icon > 2) return;
    Tray->SetIcon(TrayPicture(Icon));
}

void MainTray::SetTrayIconEnabled(bool Enabled) {
    FEnabled = Enabled;
    TrayPopupMenu->setEnabled(Enabled);
}

void MainTray::TrayClick() {
    if (!FEnabled) return;
    // The tray reports no click after a double click, so a click always starts a new wait: a
    // double click left standing would swallow the pause of the next click, however much later.
    FDoubleClicked = false;
    TrayTimer->start();
}

void MainTray::TrayDblClick() {
    if (!FEnabled) return;
    FDoubleClicked = true;
    TrayTimer->stop();
    pmitRestoreClick();
}

void MainTray::TrayTimerTimer() {
    if (!FDoubleClicked) FCommands.Run(Command::AudioPause);
    TrayTimer->stop();
    FDoubleClicked = false;
}

void MainTray::pmitRestoreClick() {
    FHiddenToTray = false;
    // The palette stands in for the window while it exists.
    if (FRestoreStandIn && FRestoreStandIn()) return;
    ShowRestored();
    FWindow.raise();
    FWindow.activateWindow();
}

void MainTray::ShowRestored() {
    // A window minimised while maximised or full screen comes back so, as from the task bar,
    // not at its normal size. The state is the one kept at the minimising: the window's own
    // forgets it when the window is hidden into the tray.
    FHiddenToTray = false;
    if (FWindow.isVisible()) {
        if (FWindow.isMinimized()) FWindow.setWindowState(FStateBeforeMinimize);
        return;
    }
    // Hidden into the tray, the window is withdrawn: the window manager takes it up afresh when
    // it is shown, reading the state it comes back in and whether it starts minimised from the
    // window. Qt writes both only on a change of state, so a window that Qt no longer takes for
    // minimised (the window manager forgot its state) goes through another state first. One
    // that Qt still takes for minimised is shown by the change itself, before both are written,
    // and the window manager may take it up minimised: until it is on the screen, that is
    // answered by bringing it back again (RestoreAgain), not by hiding it into the tray.
    FRestoring = true;
    if (QWindow* handle = FWindow.windowHandle()) handle->installEventFilter(this);
    if (!FWindow.isMinimized()) FWindow.setWindowState(FStateBeforeMinimize ^ Qt::WindowMaximized);
    FWindow.setWindowState(FStateBeforeMinimize);
    FWindow.show();
}

void MainTray::RestoreAgain() {
    if (FWindow.isMinimized()) FWindow.setWindowState(FStateBeforeMinimize);
}

bool MainTray::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::Expose && Watched == FWindow.windowHandle() &&
        FWindow.windowHandle()->isExposed()) {
        FRestoring = false;
        Watched->removeEventFilter(this);
    }
    return QObject::eventFilter(Watched, Event);
}

void MainTray::Minimizing(Qt::WindowStates Before) {
    FStateBeforeMinimize = Before & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

void MainTray::AppMinimize() {
    // Only a tray that exists can give the window back.
    if (!Tray->Active() || !FPrefs.MinimizeToTray) return;
    FHiddenToTray = true;
    FWindow.hide();
}

void MainTray::AppRestore() {
    // Withdrawn into the tray, the window is forgotten by the window manager, which drops its
    // minimised state, and Qt reports that as a restore: it brings nothing back. Only the user
    // does, through the tray or a later start (ShowRestored).
    if (FWindow.isVisible()) FHiddenToTray = false;
}

// --- The main window's side ----------------------------------------------------------------------

void TfrmMain::CreateTray() {
    FTray = new MainTray(*this, FCommands, Prefs,
                         [this] { return FPalette->RestoreFloatingPalette(); });
    if (Status) Status->SetTrayIcon(FTray->Tray);
    // While the player's error window shows, the tray's clicks and menu do nothing.
    connect(Play.get(), &MainPlay::TrayIconChanged, FTray, &MainTray::SetTrayIcon);
    connect(Play.get(), &MainPlay::ErrorDisplayChanged, FTray,
            [tray = FTray](bool Showing) { tray->SetTrayIconEnabled(!Showing); });
}

void TfrmMain::changeEvent(QEvent* Event) {
    if (Event->type() == QEvent::WindowStateChange && FTray) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(Event);
        const bool was = change->oldState() & Qt::WindowMinimized;
        const bool is = windowState() & Qt::WindowMinimized;
        MainTray* tray = FTray;
        if (is && !was && tray->Restoring()) {
            QTimer::singleShot(0, tray, [tray] { GuardHandler([tray] { tray->RestoreAgain(); }); });
        } else if (is && !was) {
            tray->Minimizing(change->oldState());
            // Hiding from inside the state change confuses some window managers: later.
            QTimer::singleShot(0, tray, [tray] { GuardHandler([tray] { tray->AppMinimize(); }); });
        } else if (was && !is) {
            GuardHandler([this] { FTray->AppRestore(); });
        }
    }
    QMainWindow::changeEvent(Event);
}

// The main window's placement kept between runs: where it stood, how large it was and whether it
// was maximised. It is read when the window is made, before it first shows, and stored when the
// window goes, however the run ends. As for the video window, the place is the outer corner of
// the window's frame and the size that of its contents. What is stored is the window's normal
// placement, also while it is maximised or minimised, so that restoring it after the next start
// puts it back where it was.
#include "shell/mainwindow/MainWindow.h"

#include "shell/mainwindow/FormPlacement.h"

#include <QGuiApplication>
#include <QMoveEvent>
#include <QScreen>

namespace {

const QString sMain = QStringLiteral("Main");
const QString sMaximized = QStringLiteral("Maximized");

constexpr Qt::WindowStates kNotNormal =
    Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;

} // namespace

void TfrmMain::LoadMainPlacement() {
    // Nothing stored: the window's own size in the middle of the primary screen.
    QRect defaults(QPoint(0, 0), size());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        defaults.moveCenter(screen->availableGeometry().center());
    const QRect placed = ReadPlacement(sMain, defaults);
    move(placed.topLeft());
    resize(placed.size());
    if (ReadPlacementValue(sMain, sMaximized, 0) == 1)
        setWindowState(windowState() | Qt::WindowMaximized);
    FPlacementLoaded = true;
}

void TfrmMain::moveEvent(QMoveEvent* Event) {
    QMainWindow::moveEvent(Event);
    // How far the contents lie inside the frame, while the frame is the normal one: the normal
    // placement of a maximised window is known only by its contents.
    if (isVisible() && !(windowState() & kNotNormal))
        FFrameOffset = geometry().topLeft() - frameGeometry().topLeft();
}

QRect TfrmMain::NormalPlacement() const {
    if (!(windowState() & kNotNormal)) return {pos(), size()};
    const QRect normal = normalGeometry();
    if (!normal.isValid()) return {pos(), size()};
    return {normal.topLeft() - FFrameOffset, normal.size()};
}

void TfrmMain::SaveMainPlacement() {
    // A window whose making failed before its placement was read has none of the user's.
    if (!FPlacementLoaded) return;
    WritePlacement(sMain, NormalPlacement());
    WritePlacementValue(sMain, sMaximized, windowState() & Qt::WindowMaximized ? 1 : 0);
}

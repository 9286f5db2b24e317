#pragma once
// Files dragged from a file manager and dropped on a widget, as the window system delivers them:
// the drag enters, moves over the widget's middle (or At) and drops there.

#include <QApplication>
#include <QDropEvent>
#include <QList>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <optional>

namespace tavtest {

// Drags Urls over Target and drops them there, at At or else the middle; answers whether the
// drop was taken. A drag the target refuses leaves without a drop.
inline bool DropUrls(QWidget* Target, const QList<QUrl>& Urls,
                     std::optional<QPoint> At = std::nullopt) {
    QMimeData data;
    data.setUrls(Urls);
    const QPointF at = At ? QPointF(*At) : QPointF(Target->width() / 2.0, Target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(Target, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
    QApplication::sendEvent(Target, &move);
    if (!move.isAccepted() || move.dropAction() == Qt::IgnoreAction) {
        // The drag leaves unfinished, as a refused one does.
        QDragLeaveEvent leave;
        QApplication::sendEvent(Target, &leave);
        return false;
    }
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &drop);
    return drop.isAccepted();
}

} // namespace tavtest

#include "platform/GridIcon.h"

#include <QPainter>
#include <QPixmap>

QIcon GridIcon(const std::function<void(QPainter&)>& Draw) {
    QIcon icon;
    for (const int size : {16, 24, 32, 48}) {
        QPixmap picture(size, size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 16.0, size / 16.0);
        Draw(painter);
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}

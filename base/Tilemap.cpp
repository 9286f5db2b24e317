/*
 * Paints the picture repeated from the top left at its device-independent size, and repaints
 * whenever the picture changes.
 */
#include "base/Tilemap.h"

#include <QPainter>

TTiledBitmap::TTiledBitmap(QWidget* Parent) : QWidget(Parent) {
    resize(65, 65);
}

void TTiledBitmap::SetBitmap(const QPixmap& Value) {
    if (&Value == &FBitmap) return;
    FBitmap = Value;
    update();
}

bool TTiledBitmap::LoadBitmap(const QString& FileName) {
    QPixmap picture;
    const bool loaded = picture.load(FileName);
    SetBitmap(loaded ? picture : QPixmap());
    return loaded;
}

void TTiledBitmap::paintEvent(QPaintEvent*) {
    if (FBitmap.isNull()) return;
    const QSize tile = FBitmap.deviceIndependentSize().toSize();
    if (tile.isEmpty()) return;
    QPainter painter(this);
    // The bounds use <=, so a part tile is drawn at the end: a 65-pixel side with 20-pixel tiles
    // gets tiles at 0, 20, 40 and 60.
    for (int j = 0; j <= height() / tile.height(); ++j)
        for (int i = 0; i <= width() / tile.width(); ++i)
            painter.drawPixmap(i * tile.width(), j * tile.height(), FBitmap);
}

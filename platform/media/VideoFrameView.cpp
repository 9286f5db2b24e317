/*
 * Draws the latest frame on a black background, placed by VideoFrameRect; SetFrame and SetFit
 * store their value and schedule a repaint.
 */
#include "platform/media/VideoFrameView.h"

#include <QPainter>

QRect VideoFrameRect(QSize Frame, QRect Area, bool Fit) {
    if (Frame.isEmpty() || Area.isEmpty()) return QRect();
    QSize size = Frame;
    // Scales with Fit or when the frame overflows either side: a 640x360 frame in a 320x240 area
    // becomes 320x180, drawn 30 pixels down.
    if (Fit || size.width() > Area.width() || size.height() > Area.height())
        size = Frame.scaled(Area.size(), Qt::KeepAspectRatio);
    return QRect(Area.x() + (Area.width() - size.width()) / 2,
                 Area.y() + (Area.height() - size.height()) / 2, size.width(), size.height());
}

VideoFrameView::VideoFrameView(QWidget* parent) : QWidget(parent) {
    // paintEvent fills the whole rectangle itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

void VideoFrameView::SetFrame(const QImage& frame) {
    FFrame = frame;
    update();
}

void VideoFrameView::SetFit(bool fit) {
    FFit = fit;
    update();
}

void VideoFrameView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (FFrame.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(VideoFrameRect(FFrame.size(), rect(), FFit), FFrame);
}

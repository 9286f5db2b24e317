#pragma once
// Paints the latest video frame of a GstPlayback: scaled to fit the widget with its aspect
// ratio kept (Fit), or at its own size, shrunk only when larger than the widget; black around.

#include <QImage>
#include <QWidget>

class VideoFrameView : public QWidget {
public:
    explicit VideoFrameView(QWidget* parent = nullptr);
    void SetFrame(const QImage& frame);
    void SetFit(bool fit);
    const QImage& Frame() const { return FFrame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage FFrame;
    bool FFit = true;
};

// Where Frame is drawn inside Area: centred, scaled to fit (Fit) or at most its own size.
QRect VideoFrameRect(QSize Frame, QRect Area, bool Fit);

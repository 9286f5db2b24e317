#pragma once
// A track bar that reports the end of a scroll, for bars that act when the user lets go (the
// position bars seek then) and must leave the thumb alone while it is dragged.
//
// The bar turns what the user does into the scroll codes of a desktop track bar and runs each
// through CNHScroll after the value has changed (so OnChange has fired):
//   - a mouse press on the groove: a page code, repeated while the button is held; the release
//     ends the track;
//   - an arrow key: a line code; Page Up and Page Down: a page code; Home and End: top and
//     bottom; releasing the key ends the track;
//   - a wheel step: a line code, then the end of the track;
//   - dragging the thumb (or the jump of a click that sets the value directly): thumb-track
//     codes while it moves; the release gives the thumb position and ends the track.
//
// A page code fires OnEndScroll at once, every time. A thumb-track makes Dragging true and
// re-arms the end of the track, which then fires OnEndScroll once. An end of track that finds
// nothing armed does nothing: so only the very first key step in the bar's life fires at its
// end, later key steps alone fire nothing, and the first page click of all fires twice.

#include "platform/app/Classes.h"

#include <QSlider>
#include <QVector>

class TZRTrackBar : public QSlider {
    Q_OBJECT
public:
    // The scroll codes.
    enum : int {
        TB_LINEUP = 0,
        TB_LINEDOWN = 1,
        TB_PAGEUP = 2,
        TB_PAGEDOWN = 3,
        TB_THUMBPOSITION = 4,
        TB_THUMBTRACK = 5,
        TB_TOP = 6,
        TB_BOTTOM = 7,
        TB_ENDTRACK = 8,
    };

    explicit TZRTrackBar(QWidget* Parent = nullptr);
    explicit TZRTrackBar(Qt::Orientation Orientation, QWidget* Parent = nullptr);

    // True while the user drags the thumb.
    bool Dragging() const { return FDragging; }

    TNotifyEvent OnEndScroll;

    // One scroll code; nothing while the application is terminating.
    void CNHScroll(int ScrollCode);

protected:
    // Fires OnEndScroll.
    virtual void DoEndScroll();

    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void timerEvent(QTimerEvent* Event) override;

private:
    void ActionTriggered(int Action);
    void Queue(int ScrollCode);
    // Runs the codes of one user input once the slider has applied it.
    void Flush();

    bool FDragging = false;
    bool FEndFired = false;
    // A mouse press that the slider took is in progress.
    bool FMousePressed = false;
    // The key whose release ends the track; 0 for none.
    int FTrackKey = 0;
    // Inside one of the input handlers above: codes wait for Flush.
    int FInputDepth = 0;
    QVector<int> FPending;
};

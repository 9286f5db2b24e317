#include "base/ZRTrackB.h"

#include "platform/app/Application.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <utility>

namespace {
// Counts one input handler for the length of a scope; the outermost one flushes the codes.
class InputScope {
public:
    explicit InputScope(int& Depth) : FDepth(Depth) { ++FDepth; }
    ~InputScope() { --FDepth; }
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;

private:
    int& FDepth;
};
} // namespace

TZRTrackBar::TZRTrackBar(QWidget* Parent) : TZRTrackBar(Qt::Horizontal, Parent) {}

TZRTrackBar::TZRTrackBar(Qt::Orientation Orientation, QWidget* Parent)
    : QSlider(Orientation, Parent) {
    connect(this, &QAbstractSlider::actionTriggered, this, &TZRTrackBar::ActionTriggered);
    connect(this, &QAbstractSlider::sliderMoved, this, [this] { Queue(TB_THUMBTRACK); });
}

void TZRTrackBar::CNHScroll(int ScrollCode) {
    if (TApplication* app = Application(); app && app->Terminated()) return;
    switch (ScrollCode) {
    case TB_ENDTRACK:
        if (!FEndFired) {
            FEndFired = true;
            FDragging = false;
            DoEndScroll();
        }
        break;
    case TB_PAGEUP:
    case TB_PAGEDOWN:
        FDragging = false;
        DoEndScroll();
        break;
    case TB_THUMBTRACK:
        FEndFired = false;
        FDragging = true;
        break;
    default:
        break;
    }
}

void TZRTrackBar::DoEndScroll() {
    if (OnEndScroll) OnEndScroll(this);
}

void TZRTrackBar::ActionTriggered(int Action) {
    switch (Action) {
    case SliderSingleStepAdd:
        Queue(TB_LINEDOWN);
        break;
    case SliderSingleStepSub:
        Queue(TB_LINEUP);
        break;
    case SliderPageStepAdd:
        Queue(TB_PAGEDOWN);
        break;
    case SliderPageStepSub:
        Queue(TB_PAGEUP);
        break;
    case SliderToMinimum:
        Queue(TB_TOP);
        break;
    case SliderToMaximum:
        Queue(TB_BOTTOM);
        break;
    case SliderMove:
        // While the thumb is held, sliderMoved reports the move. Otherwise this is the jump of
        // a click that sets the value directly (a drag from there on) or a wheel step.
        if (isSliderDown()) break;
        if (FMousePressed)
            Queue(TB_THUMBTRACK);
        else
            Queue(sliderPosition() < value() ? TB_LINEUP : TB_LINEDOWN);
        break;
    default:
        break;
    }
}

void TZRTrackBar::Queue(int ScrollCode) {
    FPending.append(ScrollCode);
    // Outside the input handlers this runs from the slider's signals, which must not unwind.
    if (FInputDepth == 0) GuardHandler([this] { Flush(); });
}

void TZRTrackBar::Flush() {
    // A handler may run the event loop: take the codes first.
    const QVector<int> codes = std::exchange(FPending, {});
    for (int code : codes)
        CNHScroll(code);
}

void TZRTrackBar::mousePressEvent(QMouseEvent* Event) {
    {
        InputScope scope(FInputDepth);
        FMousePressed = true;
        QSlider::mousePressEvent(Event);
        FMousePressed = Event->isAccepted();
    }
    Flush();
}

void TZRTrackBar::mouseMoveEvent(QMouseEvent* Event) {
    {
        InputScope scope(FInputDepth);
        QSlider::mouseMoveEvent(Event);
    }
    Flush();
}

void TZRTrackBar::mouseReleaseEvent(QMouseEvent* Event) {
    const bool wasDragging = isSliderDown();
    {
        InputScope scope(FInputDepth);
        QSlider::mouseReleaseEvent(Event);
    }
    if (FMousePressed && Event->buttons() == Qt::NoButton) {
        FMousePressed = false;
        if (wasDragging) FPending.append(TB_THUMBPOSITION);
        FPending.append(TB_ENDTRACK);
    }
    Flush();
}

void TZRTrackBar::keyPressEvent(QKeyEvent* Event) {
    {
        InputScope scope(FInputDepth);
        QSlider::keyPressEvent(Event);
        // The keys the slider moves by are the ones whose release ends the track.
        if (Event->isAccepted()) FTrackKey = Event->key();
    }
    Flush();
}

void TZRTrackBar::keyReleaseEvent(QKeyEvent* Event) {
    QSlider::keyReleaseEvent(Event);
    // A held key repeats its press; only letting it go ends the track.
    if (Event->isAutoRepeat() || Event->key() != FTrackKey || FTrackKey == 0) return;
    FTrackKey = 0;
    Event->accept();
    Queue(TB_ENDTRACK);
}

void TZRTrackBar::wheelEvent(QWheelEvent* Event) {
    bool moved = false;
    {
        InputScope scope(FInputDepth);
        const int before = FPending.size();
        QSlider::wheelEvent(Event);
        moved = FPending.size() > before;
    }
    if (moved) FPending.append(TB_ENDTRACK);
    Flush();
}

void TZRTrackBar::timerEvent(QTimerEvent* Event) {
    // The repeat of a held page click.
    {
        InputScope scope(FInputDepth);
        QSlider::timerEvent(Event);
    }
    Flush();
}

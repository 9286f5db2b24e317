#include "SliderParts.h"

#include <QSlider>
#include <QStyleOptionSlider>
#include <QTest>

namespace tavtest {

namespace {

// Drawn as the slider draws itself: a horizontal one runs the other way right to left, a
// vertical one has its minimum at the top unless inverted.
bool UpsideDown(const QSlider& Slider) {
    return Slider.orientation() == Qt::Horizontal
               ? Slider.invertedAppearance() != (Slider.layoutDirection() == Qt::RightToLeft)
               : !Slider.invertedAppearance();
}

} // namespace

QRect SliderPart(const QSlider& Slider, QStyle::SubControl Part) {
    QStyleOptionSlider option;
    option.initFrom(&Slider);
    option.orientation = Slider.orientation();
    option.minimum = Slider.minimum();
    option.maximum = Slider.maximum();
    option.sliderPosition = Slider.sliderPosition();
    option.sliderValue = Slider.value();
    option.singleStep = Slider.singleStep();
    option.pageStep = Slider.pageStep();
    option.upsideDown = UpsideDown(Slider);
    option.subControls = QStyle::SC_All;
    return Slider.style()->subControlRect(QStyle::CC_Slider, &option, Part, &Slider);
}

QPoint SliderPlaceOf(const QSlider& Slider, int Value) {
    const QRect handle = SliderPart(Slider, QStyle::SC_SliderHandle);
    const QRect groove = SliderPart(Slider, QStyle::SC_SliderGroove);
    const bool across = Slider.orientation() == Qt::Horizontal;
    const int span = across ? groove.width() - handle.width() : groove.height() - handle.height();
    const int place = QStyle::sliderPositionFromValue(Slider.minimum(), Slider.maximum(), Value,
                                                      span, UpsideDown(Slider));
    return across ? QPoint(groove.x() + place + handle.width() / 2, handle.center().y())
                  : QPoint(handle.center().x(), groove.y() + place + handle.height() / 2);
}

int DragSlider(QSlider& Slider, int Value) {
    const QPoint grip = SliderPart(Slider, QStyle::SC_SliderHandle).center();
    const QPoint target = SliderPlaceOf(Slider, Value);
    QTest::mousePress(&Slider, Qt::LeftButton, {}, grip);
    // In steps, so that the slider tracks the way there.
    const QPoint way = target - grip;
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(&Slider, grip + way * step / 4);
    QTest::mouseRelease(&Slider, Qt::LeftButton, {}, target);
    return Slider.value();
}

} // namespace tavtest

#pragma once
// Where the parts of a slider lie, as the slider paints itself, so that a test can press its
// handle or its groove as a user does.

#include <QRect>
#include <QStyle>

class QSlider;

namespace tavtest {

// The rectangle of Part (QStyle::SC_SliderHandle, SC_SliderGroove) in Slider's coordinates.
QRect SliderPart(const QSlider& Slider, QStyle::SubControl Part);
// Where the middle of the handle stands when Slider shows Value.
QPoint SliderPlaceOf(const QSlider& Slider, int Value);
// Presses the handle, moves it to where Value stands in a few steps, as a hand does, and lets go;
// answers the value the slider shows then.
int DragSlider(QSlider& Slider, int Value);

} // namespace tavtest

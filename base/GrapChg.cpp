#include "base/GrapChg.h"

#include <QPaintEngine>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int kFull = 128;

int ClampFactor(int Value) {
    return std::clamp(Value, 0, kFull);
}

} // namespace

int SoftenedFactor(int Factor, int Index, int Count) {
    const int rest = kFull - Factor;
    if (Index == 0 || Index == Count - 1)
        return Factor + (2 * rest + 1) / 3; // the nearest integer to two thirds of the rest
    if (Index == 1 || Index == Count - 2) return Factor + rest / 3;
    return Factor;
}

QImage TintImage(const QImage& Source, int Red, int Green, int Blue, TEdges Edges) {
    const QImage source = Source.convertToFormat(QImage::Format_RGB888);
    QImage result(source.size(), QImage::Format_RGB888);
    const int factors[3] = {ClampFactor(Red), ClampFactor(Green), ClampFactor(Blue)};
    const int w = source.width(), h = source.height();
    for (int y = 0; y < h; ++y) {
        const uchar* in = source.constScanLine(y);
        uchar* out = result.scanLine(y);
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) {
                int f = factors[c];
                if (Edges == edLeftAndRight)
                    f = SoftenedFactor(f, x, w);
                else if (Edges == edTopAndBottom)
                    f = SoftenedFactor(f, y, h);
                out[3 * x + c] = static_cast<uchar>((f * in[3 * x + c]) >> 7);
            }
        }
    }
    return result;
}

TGraphicChanger::TGraphicChanger(QWidget* Parent) : QWidget(Parent) {
    resize(100, 100);
}

void TGraphicChanger::SetColorRed(int Value) {
    FColorRed = ClampFactor(Value);
    update();
}

void TGraphicChanger::SetColorGreen(int Value) {
    FColorGreen = ClampFactor(Value);
    update();
}

void TGraphicChanger::SetColorBlue(int Value) {
    FColorBlue = ClampFactor(Value);
    update();
}

void TGraphicChanger::SetEdgesToSoften(TEdges Value) {
    FEdgesToSoften = Value;
    update();
}

void TGraphicChanger::paintEvent(QPaintEvent*) {
    if (!parentWidget()) return;
    QPainter painter(this);
    const QImage beneath = PaintedBeneath(painter);
    if (beneath.isNull()) return;
    QImage tinted = TintImage(beneath, FColorRed, FColorGreen, FColorBlue, FEdgesToSoften);
    tinted.setDevicePixelRatio(beneath.devicePixelRatio());
    painter.drawImage(QPoint(0, 0), tinted);
}

// Qt paints a widget without a background of its own after its parent and the siblings beneath
// it, into the same picture: what is already there where the control stands is what lies
// beneath it. Empty when the picture cannot be read back (a device that is not a raster).
QImage TGraphicChanger::PaintedBeneath(QPainter& Painter) const {
    QPaintEngine* engine = Painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device) return QImage();
    const QRect area = Painter.deviceTransform().mapRect(QRectF(rect())).toAlignedRect();
    QImage beneath;
    if (device->devType() == QInternal::Image)
        beneath = static_cast<const QImage*>(device)->copy(area);
    else if (device->devType() == QInternal::Pixmap)
        beneath = static_cast<const QPixmap*>(device)->copy(area).toImage();
    else
        return QImage();
    beneath.setDevicePixelRatio(devicePixelRatioF());
    return beneath;
}

#pragma once
// The tint overlay: a control that darkens or tints whatever lies beneath it, channel by
// channel, and can soften two opposite edges so that it fades into its surroundings. The main
// window divides its panes with one.
//
// Each channel becomes factor x value / 128: factor 128 keeps the channel, 64 halves it, 0 makes
// it black. Factors are kept within 0 to 128, as a larger one would overflow the channel.

#include <QImage>
#include <QWidget>

enum TEdges { edLeftAndRight, edTopAndBottom, edNone };

// The factor of the Index-th of Count columns (or rows) under edge softening: the outermost pair
// lose two thirds of their darkening, the next pair one third, the others keep Factor.
int SoftenedFactor(int Factor, int Index, int Count);

// Source tinted with the three factors (each clamped to 0..128) and Edges softened; the result
// is a 24-bit image of Source's size.
QImage TintImage(const QImage& Source, int Red, int Green, int Blue, TEdges Edges);

class TGraphicChanger : public QWidget {
    Q_OBJECT
public:
    explicit TGraphicChanger(QWidget* Parent = nullptr);

    int ColorRed() const { return FColorRed; }
    void SetColorRed(int Value);
    int ColorGreen() const { return FColorGreen; }
    void SetColorGreen(int Value);
    int ColorBlue() const { return FColorBlue; }
    void SetColorBlue(int Value);
    TEdges EdgesToSoften() const { return FEdgesToSoften; }
    void SetEdgesToSoften(TEdges Value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage PaintedBeneath(QPainter& Painter) const;

    int FColorRed = 64;
    int FColorGreen = 64;
    int FColorBlue = 64;
    TEdges FEdgesToSoften = edLeftAndRight;
};

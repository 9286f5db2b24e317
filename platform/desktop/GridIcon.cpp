#include "platform/desktop/GridIcon.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <array>
#include <iterator>
#include <utility>

namespace {

constexpr int kSizes[] = {16, 24, 32, 48};

// Draws each size the first time a size near it is asked for: an icon is mostly seen at one size,
// and many (those of menus not opened yet, of pages not shown) are never seen at all, so drawing
// all four up front filled the start with pictures nobody looked at. The sizes drawn go into an
// ordinary icon, which picks, scales and greys them as an icon of all four would.
class GridIconEngine : public QIconEngine {
public:
    explicit GridIconEngine(std::function<void(QPainter&)> Draw) : FDraw(std::move(Draw)) {}

    QIconEngine* clone() const override { return new GridIconEngine(*this); }
    bool isNull() override { return false; }

    void paint(QPainter* Painter, const QRect& Rect, QIcon::Mode Mode,
               QIcon::State State) override {
        const QPaintDevice* device = Painter->device();
        const qreal ratio = device ? device->devicePixelRatioF() : qApp->devicePixelRatio();
        Drawn(Rect.size() * ratio).paint(Painter, Rect, Qt::AlignCenter, Mode, State);
    }
    QPixmap pixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override {
        return Drawn(Size).pixmap(Size, 1.0, Mode, State);
    }
    QPixmap scaledPixmap(const QSize& Size, QIcon::Mode Mode, QIcon::State State,
                         qreal Scale) override {
        // Size is in device pixels already.
        return Drawn(Size).pixmap(Size / Scale, Scale, Mode, State);
    }
    QSize actualSize(const QSize& Size, QIcon::Mode Mode, QIcon::State State) override {
        return Drawn(Size).actualSize(Size, Mode, State);
    }
    // As an icon of the four pictures, added in the normal mode and the off state, answers.
    QList<QSize> availableSizes(QIcon::Mode Mode, QIcon::State State) override {
        if (Mode != QIcon::Normal || State != QIcon::Off) return {};
        QList<QSize> sizes;
        for (const int size : kSizes)
            sizes.append(QSize(size, size));
        return sizes;
    }

private:
    // The icon with the size drawn that an icon of all four would use for Wanted: the smallest
    // that covers it, else the largest.
    const QIcon& Drawn(QSize Wanted) {
        const int area = Wanted.width() * Wanted.height();
        std::size_t pick = std::size(kSizes) - 1;
        for (std::size_t i = 0; i < std::size(kSizes); ++i)
            if (kSizes[i] * kSizes[i] >= area) {
                pick = i;
                break;
            }
        if (!FDrawnSizes[pick]) {
            FDrawnSizes[pick] = true;
            const int size = kSizes[pick];
            QPixmap picture(size, size);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(size / 16.0, size / 16.0);
            FDraw(painter);
            painter.end();
            FIcon.addPixmap(picture);
        }
        return FIcon;
    }

    std::function<void(QPainter&)> FDraw;
    std::array<bool, std::size(kSizes)> FDrawnSizes{};
    QIcon FIcon;
};

} // namespace

QIcon GridIcon(const std::function<void(QPainter&)>& Draw) {
    return QIcon(new GridIconEngine(Draw));
}

QPainterPath Polygon(std::initializer_list<QPointF> Points) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& point : Points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    path.closeSubpath();
    return path;
}

void Shape(QPainter& P, const QPainterPath& Path, const QColor& Fill, const QColor& Edge,
           qreal Width) {
    P.setPen(QPen(Edge, Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(Fill);
    P.drawPath(Path);
}

void Line(QPainter& P, QPointF From, QPointF To, const QColor& Colour, qreal Width,
          Qt::PenCapStyle Cap) {
    P.setPen(QPen(Colour, Width, Qt::SolidLine, Cap, Qt::RoundJoin));
    P.drawLine(From, To);
}

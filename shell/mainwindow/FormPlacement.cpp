/*
 * Reads and writes the stored placements of the program's windows and moves windows to where they
 * can be seen. ReadPlacement reads the four values one by one, each falling back to the matching
 * value of Defaults, then hands the rectangle to FitOnScreens together with the screens connected
 * now. FitOnScreens picks the screen area the window overlaps most, shrinks the window to that
 * area and moves it fully onto it when needed. WritePlacement writes a value only when it differs
 * from the stored text.
 */
#include "shell/mainwindow/FormPlacement.h"

#include "platform/settings/Registry.h"
#include "shell/mainwindow/MainSettings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <limits>

void CentreOnScreen(QWidget* Form) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!Form || !screen) return;
    QRect centred = Form->rect();
    // moveCenter keeps the size of rect(), so the window's size is unchanged and only its top-left
    // corner moves.
    centred.moveCenter(screen->availableGeometry().center());
    Form->move(centred.topLeft());
}

namespace {

// How far apart two rectangles are; 0 when they touch or overlap.
qint64 Distance(const QRect& A, const QRect& B) {
    // The result is the square of the gap, which orders distances the same way as the gap itself
    // and needs no square root. qint64 keeps the squares from overflowing int.
    const qint64 dx =
        std::max<qint64>({0, qint64(B.left()) - A.right(), qint64(A.left()) - B.right()});
    const qint64 dy =
        std::max<qint64>({0, qint64(B.top()) - A.bottom(), qint64(A.top()) - B.bottom()});
    return dx * dx + dy * dy;
}

qint64 Overlap(const QRect& A, const QRect& B) {
    const QRect common = A.intersected(B);
    // The product is taken in 64 bits: a 50000 by 50000 intersection would overflow a 32-bit int.
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

} // namespace

QRect FitOnScreens(QRect Stored, const QList<QRect>& Available) {
    if (Available.isEmpty()) return Stored;
    // A zero or negative width or height is raised to 1, so a window stored with width 0 still
    // gets an area that can overlap a screen.
    if (Stored.width() <= 0 || Stored.height() <= 0)
        Stored.setSize(Stored.size().expandedTo(QSize(1, 1)));
    QRect target = Available.first();
    // The -1 start lets the first area win even when it overlaps nothing. A later area wins only
    // with more overlap, or with equal overlap and a smaller distance. So when no area overlaps
    // the window, the nearest area is chosen.
    qint64 bestOverlap = -1;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QRect& area : Available) {
        const qint64 overlap = Overlap(Stored, area);
        const qint64 distance = Distance(Stored, area);
        if (overlap > bestOverlap || (overlap == bestOverlap && distance < bestDistance)) {
            target = area;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }
    // The size is capped by the chosen area. A window stored at 2000 by 1200 on a 1920 by 1040
    // area becomes 1920 by 1040.
    QRect placed(Stored.topLeft(), Stored.size().boundedTo(target.size()));
    const bool seen = std::any_of(Available.begin(), Available.end(),
                                  [&](const QRect& area) { return Overlap(placed, area) > 0; });
    // A window that still partly overlaps its screen at its full size keeps its position.
    // Otherwise it is clamped inside the target area. For an area 0..1919 wide and a window 800
    // wide at left 1500, the left edge becomes clamp(1500, 0, 1120) = 1120.
    if (!seen || bestOverlap == 0 || placed.size() != Stored.size()) {
        placed.moveLeft(
            std::clamp(placed.left(), target.left(), target.right() + 1 - placed.width()));
        placed.moveTop(
            std::clamp(placed.top(), target.top(), target.bottom() + 1 - placed.height()));
    }
    return placed;
}

QString PlacementKey() {
    return kRegistryRoot + QStringLiteral("\\Placement\\");
}

QList<QRect> AvailableScreenAreas() {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

int ReadPlacementValue(const QString& Section, const QString& Name, int Default) {
    TRegIniFile registry(PlacementKey());
    bool ok = false;
    const int value =
        registry.ReadString(Section, Name, QString::number(Default)).trimmed().toInt(&ok);
    return ok ? value : Default;
}

void WritePlacementValue(const QString& Section, const QString& Name, int Value) {
    TRegIniFile registry(PlacementKey());
    const QString text = QString::number(Value);
    // A missing value reads back as an empty string, which never equals a number's text, so a
    // value that is not yet stored is always written.
    if (registry.ReadString(Section, Name, QString()) != text)
        registry.WriteString(Section, Name, text);
}

QRect ReadPlacement(const QString& Section, const QRect& Defaults) {
    const QRect stored(ReadPlacementValue(Section, QStringLiteral("Left"), Defaults.left()),
                       ReadPlacementValue(Section, QStringLiteral("Top"), Defaults.top()),
                       ReadPlacementValue(Section, QStringLiteral("Width"), Defaults.width()),
                       ReadPlacementValue(Section, QStringLiteral("Height"), Defaults.height()));
    return FitOnScreens(stored, AvailableScreenAreas());
}

void WritePlacement(const QString& Section, const QRect& Bounds) {
    WritePlacementValue(Section, QStringLiteral("Left"), Bounds.x());
    WritePlacementValue(Section, QStringLiteral("Top"), Bounds.y());
    WritePlacementValue(Section, QStringLiteral("Width"), Bounds.width());
    WritePlacementValue(Section, QStringLiteral("Height"), Bounds.height());
}

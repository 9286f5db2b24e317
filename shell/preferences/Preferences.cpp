/*
 * Packs a tool bar's place into one 32-bit number and back, clamping each coordinate to the signed
 * 16-bit range.
 */
#include "shell/preferences/Preferences.h"

#include <algorithm>
#include <limits>

namespace {

qint16 Clamp16(int Value) {
    return static_cast<qint16>(std::clamp<int>(Value, std::numeric_limits<qint16>::min(),
                                               std::numeric_limits<qint16>::max()));
}

} // namespace

TPackedPoint PackPoint(int X, int Y) {
    return TPackedPoint{Clamp16(X), Clamp16(Y)};
}

qint32 LongFromPoint(TPackedPoint Point) {
    // Going through quint16 keeps a negative X from sign-extending into Y's half: X = -1, Y = 2
    // packs as 0x0002FFFF.
    const quint32 x = static_cast<quint16>(Point.X);
    const quint32 y = static_cast<quint16>(Point.Y);
    return static_cast<qint32>(x | (y << 16));
}

TPackedPoint PointFromLong(qint32 Value) {
    const auto bits = static_cast<quint32>(Value);
    return TPackedPoint{static_cast<qint16>(static_cast<quint16>(bits & 0xFFFFu)),
                        static_cast<qint16>(static_cast<quint16>(bits >> 16))};
}

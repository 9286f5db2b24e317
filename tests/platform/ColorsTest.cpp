// Stored colour numbers: plain colours, the desktop's colours through the palette, and the
// numbers that name no colour.
#include "platform/desktop/Colors.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

TEST(Colors, StoredNumbersResolveThroughThePalette) {
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Text, QColor(1, 2, 3));
    palette.setColor(QPalette::Active, QPalette::Base, QColor(4, 5, 6));
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(7, 8, 9));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(10, 11, 12));
    palette.setColor(QPalette::Active, QPalette::ToolTipBase, QColor(13, 14, 15));
    const struct {
        TColor stored;
        QColor expected;
    } cases[] = {
        {-2147483640, QColor(1, 2, 3)}, // the text of windows and lists
        {clWindow, QColor(4, 5, 6)},
        {clHighlight, QColor(7, 8, 9)},
        {clGrayText, QColor(10, 11, 12)},
        {clInfoBk, QColor(13, 14, 15)},
        {0x0000FF, QColor(255, 0, 0)}, // red is the low byte
        {0x00FF00, QColor(0, 255, 0)},
        {0xFF0000, QColor(0, 0, 255)},
        {0x02123456, QColor(0x56, 0x34, 0x12)}, // a palette-relative colour: its red, green, blue
        {0, QColor(0, 0, 0)},
        {clNone, QColor()},
        {clDefault, QColor()},
        {kSystemColorFlag | 25, QColor()}, // an index that names no colour
        {kSystemColorFlag | 99, QColor()},
        {static_cast<TColor>(0x81000008u), QColor()}, // not a desktop colour's form
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(ColorToQColor(c.stored, palette), c.expected);
    }
    EXPECT_EQ(ColorToQColor(clWindowText),
              QGuiApplication::palette().color(QPalette::Active, QPalette::Text));
}

TEST(Colors, AColourIsStoredAsItsNumber) {
    EXPECT_EQ(QColorToColor(QColor(0x12, 0x34, 0x56)), 0x563412);
    EXPECT_EQ(QColorToColor(QColor(0x12, 0x34, 0x56, 0x80)), 0x563412) << "alpha is dropped";
    EXPECT_EQ(QColorToColor(QColor()), clNone);
    for (const TColor stored : {0, 0xFFFFFF, 0x0080FF, 0x123456})
        EXPECT_EQ(QColorToColor(ColorToQColor(stored)), stored);
}

} // namespace

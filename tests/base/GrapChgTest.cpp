// The tint arithmetic of the overlay on small images: the channel factors, their limits and the
// softened edges.
#include "base/GrapChg.h"

#include <gtest/gtest.h>

namespace {

// An RGB32 image of the given size, filled with one colour.
QImage Solid(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The edge column moves two thirds of the way from the factor toward 128, and the next column
// moves one third. For 64 that gives 107 and 85; for 0 it gives 85 and 42; for 100 it gives 100 +
// 18.67, rounded to 119. A column that is both an edge and second from the other edge keeps the
// edge value.
TEST(GraphicChanger, SoftenedFactorsNearTheEdges) {
    struct Case {
        int factor, index, count, expected;
    } cases[] = {
        {64, 0, 5, 107},  {64, 1, 5, 85},   {64, 2, 5, 64},   {64, 3, 5, 85},
        {64, 4, 5, 107},  {0, 0, 6, 85},    {0, 1, 6, 42},    {0, 2, 6, 0},
        {128, 0, 4, 128}, {128, 1, 4, 128}, {100, 0, 3, 119}, // 100 + the integer nearest to 18.67
        {64, 0, 1, 107},                                      // one column is both first and last
        {64, 1, 2, 107},  {64, 1, 3, 85},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SoftenedFactor(c.factor, c.index, c.count), c.expected)
            << c.factor << " at " << c.index << " of " << c.count;
}

// Each channel becomes value × factor / 128, truncated. Factors are clamped to the range 0 to 128:
// 300 acts as 128, -20 as 0, and 129 as 128.
TEST(GraphicChanger, EachChannelIsScaledByItsFactor) {
    const QImage source = Solid(2, 2, QColor(200, 100, 51));
    const QImage same = TintImage(source, 128, 128, 128, edNone);
    EXPECT_EQ(same.pixelColor(1, 1), QColor(200, 100, 51)) << "128 leaves every channel alone";
    const QImage tinted = TintImage(source, 128, 64, 0, edNone);
    EXPECT_EQ(tinted.pixelColor(0, 0), QColor(200, 50, 0));
    const QImage third = TintImage(source, 43, 43, 43, edNone);
    // 43 x 200 / 128 = 67.2, 43 x 100 / 128 = 33.6, 43 x 51 / 128 = 17.1: shifted, not rounded.
    EXPECT_EQ(third.pixelColor(1, 0), QColor(67, 33, 17));
    // Factors beyond the limits act as the limits: no channel overflows or turns negative.
    EXPECT_EQ(TintImage(source, 300, -20, 129, edNone).pixelColor(0, 1), QColor(200, 0, 51));
}

// Three columns wide, columns 0 and 2 are edges, giving 167. Column 1 is second from both edges,
// giving 132. Five rows give 167, 132, 100, 132, 167.
TEST(GraphicChanger, EdgesFadeOnTheChosenSidesOnly) {
    const QImage source = Solid(3, 5, QColor(200, 200, 200));
    // 107 x 200 / 128 = 167, 85 x 200 / 128 = 132, 64 x 200 / 128 = 100.
    const QImage columns = TintImage(source, 64, 64, 64, edLeftAndRight);
    for (int y = 0; y < 5; ++y) {
        EXPECT_EQ(columns.pixelColor(0, y).red(), 167);
        EXPECT_EQ(columns.pixelColor(1, y).green(), 132);
        EXPECT_EQ(columns.pixelColor(2, y).blue(), 167);
    }
    const QImage rows = TintImage(source, 64, 64, 64, edTopAndBottom);
    const int expected[] = {167, 132, 100, 132, 167};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(rows.pixelColor(x, y).red(), expected[y]) << x << "," << y;
    const QImage none = TintImage(source, 64, 64, 64, edNone);
    EXPECT_EQ(none.pixelColor(0, 0).red(), 100);
}

// A new changer is 100 by 100, with red at 64 and left and right edges softened. The setters clamp
// values into the range 0 to 128.
TEST(GraphicChanger, SettersKeepFactorsWithinTheirRange) {
    TGraphicChanger changer;
    EXPECT_EQ(changer.size(), QSize(100, 100));
    EXPECT_EQ(changer.ColorRed(), 64);
    EXPECT_EQ(changer.EdgesToSoften(), edLeftAndRight);
    changer.SetColorRed(300);
    changer.SetColorGreen(-5);
    changer.SetColorBlue(77);
    EXPECT_EQ(changer.ColorRed(), 128);
    EXPECT_EQ(changer.ColorGreen(), 0);
    EXPECT_EQ(changer.ColorBlue(), 77);
}

} // namespace

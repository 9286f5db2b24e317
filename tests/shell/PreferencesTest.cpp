// The preferences record before any load, and the packed form of the tool bars' places.
#include "shell/preferences/Preferences.h"

#include <gtest/gtest.h>

namespace {

TEST(Preferences, TheRecordHoldsZerosUntilTheFirstLoad) {
    const TPreferences p;
    EXPECT_FALSE(p.FirstRun || p.GridLines || p.ShowWelcomeScreen || p.FlatButtons ||
                 p.WhenEncounteringErrors || p.TrayEnabled || p.ShowTips || p.StandardVisible ||
                 p.PlayListActive);
    EXPECT_EQ(p.FontSize, 0);
    EXPECT_EQ(p.NormalColor, 0);
    EXPECT_EQ(p.PlayedStyle, 0u);
    EXPECT_EQ(p.Port, 0);
    EXPECT_EQ(p.DefaultLocation, 0);
    EXPECT_TRUE(p.DefaultPlayMode.none());
    EXPECT_TRUE(p.FontName.isEmpty() && p.Password.isEmpty() && p.Mixer.isEmpty());
    EXPECT_TRUE(p.ShortCuts.empty());
    EXPECT_EQ(p.StandardPos, (TPackedPoint{0, 0}));
    // Copied whole, as the preferences dialog keeps it to undo an Apply.
    TPreferences copy = p;
    copy.ShortCuts.push_back({0x404F, QStringLiteral("mitOpen")});
    EXPECT_FALSE(copy == p);
    copy = p;
    EXPECT_TRUE(copy == p);
}

TEST(Preferences, APlaceIsPackedIntoOneNumber) {
    const struct {
        int x, y;
        qint32 packed;
    } cases[] = {
        {10, 20, 20 * 65536 + 10},
        {0, 0, 0},
        {-1, -1, -1},                                      // nothing stored
        {-10, 5, 5 * 65536 + 0xFFF6},                      // X negative
        {16, -1, static_cast<qint32>(0xFFFF0010u)},        // Y negative
        {32767, -32768, static_cast<qint32>(0x80007FFFu)}, // the ends of the range
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const TPackedPoint point = PackPoint(c.x, c.y);
        EXPECT_EQ(point.X, c.x);
        EXPECT_EQ(point.Y, c.y);
        EXPECT_EQ(LongFromPoint(point), c.packed);
        EXPECT_EQ(PointFromLong(c.packed), point);
    }
    // Beyond 16 bits a coordinate stays at the end of the range: a place far right or below is
    // never stored as a negative one, which would mean "not stored".
    EXPECT_EQ(PackPoint(40000, 70000), (TPackedPoint{32767, 32767}));
    EXPECT_EQ(PackPoint(-40000, 3), (TPackedPoint{-32768, 3}));
}

} // namespace

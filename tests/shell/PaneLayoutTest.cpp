// The panes' layout and the divider's drag as arithmetic: the rectangles for both layouts and a
// single pane, rounding, and every turn a drag can take.
#include "shell/mainwindow/PaneLayout.h"

#include <gtest/gtest.h>

namespace {

PaneLayoutInput SideBySide(int Width, int Height, int Ratio = kDividerMiddle) {
    PaneLayoutInput in;
    in.Width = Width;
    in.Height = Height;
    in.Ratio = Ratio;
    in.DividerThickness = 97;
    in.ListTop = 40;
    in.Buttons1 = QSize(81, 49);
    in.Buttons2 = QSize(81, 49);
    return in;
}

TEST(PaneLayoutTest, RoundsHalvesToTheEvenNeighbour) {
    struct Case {
        qint64 Numerator, Denominator, Expected;
    };
    for (const Case& c : {Case{5, 2, 2}, Case{7, 2, 4}, Case{-5, 2, -2}, Case{10, 4, 2},
                          Case{11, 4, 3}, Case{9, 4, 2}, Case{0, 7, 0}})
        EXPECT_EQ(RoundedQuotient(c.Numerator, c.Denominator), c.Expected)
            << c.Numerator << " / " << c.Denominator;
}

TEST(PaneLayoutTest, SideBySideAtTheMiddleGivesTheBrowserSixteenPixelsMore) {
    const PaneLayoutResult out = LayOutPanes(SideBySide(689, 400));
    ASSERT_TRUE(out.PlayList && out.Divider && out.Browser && out.Buttons1 && out.Buttons2);
    EXPECT_EQ(*out.PlayList, QRect(8, 8, 272, 384));
    EXPECT_EQ(*out.Divider, QRect(288, 0, 97, 400));
    EXPECT_EQ(*out.Browser, QRect(393, 8, 288, 384));
    // The strips stand in the divider, the first level with the top of the list.
    EXPECT_EQ(*out.Buttons1, QRect(296, 48, 81, 49));
    EXPECT_EQ(*out.Buttons2, QRect(296, 48 + 49 + 8, 81, 49));
    EXPECT_EQ(out.Single, PaneFocus::None);
}

TEST(PaneLayoutTest, StackedIsTheTwinAlongTheHeight) {
    PaneLayoutInput in = SideBySide(400, 689);
    in.Stacked = true;
    in.Buttons1 = QSize(161, 25);
    in.Buttons2 = QSize(161, 25);
    const PaneLayoutResult out = LayOutPanes(in);
    EXPECT_EQ(*out.PlayList, QRect(8, 8, 384, 272));
    EXPECT_EQ(*out.Divider, QRect(0, 288, 400, 97));
    EXPECT_EQ(*out.Browser, QRect(8, 393, 384, 288));
    EXPECT_EQ(*out.Buttons1, QRect(8, 296, 161, 25));
    EXPECT_EQ(*out.Buttons2, QRect(8 + 161 + 8, 296, 161, 25));
}

TEST(PaneLayoutTest, OnePaneFillsTheContainerWithinTheMargin) {
    struct Case {
        bool PlayList, Browser;
        PaneFocus Single;
    };
    for (const Case& c :
         {Case{true, false, PaneFocus::PlayList}, Case{false, true, PaneFocus::Browser},
          Case{false, false, PaneFocus::None}}) {
        PaneLayoutInput in = SideBySide(500, 300);
        in.PlayListVisible = c.PlayList;
        in.BrowserVisible = c.Browser;
        const PaneLayoutResult out = LayOutPanes(in);
        EXPECT_EQ(out.Single, c.Single);
        EXPECT_FALSE(out.Divider || out.Buttons1 || out.Buttons2);
        const std::optional<QRect>& pane = c.PlayList ? out.PlayList : out.Browser;
        if (c.Single != PaneFocus::None)
            EXPECT_EQ(pane, QRect(8, 8, 484, 284));
        else
            EXPECT_FALSE(out.PlayList || out.Browser);
    }
}

TEST(PaneLayoutTest, TheExtremeRatiosKeepEveryPartInside) {
    for (const int ratio : {0, kDividerLowest, kDividerHighest, kDividerScale})
        for (const int width : {400, 706, 3840, 32767}) {
            const PaneLayoutResult out = LayOutPanes(SideBySide(width, 300, ratio));
            // Four margins and the divider lie between the panes' edges.
            EXPECT_EQ(out.PlayList->width() + out.Browser->width() + 97 + 32, width);
            EXPECT_GE(out.Browser->width(), 16);
            EXPECT_EQ(out.Browser->x() + out.Browser->width() + 8, width);
        }
}

TEST(PaneLayoutTest, ADragFollowsTheMouseFromWhereItStartedAndPinsAtTheEnds) {
    // Lists of 1000 pixels together: 33554 units a pixel.
    DividerDrag drag;
    bool first = false;
    EXPECT_EQ(drag.Move(300, 1000, kDividerMiddle, &first), kDividerMiddle);
    EXPECT_TRUE(first);
    EXPECT_EQ(drag.Move(310, 1000, 0, &first), kDividerMiddle + 10 * 33554);
    EXPECT_FALSE(first);
    EXPECT_EQ(drag.Move(290, 1000, 0), kDividerMiddle - 10 * 33554);
    // Beyond four fifths the ratio is pinned; back in range it follows the mouse again, reckoned
    // from the start of the drag, not from the pinned value.
    EXPECT_EQ(drag.Move(700, 1000, 0), kDividerHighest);
    EXPECT_EQ(drag.Move(-10, 1000, 0), kDividerLowest);
    EXPECT_EQ(drag.Move(400, 1000, 0), kDividerMiddle + 100 * 33554);

    // The next drag starts from a pinned value; its first move leaves it where it was.
    drag.Reset();
    EXPECT_EQ(drag.Move(500, 1000, kDividerHighest), kDividerHighest);
    EXPECT_EQ(drag.Move(499, 1000, 0), kDividerHighest - 33554);
    drag.Reset();
    EXPECT_EQ(drag.Move(500, 1000, kDividerLowest), kDividerLowest);
    EXPECT_EQ(drag.Move(501, 1000, 0), kDividerLowest + 33554);
}

TEST(PaneLayoutTest, ADragOverListsOfNoSizeIsDroppedAndOneOfAPixelStaysInRange) {
    DividerDrag drag;
    EXPECT_EQ(drag.Move(300, 0, kDividerMiddle), std::nullopt);
    // Nothing was measured: the start waits for a move that counts.
    EXPECT_EQ(drag.Start, -1);
    // One pixel is the whole scale: any move pins, and the product stays in 64 bits.
    EXPECT_EQ(drag.Move(300, 1, kDividerMiddle), kDividerMiddle);
    EXPECT_EQ(drag.Move(301, 1, 0), kDividerHighest);
    EXPECT_EQ(drag.Move(299, 1, 0), kDividerLowest);
    EXPECT_EQ(drag.Move(32767 * 2, 1, 0), kDividerHighest);
}

} // namespace

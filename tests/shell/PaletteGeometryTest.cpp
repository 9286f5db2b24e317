// The floating palette's arithmetic: dragging and snapping, seeking from its progress bar, the
// pop-up's size and place, the status panels' values and the line-up of its controls.
#include "shell/playlists/PaletteGeometry.h"

#include <gtest/gtest.h>

namespace {

// Caption height for the drag cases: a palette edge closer than this to a screen edge is pulled
// onto it, as the 21 and 22 pairs below show from either side.
constexpr int kCaption = 22;
// Width and height of the palette; 349 is also the ClientWidth the line-up test expects with all
// fifteen controls shown, and 18 sets where the bottom snap lands (800 − 18 = 782).
const QSize kPalette(349, 18);

TEST(PaletteGeometryTest, TheSpecialPositionLiesLeftOfThreeTitleButtons) {
    // Both expected values agree with the right edge less the palette's width, three captions and
    // five: 1280 − 349 − 66 − 5 = 860 and 2560 − 329 − 60 − 5 = 2166.
    EXPECT_EQ(PaletteSpecialXPos(WorkAreaOf(QRect(0, 0, 1280, 800)), kCaption, 349), 860);
    // Right is exclusive: the area's x plus its width.
    EXPECT_EQ(PaletteSpecialXPos(WorkAreaOf(QRect(1280, 0, 1280, 1024)), 20, 329), 2166);
}

TEST(PaletteGeometryTest, ADragClampsToTheEdgesAndSnapsIntoTheTitleBar) {
    struct Case {
        const char* What;
        QRect Area;
        QPoint Pointer;
        QPoint Expected;
    };
    // The pointer holds the palette 5 right of and 4 below its corner, so a free drag places it at
    // the pointer less (5, 4): 505, 404 gives 500, 400.
    const QPoint offset(5, 4);
    // On this 1280 × 800 area the lowest top is 800 − 18 = 782 and the rightmost left is 1280 −
    // 349 = 931; a top of 757 or a left of 910 already snaps there, while 756 and 909 stay.
    const QRect first(0, 0, 1280, 800);
    // A second screen to the right: clamps use its own edges, so the first screen's spot, 860, is
    // pulled to this screen's left edge, 1280, and its bottom snap is 1024 − 18 = 1006.
    const QRect second(1280, 0, 1280, 1024);
    // Special position 860 on the first screen, 2140 on the second.
    const Case cases[] = {
        {"free", first, {505, 404}, {500, 400}},
        {"within a caption of the top", first, {505, 4 + 21}, {500, 0}},
        {"a caption below the top", first, {505, 4 + 22}, {500, 22}},
        {"above the top", first, {505, 0}, {500, 0}},
        {"within two captions of the bottom", first, {505, 4 + 757}, {500, 782}},
        {"two captions above the bottom", first, {505, 4 + 756}, {500, 756}},
        {"within a caption of the left", first, {5 + 21, 404}, {0, 400}},
        {"a caption right of the left", first, {5 + 22, 404}, {22, 400}},
        {"past the left", first, {0, 404}, {0, 400}},
        {"within a caption of the right", first, {5 + 910, 404}, {931, 400}},
        {"a caption left of the right", first, {5 + 909, 404}, {909, 400}},
        {"on the top, 9 left of the spot", first, {5 + 851, 4 + 10}, {860, 0}},
        {"on the top, 10 left of the spot", first, {5 + 850, 4 + 10}, {850, 0}},
        {"on the top, 9 right of the spot", first, {5 + 869, 4}, {860, 0}},
        {"on the top, 10 right of the spot", first, {5 + 870, 4}, {870, 0}},
        {"below the top near the spot", first, {5 + 858, 4 + 100}, {858, 100}},
        {"second screen, its left edge", second, {5 + 1290, 404}, {1280, 400}},
        {"second screen, its bottom", second, {5 + 1500, 4 + 1000}, {1500, 1006}},
        {"second screen, its right edge", second, {5 + 2200, 404}, {2211, 400}},
        {"second screen, its spot", second, {5 + 2145, 4 + 3}, {2140, 0}},
        {"second screen, the first screen's spot", second, {5 + 860, 4 + 3}, {1280, 0}},
    };
    // The spot is worked out for each case from the case's own area, and the caller of
    // PaletteDragPosition passes it in.
    for (const Case& c : cases) {
        const PaletteWorkArea area = WorkAreaOf(c.Area);
        const int special = PaletteSpecialXPos(area, kCaption, kPalette.width());
        // Near the spot, within 9 pixels either way and only with the top in the title bar, the
        // palette jumps onto it; 10 pixels off, or 100 down, it stays where the pointer puts it.
        EXPECT_EQ(PaletteDragPosition(c.Pointer, offset, area, kCaption, kPalette, special),
                  c.Expected)
            << c.What;
    }
}

TEST(PaletteGeometryTest, AClickOnTheProgressBarSeeksWithHalvesToEven) {
    struct Case {
        int X, Width, Expected;
    };
    // All cases agree with (X − 1) · 100 / (Width − 5), rounded with halves to even and held to
    // 0…100: with width 47, X 22 gives 2100 / 42 = 50; with width 205, X 6 gives 2.5, which rounds
    // to 2; with width 5 there is no span and the answer is 0.
    const Case cases[] = {
        {0, 47, 0},    {1, 47, 0},    {2, 47, 2},     {22, 47, 50},
        {43, 47, 100}, {44, 47, 100}, {200, 47, 100}, {-3, 47, 0}, // outside the bar's span
        {2, 205, 0},   {4, 205, 2},   {6, 205, 2},    {8, 205, 4}, // 0.5, 1.5, 2.5, 3.5
        {0, 5, 0},     {1, 5, 0},     {3, 5, 0},                   // no span at all
        {0, 6, 0},     {2, 6, 100},
    };
    // The width is the whole bar's, so its usable span is five pixels less.
    for (const Case& c : cases)
        EXPECT_EQ(PaletteSeekPercent(c.X, c.Width), c.Expected) << c.X << " of " << c.Width;
}

TEST(PaletteGeometryTest, ThePopupShowsEveryRowAndOneMoreWhenThereIsRoom) {
    PopupHeightParts parts;
    parts.HorizontalScrollBar = 15;
    parts.ToolBar = 26;
    parts.ListTop = 24;
    parts.Buffer = 4;
    parts.StatusBar = 19;
    parts.Header = 20;
    parts.RowHeight = 17;
    parts.Count = 10;
    // The fixed parts, plus one row more than the count, plus 3: ten rows give 11 × 17.
    EXPECT_EQ(PopupHeightNeeded(parts), 15 + 26 + 24 + 4 + 19 + 20 + 11 * 17 + 3);
    parts.Count = 0;
    // An empty list still gets room for one row.
    EXPECT_EQ(PopupHeightNeeded(parts), 15 + 26 + 24 + 4 + 19 + 20 + 17 + 3);
    // The column widths plus the scroll bar plus 4: 300 + 15 + 4 = 319, and with no columns 15 + 4
    // = 19.
    EXPECT_EQ(PopupWidthNeeded({180, 60, 60}, 15), 319);
    EXPECT_EQ(PopupWidthNeeded({}, 15), 19);

    struct Case {
        const char* What;
        QRect Area;
        int X, Y;
        QSize Needed;
        PopupPlacement Expected;
    };
    // The frame adds 2 across and 24 down; with the client starting at y 18 on an 800-high area,
    // at most 800 − 18 − 24 = 758 fits, so longer lists are cut to 758; on the lower screen the
    // limit is 1824 − 818 − 24 = 982.
    const QSize frame(2, 24);
    const Case cases[] = {
        {"fits", QRect(0, 0, 1280, 800), 100, 18, {300, 400}, {{100, 18}, {300, 400}}},
        {"a long list", QRect(0, 0, 1280, 800), 100, 18, {300, 5000}, {{100, 18}, {300, 758}}},
        {"just fits", QRect(0, 0, 1280, 800), 100, 18, {300, 758}, {{100, 18}, {300, 758}}},
        {"one pixel short", QRect(0, 0, 1280, 800), 100, 18, {300, 759}, {{100, 18}, {300, 758}}},
        {"a lower screen",
         QRect(0, 800, 1280, 1024),
         100,
         818,
         {300, 5000},
         {{100, 818}, {300, 982}}},
        {"the right edge", QRect(0, 0, 1280, 800), 1100, 18, {300, 400}, {{978, 18}, {300, 400}}},
        {"the right edge exactly",
         QRect(0, 0, 1280, 800),
         978,
         18,
         {300, 400},
         {{978, 18}, {300, 400}}},
        {"a second screen's right edge",
         QRect(1280, 0, 1280, 800),
         2400,
         18,
         {300, 400},
         {{2258, 18}, {300, 400}}},
    };
    // A popup that would pass the right edge moves left until the frame and client fit: 1280 − 302
    // = 978 and 2560 − 302 = 2258, with its top kept at the requested Y.
    for (const Case& c : cases) {
        const PopupPlacement placed = PlacePopup(WorkAreaOf(c.Area), c.X, c.Y, c.Needed, frame);
        EXPECT_EQ(placed.FrameTopLeft, c.Expected.FrameTopLeft) << c.What;
        EXPECT_EQ(placed.Client, c.Expected.Client) << c.What;
    }
}

TEST(PaletteGeometryTest, TheValuePartOfAStatusPanel) {
    struct Case {
        QString Text, Expected;
    };
    // Every case agrees with taking what follows the first space found from the second character
    // on, and nothing when there is none: " Nothing" has no later space, and "x " ends with its
    // space.
    const Case cases[] = {
        {" Length: N / A", "N / A"},
        {" Position: 1:02:03", "1:02:03"},
        {" Remaining: 0:07", "0:07"},
        {"Length: 3:00", "3:00"},
        {"  two spaces", "two spaces"},
        {" Nothing", ""},
        {"", ""},
        {" ", ""},
        {"x ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatusValueText(c.Text), c.Expected) << c.Text.toStdString();
}

TEST(PaletteGeometryTest, FourClicksOnTheProgressLabelComeBackToThePercentage) {
    // ptPercent's own hint reads "Position|", as the fourth step shows; the round runs Length,
    // Position, Remaining and back to the percentage.
    int type = ptPercent;
    const char* hints[] = {"Length|", "Position|", "Remaining|", "Position|"};
    for (const char* hint : hints) {
        type = NextProgressType(type);
        EXPECT_EQ(ProgressTypeHint(type), hint);
    }
    EXPECT_EQ(type, ptPercent);
    // A stored value outside the four starts the round again.
    EXPECT_EQ(NextProgressType(7), ptPercent);
}

TEST(PaletteGeometryTest, TheControlsLineUpWithTheirGaps) {
    using K = PaletteControlKind;
    // sbPlay, sbPlayList, sbBrowser, sbExternal, Bevel1, sbPause, sbStop, sbRewind, Bevel2,
    // sbPrevious, sbNext, ProgressBar, Progress, mpcGeneric, sbClose.
    std::vector<PaletteControl> controls = {
        {K::Button, 20}, {K::Button, 20},     {K::Button, 20},     {K::Button, 20},
        {K::Bevel, 2},   {K::Button, 20},     {K::Button, 20},     {K::Button, 20},
        {K::Bevel, 2},   {K::Button, 20},     {K::Button, 20},     {K::ProgressBar, 47},
        {K::Label, 49},  {K::TimeButton, 15}, {K::CloseButton, 16}};
    // The expected lefts give the gaps: 2 before and after each bevel (60 + 20 + 2 = 82, 82 + 2 +
    // 2 = 86), 6 before the progress bar (172 + 20 + 6 = 198), and 3 after it and between the last
    // controls (198 + 47 + 3 = 248).
    PaletteArrangement all = ArrangePaletteControls(controls, 13);
    EXPECT_EQ(all.Lefts, (std::vector<int>{0, 20, 40, 60, 82, 86, 106, 126, 148, 152, 172, 198, 248,
                                           300, 318}));
    // The stored size of the whole palette.
    EXPECT_EQ(all.ClientWidth, 349);
    // The close button ends at 318 + 16 = 334; the container is 2 more, 336, and the client width
    // adds the 13 passed in, giving 349.
    EXPECT_EQ(all.ContainerWidth, 336);

    // A hidden control gets the left −1 and takes neither its width nor its gap: every control
    // after it moves 20 to the left, and both widths drop by 20.
    controls[3].Visible = false;
    PaletteArrangement noExternal = ArrangePaletteControls(controls, 13);
    EXPECT_EQ(noExternal.Lefts, (std::vector<int>{0, 20, 40, -1, 62, 66, 86, 106, 128, 132, 152,
                                                  178, 228, 280, 298}));
    EXPECT_EQ(noExternal.ClientWidth, 329);
    EXPECT_EQ(noExternal.ContainerWidth, 316);
}

} // namespace

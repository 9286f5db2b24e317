/*
 * Lays out the two panes, the divider and the two button strips as plain rectangles, and turns a
 * divider drag into a new ratio. LayOutPanes takes the container's size, orientation, visibility
 * and current ratio and returns rectangles only for the parts that show. DividerDrag keeps the
 * drag's start between moves, so each move is measured against that start rather than against the
 * last move. Both use RoundedQuotient for every division, and they do their products in 64 bits.
 */
#include "shell/mainwindow/PaneLayout.h"

// The sign is set aside so rounding is the same either side of zero: 7/2 gives quotient 3 and
// twice the remainder 2, equal to the denominator with 3 odd, so 4; 5/2 stays 2 as 2 is even; -7/2
// gives -4.
qint64 RoundedQuotient(qint64 Numerator, qint64 Denominator) {
    const bool negative = Numerator < 0;
    const qint64 magnitude = negative ? -Numerator : Numerator;
    qint64 quotient = magnitude / Denominator;
    // Twice the remainder is compared with the denominator, so a half is found without fractions
    // or floating point.
    const qint64 twice = 2 * (magnitude % Denominator);
    if (twice > Denominator || (twice == Denominator && (quotient & 1) != 0)) ++quotient;
    return negative ? -quotient : quotient;
}

namespace {

// The gap kept round each pane and on each side of the divider.
constexpr int kMargin = 8;

// Ratio times Space over the scale, rounded: kDividerMiddle with Space 1000 gives
// 16777215000/33554431, quotient 499 with a remainder over half, so 500.
int Share(int Ratio, int Space) {
    return static_cast<int>(RoundedQuotient(static_cast<qint64>(Ratio) * Space, kDividerScale));
}

} // namespace

PaneLayoutResult LayOutPanes(const PaneLayoutInput& In) {
    PaneLayoutResult out;
    const int w = In.Width;
    const int h = In.Height;
    // A single visible pane fills the container inside the margin; with neither visible, every
    // rectangle stays unset and Single stays None. The divider and buttons get nothing here.
    if (!(In.PlayListVisible && In.BrowserVisible)) {
        const QRect whole(kMargin, kMargin, w - 2 * kMargin, h - 2 * kMargin);
        if (In.PlayListVisible) {
            out.PlayList = whole;
            out.Single = PaneFocus::PlayList;
        } else if (In.BrowserVisible) {
            out.Browser = whole;
            out.Single = PaneFocus::Browser;
        }
        return out;
    }
    const int d = In.DividerThickness;
    if (!In.Stacked) {
        // Six margins and the divider are taken off the width first: width 1000 and divider 10
        // leave 942, and the middle ratio gives the play list 471.
        const int space = w - d - 6 * kMargin;
        const QRect playList(kMargin, kMargin, Share(In.Ratio, space), h - 2 * kMargin);
        const int dividerLeft = playList.x() + playList.width() + kMargin;
        // The divider runs the full height from the top edge, unlike the panes, which are inset by
        // the margin.
        const QRect divider(dividerLeft, 0, d, h);
        const int dividerRight = dividerLeft + d;
        out.PlayList = playList;
        out.Divider = divider;
        // The browser takes what is left up to the right margin, with the play list's top and
        // height.
        out.Browser = QRect(dividerRight + kMargin, playList.y(), w - dividerRight - 2 * kMargin,
                            playList.height());
        // The strips start one margin right of the divider's left edge; the first lines up with
        // the list inside the play-list pane, and the second sits one margin below it.
        const int top1 = In.ListTop + playList.y();
        out.Buttons1 = QRect(QPoint(dividerLeft + kMargin, top1), In.Buttons1);
        out.Buttons2 = QRect(QPoint(dividerLeft + kMargin, top1 + In.Buttons1.height() + kMargin),
                             In.Buttons2);
    } else {
        // Stacked is the same arithmetic turned on its side: the divider spans the full width, and
        // the strips sit side by side one margin below its top.
        const int space = h - d - 6 * kMargin;
        const QRect playList(kMargin, kMargin, w - 2 * kMargin, Share(In.Ratio, space));
        const int dividerTop = playList.y() + playList.height() + kMargin;
        const int dividerBottom = dividerTop + d;
        out.PlayList = playList;
        out.Divider = QRect(0, dividerTop, w, d);
        out.Browser = QRect(kMargin, dividerBottom + kMargin, playList.width(),
                            h - dividerBottom - 2 * kMargin);
        out.Buttons1 = QRect(QPoint(kMargin, dividerTop + kMargin), In.Buttons1);
        out.Buttons2 = QRect(QPoint(kMargin + In.Buttons1.width() + kMargin, dividerTop + kMargin),
                             In.Buttons2);
    }
    return out;
}

std::optional<int> DividerDrag::Move(int Position, int ListsSize, int Current, bool* FirstMove) {
    // FirstMove is cleared on every call, including a dropped one.
    if (FirstMove) *FirstMove = false;
    if (ListsSize == 0) return std::nullopt;
    // The ratio units per pixel, rounded: lists 1000 pixels long give 33554 units per pixel.
    const qint64 units = RoundedQuotient(kDividerScale, ListsSize);
    // The first move after Reset records where the drag began and the ratio at that point, and
    // every later move is measured from them.
    if (Start == -1) {
        Start = Position;
        StartRatio = Current;
        if (FirstMove) *FirstMove = true;
    }
    // Middle ratio, start 500, mouse at 600, 33554 units: 16777215 + 100 × 33554 = 20132615, which
    // is within range.
    const qint64 ratio = Position > Start
                             ? (Position - static_cast<qint64>(Start)) * units + StartRatio
                             : StartRatio - (Start - static_cast<qint64>(Position)) * units;
    // Strictly between a fifth and four fifths of the scale, compared without rounding.
    const bool within =
        ratio * 5 > kDividerScale && ratio * 5 < static_cast<qint64>(4) * kDividerScale;
    if (within) return static_cast<int>(ratio);
    // Pinned on the side the ratio left the range by. The first move of a drag that starts at a
    // pinned value has not moved at all, and must not jump to the other end.
    return ratio * 2 > kDividerScale ? kDividerHighest : kDividerLowest;
}

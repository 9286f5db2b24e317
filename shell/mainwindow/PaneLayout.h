#pragma once
// Where the two panes, the divider between them and the two strips of add buttons go in the
// main window's container, and how a drag of the divider moves its ratio. Pure arithmetic, so
// that the window only applies the rectangles it is given.
//
// The ratio is the play-list pane's share of the space between the panes, in units of
// 1/kDividerScale. Products are taken in 64 bits: a position times the units per pixel does not
// fit in 32 bits on a wide screen.

#include <QRect>
#include <QSize>
#include <optional>

inline constexpr int kDividerScale = 33554431;
inline constexpr int kDividerMiddle = 16777215;
// The drag pins the ratio at these when it leaves the range strictly between a fifth and four
// fifths of the scale; both lie just outside that range.
inline constexpr int kDividerLowest = 6710886;
inline constexpr int kDividerHighest = 26843545;

// Numerator / Denominator rounded to the nearest integer, a half to the even neighbour.
// Denominator > 0.
qint64 RoundedQuotient(qint64 Numerator, qint64 Denominator);

struct PaneLayoutInput {
    // The container's client size.
    int Width = 0;
    int Height = 0;
    // One pane above the other; else side by side.
    bool Stacked = false;
    bool PlayListVisible = true;
    bool BrowserVisible = true;
    int Ratio = kDividerMiddle;
    // The divider's width side by side, its height stacked.
    int DividerThickness = 0;
    // The top of the list inside the play-list pane, relative to the pane.
    int ListTop = 0;
    QSize Buttons1;
    QSize Buttons2;
};

enum class PaneFocus { None, PlayList, Browser };

struct PaneLayoutResult {
    // Only the visible parts get a rectangle; the others keep theirs.
    std::optional<QRect> PlayList;
    std::optional<QRect> Browser;
    std::optional<QRect> Divider;
    std::optional<QRect> Buttons1;
    std::optional<QRect> Buttons2;
    // The one visible pane, which takes the focus when the visibility changed.
    PaneFocus Single = PaneFocus::None;
};

PaneLayoutResult LayOutPanes(const PaneLayoutInput& In);

// One drag of the divider: the start is measured at the first move after the button went down.
struct DividerDrag {
    // Position along the layout axis where the drag was first measured; -1 not yet.
    int Start = -1;
    int StartRatio = 0;
    // The mouse went down: the next move measures the start anew.
    void Reset() { Start = -1; }
    // The ratio for the mouse at Position along the axis, with ListsSize the sum of the two
    // lists' sizes along it and Current the ratio now. Nothing when ListsSize is 0 (the move is
    // dropped). FirstMove tells that this move measured the start.
    std::optional<int> Move(int Position, int ListsSize, int Current, bool* FirstMove = nullptr);
};

#pragma once
// The floating palette's arithmetic, apart from its widgets: where a drag puts it, which position
// a click on its progress bar seeks to, how large its pop-up play list is made and where it
// stands, how its controls line up, and what its progress label shows.
//
// A work area here is the screen less the desktop's panels, with Right and Bottom exclusive
// (Left + width, Top + height), as the placement rules count them.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

struct PaletteWorkArea {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};
// The work area of a screen's available geometry.
PaletteWorkArea WorkAreaOf(const QRect& Available);

// The spot in the title bar of a maximised window, left of its three title buttons, where the
// palette docks on the top edge: the area's right edge less three title buttons of
// MenuButtonWidth, less the palette's width, less 5.
int PaletteSpecialXPos(const PaletteWorkArea& W, int MenuButtonWidth, int PaletteWidth);

// Where a drag puts the palette, with the pointer at Pointer (screen), DragOffset the point of the
// handle that was grabbed, Caption the height of a title bar: within one caption height of an
// edge it snaps onto that edge, and on the top edge within 9 pixels of SpecialX it snaps there.
QPoint PaletteDragPosition(QPoint Pointer, QPoint DragOffset, const PaletteWorkArea& W, int Caption,
                           QSize Palette, int SpecialX);

// The percentage a click X pixels into a progress bar BarWidth wide seeks to: the bar's ends
// lie 1 pixel and 4 pixels inside it, a half rounds to the even neighbour, the result stays
// within 0..100, and a bar too narrow to have a span (5 pixels) gives 0.
int PaletteSeekPercent(int X, int BarWidth);

// What the pop-up play list needs of its client height to show its header, every row and one
// more: the parts around the list and the list's own rows.
struct PopupHeightParts {
    int HorizontalScrollBar = 0;
    int ToolBar = 0;
    // The list's top inside its pane (the location box above it).
    int ListTop = 0;
    int Buffer = 0;
    int StatusBar = 0;
    int Header = 0;
    int RowHeight = 0;
    int Count = 0;
};
int PopupHeightNeeded(const PopupHeightParts& Parts);
// The client width that shows every visible column: their widths, a vertical scroll bar and 4.
int PopupWidthNeeded(const std::vector<int>& VisibleColumnWidths, int VerticalScrollBar);

// Where the pop-up stands, shown at (X, Y) with NeededClient, in a frame that adds FrameExtra to
// the client (title bar, borders): its client size and its frame's top-left. The height is cut to
// the room below Y (W.Bottom - Y) when the frame would not fit there; the window moves left so
// that its right edge stays inside the area.
struct PopupPlacement {
    QPoint FrameTopLeft;
    QSize Client;
};
PopupPlacement PlacePopup(const PaletteWorkArea& W, int X, int Y, QSize NeededClient,
                          QSize FrameExtra);

// The value part of a status panel's text: everything after the first space that follows the
// first character (" Length: 1:02" gives "1:02"); empty when there is no such space.
QString StatusValueText(const QString& Text);

// The progress label's readings, in the order a click steps through them.
enum PaletteProgressType { ptPercent = 0, ptLength = 1, ptPosition = 2, ptRemaining = 3 };
// The next type after Type, back to the first after the last.
int NextProgressType(int Type);
// The label's hint for Type ("Position|", "Length|", "Remaining|").
QString ProgressTypeHint(int Type);

// How the palette's controls line up from left to right.
enum class PaletteControlKind { Button, Bevel, ProgressBar, Label, TimeButton, CloseButton };
struct PaletteControl {
    PaletteControlKind Kind = PaletteControlKind::Button;
    int Width = 0;
    bool Visible = true;
};
struct PaletteArrangement {
    // The left of each control, in the order given; an invisible control keeps -1.
    std::vector<int> Lefts;
    // The palette's client width and its container's width.
    int ClientWidth = 0;
    int ContainerWidth = 0;
};
// Visible controls follow each other with a gap: 6 before the progress bar, 2 before a bevel and
// before the control after a bevel, 3 before the progress label, the time button and the close
// button, else none. The container starts at ContainerLeft (the drag handle's width); the client
// ends 2 pixels after the last control.
PaletteArrangement ArrangePaletteControls(const std::vector<PaletteControl>& Controls,
                                          int ContainerLeft);

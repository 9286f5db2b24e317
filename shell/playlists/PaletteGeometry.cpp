/*
 * Helpers that turn screen and widget sizes into the floating palette's positions and sizes. They
 * read only their arguments and return a value without touching a widget, so they share no state
 * and can be called in any order. PaletteDragPosition and PlacePopup take a work area like the one
 * WorkAreaOf builds.
 */
#include "shell/playlists/PaletteGeometry.h"

#include "shell/mainwindow/PaneLayout.h"

#include <QStringList>
#include <algorithm>
#include <numeric>

PaletteWorkArea WorkAreaOf(const QRect& Available) {
    return {Available.x(), Available.y(), Available.x() + Available.width(),
            Available.y() + Available.height()};
}

int PaletteSpecialXPos(const PaletteWorkArea& W, int MenuButtonWidth, int PaletteWidth) {
    return W.Right - 3 * MenuButtonWidth - PaletteWidth - 5;
}

QPoint PaletteDragPosition(QPoint Pointer, QPoint DragOffset, const PaletteWorkArea& W, int Caption,
                           QSize Palette, int SpecialX) {
    int top = Pointer.y() - DragOffset.y();
    // Each edge test uses the unsnapped coordinate. E.g. Top 0, Caption 20: a top of 15 snaps to
    // 0, while 25 stays. The bottom zone reaches two caption heights up from Bottom, whatever the
    // palette's height.
    if (top < W.Top + Caption) top = W.Top;
    if (top > W.Bottom - 2 * Caption) top = W.Bottom - Palette.height();
    int left = Pointer.x() - DragOffset.x();
    if (left < W.Left + Caption) left = W.Left;
    if (left > W.Right - Caption - Palette.width()) left = W.Right - Palette.width();
    // On the top edge the palette also snaps into the title bar of a maximised window.
    if (left > SpecialX - 10 && left < SpecialX + 10 && top < W.Top + Caption) left = SpecialX;
    return {left, top};
}

int PaletteSeekPercent(int X, int BarWidth) {
    const int span = BarWidth - 5;
    // The arithmetic has no answer for a bar without a span; the seek goes to the start.
    if (span == 0) return 0;
    // The lower clamp runs first, so in a bar under 5 pixels wide the upper one wins. E.g.
    // BarWidth 105 gives span 100: X 51 gives 50*100/100 = 50, X 0 becomes 1 and gives 0, and X
    // 200 becomes 101 and gives 100.
    int x = X < 1 ? 1 : X;
    if (x > BarWidth - 4) x = BarWidth - 4;
    qint64 numerator = qint64(x - 1) * 100;
    qint64 denominator = span;
    // A negative span turns both signs, so the divisor is positive and the fraction keeps its
    // value.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    const qint64 percent = RoundedQuotient(numerator, denominator);
    return static_cast<int>(std::clamp<qint64>(percent, 0, 100));
}

int PopupHeightNeeded(const PopupHeightParts& Parts) {
    // The view places row Count + 1 below the header and every row before it.
    const int rowsBottom = Parts.Header + (Parts.Count + 1) * Parts.RowHeight;
    // E.g. Header 20, Count 10, RowHeight 16: the rows end at 20 + 11*16 = 196, and the other
    // parts plus 3 are added on top.
    return Parts.HorizontalScrollBar + Parts.ToolBar + Parts.ListTop + Parts.Buffer +
           Parts.StatusBar + rowsBottom + 3;
}

int PopupWidthNeeded(const std::vector<int>& VisibleColumnWidths, int VerticalScrollBar) {
    return std::accumulate(VisibleColumnWidths.begin(), VisibleColumnWidths.end(), 0) +
           VerticalScrollBar + 4;
}

PopupPlacement PlacePopup(const PaletteWorkArea& W, int X, int Y, QSize NeededClient,
                          QSize FrameExtra) {
    PopupPlacement placed{{X, Y}, NeededClient};
    // The room is measured from the pop-up's top down to the area's bottom edge: the area's own
    // top does not count, or a pop-up on a lower screen would get a negative height.
    const int room = W.Bottom - Y;
    // E.g. Bottom 1000, Y 700 gives room 300. A 400-high client in a frame adding 30 does not fit,
    // so the client gets 270. The width is never cut.
    if (room < NeededClient.height() + FrameExtra.height())
        placed.Client.setHeight(room - FrameExtra.height());
    const int frameWidth = placed.Client.width() + FrameExtra.width();
    // The frame, not the client, must end by W.Right. Y is never moved.
    if (X + frameWidth > W.Right) placed.FrameTopLeft.setX(W.Right - frameWidth);
    return placed;
}

QString StatusValueText(const QString& Text) {
    // Searching from index 1 skips a space in the first place. A space as the last character gives
    // an empty string.
    const qsizetype space = Text.indexOf(u' ', 1);
    return space < 0 ? QString() : Text.mid(space + 1);
}

int NextProgressType(int Type) {
    // E.g. ptRemaining gives ptPercent, and so does any value outside 0..3.
    return Type >= ptRemaining || Type < ptPercent ? ptPercent : Type + 1;
}

QString ProgressTypeHint(int Type) {
    switch (Type) {
    case ptLength:
        return QStringLiteral("Length|");
    case ptRemaining:
        return QStringLiteral("Remaining|");
    default:
        return QStringLiteral("Position|");
    }
}

PaletteArrangement ArrangePaletteControls(const std::vector<PaletteControl>& Controls,
                                          int ContainerLeft) {
    PaletteArrangement result;
    result.Lefts.assign(Controls.size(), -1);
    int right = 0;
    // previous tracks only visible controls, so a hidden bevel puts no gap before the next button.
    // The first visible control gets no gap.
    const PaletteControl* previous = nullptr;
    for (std::size_t i = 0; i < Controls.size(); ++i) {
        const PaletteControl& control = Controls[i];
        if (!control.Visible) continue;
        int gap = 0;
        if (previous) {
            switch (control.Kind) {
            case PaletteControlKind::ProgressBar:
                gap = 6;
                break;
            case PaletteControlKind::Bevel:
                gap = 2;
                break;
            case PaletteControlKind::Label:
            case PaletteControlKind::TimeButton:
            case PaletteControlKind::CloseButton:
                gap = 3;
                break;
            case PaletteControlKind::Button:
                gap = previous->Kind == PaletteControlKind::Bevel ? 2 : 0;
                break;
            }
        }
        // Lefts count from the container's edge at 0. E.g. Button 20, Bevel 2, Button 20 gives
        // lefts 0, 22 and 26, and right 46.
        result.Lefts[i] = right + gap;
        right = result.Lefts[i] + control.Width;
        previous = &control;
    }
    // With ContainerLeft 10 that example gives ClientWidth 58 and ContainerWidth 48. With no
    // visible control the two are ContainerLeft + 2 and 2.
    result.ClientWidth = ContainerLeft + right + 2;
    result.ContainerWidth = result.ClientWidth - ContainerLeft;
    return result;
}

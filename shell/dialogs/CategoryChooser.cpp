/*
 * Draws and drives the category column. paintEvent fills the background and draws each row through
 * DrawCategory, using ActiveColor for HotIndex and BackgroundColor for the rest. Pointer moves set
 * HotIndex to the row under the pointer, and the first move away from the rows, or a leave, sets
 * it back to SelectedCat. A release over another row makes that row both selected and hot, then
 * fires CatChange. SetSelectedCat does the same from code, without checking the row.
 */
#include "shell/dialogs/CategoryChooser.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>

TCategoryChooser::TCategoryChooser(QWidget* Parent)
    : QWidget(Parent), FBackgroundColor(166, 202, 240), FActiveColor(Qt::white),
      FLineColor(Qt::black) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    font.setBold(true);
    setFont(font);
    // Without tracking, moves arrive only while a button is held, so the hover highlight would not
    // follow the pointer.
    setMouseTracking(true);
    resize(100, 200);
}

void TCategoryChooser::SetCatList(const QStringList& Value) {
    FCatList = Value;
    update();
}

void TCategoryChooser::SetBackgroundColor(const QColor& Value) {
    FBackgroundColor = Value;
    update();
}

void TCategoryChooser::SetActiveColor(const QColor& Value) {
    FActiveColor = Value;
    update();
}

void TCategoryChooser::SetCatHeight(int Value) {
    FCatHeight = Value;
    update();
}

void TCategoryChooser::SetSelectedCat(int Value) {
    FSelectedCat = Value;
    FHotIndex = Value;
    DoCatChange();
    update();
}

void TCategoryChooser::DoCatChange() {
    if (CatChange) CatChange(this);
}

int TCategoryChooser::CatAtY(int Y) const {
    // Heights above the control (the pointer is captured while a button is held) are no row.
    if (Y < 0 || FCatHeight <= 0) return -1;
    // With the default height of 24, Y = 50 gives row 2, which becomes -1 when the list holds only
    // two rows.
    const int row = Y / FCatHeight;
    return row < FCatList.count() ? row : -1;
}

bool TCategoryChooser::IsOverCats(const QPoint& Pos) const {
    return Pos.x() >= 0 && Pos.x() <= width() && Pos.y() >= 0 &&
           Pos.y() <= FCatList.count() * FCatHeight - 1;
}

bool TCategoryChooser::IsMouseOverCats() const {
    return IsOverCats(mapFromGlobal(QCursor::pos()));
}

void TCategoryChooser::SetHotIndex(int Value) {
    if (Value == FHotIndex) return;
    FHotIndex = Value;
    update();
}

void TCategoryChooser::RestoreSelection() {
    SetHotIndex(FSelectedCat);
}

void TCategoryChooser::DrawCategory(QPainter& Painter, int Index, const QColor& Colour) {
    if (Index < 0 || Index >= FCatList.count()) return;
    // Rows after the first start one pixel below the separator at the previous row's bottom. With
    // height 24, row 0 fills 0 to 23 and row 1 fills 25 to 47, with separators at 24 and 48.
    const int top = Index * FCatHeight + (Index > 0 ? 1 : 0);
    const int bottom = (Index + 1) * FCatHeight; // the separator's row
    Painter.fillRect(QRect(0, top, width(), bottom - top), Colour);

    // The text box is centred on the row's middle and raised two pixels. With a pixel size of 10,
    // row 1's text top is 12 + 24 - 5 - 2 = 29, and the baseline lies one ascent lower.
    const int textTop =
        FCatHeight / 2 + Index * FCatHeight - std::abs(QFontInfo(font()).pixelSize()) / 2 - 2;
    Painter.setFont(font());
    Painter.setPen(palette().color(QPalette::WindowText));
    Painter.drawText(8, textTop + QFontMetrics(font()).ascent(), FCatList.at(Index));

    Painter.setPen(FLineColor);
    Painter.drawLine(0, bottom, width() + 1, bottom);
}

void TCategoryChooser::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), FBackgroundColor);
    for (int i = 0; i < FCatList.count(); ++i)
        DrawCategory(painter, i, i == FHotIndex ? FActiveColor : FBackgroundColor);
}

void TCategoryChooser::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    const bool over = IsOverCats(pos);
    if (over)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    const int row = CatAtY(pos.y());
    // A move that leaves the rows restores the selection once; while the pointer stays outside,
    // FWasOutside skips the call.
    if (row != FHotIndex) {
        if (over)
            SetHotIndex(row);
        else if (!FWasOutside)
            RestoreSelection();
    }
    FWasOutside = !over;
}

void TCategoryChooser::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    const QPoint pos = event->position().toPoint();
    const int row = IsOverCats(pos) ? CatAtY(pos.y()) : -1;
    // Selection happens on release. A release outside the rows, below the last row or on the
    // selected row changes nothing and reports nothing.
    if (row < 0 || row == FSelectedCat) return;
    FSelectedCat = row;
    FHotIndex = row;
    update();
    // CatChange runs after the new row is stored, so a handler that reads SelectedCat sees it.
    DoCatChange();
}

void TCategoryChooser::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    RestoreSelection();
}

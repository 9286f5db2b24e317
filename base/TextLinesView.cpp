/*
 * Shows a read-only text with a caret, a keyboard and mouse selection, copy and select-all,
 * painting only the lines in sight. TextLines keeps the text whole, with a start and a length for
 * each line, so a line is a view into that one string. TextLinesView holds an anchor and a caret
 * as TextPos values; its vertical scroll bar counts lines and its horizontal one counts pixels.
 * Caret changes go through MoveCaret or Select, which clamp the position, scroll it into sight and
 * repaint. The horizontal range comes from a width that only grows, first measured on the lines
 * with most characters, then widened by painted lines and caret positions, and reset only by new
 * text or a font change.
 */
#include "base/TextLinesView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <numeric>

namespace {

// The space between the frame and the text, as a memo leaves it.
constexpr int kMarginX = 2;
constexpr int kMarginY = 1;
// How many of the lines with the most characters are measured for the first scroll range.
constexpr int kMeasuredLines = 64;
// The pace of scrolling while a drag selection is held outside the view.
constexpr int kAutoScrollMs = 50;

// The classes that bound a word for a double click: a run of letters, digits and underscores, a
// run of spaces, or a run of any other characters.
enum CharClass { ccSpace, ccWord, ccOther };

CharClass ClassOf(QChar C) {
    if (C.isSpace()) return ccSpace;
    if (C.isLetterOrNumber() || C == u'_') return ccWord;
    return ccOther;
}

} // namespace

// --- TextLines ---------------------------------------------------------------------------------

void TextLines::SetText(QString Text) {
    // Lines are only spans into FText, so every view from Line depends on FText staying as it is
    // until the next SetText.
    FText = std::move(Text);
    FLines.clear();
    const QChar* data = FText.constData();
    const qsizetype n = FText.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = data[i].unicode();
        // CR LF, a lone CR and a lone LF each end a line: "a\r\n\nb" gives the lines "a", "" and
        // "b".
        if (c != u'\r' && c != u'\n') continue;
        FLines.push_back({start, i - start});
        if (c == u'\r' && i + 1 < n && data[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // A break at the very end starts no further line, so an empty text has no lines at all, and
    // End and Clamp then give {0, 0}.
    if (start < n) FLines.push_back({start, n - start});
}

QStringView TextLines::Line(int Index) const {
    if (Index < 0 || Index >= Count()) return {};
    const Span& span = FLines[static_cast<size_t>(Index)];
    return QStringView(FText).sliced(span.Start, span.Length);
}

TextPos TextLines::End() const {
    if (FLines.empty()) return {};
    return {Count() - 1, static_cast<int>(FLines.back().Length)};
}

TextPos TextLines::Clamp(TextPos Pos) const {
    // Positions before the text go to its start and those past the last line go to its end; within
    // a line only the column is bounded, so {2, 99} on a 5-character line becomes {2, 5}.
    if (FLines.empty() || Pos.Line < 0) return {};
    if (Pos.Line >= Count()) return End();
    Pos.Column = std::clamp(Pos.Column, 0, static_cast<int>(Line(Pos.Line).size()));
    return Pos;
}

QString TextLines::TextBetween(TextPos From, TextPos To) const {
    From = Clamp(From);
    To = Clamp(To);
    // Either order is accepted; the text always runs from the earlier position to the later one.
    if (To < From) std::swap(From, To);
    if (From.Line == To.Line)
        return Line(From.Line).sliced(From.Column, To.Column - From.Column).toString();
    QString text = Line(From.Line).sliced(From.Column).toString();
    for (int line = From.Line + 1; line < To.Line; ++line) {
        // Lines are joined by LF whatever break ended them in the source, so a copied CR LF text
        // comes out with LF only.
        text += u'\n';
        text += Line(line);
    }
    text += u'\n';
    text += Line(To.Line).first(To.Column);
    return text;
}

std::pair<int, int> TextLines::WordAt(TextPos Pos) const {
    Pos = Clamp(Pos);
    const QStringView line = Line(Pos.Line);
    if (line.isEmpty()) return {0, 0};
    // At the end of a line the word is taken from the character before the caret: on "ab cd",
    // column 5 looks at 'd' and gives {3, 5}.
    const int at = Pos.Column < line.size() ? Pos.Column : Pos.Column - 1;
    const CharClass kind = ClassOf(line[at]);
    int begin = at;
    while (begin > 0 && ClassOf(line[begin - 1]) == kind)
        --begin;
    int end = at + 1;
    while (end < line.size() && ClassOf(line[end]) == kind)
        ++end;
    return {begin, end};
}

// Lengths here are UTF-16 code units, not pixels, so the result only picks candidates for
// measuring.
std::vector<int> TextLines::LongestLines(int Count) const {
    std::vector<int> order(FLines.size());
    std::iota(order.begin(), order.end(), 0);
    const auto longer = [this](int A, int B) {
        return FLines[static_cast<size_t>(A)].Length > FLines[static_cast<size_t>(B)].Length;
    };
    // nth_element puts the Count longest before the rest in no particular order; when Count
    // reaches the number of lines, every index is returned in line order.
    if (Count < static_cast<int>(order.size())) {
        std::nth_element(order.begin(), order.begin() + Count, order.end(), longer);
        order.resize(static_cast<size_t>(std::max(Count, 0)));
    }
    return order;
}

// --- TextLinesView -----------------------------------------------------------------------------

TextLinesView::TextLinesView(QWidget* Parent) : QAbstractScrollArea(Parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    // One step of the vertical bar is one line, since its value is a line number.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(8);
    UpdateScrollBars();
}

TextLinesView::~TextLinesView() = default;

void TextLinesView::SetText(const QString& Text) {
    FLines.SetText(Text);
    // New text drops the selection, the goal x and the width measured for the old text.
    FAnchor = FCaret = {};
    FGoalX = -1;
    FContentWidth = 0;
    MeasureLongestLines();
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

QString TextLinesView::SelectedText() const {
    return FLines.TextBetween(FAnchor, FCaret);
}

void TextLinesView::Select(TextPos Anchor, TextPos Caret) {
    FAnchor = FLines.Clamp(Anchor);
    FCaret = FLines.Clamp(Caret);
    FGoalX = -1;
    EnsureVisible(FCaret);
    viewport()->update();
}

void TextLinesView::SelectAll() {
    Select({}, FLines.End());
}

void TextLinesView::Copy() const {
    if (HasSelection()) QGuiApplication::clipboard()->setText(SelectedText());
}

int TextLinesView::LineHeight() const {
    // At least one pixel, so the divisions by the line height in VisibleLineCount and PosAt never
    // divide by zero.
    return std::max(1, fontMetrics().lineSpacing());
}

int TextLinesView::FirstVisibleLine() const {
    return verticalScrollBar()->value();
}

int TextLinesView::VisibleLineCount() const {
    // Only whole lines below the top margin count, never fewer than one: a viewport 301 pixels
    // high with 15-pixel lines holds (301 - 1) / 15 = 20.
    return std::max(1, (viewport()->height() - kMarginY) / LineHeight());
}

QPoint TextLinesView::LinePoint(int Line) const {
    // A line above the first one in sight gets a negative y.
    return {kMarginX - horizontalScrollBar()->value(),
            kMarginY + (Line - FirstVisibleLine()) * LineHeight()};
}

std::unique_ptr<QTextLayout> TextLinesView::LayOut(int Line) const {
    // Each call lays the line out afresh; positions, painting and character moves all measure
    // through this one layout, so they agree on where each column lies.
    auto layout = std::make_unique<QTextLayout>(FLines.Line(Line).toString(), font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    // The width is set far beyond any line so the single line is never broken.
    if (line.isValid()) line.setLineWidth(INT_MAX / 256);
    layout->endLayout();
    return layout;
}

int TextLinesView::ColumnAtX(int Line, int X) const {
    const auto layout = LayOut(Line);
    const QTextLine line = layout->lineAt(0);
    // xToCursor gives the cursor position nearest to X, so a point past the end of the line gives
    // its last column.
    return line.isValid() ? line.xToCursor(X) : 0;
}

int TextLinesView::XOfColumn(int Line, int Column) const {
    const auto layout = LayOut(Line);
    const QTextLine line = layout->lineAt(0);
    return line.isValid() ? static_cast<int>(line.cursorToX(Column)) : 0;
}

TextPos TextLinesView::PosAt(const QPoint& ViewportPoint) const {
    if (FLines.Count() == 0) return {};
    // Negative offsets round towards minus infinity: with 15-pixel lines, dy = -1 gives -1 and dy
    // = -16 gives -2, where plain division would give 0 and -1.
    const int dy = ViewportPoint.y() - kMarginY;
    // Above the first line in sight counts as the line above it, as a drag upwards expects.
    const int offset = dy >= 0 ? dy / LineHeight() : -((-dy + LineHeight() - 1) / LineHeight());
    const int line = FirstVisibleLine() + offset;
    if (line < 0) return {};
    // A point below the last line gives the end of the text, not the column under the pointer.
    if (line >= FLines.Count()) return FLines.End();
    const int x = ViewportPoint.x() - kMarginX + horizontalScrollBar()->value();
    return {line, ColumnAtX(line, x)};
}

// Only the lines with most characters are measured, since character count only roughly follows
// width; lines these miss widen the range when painted or reached by the caret.
void TextLinesView::MeasureLongestLines() {
    const QFontMetrics metrics = fontMetrics();
    for (int line : FLines.LongestLines(kMeasuredLines))
        FContentWidth =
            std::max(FContentWidth, metrics.horizontalAdvance(FLines.Line(line).toString()));
}

void TextLinesView::WidenTo(int Width) {
    // The width never shrinks here, so moving away from a wide line never takes the horizontal
    // range away.
    if (Width <= FContentWidth) return;
    FContentWidth = Width;
    UpdateScrollBars();
}

void TextLinesView::UpdateScrollBars() {
    const int visible = VisibleLineCount();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setPageStep(visible);
    // The vertical range ends where the last page shows the last line: 100 lines with 20 in sight
    // give 0 to 80.
    vertical->setRange(0, std::max(0, FLines.Count() - visible));
    QScrollBar* horizontal = horizontalScrollBar();
    const int width = viewport()->width();
    horizontal->setPageStep(std::max(1, width));
    // The content plus both margins, less the viewport: 600 pixels of text in a 400-pixel viewport
    // give 0 to 204.
    horizontal->setRange(0, std::max(0, FContentWidth + 2 * kMarginX - width));
}

void TextLinesView::EnsureVisible(TextPos Pos) {
    QScrollBar* vertical = verticalScrollBar();
    const int visible = VisibleLineCount();
    // The view moves only as far as brings the line into sight, putting it at the top when it lay
    // above and at the bottom when it lay below.
    if (Pos.Line < vertical->value())
        vertical->setValue(Pos.Line);
    else if (Pos.Line >= vertical->value() + visible)
        vertical->setValue(Pos.Line - visible + 1);

    if (FLines.Count() == 0) return;
    QScrollBar* horizontal = horizontalScrollBar();
    const int x = XOfColumn(Pos.Line, Pos.Column);
    const int room = viewport()->width() - 2 * kMarginX;
    // The range is widened before the value is set, since the bar clamps a value to its range and
    // a caret past the widest measured line could otherwise not be reached.
    WidenTo(x + 1);
    if (x < horizontal->value())
        horizontal->setValue(x);
    else if (x >= horizontal->value() + room)
        horizontal->setValue(x - room + 1);
}

void TextLinesView::MoveCaret(TextPos Pos, bool Extend) {
    FCaret = FLines.Clamp(Pos);
    // Without Extend the anchor follows the caret, which empties the selection.
    if (!Extend) FAnchor = FCaret;
    EnsureVisible(FCaret);
    viewport()->update();
}

void TextLinesView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    // The selection runs from the earlier of anchor and caret, whichever way it was made.
    const TextPos from = std::min(FAnchor, FCaret);
    const TextPos to = std::max(FAnchor, FCaret);
    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::HighlightedText));
    const int height = viewport()->height();
    const int left = kMarginX - horizontalScrollBar()->value();
    int widest = 0;
    for (int line = FirstVisibleLine(), y = kMarginY; line < FLines.Count() && y < height;
         ++line, y += LineHeight()) {
        const auto layout = LayOut(line);
        QList<QTextLayout::FormatRange> ranges;
        if (from != to && line >= from.Line && line <= to.Line) {
            const int begin = line == from.Line ? from.Column : 0;
            // Lines wholly inside the selection are highlighted to their end; an empty stretch,
            // such as a selection starting at a line's end, gets no range.
            const int end = line == to.Line ? to.Column : layout->text().size();
            if (end > begin) ranges.append({begin, end - begin, selected});
        }
        layout->draw(&painter, QPointF(left, y), ranges);
        if (line == FCaret.Line && hasFocus())
            layout->drawCursor(&painter, QPointF(left, y), FCaret.Column);
        // Each painted line widens the content, so a line wider than those measured at first
        // becomes reachable once it has been seen; the extra pixel leaves room for the caret.
        widest = std::max(widest, static_cast<int>(layout->lineAt(0).naturalTextWidth()) + 1);
    }
    // With no lines there is no layout to draw a caret in, so a one-pixel bar stands for it at the
    // text's start.
    if (FLines.Count() == 0 && hasFocus())
        painter.fillRect(QRect(left, kMarginY, 1, LineHeight()), palette().text());
    WidenTo(widest);
}

void TextLinesView::resizeEvent(QResizeEvent* Event) {
    QAbstractScrollArea::resizeEvent(Event);
    UpdateScrollBars();
}

void TextLinesView::changeEvent(QEvent* Event) {
    QAbstractScrollArea::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) {
        // Widths measured in the old font no longer hold, so the width starts again from the
        // longest lines, as for new text.
        FContentWidth = 0;
        MeasureLongestLines();
        UpdateScrollBars();
        viewport()->update();
    }
}

void TextLinesView::scrollContentsBy(int, int) {
    // The vertical bar counts lines, not pixels: the view paints anew from the bars' values.
    viewport()->update();
}

void TextLinesView::keyPressEvent(QKeyEvent* Event) {
    // Copy does nothing without a selection; select-all leaves the caret at the end of the text.
    if (Event == QKeySequence::Copy) {
        Copy();
        return;
    }
    if (Event == QKeySequence::SelectAll) {
        SelectAll();
        return;
    }
    struct Move {
        QKeySequence::StandardKey Plain;
        QKeySequence::StandardKey Extending;
        int Kind;
    };
    enum {
        PrevChar,
        NextChar,
        PrevLine,
        NextLine,
        LineStart,
        LineEnd,
        Start,
        End,
        PrevPage,
        NextPage
    };
    static const Move moves[] = {
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, PrevChar},
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, NextChar},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, PrevLine},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, NextLine},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, LineStart},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, LineEnd},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Start},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, End},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, PrevPage},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, NextPage},
    };
    for (const Move& move : moves) {
        // The extending sequence is tested first; a key matching neither goes on to the next move.
        const bool extend = Event == move.Extending;
        if (!extend && Event != move.Plain) continue;
        TextPos pos = FCaret;
        const bool vertical = move.Kind == PrevLine || move.Kind == NextLine ||
                              move.Kind == PrevPage || move.Kind == NextPage;
        // The goal x is taken from the caret only on the first of a run of vertical moves, so
        // passing through a short line keeps the column of a longer one; every other move resets
        // it below.
        if (vertical && FGoalX < 0) FGoalX = XOfColumn(pos.Line, pos.Column);
        const int page = VisibleLineCount();
        switch (move.Kind) {
        case PrevChar:
            // The layout's cursor steps move over whole characters as it sees them, so a surrogate
            // pair is never split; at a line's edge the caret passes to the neighbouring line.
            if (pos.Column > 0)
                pos.Column = LayOut(pos.Line)->previousCursorPosition(pos.Column);
            else if (pos.Line > 0)
                pos = {pos.Line - 1, static_cast<int>(FLines.Line(pos.Line - 1).size())};
            break;
        case NextChar:
            if (pos.Column < FLines.Line(pos.Line).size())
                pos.Column = LayOut(pos.Line)->nextCursorPosition(pos.Column);
            else if (pos.Line + 1 < FLines.Count())
                pos = {pos.Line + 1, 0};
            break;
        case PrevLine:
            pos.Line = std::max(0, pos.Line - 1);
            break;
        case NextLine:
            pos.Line = std::min(FLines.Count() - 1, pos.Line + 1);
            break;
        case PrevPage:
            pos.Line = std::max(0, pos.Line - page);
            // Page moves also scroll the view by a page; the bar clamps the value, and
            // EnsureVisible then adjusts it if the caret still lies outside.
            verticalScrollBar()->setValue(FirstVisibleLine() - page);
            break;
        case NextPage:
            pos.Line = std::min(FLines.Count() - 1, pos.Line + page);
            verticalScrollBar()->setValue(FirstVisibleLine() + page);
            break;
        case LineStart:
            pos.Column = 0;
            break;
        case LineEnd:
            pos.Column = static_cast<int>(FLines.Line(pos.Line).size());
            break;
        case Start:
            pos = {};
            break;
        case End:
            pos = FLines.End();
            break;
        }
        // With no lines there is nothing to measure, so the position from the switch stays.
        if (vertical && FLines.Count() > 0)
            pos.Column = ColumnAtX(pos.Line, FGoalX);
        else
            FGoalX = -1;
        MoveCaret(pos, extend);
        return;
    }
    // Enter, Esc and the rest belong to the window.
    Event->ignore();
}

void TextLinesView::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(Event);
        return;
    }
    // FSelecting marks a drag that began here with the left button, so moves and releases of other
    // presses go to the base class.
    FSelecting = true;
    FGoalX = -1;
    MoveCaret(PosAt(Event->position().toPoint()), Event->modifiers().testFlag(Qt::ShiftModifier));
}

void TextLinesView::ExtendSelectionTo(const QPoint& ViewportPoint) {
    FLastDragPoint = ViewportPoint;
    MoveCaret(PosAt(ViewportPoint), true);
}

void TextLinesView::mouseMoveEvent(QMouseEvent* Event) {
    if (!FSelecting || !(Event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(Event);
        return;
    }
    const QPoint point = Event->position().toPoint();
    ExtendSelectionTo(point);
    // Inside the viewport the pointer's own moves extend the selection; outside, the timer extends
    // it again every 50 ms, so the text keeps scrolling while the mouse stays still.
    if (viewport()->rect().contains(point))
        FAutoScroll.stop();
    else if (!FAutoScroll.isActive())
        FAutoScroll.start(kAutoScrollMs, this);
}

void TextLinesView::mouseReleaseEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton || !FSelecting) {
        QAbstractScrollArea::mouseReleaseEvent(Event);
        return;
    }
    FSelecting = false;
    FAutoScroll.stop();
    // On X11 and Wayland a mouse selection is also the primary selection, pasted with the
    // middle button elsewhere.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (HasSelection() && clipboard->supportsSelection())
        clipboard->setText(SelectedText(), QClipboard::Selection);
}

void TextLinesView::mouseDoubleClickEvent(QMouseEvent* Event) {
    // Otherwise the word, space run or punctuation run under the pointer is selected, with the
    // caret at its end.
    if (Event->button() != Qt::LeftButton || FLines.Count() == 0) {
        QAbstractScrollArea::mouseDoubleClickEvent(Event);
        return;
    }
    const TextPos at = PosAt(Event->position().toPoint());
    const auto [begin, end] = FLines.WordAt(at);
    Select({at.Line, begin}, {at.Line, end});
}

void TextLinesView::timerEvent(QTimerEvent* Event) {
    // Timers other than the drag's belong to the base class.
    if (Event->timerId() != FAutoScroll.timerId()) {
        QAbstractScrollArea::timerEvent(Event);
        return;
    }
    // ExtendSelectionTo scrolls the caret, and so the text, towards the pointer.
    ExtendSelectionTo(FLastDragPoint);
}

void TextLinesView::contextMenuEvent(QContextMenuEvent* Event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("&Copy"), this, &TextLinesView::Copy);
    // Entries that would do nothing are disabled, not hidden.
    copy->setEnabled(HasSelection());
    menu.addSeparator();
    QAction* all = menu.addAction(tr("Select &All"), this, &TextLinesView::SelectAll);
    all->setEnabled(FLines.Count() > 0);
    menu.exec(Event->globalPos());
}

void TextLinesView::focusInEvent(QFocusEvent* Event) {
    QAbstractScrollArea::focusInEvent(Event);
    // The caret is drawn only while the view has focus, so gaining or losing it repaints.
    viewport()->update();
}

void TextLinesView::focusOutEvent(QFocusEvent* Event) {
    QAbstractScrollArea::focusOutEvent(Event);
    viewport()->update();
}

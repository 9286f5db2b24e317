#pragma once
// A read-only view of a long text, for the program's viewers (the play and error logs). A text
// editor lays out every line before it can show the first; this view lays out and paints only
// the lines in sight, so a text of a hundred thousand lines shows at once. It keeps what a
// read-only memo offers: a caret while it has the focus, selection with the mouse (drag,
// Shift+click, double-click for a word) and the keyboard (Shift with the arrow keys, Home, End,
// Page Up and Page Down; Ctrl+A for everything), copying with Ctrl+C, Ctrl+Insert or the
// context menu, and both scroll bars. Keys it does not use (Enter, Esc) go on to the window,
// so a dialog's default and cancel buttons still answer them.

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QString>
#include <QStringView>
#include <compare>
#include <memory>
#include <vector>

class QTextLayout;

// A place in the text: a line and a column in it (columns count UTF-16 code units, as QString
// does; a column at the line's length is its end).
struct TextPos {
    int Line = 0;
    int Column = 0;
    auto operator<=>(const TextPos&) const = default;
};

// The lines of a text without their line breaks, as views into the one text, so that splitting
// copies nothing. CR LF, LF and a lone CR each end a line; a break at the very end starts no
// further line, so "a\r\nb\r\n" has two lines and the empty text none.
class TextLines {
public:
    void SetText(QString Text);
    int Count() const { return static_cast<int>(FLines.size()); }
    QStringView Line(int Index) const;
    // The last place of the text; (0, 0) for an empty text.
    TextPos End() const;
    // Pos moved into the text: a line beyond the last is the end, a column beyond its line the
    // line's end.
    TextPos Clamp(TextPos Pos) const;
    // The text between two places, in either order, its lines joined with "\n".
    QString TextBetween(TextPos From, TextPos To) const;
    // The columns where the word around Pos begins and ends: the run of letters and digits (with
    // "_"), of spaces, or of other characters that holds the character at Pos (at a line's end,
    // the one before it).
    std::pair<int, int> WordAt(TextPos Pos) const;
    // The lines with the most characters, at most Count of them, in no particular order.
    std::vector<int> LongestLines(int Count) const;

private:
    struct Span {
        qsizetype Start;
        qsizetype Length;
    };
    QString FText;
    std::vector<Span> FLines;
};

class TextLinesView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TextLinesView(QWidget* Parent = nullptr);
    ~TextLinesView() override;

    // Shows Text from its first line, with nothing selected and the caret at the start.
    void SetText(const QString& Text);
    void Clear() { SetText(QString()); }
    const TextLines& Lines() const { return FLines; }

    TextPos CaretPos() const { return FCaret; }
    TextPos AnchorPos() const { return FAnchor; }
    bool HasSelection() const { return FAnchor != FCaret; }
    QString SelectedText() const;
    // Selects from Anchor to Caret (both moved into the text) and shows the caret.
    void Select(TextPos Anchor, TextPos Caret);
    void SelectAll();
    // Puts the selected text on the clipboard; nothing when nothing is selected.
    void Copy() const;

    // The place nearest to a point of the viewport.
    TextPos PosAt(const QPoint& ViewportPoint) const;
    // The top left corner of a line in the viewport (it may lie outside).
    QPoint LinePoint(int Line) const;
    int LineHeight() const;
    int FirstVisibleLine() const;
    // The width the horizontal scroll bar covers: the widest line measured so far. It starts with
    // the lines that hold the most characters and grows when a wider one is painted.
    int ContentWidth() const { return FContentWidth; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void timerEvent(QTimerEvent* Event) override;
    void scrollContentsBy(int Dx, int Dy) override;

private:
    std::unique_ptr<QTextLayout> LayOut(int Line) const;
    void MeasureLongestLines();
    void WidenTo(int Width);
    void UpdateScrollBars();
    // Moves the caret to Pos, extending the selection when Extend, and scrolls it into sight.
    void MoveCaret(TextPos Pos, bool Extend);
    void EnsureVisible(TextPos Pos);
    int VisibleLineCount() const;
    int ColumnAtX(int Line, int X) const;
    int XOfColumn(int Line, int Column) const;
    void ExtendSelectionTo(const QPoint& ViewportPoint);

    TextLines FLines;
    TextPos FAnchor;
    TextPos FCaret;
    // The x the caret keeps when it moves up and down through shorter lines; -1 for none.
    int FGoalX = -1;
    int FContentWidth = 0;
    bool FSelecting = false;
    // While a drag selection is held outside the viewport, the view scrolls towards the pointer.
    QBasicTimer FAutoScroll;
    QPoint FLastDragPoint;
};

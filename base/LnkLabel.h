#pragma once
// The mark-up label: a label that draws bold, italic and underlined runs, line breaks, paragraphs
// and clickable links, wraps its words itself and reports a click on a link with the link's
// number and text. Pane headers, tips, the welcome screen and the explanatory texts of dialogs
// use it.
//
// The mark-up knows nine tags, recognised only exactly as written (upper case, no blanks, no
// attributes): "<B>", "</B>", "<I>", "</I>", "<U>", "</U>", "<LINK>", "</LINK>", "<BR>";
// "<P>" stands for "<BR><BR>". Any other "<" is text. "<LINK>" replaces the styles in force with
// the link style and colour; "</LINK>" returns to the label font's own style and colour. Links
// are numbered from 0 in reading order.
//
// The layout is plain code over a measurer (MarkupLayout), so it can be checked without a
// display; the label measures with its font. The layout remembers, pixel by pixel, where links
// were drawn (the link map); a click is turned into a link number by reading that map along one
// row per line.

#include "platform/app/Controls.h"
#include "platform/app/SysUtils.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <array>
#include <vector>

// Raised for faults inside the label: a bad tag, a link number that cannot be found (a line
// height of 0) or a link text that cannot be reached.
class ELabelError : public Exception {
public:
    using Exception::Exception;
};

// The canvas font of the mark-up: the styles in force and whether the link colour is on.
struct MarkupFont {
    TFontStyles Style = 0;
    bool LinkColour = false;
    bool operator==(const MarkupFont&) const = default;
};

// Measures text for the layout. Widths are in pixels; TextHeight is the height of a line of
// text in the given style.
class MarkupMeasurer {
public:
    virtual ~MarkupMeasurer() = default;
    virtual int TextWidth(const QString& Text, TFontStyles Style) const = 0;
    virtual int TextHeight(TFontStyles Style) const = 0;
};

// What the layout works in: the label's size, margins, alignment and styles.
struct MarkupGeometry {
    int Width = 0;
    int Height = 0;
    int MarginX = 0;
    int MarginY = 0;
    TAlignment Alignment = taLeftJustify;
    TFontStyles FontStyle = 0; // the label font's own style
    TFontStyles LinkStyle = fsUnderline;
};

// One run of text to draw, its top left corner and its font.
struct MarkupWord {
    QString Text;
    QPoint Pos;
    MarkupFont Font;
};

class MarkupLayout {
public:
    // Lays Caption out for Geometry: the words to draw, the link map and the continuation lines.
    // The line height carries over from earlier layouts: it only ever grows, so a label keeps
    // its line spacing when a smaller font comes and goes.
    void DrawMarkup(const QString& Caption, const MarkupGeometry& Geometry,
                    const MarkupMeasurer& Measurer);

    const std::vector<MarkupWord>& Words() const { return FWords; }
    // Whether a link was drawn at the pixel; false outside the label.
    bool LinkAt(int X, int Y) const;
    // Lines (0 the first) on which a link goes on from the line above.
    const QList<int>& ContinuationLines() const { return FContinuation; }
    int LineHeight() const { return FLineHeight; }
    void SetLineHeight(int Value) { FLineHeight = Value; }
    // The top of the last line laid out (MarginY for a text of one line).
    int LastLineTop() const { return FY; }
    // The height a label must have to show every line: the top of the last line plus a line and
    // one pixel; 0 when the text stays on its first line at the top edge (nothing to change).
    int AutoHeight() const;

    // The number of the link drawn at (X, Y), counted in reading order from 0; -1 when the
    // point's line is not reached (a line cut off at the bottom). Raises ELabelError when the
    // map cannot be read (no line height yet).
    int FindLinkNumber(int X, int Y) const;

    // The width of Text with its tags applied to Font on the way (no line breaks); LabelStyle
    // and LinkStyle are what "</LINK>" and "<LINK>" switch to.
    static int MeasureMarkupWidth(const QString& Text, MarkupFont Font, TFontStyles LabelStyle,
                                  TFontStyles LinkStyle, const MarkupMeasurer& Measurer);

    // The text of link LinkNumber of Caption, without tags.
    static QString GetLinkText(const QString& Caption, int LinkNumber);
    // The length of the tag that begins at Pos of Text; 0 when none does.
    static int TagAt(const QString& Text, int Pos);
    static QString StripTags(const QString& Text);
    // Applies one tag's effect on the font; raises ELabelError for an empty or unknown tag.
    static void ApplyTag(const QString& Tag, MarkupFont& Font, TFontStyles LabelStyle,
                         TFontStyles LinkStyle);

private:
    int Measure(const QString& Text) const;
    int LineStart(int Pos) const;
    void Flush(const QString& Segment, int Start);
    void LayoutWord(const QString& Word, int Start);
    void MarkLink(int Left, int Right, int Top, int Bottom);

    // The state of one run of DrawMarkup; the measurer only while it runs.
    QString FText;
    MarkupGeometry FGeometry;
    const MarkupMeasurer* FMeasurer = nullptr;
    MarkupFont FFont;
    int FX = 0;
    int FY = 0;
    bool FInLink = false;
    bool FLastWordInLink = false;

    std::vector<MarkupWord> FWords;
    std::vector<bool> FLinkMap;
    QList<int> FContinuation;
    int FLineHeight = 0;
};

using TLinkEvent = std::function<void(QObject* Sender, const QString& LinkText, int LinkNumber)>;

class TLinkLabel : public QWidget {
    Q_OBJECT
public:
    explicit TLinkLabel(QWidget* Parent = nullptr);
    ~TLinkLabel() override;

    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    QColor LinkColor() const { return FLinkColor; }
    void SetLinkColor(const QColor& Value);
    TFontStyles LinkStyle() const { return FLinkStyle; }
    void SetLinkStyle(TFontStyles Value);
    int MarginX() const { return FMarginX; }
    void SetMarginX(int Value);
    int MarginY() const { return FMarginY; }
    void SetMarginY(int Value);
    // While on, the label takes the height of its text after each layout (unless the text stays
    // on its first line at the top edge).
    bool AutoHeight() const { return FAutoHeight; }
    void SetAutoHeight(bool Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    // A transparent label draws no background: its parent shows between the letters.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    // The background colour of an opaque label.
    QColor Color() const;
    void SetColor(const QColor& Value);

    // The layout of the last paint (or of the last change that laid the text out).
    const MarkupLayout& Layout() const { return FLayout; }
    int FindLinkNumber(int X, int Y) const { return FLayout.FindLinkNumber(X, Y); }
    QString GetLinkText(int LinkNumber) const;
    int MeasureMarkupWidth(const QString& Text) const;
    bool OverLink() const { return FOverLink; }

    QSize sizeHint() const override;

    TLinkEvent OnLinkClick;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;

protected:
    virtual void MouseEnter();
    virtual void MouseLeave();
    // Lays the caption out for the present size and font, and takes the text's height when
    // AutoHeight says so.
    void DrawMarkup();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class FontMeasurer;
    MarkupGeometry Geometry() const;
    bool Inside(int X, int Y) const;
    void SetOverLink(bool Value);

    QString FCaption;
    QColor FLinkColor;
    TFontStyles FLinkStyle = fsUnderline;
    int FMarginX = 0;
    int FMarginY = 0;
    bool FAutoHeight = true;
    TAlignment FAlignment = taLeftJustify;
    bool FTransparent = false;
    bool FOverLink = false;
    bool FClicked = false;
    int FLaidOutHeight = -1;
    MarkupLayout FLayout;
};

// A label that shows its parent's background and grows to the height of its text, as dialogs
// place their notes and links.
TLinkLabel* MakeNoteLabel(const QString& Name, const QString& Caption, QWidget* Parent);

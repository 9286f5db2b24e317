/*
 * Shows a caption written in the label mark-up as a widget: it feeds the caption, size, margins,
 * alignment and styles to a MarkupLayout measured with the widget's font, paints the laid-out
 * words and turns mouse events into click, hover and link-click callbacks. The text is laid out
 * again by each setter that changes its shape, by a resize or font change (DrawMarkup) and by
 * every paint, so the link map that clicks read matches what was last drawn. With AutoHeight on,
 * DrawMarkup resizes the widget to the layout's height; a paint that finds another height defers
 * that relayout to a zero timer. A release while the hand cursor shows reports the link's number
 * and text.
 */
#include "base/LnkLabel.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <array>
#include <optional>

// Measures with the label's font in each of the sixteen style combinations.
class TLinkLabel::FontMeasurer : public MarkupMeasurer {
public:
    explicit FontMeasurer(const QFont& font) : FFont(font) {}
    // Empty text gives 0 without building any metrics for the style.
    int TextWidth(const QString& Text, TFontStyles Style) const override {
        return Text.isEmpty() ? 0 : Metrics(Style).horizontalAdvance(Text);
    }
    int TextHeight(TFontStyles Style) const override { return Metrics(Style).height(); }
    QFont Font(TFontStyles Style) const {
        QFont font = FFont;
        SetFontStyles(font, Style);
        return font;
    }

private:
    // Metrics are built lazily, once per style, and cached for the measurer's lifetime; the mask
    // keeps the index inside the 16 slots. Each layout and paint makes a new measurer, so a font
    // change is never measured with stale metrics.
    const QFontMetrics& Metrics(TFontStyles Style) const {
        std::optional<QFontMetrics>& slot = FMetrics[Style & 0xF];
        if (!slot) slot.emplace(Font(Style));
        return *slot;
    }
    QFont FFont;
    mutable std::array<std::optional<QFontMetrics>, 16> FMetrics;
};

// Mouse tracking makes moves arrive without a button held, which the hand cursor over links needs.
TLinkLabel::TLinkLabel(QWidget* Parent) : QWidget(Parent) {
    FLinkColor = palette().color(QPalette::Highlight);
    setMouseTracking(true);
}

TLinkLabel::~TLinkLabel() = default;

void TLinkLabel::SetCaption(const QString& Value) {
    // An equal caption returns early, so no relayout or repaint happens.
    if (Value == FCaption) return;
    FCaption = Value;
    DrawMarkup();
    update();
}

// The colour affects only painting, so no relayout is needed; the same holds for transparency and
// the background colour.
void TLinkLabel::SetLinkColor(const QColor& Value) {
    FLinkColor = Value;
    update();
}

void TLinkLabel::SetLinkStyle(TFontStyles Value) {
    FLinkStyle = Value;
    DrawMarkup();
    update();
}

// Margins change the wrapping width and the lines' positions, so the text is laid out again and
// painted at once with repaint rather than scheduled.
void TLinkLabel::SetMarginX(int Value) {
    FMarginX = Value;
    DrawMarkup();
    repaint();
}

void TLinkLabel::SetMarginY(int Value) {
    FMarginY = Value;
    DrawMarkup();
    repaint();
}

void TLinkLabel::SetAutoHeight(bool Value) {
    FAutoHeight = Value;
    DrawMarkup();
    repaint();
}

void TLinkLabel::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    DrawMarkup();
    update();
}

void TLinkLabel::SetTransparent(bool Value) {
    FTransparent = Value;
    update();
}

QColor TLinkLabel::Color() const {
    return palette().color(QPalette::Window);
}

// The background lives in the palette's Window role, which paintEvent fills unless the label is
// transparent.
void TLinkLabel::SetColor(const QColor& Value) {
    QPalette p = palette();
    p.setColor(QPalette::Window, Value);
    setPalette(p);
    update();
}

QString TLinkLabel::GetLinkText(int LinkNumber) const {
    return MarkupLayout::GetLinkText(FCaption, LinkNumber);
}

// Measuring starts from the font's own style without the link colour, as the text's first word
// would be drawn.
int TLinkLabel::MeasureMarkupWidth(const QString& Text) const {
    const TFontStyles own = FontStyles(font());
    return MarkupLayout::MeasureMarkupWidth(Text, MarkupFont{own, false}, own, FLinkStyle,
                                            FontMeasurer(font()));
}

MarkupGeometry TLinkLabel::Geometry() const {
    MarkupGeometry g;
    g.Width = width();
    g.Height = height();
    g.MarginX = FMarginX;
    g.MarginY = FMarginY;
    g.Alignment = FAlignment;
    g.FontStyle = FontStyles(font());
    g.LinkStyle = FLinkStyle;
    return g;
}

// The resize below triggers resizeEvent, which calls this again; the height then matches, so it
// stops there. Example: MarginY 2, line height 15 and two lines give a last top of 17 and a height
// of 17+15+1 = 33. A layout height of 0 (one line at the top edge) leaves the size alone.
void TLinkLabel::DrawMarkup() {
    const FontMeasurer measurer(font());
    FLayout.DrawMarkup(FCaption, Geometry(), measurer);
    FLaidOutHeight = FLayout.AutoHeight();
    if (FAutoHeight && FLaidOutHeight > 0 && FLaidOutHeight != height()) {
        resize(width(), FLaidOutHeight);
        updateGeometry();
    }
}

QSize TLinkLabel::sizeHint() const {
    // Before any layout FLaidOutHeight is -1, so the present height is the hint.
    const int h = FAutoHeight && FLaidOutHeight > 0 ? FLaidOutHeight : height();
    return QSize(width(), h);
}

void TLinkLabel::paintEvent(QPaintEvent*) {
    const FontMeasurer measurer(font());
    FLayout.DrawMarkup(FCaption, Geometry(), measurer);
    // The height follows a text that laid out differently here than at the last change (a
    // resize inside a paint is not allowed). Only then: a layout that holds the label at another
    // height must not make it repaint forever.
    const int wanted = FLayout.AutoHeight();
    if (FAutoHeight && wanted > 0 && wanted != FLaidOutHeight)
        QTimer::singleShot(0, this, [this] { DrawMarkup(); });

    QPainter painter(this);
    if (!FTransparent) painter.fillRect(rect(), palette().color(QPalette::Window));
    const QColor textColour = palette().color(QPalette::WindowText);
    for (const MarkupWord& word : FLayout.Words()) {
        const QFont font = measurer.Font(word.Font.Style);
        painter.setFont(font);
        painter.setPen(word.Font.LinkColour ? FLinkColor : textColour);
        // drawText takes a baseline, so the font's ascent is added to the word's top; each word
        // gets the font of its own style and the link or text colour.
        painter.drawText(word.Pos.x(), word.Pos.y() + QFontMetrics(font).ascent(), word.Text);
    }
}

bool TLinkLabel::Inside(int X, int Y) const {
    // The last column and row count as outside, matching the checks before the hover cursor and
    // link clicks.
    return X >= 0 && X < width() - 1 && Y >= 0 && Y < height() - 1;
}

void TLinkLabel::SetOverLink(bool Value) {
    FOverLink = Value;
    if (Value)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TLinkLabel::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    // FClicked pairs a left press with the next left release, so OnClick fires only for a press
    // that began on this label.
    if (event->button() == Qt::LeftButton) FClicked = true;
    const QPoint p = event->position().toPoint();
    if (OnMouseDown) OnMouseDown(this, event->button(), event->modifiers(), p.x(), p.y());
}

void TLinkLabel::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    if (OnMouseMove) OnMouseMove(this, event->modifiers(), p.x(), p.y());
    // The hand shows only inside the label and on a pixel the layout marked as part of a link.
    SetOverLink(Inside(p.x(), p.y()) && FLayout.LinkAt(p.x(), p.y()));
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && FClicked) {
        FClicked = false;
        // The release must still lie within the widget for OnClick.
        if (rect().contains(p) && OnClick) OnClick(this);
    }
    if (OnMouseUp) OnMouseUp(this, event->button(), event->modifiers(), p.x(), p.y());
    // The hand shown since the last move decides: the user clicks what the cursor promised.
    if (FOverLink && Inside(p.x(), p.y()) && OnLinkClick) {
        // FindLinkNumber raises ELabelError when the layout has no line height, and gives -1 for a
        // line cut off at the bottom.
        const int number = FLayout.FindLinkNumber(p.x(), p.y());
        if (number >= 0) OnLinkClick(this, GetLinkText(number), number);
    }
}

void TLinkLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && OnDblClick) OnDblClick(this);
}

void TLinkLabel::MouseEnter() {
    if (OnMouseEnter) OnMouseEnter(this);
}

void TLinkLabel::MouseLeave() {
    if (OnMouseLeave) OnMouseLeave(this);
}

void TLinkLabel::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    MouseEnter();
}

void TLinkLabel::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    MouseLeave();
}

void TLinkLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width changes where words wrap and, with AutoHeight, the height.
    DrawMarkup();
}

void TLinkLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) DrawMarkup();
}

// The caption is set after AutoHeight, so its layout already resizes the label to its text.
TLinkLabel* MakeNoteLabel(const QString& Name, const QString& Caption, QWidget* Parent) {
    auto* label = new TLinkLabel(Parent);
    label->setObjectName(Name);
    label->SetTransparent(true);
    label->SetAutoHeight(true);
    label->SetCaption(Caption);
    return label;
}

// The mark-up layout of the link label: plain code over a measurer.
#include "base/LnkLabel.h"

#include <QStringView>
#include <algorithm>

namespace {

const QString kLink = QStringLiteral("<LINK>");
const QString kLinkEnd = QStringLiteral("</LINK>");
const QString kBreak = QStringLiteral("<BR>");

// The nine tags, longest first where one begins like another.
const QString kTags[] = {
    kLink,
    kLinkEnd,
    kBreak,
    QStringLiteral("<B>"),
    QStringLiteral("</B>"),
    QStringLiteral("<I>"),
    QStringLiteral("</I>"),
    QStringLiteral("<U>"),
    QStringLiteral("</U>"),
};

bool BreakAt(const QString& Text, int Pos) {
    return QStringView(Text).sliced(Pos).startsWith(kBreak);
}

} // namespace

int MarkupLayout::TagAt(const QString& Text, int Pos) {
    if (Pos < 0 || Pos >= Text.size() || Text.at(Pos) != u'<') return 0;
    const QStringView rest = QStringView(Text).sliced(Pos);
    for (const QString& tag : kTags)
        if (rest.startsWith(tag)) return static_cast<int>(tag.size());
    return 0;
}

QString MarkupLayout::StripTags(const QString& Text) {
    QString result;
    result.reserve(Text.size());
    for (int i = 0; i < Text.size();) {
        if (const int length = TagAt(Text, i)) {
            i += length;
        } else {
            result += Text.at(i);
            ++i;
        }
    }
    return result;
}

void MarkupLayout::ApplyTag(const QString& Tag, MarkupFont& Font, TFontStyles LabelStyle,
                            TFontStyles LinkStyle) {
    if (Tag == kLink) {
        Font.Style = LinkStyle;
        Font.LinkColour = true;
    } else if (Tag == kLinkEnd) {
        Font.Style = LabelStyle;
        Font.LinkColour = false;
    } else if (Tag == u"<B>") {
        Font.Style |= fsBold;
    } else if (Tag == u"</B>") {
        Font.Style &= ~TFontStyles(fsBold);
    } else if (Tag == u"<I>") {
        Font.Style |= fsItalic;
    } else if (Tag == u"</I>") {
        Font.Style &= ~TFontStyles(fsItalic);
    } else if (Tag == u"<U>") {
        Font.Style |= fsUnderline;
    } else if (Tag == u"</U>") {
        Font.Style &= ~TFontStyles(fsUnderline);
    } else if (Tag != kBreak) {
        throw ELabelError(
            QStringLiteral("TLinkLabel encountered an error while determining the value of a tag"));
    }
}

int MarkupLayout::MeasureMarkupWidth(const QString& Text, MarkupFont Font, TFontStyles LabelStyle,
                                     TFontStyles LinkStyle, const MarkupMeasurer& Measurer) {
    int width = 0;
    int pieceStart = 0;
    for (int i = 0; i < Text.size();) {
        if (const int length = TagAt(Text, i)) {
            width += Measurer.TextWidth(Text.mid(pieceStart, i - pieceStart), Font.Style);
            ApplyTag(Text.mid(i, length), Font, LabelStyle, LinkStyle);
            i += length;
            pieceStart = i;
        } else {
            ++i;
        }
    }
    return width + Measurer.TextWidth(Text.mid(pieceStart), Font.Style);
}

// Text measured from the canvas font in force.
int MarkupLayout::Measure(const QString& Text) const {
    return MeasureMarkupWidth(Text, FFont, FGeometry.FontStyle, FGeometry.LinkStyle, *FMeasurer);
}

// Where the line that begins at Pos starts: right and centred lines need the width of the words
// that fit on them. A word that does not fit ends the line, except one right before a break,
// which belongs to its line whatever its width.
int MarkupLayout::LineStart(int Pos) const {
    const MarkupGeometry& g = FGeometry;
    if (g.Alignment == taLeftJustify) return g.MarginX + 1;
    int p = Pos;
    if (BreakAt(FText, p)) p += static_cast<int>(kBreak.size());
    int lineWidth = 0;
    while (p < FText.size()) {
        int q = p;
        if (FText.at(q) == u' ') ++q;
        while (q < FText.size() && FText.at(q) != u' ' && !BreakAt(FText, q))
            ++q;
        const int width = Measure(FText.mid(p, q - p).trimmed() + u' ');
        const bool breakFollows = BreakAt(FText, q);
        if (lineWidth + width >= g.Width && !breakFollows) break;
        lineWidth += width;
        if (breakFollows) break;
        p = q;
    }
    return g.Alignment == taRightJustify ? g.Width - lineWidth - 1 : (g.Width - lineWidth) / 2;
}

void MarkupLayout::DrawMarkup(const QString& Caption, const MarkupGeometry& Geometry,
                              const MarkupMeasurer& Measurer) {
    FText = Caption;
    FText.replace(QStringLiteral("<P>"), QStringLiteral("<BR><BR>"));
    FGeometry = Geometry;
    FMeasurer = &Measurer;
    FWords.clear();
    FContinuation.clear();
    const qint64 bits = qint64(Geometry.Width) * Geometry.Height;
    FLinkMap.assign(bits > 0 ? static_cast<size_t>(bits) : 0, false);

    FFont = MarkupFont{Geometry.FontStyle, false};
    // A break before the first word must move by a whole line on the first layout too, not only
    // once an earlier layout has measured a word.
    FLineHeight = std::max(FLineHeight, Measurer.TextHeight(FFont.Style));
    FX = LineStart(0);
    FY = Geometry.MarginY;
    FInLink = false;
    FLastWordInLink = false;

    // A segment runs from one tag to the next and starts with its tag, which is applied before
    // the segment is laid out; the text in front of the first tag has none.
    QString segment;
    int segmentStart = 0;
    for (int i = 0; i < FText.size(); ++i) {
        if (const int length = TagAt(FText, i)) {
            Flush(segment, segmentStart);
            segment.clear();
            const QString tag = FText.mid(i, length);
            ApplyTag(tag, FFont, Geometry.FontStyle, Geometry.LinkStyle);
            if (tag == kLink) {
                FInLink = true;
            } else if (tag == kLinkEnd) {
                FInLink = false;
            } else if (tag == kBreak) {
                FY += FLineHeight;
                FX = LineStart(i);
            }
        }
        if (segment.isEmpty()) segmentStart = i;
        segment += FText.at(i);
    }
    Flush(segment, segmentStart);
    FMeasurer = nullptr;
}

// Cuts a segment into words, each ending after a space or at the segment's end.
void MarkupLayout::Flush(const QString& Segment, int Start) {
    int p = 0;
    while (p < Segment.size()) {
        int q = Segment.indexOf(u' ', p);
        q = q < 0 ? static_cast<int>(Segment.size()) : q + 1;
        LayoutWord(Segment.mid(p, q - p), Start + p);
        p = q;
    }
}

void MarkupLayout::LayoutWord(const QString& Word, int Start) {
    FLineHeight = std::max(FLineHeight, FMeasurer->TextHeight(FFont.Style));

    // A word wraps as a whole: the text up to the next space of the whole caption, across tags,
    // so that "<LINK>name</LINK>," never splits before its comma. A line break ends it too: what
    // follows a break is on the next line and cannot push this word off its own.
    int end = static_cast<int>(FText.indexOf(u' ', Start));
    if (end < 0) end = static_cast<int>(FText.size());
    const int nextBreak = static_cast<int>(FText.indexOf(kBreak, Start));
    if (nextBreak >= 0 && nextBreak < end) end = nextBreak;
    const int wholeWidth = Measure(FText.mid(Start, end - Start).trimmed());
    if (FX + wholeWidth >= FGeometry.Width - FGeometry.MarginX - 1) {
        FY += FLineHeight;
        FX = LineStart(Start);
        if (FLastWordInLink && FLineHeight > 0)
            FContinuation.append((FY - FGeometry.MarginY) / FLineHeight);
    }
    FLastWordInLink = FInLink;

    const QString text = StripTags(Word);
    const int width = FMeasurer->TextWidth(text, FFont.Style);
    if (FInLink) MarkLink(FX, FX + width, FY, FY + FLineHeight);
    if (!text.isEmpty()) FWords.push_back(MarkupWord{text, QPoint(FX, FY), FFont});
    FX += width;
}

// Marks the pixels of a link, bounds included, clipped to the label.
void MarkupLayout::MarkLink(int Left, int Right, int Top, int Bottom) {
    const int width = FGeometry.Width;
    const int height = FGeometry.Height;
    if (FLinkMap.empty()) return;
    const int x0 = std::max(Left, 0), x1 = std::min(Right, width - 1);
    const int y0 = std::max(Top, 0), y1 = std::min(Bottom, height - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            FLinkMap[static_cast<size_t>(y) * width + x] = true;
}

bool MarkupLayout::LinkAt(int X, int Y) const {
    if (X < 0 || Y < 0 || X >= FGeometry.Width || Y >= FGeometry.Height || FLinkMap.empty())
        return false;
    return FLinkMap[static_cast<size_t>(Y) * FGeometry.Width + X];
}

int MarkupLayout::AutoHeight() const {
    if (FY == 0 || FLineHeight == 0) return 0;
    return FY + FLineHeight + 1;
}

// Reads the link map along one row near the middle of each line, all rows as one run of bits,
// and counts the runs of set bits: each is a link, except the first run on a line where a link
// goes on from the line above.
int MarkupLayout::FindLinkNumber(int X, int Y) const {
    const int lineHeight = FLineHeight;
    if (lineHeight <= 0)
        throw ELabelError(
            QStringLiteral("TLinkLabel encountered an error while processing the link number"));
    const MarkupGeometry& g = FGeometry;
    const int clickedLine = (Y - g.MarginY) / lineHeight;
    int count = 0;
    bool previous = false;
    for (int line = 0; g.MarginY + lineHeight / 2 + line * lineHeight <= g.Height - 1; ++line) {
        const int row = g.MarginY + lineHeight / 2 + line * lineHeight + 1;
        const bool continuation = FContinuation.contains(line);
        bool runBegunOnLine = false;
        for (int x = 0; x < g.Width; ++x) {
            const bool bit = LinkAt(x, row);
            if (bit && !previous) {
                if (!(continuation && !runBegunOnLine)) ++count;
                runBegunOnLine = true;
            }
            previous = bit;
            if (line == clickedLine && x == X) return count - 1;
        }
    }
    return -1;
}

QString MarkupLayout::GetLinkText(const QString& Caption, int LinkNumber) {
    QString text = Caption;
    int removed = 0;
    for (int i = 0; i <= LinkNumber; ++i) {
        const qsizetype at = text.indexOf(kLink);
        if (at < 0) break;
        if (++removed > 999)
            throw ELabelError(QStringLiteral("TLinkLabel entered aninfinite loop while trying to "
                                             "access the text of the link clicked"));
        text.remove(0, at + kLink.size());
    }
    const qsizetype end = text.indexOf(kLinkEnd);
    if (end >= 0) text.truncate(end);
    return StripTags(text);
}

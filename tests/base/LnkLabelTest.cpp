// The mark-up layout over a fixed-width measurer: tags, wrapping, alignment, height, the link
// map and link numbers, link texts and the label's error texts.
#include "base/LnkLabel.h"

#include <gtest/gtest.h>

namespace {

// 6 pixels a character, 8 in bold; every line 10 high unless told otherwise.
class FixedMeasurer : public MarkupMeasurer {
public:
    explicit FixedMeasurer(int height = 10) : FHeight(height) {}
    int TextWidth(const QString& Text, TFontStyles Style) const override {
        return static_cast<int>(Text.size()) * (Style & fsBold ? 8 : 6);
    }
    int TextHeight(TFontStyles) const override { return FHeight; }

private:
    int FHeight;
};

MarkupGeometry Box(int width, int height, TAlignment alignment = taLeftJustify) {
    MarkupGeometry g;
    g.Width = width;
    g.Height = height;
    g.Alignment = alignment;
    return g;
}

struct Drawn {
    QString text;
    int x, y;
};

std::vector<Drawn> WordsOf(const MarkupLayout& layout) {
    std::vector<Drawn> words;
    for (const MarkupWord& w : layout.Words())
        words.push_back({w.Text, w.Pos.x(), w.Pos.y()});
    return words;
}

void ExpectWords(const MarkupLayout& layout, const std::vector<Drawn>& expected) {
    const std::vector<Drawn> words = WordsOf(layout);
    ASSERT_EQ(words.size(), expected.size());
    for (size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(words[i].text, expected[i].text) << "word " << i;
        EXPECT_EQ(words[i].x, expected[i].x) << "word " << i << " " << words[i].text.toStdString();
        EXPECT_EQ(words[i].y, expected[i].y) << "word " << i << " " << words[i].text.toStdString();
    }
}

const FixedMeasurer kMeasurer;

TEST(MarkupLayout, OnlyTheNineTagsAreMarkUpAndAParagraphIsTwoBreaks) {
    MarkupLayout layout;
    layout.DrawMarkup(QStringLiteral("a <b>c</b> <P>d < e"), Box(300, 100), kMeasurer);
    ExpectWords(layout,
                {{"a ", 1, 0}, {"<b>c</b> ", 13, 0}, {"d ", 1, 20}, {"< ", 13, 20}, {"e", 25, 20}});
}

TEST(MarkupLayout, LinkStyleReplacesTheStylesInForceAndTheLinkEndRestoresTheLabelFont) {
    MarkupLayout layout;
    MarkupGeometry g = Box(300, 100);
    g.LinkStyle = fsUnderline | fsItalic;
    layout.DrawMarkup(QStringLiteral("<B>x <LINK>y</LINK> z</B>"), g, kMeasurer);
    const auto& words = layout.Words();
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0].Text, u"x ");
    EXPECT_EQ(words[0].Font, (MarkupFont{fsBold, false}));
    EXPECT_EQ(words[0].Pos.x(), 1);
    EXPECT_EQ(words[1].Text, u"y");
    EXPECT_EQ(words[1].Font, (MarkupFont{fsUnderline | fsItalic, true}));
    EXPECT_EQ(words[1].Pos.x(), 17) << "after a bold word of two characters";
    EXPECT_EQ(words[3].Text, u"z");
    EXPECT_EQ(words[3].Font, (MarkupFont{{}, false})) << "the bold run does not survive the link";
}

TEST(MarkupLayout, WordsWrapWholeAcrossTagsAndAnOverlongWordGetsALineOfItsOwn) {
    MarkupLayout layout;
    // "b," is one word for wrapping even though a tag stands inside it.
    layout.DrawMarkup(QStringLiteral("aaaa <B>b</B>, c"), Box(40, 100), kMeasurer);
    ExpectWords(layout, {{"aaaa ", 1, 0}, {"b", 1, 10}, {", ", 9, 10}, {"c", 21, 10}});

    // Too wide for any line: moved to a new line and drawn past the edge.
    layout = MarkupLayout();
    layout.DrawMarkup(QStringLiteral("abcdefghij"), Box(30, 100), kMeasurer);
    ExpectWords(layout, {{"abcdefghij", 1, 10}});
}

TEST(MarkupLayout, RightAndCentredLinesStartFromTheWidthOfTheirWords) {
    struct Case {
        const char* caption;
        TAlignment alignment;
        std::vector<Drawn> words;
    } cases[] = {
        // Each word is measured with a space after it: "ab " and "cd " make 36.
        {"ab cd", taRightJustify, {{"ab ", 63, 0}, {"cd", 81, 0}}},
        {"ab cd", taCenter, {{"ab ", 32, 0}, {"cd", 50, 0}}},
        // The word before a break is measured up to the break, not on into the next line.
        {"ab<BR>cdef", taRightJustify, {{"ab", 81, 0}, {"cdef", 69, 10}}},
        // A word that does not fit ends the line: only "aaaaaaaa " (54) counts.
        {"aaaaaaaa bbbbbbbbbbb", taRightJustify, {{"aaaaaaaa ", 45, 0}, {"bbbbbbbbbbb", 27, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        MarkupLayout layout;
        layout.DrawMarkup(QString::fromLatin1(c.caption), Box(100, 100, c.alignment), kMeasurer);
        ExpectWords(layout, c.words);
    }
}

TEST(MarkupLayout, HeightCoversEveryLineAndLineHeightOnlyGrows) {
    MarkupLayout layout;
    MarkupGeometry g = Box(100, 100);
    g.MarginY = 5;
    layout.DrawMarkup(QStringLiteral("one<BR>two<BR>three"), g, kMeasurer);
    EXPECT_EQ(layout.LastLineTop(), 25);
    EXPECT_EQ(layout.AutoHeight(), 5 + 3 * 10 + 1);

    MarkupLayout oneLine;
    oneLine.DrawMarkup(QStringLiteral("one line"), Box(100, 50), kMeasurer);
    EXPECT_EQ(oneLine.AutoHeight(), 0) << "a single line at the top edge leaves the height alone";

    // A break before the first word moves by a whole line on the very first layout.
    MarkupLayout leading;
    leading.DrawMarkup(QStringLiteral("<BR>x"), Box(100, 50), kMeasurer);
    ExpectWords(leading, {{"x", 1, 10}});

    // A larger line height from an earlier layout stays.
    leading.SetLineHeight(25);
    leading.DrawMarkup(QStringLiteral("<BR>x"), Box(100, 50), kMeasurer);
    EXPECT_EQ(leading.LineHeight(), 25);
    ExpectWords(leading, {{"x", 1, 25}});
}

TEST(MarkupLayout, MeasuringAppliesTheTagsOnTheWay) {
    const auto measure = [](const char* text, TFontStyles linkStyle) {
        return MarkupLayout::MeasureMarkupWidth(QString::fromLatin1(text), MarkupFont{}, {},
                                                linkStyle, kMeasurer);
    };
    EXPECT_EQ(measure("<B>ab</B>cd", fsUnderline), 16 + 12);
    EXPECT_EQ(measure("<LINK>ab</LINK>cd", fsBold), 16 + 12);
    EXPECT_EQ(measure("a<BR>b", fsUnderline), 12) << "no line break while measuring";
    EXPECT_EQ(measure("<b>ab", fsUnderline), 30) << "lower case is text";
}

TEST(MarkupLayout, LinksAreNumberedInReadingOrderAndAWrappedLinkKeepsItsNumber) {
    MarkupLayout layout;
    layout.DrawMarkup(QStringLiteral("<LINK>one</LINK> and <LINK>two</LINK>"), Box(300, 30),
                      kMeasurer);
    EXPECT_TRUE(layout.LinkAt(1, 0));
    EXPECT_TRUE(layout.LinkAt(19, 10)) << "the link's area includes its right and bottom edge";
    EXPECT_FALSE(layout.LinkAt(30, 5)) << "plain text between the links";
    EXPECT_EQ(layout.FindLinkNumber(5, 5), 0);
    EXPECT_EQ(layout.FindLinkNumber(55, 5), 1);
    EXPECT_TRUE(layout.ContinuationLines().isEmpty());

    // "bbb" wraps onto line 1 and still belongs to link 0; "ccc" on line 2 is link 1.
    layout.DrawMarkup(QStringLiteral("<LINK>aaa bbb</LINK> <LINK>ccc</LINK>"), Box(40, 40),
                      kMeasurer);
    ExpectWords(layout, {{"aaa ", 1, 0}, {"bbb", 1, 10}, {" ", 19, 10}, {"ccc", 1, 20}});
    EXPECT_EQ(layout.ContinuationLines(), QList<int>{1});
    EXPECT_EQ(layout.FindLinkNumber(5, 5), 0);
    EXPECT_EQ(layout.FindLinkNumber(5, 15), 0);
    EXPECT_EQ(layout.FindLinkNumber(5, 25), 1);
}

TEST(MarkupLayout, TheLinkMapIsClippedToTheLabel) {
    MarkupLayout layout;
    // Right aligned before a break, the overlong link starts left of the label.
    layout.DrawMarkup(QStringLiteral("<LINK>abcdefghij</LINK><BR>x"), Box(30, 12, taRightJustify),
                      kMeasurer);
    ASSERT_FALSE(layout.Words().empty());
    EXPECT_EQ(layout.Words()[0].Pos.x(), 30 - 66 - 1);
    EXPECT_TRUE(layout.LinkAt(0, 0));
    EXPECT_TRUE(layout.LinkAt(23, 10));
    EXPECT_FALSE(layout.LinkAt(24, 0));
    EXPECT_FALSE(layout.LinkAt(-1, 0));
    EXPECT_FALSE(layout.LinkAt(0, 12));

    // Too wide, so drawn on a new line past the right edge; the map stops at the last column.
    layout.DrawMarkup(QStringLiteral("<LINK>abcdefghij</LINK>"), Box(30, 20), kMeasurer);
    EXPECT_TRUE(layout.LinkAt(29, 10));
    EXPECT_TRUE(layout.LinkAt(29, 19));
    EXPECT_FALSE(layout.LinkAt(30, 10));

    // No area at all: nothing to mark and nothing found.
    layout.DrawMarkup(QStringLiteral("<LINK>x</LINK>"), Box(0, 0), kMeasurer);
    EXPECT_FALSE(layout.LinkAt(0, 0));
    EXPECT_EQ(layout.FindLinkNumber(0, 0), -1);
}

TEST(MarkupLayout, ALineCutOffAtTheBottomHasNoLinkNumber) {
    MarkupLayout layout;
    // Lines 0 and 1 are probed in a label 25 high; line 2 is not.
    layout.DrawMarkup(QStringLiteral("a<BR>b<BR><LINK>c</LINK>"), Box(100, 25), kMeasurer);
    EXPECT_TRUE(layout.LinkAt(2, 22));
    EXPECT_EQ(layout.FindLinkNumber(2, 22), -1);
}

TEST(MarkupLayout, LinkTextsAndErrorTexts) {
    const QString caption = QStringLiteral("See <LINK>one</LINK> and <LINK><B>two</B></LINK>.");
    EXPECT_EQ(MarkupLayout::GetLinkText(caption, 0), u"one");
    EXPECT_EQ(MarkupLayout::GetLinkText(caption, 1), u"two");

    // A thousand links: the 999th is reached, the 1000th would need too many steps.
    QString many;
    for (int i = 0; i < 1000; ++i)
        many += QStringLiteral("<LINK>%1</LINK> ").arg(i);
    EXPECT_EQ(MarkupLayout::GetLinkText(many, 998), u"998");
    try {
        MarkupLayout::GetLinkText(many, 999);
        ADD_FAILURE() << "no error for the 1000th link";
    } catch (const ELabelError& e) {
        EXPECT_EQ(e.Message(), u"TLinkLabel entered aninfinite loop while trying to access the "
                               u"text of the link clicked");
    }

    MarkupLayout flat;
    try {
        flat.FindLinkNumber(0, 0);
        ADD_FAILURE() << "no error without a line height";
    } catch (const ELabelError& e) {
        EXPECT_EQ(e.Message(), u"TLinkLabel encountered an error while processing the link number");
    }
    // A measurer that gives lines no height: the layout survives, the search raises.
    const FixedMeasurer zero(0);
    flat.DrawMarkup(QStringLiteral("<LINK>a b c d e f g h</LINK>"), Box(20, 20), zero);
    EXPECT_THROW(flat.FindLinkNumber(1, 1), ELabelError);

    MarkupFont font;
    try {
        MarkupLayout::ApplyTag(QString(), font, {}, fsUnderline);
        ADD_FAILURE() << "no error for an empty tag";
    } catch (const ELabelError& e) {
        EXPECT_EQ(e.Message(),
                  u"TLinkLabel encountered an error while determining the value of a tag");
    }
}

} // namespace

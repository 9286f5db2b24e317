// The mark-up label on screen: the hand over links, clicks that report a link's number and text,
// the edges that report nothing, and the height that follows the text.
#include "base/LnkLabel.h"

#include "tests/support/TestSupport.h"

#include <QFontMetrics>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One OnLinkClick report: the link's text and its number.
struct Click {
    QString text;
    int number;
};

// The label sits at (10, 10) in a 400 by 200 window. The handler checks that the label itself is
// the sender before recording the click.
class LinkLabelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Window = std::make_unique<QWidget>();
        Window->resize(400, 200);
        Label = new TLinkLabel(Window.get());
        Label->setGeometry(10, 10, 300, 60);
        Label->OnLinkClick = [this](QObject* sender, const QString& text, int number) {
            EXPECT_EQ(sender, Label);
            Clicks.push_back({text, number});
        };
        Window->show();
    }

    // The centre of the first drawn word with Text.
    QPoint WordCentre(const QString& text) const {
        // Laid-out words carry their trailing space, so the match uses trimmed text. The word is
        // measured with the label's font plus its own styles, and the point half a word wide and
        // half a line high from its position is returned. When no word matches, the test fails and
        // the origin is returned.
        for (const MarkupWord& word : Label->Layout().Words()) {
            if (word.Text.trimmed() == text) {
                QFont font = Label->font();
                SetFontStyles(font, word.Font.Style);
                const QFontMetrics metrics(font);
                return word.Pos + QPoint(metrics.horizontalAdvance(text) / 2, metrics.height() / 2);
            }
        }
        ADD_FAILURE() << "no word " << text.toStdString();
        return QPoint();
    }

    // The move comes first so the label can update its link state under the pointer before the
    // click.
    void MoveAndClick(const QPoint& point) {
        QTest::mouseMove(Label, point);
        QTest::mouseClick(Label, Qt::LeftButton, {}, point);
    }

    std::unique_ptr<QWidget> Window;
    TLinkLabel* Label = nullptr;
    std::vector<Click> Clicks;
};

// Links are numbered in reading order. "Help", inside bold, is still link 1.
TEST_F(LinkLabelFixture, ClickingALinkReportsItsNumberAndText) {
    Label->SetCaption(QStringLiteral("Open <LINK>Preferences</LINK> or read <B>the "
                                     "<LINK>Help</LINK></B> now."));
    const QPoint preferences = WordCentre(QStringLiteral("Preferences"));
    QTest::mouseMove(Label, preferences);
    EXPECT_TRUE(Label->OverLink());
    EXPECT_EQ(Label->cursor().shape(), Qt::PointingHandCursor);
    MoveAndClick(preferences);
    MoveAndClick(WordCentre(QStringLiteral("Help")));
    ASSERT_EQ(Clicks.size(), 2u);
    EXPECT_EQ(Clicks[0].text, u"Preferences");
    EXPECT_EQ(Clicks[0].number, 0);
    EXPECT_EQ(Clicks[1].text, u"Help");
    EXPECT_EQ(Clicks[1].number, 1);

    // Plain text shows the ordinary cursor and reports nothing.
    MoveAndClick(WordCentre(QStringLiteral("Open")));
    // Over plain text the label clears its cursor rather than setting an arrow, so WA_SetCursor is
    // off.
    EXPECT_FALSE(Label->OverLink());
    EXPECT_FALSE(Label->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(Clicks.size(), 2u);
}

// The layout's own map marks column 59 and row 2 × lineHeight as link. The label still reports
// nothing there. One column in, the wrapped link reports number 0 and its whole text.
TEST_F(LinkLabelFixture, TheLastColumnAndRowReportNothing) {
    Label->SetAutoHeight(false);
    const int lineHeight = Label->fontMetrics().height();
    // An overlong link wraps onto the second line and covers it to the right and bottom edges.
    Label->resize(60, 2 * lineHeight + 1);
    Label->SetCaption(QStringLiteral("<LINK>abcdefghijklmnopqrstuvwxyz</LINK>"));
    ASSERT_TRUE(Label->Layout().LinkAt(59, lineHeight + 2));
    ASSERT_TRUE(Label->Layout().LinkAt(5, 2 * lineHeight));

    MoveAndClick(QPoint(59, lineHeight + 2));
    EXPECT_FALSE(Label->OverLink());
    MoveAndClick(QPoint(5, 2 * lineHeight));
    EXPECT_FALSE(Label->OverLink());
    EXPECT_TRUE(Clicks.empty());

    MoveAndClick(QPoint(58, lineHeight + 2));
    ASSERT_EQ(Clicks.size(), 1u);
    EXPECT_EQ(Clicks[0].number, 0);
    EXPECT_EQ(Clicks[0].text, u"abcdefghijklmnopqrstuvwxyz");
}

TEST_F(LinkLabelFixture, ACaptionWithoutLinksNeverShowsTheHand) {
    Label->SetCaption(QStringLiteral("<B>Bold</B> <I>italic</I> <U>underlined</U> text"));
    // Moves across the whole width in steps of 3 pixels on the first line. No position may count
    // as a link.
    for (int x = 0; x < Label->width(); x += 3) {
        QTest::mouseMove(Label, QPoint(x, 5));
        ASSERT_FALSE(Label->OverLink()) << "at " << x;
    }
    MoveAndClick(WordCentre(QStringLiteral("Bold")));
    EXPECT_TRUE(Clicks.empty());
}

TEST_F(LinkLabelFixture, TheHeightFollowsTheTextWhileAutoHeightIsOn) {
    const int lineHeight = Label->fontMetrics().height();
    Label->resize(300, 50);
    Label->SetCaption(QStringLiteral("One line only"));
    // A single line at the top edge leaves the height at 50.
    EXPECT_EQ(Label->height(), 50) << "a single line at the top edge keeps its height";

    Label->SetMarginY(5);
    Label->SetCaption(QStringLiteral("First<BR>second<P>fourth"));
    // "<P>" counts as two breaks, so there are four lines: the margin of 5, plus 4 × lineHeight,
    // plus 1.
    EXPECT_EQ(Label->height(), 5 + 4 * lineHeight + 1);

    Label->SetAutoHeight(false);
    Label->resize(300, 50);
    Label->SetCaption(QStringLiteral("a<BR>b<BR>c"));
    EXPECT_EQ(Label->height(), 50);
}

// Enter and leave events are sent directly. One click gives one press and one release, at (7, 8)
// in label coordinates.
TEST_F(LinkLabelFixture, MouseEventsReachTheirHandlers) {
    int enters = 0, leaves = 0, downs = 0, ups = 0;
    Label->OnMouseEnter = [&](QObject*) { ++enters; };
    Label->OnMouseLeave = [&](QObject*) { ++leaves; };
    Label->OnMouseDown = [&](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers, int x,
                             int y) {
        EXPECT_EQ(button, Qt::LeftButton);
        EXPECT_EQ(QPoint(x, y), QPoint(7, 8));
        ++downs;
    };
    Label->OnMouseUp = [&](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ++ups; };
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(11, 11));
    QCoreApplication::sendEvent(Label, &enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(Label, &leave);
    QTest::mouseClick(Label, Qt::LeftButton, {}, QPoint(7, 8));
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
}

} // namespace

// The read-only view of long texts: how a text is cut into lines and pieces of it taken out, and
// on screen the selection by mouse and keys, copying, the keys it leaves to its window, and the
// scroll range that follows what it paints.
#include "base/TextLinesView.h"

#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace tavtest;

namespace {

// CR LF is one break, a lone CR or LF is one each, and LF then CR is two. A break at the end
// starts no line, so "\r\n" is one empty line and "" has none.
TEST(TextLines, EveryKindOfLineBreakEndsALineAndAFinalBreakStartsNone) {
    const struct {
        const char16_t* text;
        QStringList lines;
    } cases[] = {
        {u"", {}},
        {u"a", {"a"}},
        {u"a\r\nb\r\n", {"a", "b"}},
        {u"a\r\nb", {"a", "b"}},
        {u"a\rb\nc", {"a", "b", "c"}},
        {u"a\n\n\nb", {"a", "", "", "b"}},
        {u"\r\n", {""}},
        {u"a\n\r\nb", {"a", "", "b"}},
    };
    for (const auto& c : cases) {
        TextLines lines;
        lines.SetText(QString::fromUtf16(c.text));
        QStringList got;
        for (int i = 0; i < lines.Count(); ++i)
            got << lines.Line(i).toString();
        EXPECT_EQ(got, c.lines) << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(TextLines, PiecesAreTakenBetweenTwoPlacesInEitherOrder) {
    TextLines lines;
    lines.SetText(QStringLiteral("first line\r\nsecond\r\n\r\nlast one"));
    EXPECT_EQ(lines.End(), (TextPos{3, 8}));
    // Pieces are joined with "\n" whatever break the text had. Swapping the two places gives the
    // same piece.
    const struct {
        TextPos from, to;
        const char* text;
    } cases[] = {
        {{0, 0}, {0, 5}, "first"},
        {{0, 6}, {1, 3}, "line\nsec"},
        {{1, 3}, {0, 6}, "line\nsec"},
        {{0, 0}, {3, 8}, "first line\nsecond\n\nlast one"},
        {{1, 6}, {3, 0}, "\n\n"},
        {{2, 0}, {2, 0}, ""},
        // Places outside the text are moved to its nearest place.
        {{1, 99}, {9, 9}, "\n\nlast one"},
        {{-1, 0}, {0, -3}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lines.TextBetween(c.from, c.to), QString::fromUtf8(c.text))
            << c.from.Line << ":" << c.from.Column << " " << c.to.Line << ":" << c.to.Column;
}

TEST(TextLines, AWordIsARunOfOneKindOfCharacter) {
    TextLines lines;
    lines.SetText(QStringLiteral("12/05/2024 14:03:22: /home/ann/Some_Song.mp3  x"));
    const struct {
        int column;
        std::pair<int, int> word;
    } cases[] = {
        {0, {0, 2}},    // "12"
        {2, {2, 3}},    // "/"
        {11, {11, 13}}, // "14"
        {30, {30, 31}}, // the "/" before Some_Song
        {35, {31, 40}}, // inside "Some_Song"
        {44, {44, 46}}, // the two spaces
        {46, {46, 47}}, // "x"
        {47, {46, 47}}, // the end of the line: the word before it
    };
    for (const auto& c : cases)
        EXPECT_EQ(lines.WordAt({0, c.column}), c.word) << c.column;
    lines.SetText(QStringLiteral("\r\n"));
    // On an empty line the word is empty.
    EXPECT_EQ(lines.WordAt({0, 0}), (std::pair<int, int>{0, 0}));
}

TEST(TextLines, TheLongestLinesAreFoundAmongMany) {
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += QString(i == 17 || i == 500 || i == 999 ? 80 : i % 40, u'x') + u'\n';
    TextLines lines;
    lines.SetText(text);
    std::vector<int> longest = lines.LongestLines(3);
    std::sort(longest.begin(), longest.end());
    EXPECT_EQ(longest, (std::vector<int>{17, 500, 999}));
    EXPECT_EQ(lines.LongestLines(5000).size(), 1000u);
}

class TextLinesViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        View = std::make_unique<TextLinesView>();
        View->resize(400, 200);
        View->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(View.get()));
    }

    // The viewport point at the boundary before Column of Line.
    QPoint At(int line, int column) const {
        const QString text = View->Lines().Line(line).toString();
        const int x = QFontMetrics(View->font()).horizontalAdvance(text.left(column));
        return View->LinePoint(line) + QPoint(x, View->LineHeight() / 2);
    }

    QWidget* Port() const { return View->viewport(); }

    std::unique_ptr<TextLinesView> View;
};

TEST_F(TextLinesViewTest, TheMouseSelectsByDragShiftClickAndDoubleClick) {
    View->SetText(QStringLiteral("alpha beta gamma\r\ndelta epsilon\r\nzeta"));
    // A drag from (0, 6) to (1, 5) selects between them, and the caret ends where the mouse was
    // released.
    QTest::mousePress(Port(), Qt::LeftButton, {}, At(0, 6));
    QTest::mouseMove(Port(), At(1, 5));
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, At(1, 5));
    EXPECT_EQ(View->SelectedText(), QStringLiteral("beta gamma\ndelta"));
    EXPECT_EQ(View->CaretPos(), (TextPos{1, 5}));

    // Shift-click keeps the drag's anchor at (0, 6) and moves the other end to (2, 2).
    QTest::mouseClick(Port(), Qt::LeftButton, Qt::ShiftModifier, At(2, 2));
    EXPECT_EQ(View->SelectedText(), QStringLiteral("beta gamma\ndelta epsilon\nze"));

    // A plain click drops the selection.
    QTest::mouseClick(Port(), Qt::LeftButton, {}, At(1, 2));
    EXPECT_FALSE(View->HasSelection());
    EXPECT_EQ(View->CaretPos(), (TextPos{1, 2}));

    // Column 9 falls inside "epsilon", so the double click selects that word.
    QTest::mouseDClick(Port(), Qt::LeftButton, {}, At(1, 9));
    EXPECT_EQ(View->SelectedText(), QStringLiteral("epsilon"));

    // Below the last line is the end of the text.
    QTest::mousePress(Port(), Qt::LeftButton, {}, At(2, 0));
    // The point lies below the three lines, which fit in the 200-pixel view; it maps to the end of
    // the text, (2, 4).
    QTest::mouseMove(Port(), QPoint(5, Port()->height() - 2));
    QTest::mouseRelease(Port(), Qt::LeftButton, {}, QPoint(5, Port()->height() - 2));
    EXPECT_EQ(View->SelectedText(), QStringLiteral("zeta"));
}

TEST_F(TextLinesViewTest, TheKeysMoveTheCaretAndShiftSelects) {
    View->SetText(QStringLiteral("one\r\ntwo three\r\nfour"));
    View->setFocus();
    // Each step starts from the previous caret. Shift keeps the anchor, and a move without Shift
    // drops the selection; for example, from (1, 1) Shift+End selects "wo three", and Shift+Right
    // crosses the break to (2, 0).
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        TextPos caret;
        const char* selected;
    } steps[] = {
        {Qt::Key_Right, {}, {0, 1}, ""},
        {Qt::Key_Down, {}, {1, 1}, ""},
        {Qt::Key_End, Qt::ShiftModifier, {1, 9}, "wo three"},
        {Qt::Key_Right, Qt::ShiftModifier, {2, 0}, "wo three\n"},
        {Qt::Key_Down, {}, {2, 0}, ""}, // the last line: it stays
        {Qt::Key_Up, Qt::ShiftModifier, {1, 0}, "two three\n"},
        {Qt::Key_Left, {}, {0, 3}, ""},
        {Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, {2, 4}, "\ntwo three\nfour"},
        {Qt::Key_Home, Qt::ControlModifier, {0, 0}, ""},
    };
    for (const auto& s : steps) {
        QTest::keyClick(View.get(), s.key, s.modifiers);
        EXPECT_EQ(View->CaretPos(), s.caret) << s.key;
        EXPECT_EQ(View->SelectedText(), QString::fromUtf8(s.selected)) << s.key;
    }
}

TEST_F(TextLinesViewTest, CopyPutsTheSelectionOnTheClipboard) {
    View->SetText(QStringLiteral("12/05/2024 14:03:22: /music/a.mp3\r\n12/05/2024 14:07:01: "
                                 "/music/b.mp3\r\n"));
    View->setFocus();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    // Nothing selected: the clipboard keeps what it had.
    QTest::keyClick(View.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("before"));

    QTest::keyClick(View.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(View.get(), Qt::Key_C, Qt::ControlModifier);
    // The CR LF breaks are copied as "\n". The final break starts no line, so the copy ends
    // without one.
    EXPECT_EQ(clipboard->text(), QStringLiteral("12/05/2024 14:03:22: /music/a.mp3\n12/05/2024 "
                                                "14:07:01: /music/b.mp3"));

    View->Select({1, 21}, {1, 33});
    QTest::keyClick(View.get(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("/music/b.mp3"));
}

TEST_F(TextLinesViewTest, EnterAndEscGoOnToTheWindow) {
    View->SetText(QStringLiteral("text"));
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(View.get(), &press);
        // The event is sent directly and left unaccepted, so the view's window can handle the key.
        EXPECT_FALSE(press.isAccepted()) << key;
    }
}

TEST_F(TextLinesViewTest, ALongTextScrollsToItsEndAndTheWidthFollowsWhatIsPainted) {
    // The lines with the most characters are narrow; a wider line with fewer characters comes
    // late.
    QString text;
    const int count = 5000;
    // 4999 lines of 70 "i", then a last line of 60 "W".
    for (int i = 0; i < count; ++i)
        text += (i == count - 1 ? QString(60, u'W') : QString(70, u'i')) + QStringLiteral("\r\n");
    View->SetText(text);
    const QFontMetrics metrics(View->font());
    // A precondition on the font: the short "W" line must paint wider than the long "i" lines.
    ASSERT_GT(metrics.horizontalAdvance(QString(60, u'W')),
              metrics.horizontalAdvance(QString(70, u'i')));
    // Before the last line is painted, the width comes from the lines with the most characters,
    // narrow here; 1 pixel is allowed.
    EXPECT_LE(View->ContentWidth(), metrics.horizontalAdvance(QString(70, u'i')) + 1);
    // The maximum is the line count less the lines that fit whole. For example, a 181-pixel
    // viewport with 15-pixel lines fits (181 - 1) / 15 = 12, giving 4988.
    EXPECT_EQ(View->verticalScrollBar()->maximum(),
              count - (Port()->height() - 1) / View->LineHeight());

    View->setFocus();
    QTest::keyClick(View.get(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(View->FirstVisibleLine(), View->verticalScrollBar()->maximum());
    // The range widens only when the wide line is painted, so the test waits for a paint.
    EXPECT_TRUE(WaitFor(
        [&] { return View->ContentWidth() >= metrics.horizontalAdvance(QString(60, u'W')); }, 2000))
        << "painting the wide line widens the range";

    // Page Up moves the caret a screen up and the text with it.
    const int first = View->FirstVisibleLine();
    // Page Up must scroll the text up, and the caret must stay on or below the first visible line.
    QTest::keyClick(View.get(), Qt::Key_PageUp);
    EXPECT_LT(View->FirstVisibleLine(), first);
    EXPECT_GE(View->CaretPos().Line, View->FirstVisibleLine());
}

} // namespace

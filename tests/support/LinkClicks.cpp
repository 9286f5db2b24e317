/*
 * Finds where a mark-up label draws its links by measuring each link-coloured word in that word's
 * own font, then moves and clicks the mouse there with QTest.
 */
#include "tests/support/LinkClicks.h"

#include "base/LnkLabel.h"

#include <QFontMetrics>
#include <QTest>

namespace tavtest {

QPoint LinkPoint(const TLinkLabel& Label, int Number) {
    for (const MarkupWord& word : Label.Layout().Words()) {
        if (!word.Font.LinkColour || word.Text.trimmed().isEmpty()) continue;
        QFont font = Label.font();
        SetFontStyles(font, word.Font.Style);
        const QFontMetrics metrics(font);
        // A word may carry the blanks around it; the middle of its letters is what is clicked.
        const QString text = word.Text.trimmed();
        // For the word " Play", lead is the width of its one leading blank.
        const int lead = metrics.horizontalAdvance(word.Text.left(word.Text.indexOf(text)));
        const QPoint middle =
            word.Pos + QPoint(lead + metrics.horizontalAdvance(text) / 2, metrics.height() / 2);
        // The point is checked against the label's own hit test, so the first word whose middle
        // falls in link Number is taken and the words of other links are passed over.
        if (Label.FindLinkNumber(middle.x(), middle.y()) == Number) return middle;
    }
    return QPoint(-1, -1);
}

bool ClickLink(TLinkLabel& Label, int Number) {
    const QPoint point = LinkPoint(Label, Number);
    if (point.x() < 0) return false;
    QTest::mouseMove(&Label, point);
    QTest::mouseClick(&Label, Qt::LeftButton, {}, point);
    return true;
}

int LinkCount(const TLinkLabel& Label) {
    return static_cast<int>(Label.Caption().count(QStringLiteral("<LINK>")));
}

} // namespace tavtest

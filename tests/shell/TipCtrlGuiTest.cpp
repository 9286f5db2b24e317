// The tip viewer: the update bracket, paging with the four buttons and their states, the counter,
// the buttons that repeat while held, the layout of the bottom strip, the author line, and a
// long tip that scrolls.
#include "shell/dialogs/TipViewer.h"

#include "base/SpeedButton.h"
#include "shell/dialogs/TipList.h"
#include "tests/support/LinkClicks.h"
#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test gets a fresh control of 292 by 80, shown and exposed before any tip is added, whose
// tip-changed handler counts notifications and checks that they come from the control itself.
class TipControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        Control = std::make_unique<TTipControl>();
        Control->resize(292, 80);
        // Changes lets a test tell whether a change of the list or index showed the tip again; a
        // sender other than the control fails the test.
        Control->OnTipChanged = [this](QObject* sender) {
            EXPECT_EQ(sender, Control.get());
            ++Changes;
        };
        Control->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Control.get()));
    }

    // Adds tips named "Tip 1" up to "Tip count" inside one update bracket, then zeroes Changes so
    // that the notification EndUpdate raises is not counted by the test that follows.
    void Fill(int count) {
        Control->BeginUpdate();
        for (int i = 1; i <= count; ++i)
            Control->Tips()->AddTip(QStringLiteral("Tip %1").arg(i), QString());
        Control->EndUpdate();
        Changes = 0;
    }

    // The text of the tip now shown, read from the text label's caption rather than from the list.
    QString Shown() const { return Control->TipText()->Caption(); }

    std::unique_ptr<TTipControl> Control;
    int Changes = 0;
};

TEST_F(TipControlTest, TheUpdateBracketShowsNothingUntilItEnds) {
    // Two tips added inside the bracket must leave the caption empty and raise no notification
    // until EndUpdate.
    Control->BeginUpdate();
    Control->Tips()->AddTip(QStringLiteral("Tip 1"), QString());
    Control->Tips()->AddTip(QStringLiteral("Tip 2"), QString());
    EXPECT_TRUE(Control->Updating());
    EXPECT_TRUE(Shown().isEmpty());
    EXPECT_EQ(Changes, 0);
    Control->EndUpdate();
    EXPECT_FALSE(Control->Updating());
    EXPECT_EQ(Shown(), u"Tip 1");
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Control->Counter()->text(), u"1 of 2");

    // Outside the bracket every change of the list shows the current tip again.
    Control->Tips()->AddTip(QStringLiteral("Tip 3"), QString());
    // Outside the bracket each added tip notifies once: one from EndUpdate plus one for "Tip 3"
    // gives 2.
    EXPECT_EQ(Changes, 2);
    EXPECT_EQ(Control->Counter()->text(), u"1 of 3");
}

// With three tips the valid indexes are 0 to 2; 0 is already current and 3, -1 and 40 lie outside,
// so none of them moves the index or notifies, and only 2 does.
TEST_F(TipControlTest, OnlyAnotherExistingTipCanBeChosen) {
    Fill(3);
    for (const int ignored : {0, 3, -1, 40}) {
        Control->SetTipIndex(ignored);
        EXPECT_EQ(Control->TipIndex(), 0) << ignored;
    }
    EXPECT_EQ(Changes, 0);
    Control->SetTipIndex(2);
    EXPECT_EQ(Shown(), u"Tip 3");
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Control->Counter()->text(), u"3 of 3");
}

// Each step clicks one button, or none for the state after filling, then checks the index, the
// shown text, the button states and the counter; with four tips first and last stay enabled
// throughout.
TEST_F(TipControlTest, TheButtonsPageThroughTheTipsAndAreEnabledWhereTheyLead) {
    Fill(4);
    SpeedButton* first = Control->FirstButton();
    SpeedButton* previous = Control->PreviousButton();
    SpeedButton* next = Control->NextButton();
    SpeedButton* last = Control->LastButton();
    const struct {
        SpeedButton* click; // nullptr: the state after filling
        int index;
        bool previousEnabled;
        bool nextEnabled;
        const char* counter;
    } steps[] = {
        {nullptr, 0, false, true, "1 of 4"},  {next, 1, true, true, "2 of 4"},
        {last, 3, true, false, "4 of 4"},     {next, 3, true, false, "4 of 4"}, // disabled
        {previous, 2, true, true, "3 of 4"},  {first, 0, false, true, "1 of 4"},
        {previous, 0, false, true, "1 of 4"}, // disabled
    };
    for (const auto& step : steps) {
        // Clicking next at the last tip or previous at the first leaves the index unchanged, since
        // those buttons are disabled there.
        if (step.click) QTest::mouseClick(step.click, Qt::LeftButton);
        const QString where = QString::fromUtf8(step.counter);
        EXPECT_EQ(Control->TipIndex(), step.index) << where.toStdString();
        EXPECT_EQ(Shown(), QStringLiteral("Tip %1").arg(step.index + 1));
        EXPECT_TRUE(first->isEnabled());
        EXPECT_TRUE(last->isEnabled());
        EXPECT_EQ(previous->isEnabled(), step.previousEnabled) << where.toStdString();
        EXPECT_EQ(next->isEnabled(), step.nextEnabled) << where.toStdString();
        EXPECT_EQ(Control->Counter()->text(), where);
    }
    EXPECT_EQ(first->toolTip(), u"Display First Tip");
    EXPECT_EQ(previous->toolTip(), u"Display Previous Tip");
    EXPECT_EQ(next->toolTip(), u"Display Next Tip");
    EXPECT_EQ(last->toolTip(), u"Display Last Tip");

    // With one tip there is nowhere to go.
    Control->Tips()->Clear();
    // After Clear and a single AddTip the only index is 0, so every button, first and last
    // included, must be disabled.
    Control->Tips()->AddTip(QStringLiteral("Only tip"), QString());
    EXPECT_EQ(Control->TipIndex(), 0);
    for (SpeedButton* button : {first, previous, next, last})
        EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(Control->Counter()->text(), u"1 of 1");
}

TEST_F(TipControlTest, PreviousAndNextRepeatWhileHeld) {
    // Twelve tips leave room for at least three steps forward and then three back from wherever
    // the held button stopped.
    Fill(12);
    QTest::mousePress(Control->NextButton(), Qt::LeftButton);
    // The held button has ten seconds to step at least three times; the index it reached becomes
    // the target for holding previous.
    EXPECT_TRUE(tavtest::WaitFor([&] { return Control->TipIndex() >= 3; }, 10000));
    QTest::mouseRelease(Control->NextButton(), Qt::LeftButton);
    const int reached = Control->TipIndex();
    QTest::mousePress(Control->PreviousButton(), Qt::LeftButton);
    EXPECT_TRUE(tavtest::WaitFor([&] { return Control->TipIndex() <= reached - 3; }, 10000));
    QTest::mouseRelease(Control->PreviousButton(), Qt::LeftButton);

    // First and last do not repeat.
    EXPECT_FALSE(Control->FirstButton()->autoRepeat());
    EXPECT_FALSE(Control->LastButton()->autoRepeat());
}

TEST_F(TipControlTest, TheBottomStripHoldsTheAuthorCounterAndButtonsAtTheirPlaces) {
    // Each expected place is written as an offset from the right and bottom edges, so one list
    // serves both sizes; at 292 by 80 the first button sits at x 189, y 61.
    for (const QSize size : {QSize(292, 80), QSize(400, 130)}) {
        Control->resize(size);
        const int w = size.width();
        const int h = size.height();
        EXPECT_EQ(Control->ScrollBox()->geometry(), QRect(0, 0, w, h - 21));
        EXPECT_EQ(Control->AuthorLine()->pos(), QPoint(5, h - 18));
        EXPECT_EQ(Control->AuthorLine()->width(), w - 112);
        EXPECT_EQ(Control->FirstButton()->geometry(), QRect(w - 103, h - 19, 12, 17));
        EXPECT_EQ(Control->PreviousButton()->geometry(), QRect(w - 92, h - 19, 12, 17));
        EXPECT_EQ(Control->Counter()->pos(), QPoint(w - 79, h - 18));
        EXPECT_EQ(Control->Counter()->width(), 50);
        EXPECT_EQ(Control->NextButton()->geometry(), QRect(w - 28, h - 19, 12, 17));
        EXPECT_EQ(Control->LastButton()->geometry(), QRect(w - 15, h - 19, 12, 17));

        // The white line between the author line and the buttons, on black.
        const QImage image = Control->grab().toImage();
        // Pixels sampled just left of the first button: column w-105 is white at mid-height, the
        // column to its left is black, and near the bottom edge the strip is black again.
        EXPECT_EQ(QColor(image.pixel(w - 105, h - 10)), QColor(Qt::white));
        EXPECT_EQ(QColor(image.pixel(w - 106, h - 10)), QColor(Qt::black));
        EXPECT_EQ(QColor(image.pixel(w - 104, h - 2)), QColor(Qt::black));
    }
}

// The author line is empty for a tip added with an empty contributor and names the contributor in
// italics otherwise; switching back empties it again.
TEST_F(TipControlTest, TheAuthorLineNamesWhoeverContributedTheTip) {
    Control->Tips()->AddTip(QStringLiteral("Anonymous"), QString());
    Control->Tips()->AddTip(QStringLiteral("Signed"), QStringLiteral("Jane Doe"));
    EXPECT_TRUE(Control->AuthorLine()->Caption().isEmpty());
    Control->SetTipIndex(1);
    EXPECT_EQ(Control->AuthorLine()->Caption(), u"Tip contributed by <I>Jane Doe</I>");
    Control->SetTipIndex(0);
    EXPECT_TRUE(Control->AuthorLine()->Caption().isEmpty());
}

TEST_F(TipControlTest, ALongTipScrollsAndItsLinksNameTheControl) {
    QString text = QStringLiteral("Read <LINK>this</LINK> first.");
    // Twenty paragraphs make the text taller than the box, so the box must scroll.
    for (int i = 0; i < 20; ++i)
        text += QStringLiteral("<P>Line %1 of a long tip.").arg(i);
    Control->Tips()->AddTip(text, QString());
    QScrollArea* box = Control->ScrollBox();
    // The scroll area lays out after the tip is added; waiting for a scroll bar maximum above zero
    // keeps the geometry checks from reading it too early.
    EXPECT_TRUE(tavtest::WaitFor([&] { return box->verticalScrollBar()->maximum() > 0; }, 5000));
    // The text takes the viewport's width and grows in height instead of width.
    EXPECT_EQ(Control->TipText()->width(), box->viewport()->width());
    EXPECT_GT(Control->TipText()->height(), box->height());

    QObject* sender = nullptr;
    int number = -1;
    QString linkText;
    // Records what a click passes on: the sender, the link's text and its number among the tip's
    // links.
    Control->OnLinkClick = [&](QObject* s, const QString& t, int n) {
        sender = s;
        linkText = t;
        number = n;
    };
    // Clicks the first link of the text label; the handler must see the control, not the label, as
    // sender, with the text between the link tags and number 0.
    ASSERT_TRUE(tavtest::ClickLink(*Control->TipText(), 0));
    EXPECT_EQ(sender, Control.get());
    EXPECT_EQ(linkText, u"this");
    EXPECT_EQ(number, 0);
}

} // namespace

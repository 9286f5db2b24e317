// The category chooser under the mouse: the row under the pointer lights up, the selected row
// comes back when the pointer leaves the rows, and only a click on another row reports a change.
#include "shell/dialogs/CategoryChooser.h"

#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QColor kBackground(166, 202, 240);

class CategoryChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        Chooser = std::make_unique<TCategoryChooser>();
        Chooser->resize(145, 324);
        Chooser->SetCatList({QStringLiteral("What is Tavelin?"), QStringLiteral("Play Lists"),
                             QStringLiteral("Playing your media"),
                             QStringLiteral("Listen while you work"),
                             QStringLiteral("Professional use"), QStringLiteral("Reviews")});
        Chooser->CatChange = [this](QObject* sender) {
            EXPECT_EQ(sender, Chooser.get());
            ++Changes;
        };
        Chooser->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Chooser.get()));
    }

    // The middle of row Row, right of its text.
    static QPoint RowPoint(int row) { return QPoint(130, row * 24 + 12); }

    // The colour the chooser shows at Point.
    QColor ColourAt(const QPoint& point) const {
        return QColor(Chooser->grab().toImage().pixel(point));
    }

    std::unique_ptr<TCategoryChooser> Chooser;
    int Changes = 0;
};

TEST_F(CategoryChooserTest, RowsCoverTheirHeightAndNothingLiesAboveOrBelowThem) {
    const struct {
        int y;
        int row;
    } cases[] = {{-1, -1}, {-24, -1}, {0, 0},    {23, 0},  {24, 1},
                 {25, 1},  {143, 5},  {144, -1}, {323, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(Chooser->CatAtY(c.y), c.row) << c.y;

    // Each row closes with its separator line; the next row begins under it.
    EXPECT_EQ(ColourAt(QPoint(50, 24)), QColor(Qt::black));
    EXPECT_EQ(ColourAt(QPoint(50, 25)), kBackground);
    EXPECT_EQ(ColourAt(QPoint(50, 144)), QColor(Qt::black));
    EXPECT_EQ(ColourAt(QPoint(50, 200)), kBackground);
}

TEST_F(CategoryChooserTest, MovingDownHighlightsEachRowAndLeavingShowsTheSelectedOne) {
    Chooser->SetSelectedCat(2);
    Changes = 0;
    for (int row = 0; row < 6; ++row) {
        QTest::mouseMove(Chooser.get(), RowPoint(row));
        EXPECT_EQ(Chooser->HotIndex(), row);
        EXPECT_EQ(Chooser->cursor().shape(), Qt::PointingHandCursor);
        for (int other = 0; other < 6; ++other)
            EXPECT_EQ(ColourAt(RowPoint(other)), other == row ? QColor(Qt::white) : kBackground)
                << "pointer on row " << row << ", row " << other;
    }
    EXPECT_FALSE(Chooser->WasOutside());

    // Below the last row the selected row shows again, and stays while the pointer moves there.
    QTest::mouseMove(Chooser.get(), QPoint(60, 6 * 24 + 5));
    EXPECT_EQ(Chooser->HotIndex(), 2);
    EXPECT_TRUE(Chooser->WasOutside());
    EXPECT_NE(Chooser->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(Chooser.get(), QPoint(60, 300));
    EXPECT_EQ(Chooser->HotIndex(), 2);
    EXPECT_EQ(ColourAt(RowPoint(2)), QColor(Qt::white));
    EXPECT_EQ(ColourAt(RowPoint(5)), kBackground);

    // Leaving the control from a row does the same.
    QTest::mouseMove(Chooser.get(), RowPoint(4));
    EXPECT_EQ(Chooser->HotIndex(), 4);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Chooser.get(), &leave);
    EXPECT_EQ(Chooser->HotIndex(), 2);
    EXPECT_EQ(ColourAt(RowPoint(2)), QColor(Qt::white));
    EXPECT_EQ(ColourAt(RowPoint(4)), kBackground);
    EXPECT_EQ(Changes, 0);
}

TEST_F(CategoryChooserTest, OnlyAClickOnAnotherRowChangesTheSelection) {
    QTest::mouseMove(Chooser.get(), RowPoint(3));
    QTest::mouseClick(Chooser.get(), Qt::LeftButton, {}, RowPoint(3));
    EXPECT_EQ(Chooser->SelectedCat(), 3);
    EXPECT_EQ(Changes, 1);

    // The selected row again: nothing to report.
    QTest::mouseClick(Chooser.get(), Qt::LeftButton, {}, RowPoint(3));
    EXPECT_EQ(Changes, 1);

    // Under the last row: no row, no change.
    QTest::mouseMove(Chooser.get(), QPoint(60, 250));
    QTest::mouseClick(Chooser.get(), Qt::LeftButton, {}, QPoint(60, 250));
    EXPECT_EQ(Chooser->SelectedCat(), 3);
    EXPECT_EQ(Changes, 1);

    // Any button selects.
    QTest::mouseMove(Chooser.get(), RowPoint(0));
    QTest::mouseClick(Chooser.get(), Qt::RightButton, {}, RowPoint(0));
    EXPECT_EQ(Chooser->SelectedCat(), 0);
    EXPECT_EQ(Changes, 2);
}

TEST_F(CategoryChooserTest, SettingTheSelectionReportsItEvenWhenUnchanged) {
    QTest::mouseMove(Chooser.get(), RowPoint(5));
    Chooser->SetSelectedCat(1);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Chooser->HotIndex(), 1);
    EXPECT_EQ(ColourAt(RowPoint(1)), QColor(Qt::white));
    EXPECT_EQ(ColourAt(RowPoint(5)), kBackground);
    Chooser->SetSelectedCat(1);
    EXPECT_EQ(Changes, 2);
}

} // namespace

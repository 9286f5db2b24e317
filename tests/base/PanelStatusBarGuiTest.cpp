// The panel status bar: panel widths and kinds, the shortened text of the last panel, the gauge,
// widgets at a panel's right end, and which clicks count as a click on a panel.
#include "base/PanelStatusBar.h"

#include "tests/support/TestSupport.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <vector>

namespace {

class PanelBar : public ::testing::Test {
protected:
    void SetUp() override {
        Window.resize(700, 40);
        Bar = new PanelStatusBar(&Window);
        Bar->setGeometry(0, 0, 700, 24);
        Bar->AddPanel(StatusPanelKind::Text, 130, QStringLiteral(" Length: N / A"));
        Bar->AddPanel(StatusPanelKind::Text, 130, QStringLiteral(" Position: N / A"));
        Bar->AddPanel(StatusPanelKind::Gauge, 75);
        Bar->AddPanel(StatusPanelKind::EllipsisText, 0, QStringLiteral(" Ready"));
        QObject::connect(Bar, &PanelStatusBar::PanelClick,
                         [this](int panel) { Clicks.push_back(panel); });
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }

    QPoint Middle(int panel) const { return Bar->PanelRect(panel).center(); }

    QWidget Window;
    PanelStatusBar* Bar = nullptr;
    std::vector<int> Clicks;
};

TEST_F(PanelBar, FixedPanelsKeepTheirWidthAndTheLastTakesTheRest) {
    ASSERT_EQ(Bar->PanelCount(), 4);
    EXPECT_EQ(Bar->PanelRect(0).width(), 130);
    EXPECT_EQ(Bar->PanelRect(1).width(), 130);
    EXPECT_EQ(Bar->PanelRect(2).width(), 75);
    const QRect last = Bar->PanelRect(3);
    EXPECT_GT(last.width(), 300);
    EXPECT_GE(last.right(), Bar->width() - 3);
    // Side by side, left to right.
    for (int i = 1; i < 4; ++i)
        EXPECT_GT(Bar->PanelRect(i).left(), Bar->PanelRect(i - 1).right());
    EXPECT_EQ(Bar->PanelKind(2), StatusPanelKind::Gauge);
    EXPECT_EQ(Bar->PanelText(0), " Length: N / A");

    // A long text does not widen a fixed panel.
    Bar->SetPanelText(0, QString(200, u'x'));
    QApplication::processEvents();
    EXPECT_EQ(Bar->PanelRect(0).width(), 130);
    // Widening the bar widens only the last panel.
    Bar->resize(900, 24);
    QApplication::processEvents();
    EXPECT_EQ(Bar->PanelRect(1).width(), 130);
    EXPECT_EQ(Bar->PanelRect(3).width(), last.width() + 200);
}

TEST_F(PanelBar, TheLastPanelShortensItsTextToFit) {
    const QString longText = QStringLiteral(" ") + QString(400, u'w');
    Bar->SetPanelText(3, longText);
    EXPECT_EQ(Bar->PanelText(3), longText) << "the whole text is kept";
    const QString shown = Bar->ShownText(3);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("..."))) << shown.toStdString();
    EXPECT_LT(shown.size(), longText.size());
    // More room shows more of it; a text that fits shows whole.
    Bar->resize(1200, 24);
    QApplication::processEvents();
    EXPECT_GT(Bar->ShownText(3).size(), shown.size());
    Bar->SetPanelText(3, QStringLiteral(" Ready"));
    EXPECT_EQ(Bar->ShownText(3), " Ready");
    // A fixed panel shows its text as it is.
    Bar->SetPanelText(1, longText);
    EXPECT_EQ(Bar->ShownText(1), longText);
}

TEST_F(PanelBar, TheGaugeIsBusyOrShowsAPercentage) {
    QProgressBar* gauge = Bar->Gauge(2);
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(Bar->Gauge(0), nullptr);
    Bar->SetGaugeIndeterminate(2);
    EXPECT_TRUE(Bar->GaugeIndeterminate(2));
    EXPECT_EQ(gauge->maximum(), 0);
    Bar->SetGaugePercent(2, 40);
    EXPECT_FALSE(Bar->GaugeIndeterminate(2));
    EXPECT_EQ(gauge->value(), 40);
    Bar->SetGaugePercent(2, 140);
    EXPECT_EQ(gauge->value(), 100);
    // A gauge has no text.
    Bar->SetPanelText(2, QStringLiteral("x"));
    EXPECT_EQ(Bar->PanelText(2), "");
}

// Counts the paints a widget gets: a busy gauge's running style repaints it many times a second.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* Widget) { Widget->installEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) ++Paints;
        return false;
    }
};

TEST_F(PanelBar, ABusyGaugeRunsOnlyWhileItIsOn) {
    QProgressBar* gauge = Bar->Gauge(2);
    PaintCounter counter(gauge);
    Bar->SetGaugeIndeterminate(2);
    // On: the running style keeps repainting it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.Paints >= 5; }, 5000)) << counter.Paints;
    // Turned off (the program is idle), it is still a busy gauge but draws nothing more: an idle
    // program must not wake many times a second for it.
    gauge->setEnabled(false);
    EXPECT_TRUE(Bar->GaugeIndeterminate(2));
    QTest::qWait(50);
    counter.Paints = 0;
    QTest::qWait(400);
    EXPECT_EQ(counter.Paints, 0);
    // Turned on again, it runs again; a window disabled around it (a search) does not stop it.
    gauge->setEnabled(true);
    Window.setEnabled(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.Paints >= 5; }, 5000)) << counter.Paints;
    Window.setEnabled(true);
}

TEST_F(PanelBar, AClickOnAPanelNamesItAndAWidgetAtItsEndKeepsItsOwnClicks) {
    auto* button = new QToolButton;
    button->setFixedSize(15, 12);
    int buttonClicks = 0;
    QObject::connect(button, &QToolButton::clicked, [&] { ++buttonClicks; });
    Bar->PlaceAtRightEnd(0, button);
    QApplication::processEvents();
    EXPECT_EQ(button->parentWidget()->geometry(), Bar->PanelRect(0));
    const QRect inBar(button->mapTo(Bar, QPoint(0, 0)), button->size());
    EXPECT_TRUE(Bar->PanelRect(0).contains(inBar));
    EXPECT_LE(Bar->PanelRect(0).right() - inBar.right(), 5) << "at the right end";
    // The text stops short of the button.
    auto* label = Bar->findChildren<QLabel*>().at(0);
    EXPECT_LE(label->mapTo(Bar, label->contentsRect().topRight()).x(), inBar.left());

    for (int panel = 0; panel < 4; ++panel)
        QTest::mouseClick(Bar, Qt::LeftButton, {}, Middle(panel));
    EXPECT_EQ(Clicks, (std::vector<int>{0, 1, 2, 3}));

    Clicks.clear();
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(7, 6));
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_TRUE(Clicks.empty()) << "the button's click is not the panel's";

    // Press on one panel, release on another: no click. The right button: none either.
    QTest::mousePress(Bar, Qt::LeftButton, {}, Middle(0));
    QTest::mouseRelease(Bar, Qt::LeftButton, {}, Middle(1));
    QTest::mouseClick(Bar, Qt::RightButton, {}, Middle(1));
    EXPECT_TRUE(Clicks.empty());
    // Clicks through the label and the gauge reach the bar.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(Bar->Gauge(2), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(Clicks, (std::vector<int>{0, 2}));
}

} // namespace

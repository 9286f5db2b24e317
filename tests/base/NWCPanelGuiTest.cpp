// The panel that keeps its width in a tool-bar area and in layouts that stretch.
#include "base/NWCPanel.h"

#include <QHBoxLayout>
#include <QMainWindow>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Delivers posted events, then the rest, so that layouts run before the checks.
void Settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

TEST(NoWidthChangePanel, KeepsItsWidthInAToolBarThatIsStretched) {
    QMainWindow window;
    window.resize(800, 300);
    window.setCentralWidget(new QWidget);
    auto* bar = new QToolBar(QStringLiteral("Position"));
    auto* panel = new TNoWidthChangePanel;
    // The width is given before the panel is placed, and KeptWidthValue reports -1 until the
    // window shows.
    panel->resize(217, 24);
    bar->addWidget(panel);
    window.addToolBar(Qt::TopToolBarArea, bar);
    EXPECT_EQ(panel->KeptWidthValue(), -1);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(panel->KeptWidthValue(), 217);
    EXPECT_EQ(panel->width(), 217);
    window.resize(1200, 300);
    Settle();
    // The tool bar itself is stretched past 1000 while the panel stays at the width it kept.
    EXPECT_GT(bar->width(), 1000);
    EXPECT_EQ(panel->width(), 217);
    // Nothing the program does later changes it.
    panel->resize(400, 24);
    Settle();
    EXPECT_EQ(panel->width(), 217);
    panel->setMinimumWidth(300);
    Settle();
    EXPECT_EQ(panel->width(), 217);
}

TEST(NoWidthChangePanel, WithoutAWidthOfItsOwnItKeepsTheWidthItAsksFor) {
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* panel = new TNoWidthChangePanel;
    auto* inner = new QHBoxLayout(panel);
    inner->addWidget(new QWidget);
    // An expanding panel with stretch 1 would take most of the 600 pixels if it kept none; staying
    // below 300 and equal to the kept value shows that it kept the width it asked for.
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(panel, 1);
    window.resize(600, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(panel->width(), panel->KeptWidthValue());
    EXPECT_LT(panel->width(), 300);
}

} // namespace

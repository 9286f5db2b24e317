// The tool bar that keeps its width in a main window's tool-bar area, which stretches the last
// bar of a line to the line's end.
#include "base/NWCTBar.h"

#include "base/ZRTools.h"

#include <QAction>
#include <QMainWindow>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class ToolBarArea : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(800, 300);
        window.setCentralWidget(new QWidget);
        bar = new TNoWidthChangeToolBar(QStringLiteral("Standard"));
        for (const char* name : {"New", "Open", "Save"})
            bar->addAction(QString::fromLatin1(name));
    }
    void Show() {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Lets the main window's layout run after a change.
    void Settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    QMainWindow window;
    TNoWidthChangeToolBar* bar = nullptr;
};

TEST_F(ToolBarArea, TheLastBarOfALineKeepsTheWidthItWasCreatedWith) {
    // A plain bar in the same place is stretched: the area really does stretch.
    auto* plain = new QToolBar(QStringLiteral("Plain"));
    plain->addAction(QStringLiteral("One"));
    window.addToolBar(Qt::TopToolBarArea, plain);
    window.addToolBarBreak();
    window.addToolBar(Qt::TopToolBarArea, bar);
    EXPECT_EQ(bar->KeptWidthValue(), -1);
    Show();

    const int created = bar->sizeHint().width();
    EXPECT_EQ(bar->KeptWidthValue(), created);
    EXPECT_EQ(bar->width(), created);
    EXPECT_GT(plain->width(), 600);

    window.resize(1000, 300);
    Settle();
    EXPECT_EQ(bar->width(), created);
    EXPECT_GT(plain->width(), 800);
}

TEST_F(ToolBarArea, AWidthTheProgramGaveBeforeCreationIsKept) {
    bar->resize(328, 30);
    window.addToolBar(Qt::TopToolBarArea, bar);
    Show();
    EXPECT_EQ(bar->width(), 328);
    window.resize(900, 300);
    Settle();
    EXPECT_EQ(bar->width(), 328);
}

TEST_F(ToolBarArea, AWidthChangeIsTakenOnlyBetweenBeginAndEnd) {
    window.addToolBar(Qt::TopToolBarArea, bar);
    Show();
    const int created = bar->width();

    // Outside the bracket every way of changing the width is undone.
    bar->resize(created + 50, bar->height());
    Settle();
    EXPECT_EQ(bar->width(), created);
    bar->setFixedWidth(created + 70);
    Settle();
    EXPECT_EQ(bar->width(), created);
    bar->addAction(QStringLiteral("Print"));
    FitToolBarWidth(bar);
    Settle();
    EXPECT_EQ(bar->width(), created);
    bar->setMaximumWidth(QWIDGETSIZE_MAX);
    window.resize(1000, 300);
    Settle();
    EXPECT_EQ(bar->width(), created);

    bar->BeginWidthChange();
    FitToolBarWidth(bar);
    Settle();
    bar->EndWidthChange();
    const int fitted = ToolBarButtonsWidth(bar);
    EXPECT_GT(fitted, created);
    EXPECT_EQ(bar->width(), fitted);
    EXPECT_EQ(bar->KeptWidthValue(), fitted);

    // The new width is the one kept from then on.
    window.resize(1100, 300);
    Settle();
    EXPECT_EQ(bar->width(), fitted);
    bar->setFixedWidth(fitted + 40);
    Settle();
    EXPECT_EQ(bar->width(), fitted);

    // An end without a beginning takes nothing.
    bar->setFixedWidth(fitted + 40);
    bar->EndWidthChange();
    Settle();
    EXPECT_EQ(bar->width(), fitted);
}

TEST_F(ToolBarArea, ABarTooNarrowForItsButtonsKeepsItsWidthAndShowsTheRest) {
    bar->resize(40, 30);
    window.addToolBar(Qt::TopToolBarArea, bar);
    Show();
    EXPECT_EQ(bar->width(), 40);
    // The buttons that do not fit are reached through the bar's extension.
    const auto buttons = bar->findChildren<QToolButton*>();
    EXPECT_TRUE(std::any_of(buttons.begin(), buttons.end(), [](QToolButton* button) {
        return button->objectName() == QLatin1String("qt_toolbar_ext_button") &&
               button->isVisible();
    }));
}

} // namespace

// The speed button that drops its pop-up menu down under itself.
#include "base/PopupSB.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class RateButton : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(200, 100);
        button = new TPopupSpeedButton(&window);
        button->setText(QStringLiteral("Rate"));
        button->move(30, 20);
        for (const char* rate : {"200%", "150%", "100%", "75%", "50%"})
            menu.addAction(QString::fromLatin1(rate));
        QObject::connect(&menu, &QMenu::aboutToShow, [this] { ++opened; });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Runs Inside once a menu is open; any menu still open afterwards is closed, so that a test
    // that goes wrong cannot hang in an open menu.
    void WhenMenuOpen(const std::function<void(QMenu*)>& inside) {
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [inside] {
            if (auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                if (inside) inside(open);
                if (open->isVisible()) open->close();
            }
        });
        closer.start();
    }

    QWidget window;
    QMenu menu;
    TPopupSpeedButton* button = nullptr;
    QTimer closer;
    int opened = 0;
};

TEST_F(RateButton, APressDropsTheMenuDownUnderTheButtonUntilItCloses) {
    button->SetPopupMenu(&menu);
    QPoint at;
    bool down = false;
    QAction* chosen = nullptr;
    QObject::connect(&menu, &QMenu::triggered, [&](QAction* action) { chosen = action; });
    WhenMenuOpen([&](QMenu* open) {
        at = open->pos();
        down = button->isDown();
        QTest::mouseClick(open, Qt::LeftButton, {},
                          open->actionGeometry(open->actions()[3]).center());
    });
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(at, button->mapToGlobal(QPoint(0, button->height())));
    EXPECT_TRUE(down);
    EXPECT_FALSE(button->isDown());
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->text(), QStringLiteral("75%"));
}

TEST_F(RateButton, AClickOnTheButtonWhileItsMenuIsOpenClosesTheMenuForGood) {
    button->SetPopupMenu(&menu);
    bool clicked = false;
    WhenMenuOpen([&](QMenu*) {
        if (clicked) return;
        clicked = true;
        // Through the window system, as a real click: it reaches the open menu first.
        const QPoint centre = button->mapTo(&window, button->rect().center());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, centre);
    });
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_TRUE(clicked);
    // A click handed on to the button would open the menu again now.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(button->isDown());
}

TEST_F(RateButton, WithoutAMenuItIsAPlainButton) {
    QSignalSpy clicks(button, &QToolButton::clicked);
    WhenMenuOpen(nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(opened, 0);
    // A right click is left to the parent's context menu.
    QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(4, 4),
                              button->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(button, &context);
    EXPECT_FALSE(context.isAccepted());

    // With a menu the right button drops it down as well, and the parent's stays shut.
    button->SetPopupMenu(&menu);
    QTest::mousePress(button, Qt::RightButton, {}, QPoint(4, 4));
    EXPECT_EQ(opened, 1);
    QContextMenuEvent context2(QContextMenuEvent::Mouse, QPoint(4, 4),
                               button->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(button, &context2);
    EXPECT_TRUE(context2.isAccepted());
}

TEST_F(RateButton, AMenuThatIsDestroyedIsForgotten) {
    auto* shortLived = new QMenu;
    button->SetPopupMenu(shortLived);
    delete shortLived;
    EXPECT_EQ(button->PopupMenu(), nullptr);
    QSignalSpy clicks(button, &QToolButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(clicks.count(), 1);
}

} // namespace

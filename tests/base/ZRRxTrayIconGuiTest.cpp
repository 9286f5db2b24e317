// The tray icon: active only while a tray exists, and its clicks as the tray reports them.
#include "base/ZRRxTrayIcon.h"

#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Fixture with one icon that has a picture and a hint, plus handlers that record what reaches
// OnClick and OnDblClick; each handler also checks that the icon passes itself as the sender.
class TrayIcon : public ::testing::Test {
protected:
    void SetUp() override {
        QPixmap picture(16, 16);
        picture.fill(Qt::darkBlue);
        tray.SetIcon(QIcon(picture));
        tray.SetHint(QStringLiteral("Tavelin"));
        tray.OnClick = [this](QObject* sender, Qt::MouseButton button) {
            EXPECT_EQ(sender, &tray);
            clicks.push_back(button);
        };
        tray.OnDblClick = [this](QObject* sender) {
            EXPECT_EQ(sender, &tray);
            ++doubleClicks;
        };
    }
    // The injected tray presence is static, so it is reset to std::nullopt after each case, and
    // later cases see the desktop's own answer again.
    void TearDown() override { TZRRxTrayIcon::InjectSystemTrayPresence(std::nullopt); }

    TZRRxTrayIcon tray;
    std::vector<Qt::MouseButton> clicks;
    int doubleClicks = 0;
};

TEST_F(TrayIcon, IsActiveOnlyWhileSwitchedOnAndATrayExists) {
    // Whatever the desktop says (the offscreen platform has no tray).
    tray.SetActive(true);
    // The offscreen platform reports no tray, so here Active reads false even though the icon was
    // switched on.
    EXPECT_EQ(tray.Active(), QSystemTrayIcon::isSystemTrayAvailable());

    TZRRxTrayIcon::InjectSystemTrayPresence(true);
    EXPECT_TRUE(tray.Active());
    tray.SetActive(false);
    EXPECT_FALSE(tray.Active());
    tray.SetActive(true);
    // Active is judged against the presence at the time of the call: the icon is still switched
    // on, but with the tray withdrawn it reads false.
    TZRRxTrayIcon::InjectSystemTrayPresence(false);
    EXPECT_FALSE(tray.Active()) << "the tray went away";
}

TEST_F(TrayIcon, ClicksReachTheEventsOnlyWhileActive) {
    TZRRxTrayIcon::InjectSystemTrayPresence(false);
    tray.SetActive(true);
    // Switched on but with no tray, Trigger reaches no handler.
    tray.Activate(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(clicks.empty()) << "no tray, no icon to click";

    TZRRxTrayIcon::InjectSystemTrayPresence(true);
    tray.Activate(QSystemTrayIcon::Trigger);
    tray.Activate(QSystemTrayIcon::MiddleClick);
    tray.Activate(QSystemTrayIcon::Context);
    // Trigger arrives as the left button and MiddleClick as the middle one, while Context reaches
    // neither handler, so three activations record two clicks.
    EXPECT_EQ(clicks, (std::vector<Qt::MouseButton>{Qt::LeftButton, Qt::MiddleButton}));
    EXPECT_EQ(doubleClicks, 0);
}

TEST_F(TrayIcon, ADoubleClickFiresItsEventAndLeavesTheMenusDefaultItemAlone) {
    QMenu menu;
    menu.addAction(QStringLiteral("Play"));
    QAction* restore = menu.addAction(QStringLiteral("R&estore"));
    menu.setDefaultAction(restore);
    // The spy counts triggers of the menu's default action, and that count must stay at zero after
    // the double click.
    QSignalSpy restores(restore, &QAction::triggered);
    tray.SetPopupMenu(&menu);
    TZRRxTrayIcon::InjectSystemTrayPresence(true);
    tray.SetActive(true);

    // The tray reports the first click of a double click as a click of its own.
    tray.Activate(QSystemTrayIcon::Trigger);
    tray.Activate(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(doubleClicks, 1);
    // The Trigger sent before the double click is counted as one ordinary left click, and the
    // double click adds none.
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(restores.count(), 0);
    EXPECT_EQ(tray.PopupMenu(), &menu);
}

TEST_F(TrayIcon, EventsThatAreNotAssignedAreSkipped) {
    tray.OnClick = nullptr;
    tray.OnDblClick = nullptr;
    TZRRxTrayIcon::InjectSystemTrayPresence(true);
    tray.SetActive(true);
    // With both handlers cleared, these activations must call nothing and must not fail; the hint
    // is read back afterwards.
    tray.Activate(QSystemTrayIcon::Trigger);
    tray.Activate(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(tray.Hint(), QStringLiteral("Tavelin"));
}

} // namespace

// The video window on its own, with a real AVI made by gst-launch-1.0 and the main window's
// controls stood in for by plain ones: its placement in the real settings store (a private XDG
// home), full screen by double click, the action and Esc, the menu and its checks, and the copies
// of the position, mute and volume controls.
#include "shell/play/VideoWindow.h"

#include "base/ZRTrackB.h"
#include "platform/app/ActionList.h"
#include "platform/media/TMSMediaPlayer.h"
#include "platform/settings/Registry.h"
#include "shell/mainwindow/FormPlacement.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/TestSupport.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

using namespace tavtest;

namespace {

// True when the middle of Widget shows something other than black.
bool ShowsPicture(QWidget* Widget) {
    const QImage shot = Widget->grab().toImage();
    return !shot.isNull() && shot.pixelColor(shot.width() / 2, shot.height() / 2) != Qt::black;
}

class VideoWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        MainPosition.setRange(0, 100);
        MainVolume.setRange(0, 65535);
        MainMute.setCheckable(true);
    }

    std::unique_ptr<TfrmMP> Make() {
        VideoWindowLinks links;
        links.Play = &Play;
        links.Pause = &Pause;
        links.Stop = &Stop;
        links.Position = &MainPosition;
        links.PositionEndScroll = [this] { ++Seeks; };
        links.Mute = &MainMute;
        links.MuteClick = [this] { MuteClicks.append(MainMute.isChecked()); };
        links.Volume = &MainVolume;
        return std::make_unique<TfrmMP>(std::move(links));
    }

    static QString Stored(const QString& Name) {
        return TRegIniFile(PlacementKey()).ReadString(QStringLiteral("Video"), Name, QString());
    }
    static void Store(const QString& Name, const QString& Value) {
        TRegIniFile(PlacementKey()).WriteString(QStringLiteral("Video"), Name, Value);
    }

    ScopedXdgHome Home;
    QTemporaryDir Dir;
    TAction Play{QStringLiteral("&Play"), nullptr};
    TAction Pause{QStringLiteral("P&ause"), nullptr};
    TAction Stop{QStringLiteral("&Stop"), nullptr};
    QSlider MainPosition{Qt::Horizontal};
    QSlider MainVolume{Qt::Horizontal};
    QToolButton MainMute;
    int Seeks = 0;
    QList<bool> MuteClicks;
};

TEST_F(VideoWindowTest, PlacementDefaultsCentredThenComesBackWhereItWasLeft) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    {
        auto window = Make();
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Tavelin Video"));
        EXPECT_EQ(window->size(), QSize(200, 200));
        EXPECT_EQ(window->pos(), QPoint(screen.width() / 2 - 100, screen.height() / 2 - 100));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->move(30, 40);
        window->resize(320, 250);
    }
    EXPECT_EQ(Stored(QStringLiteral("Left")), QStringLiteral("30"));
    EXPECT_EQ(Stored(QStringLiteral("Top")), QStringLiteral("40"));
    EXPECT_EQ(Stored(QStringLiteral("Width")), QStringLiteral("320"));
    EXPECT_EQ(Stored(QStringLiteral("Height")), QStringLiteral("250"));
    {
        auto window = Make();
        EXPECT_EQ(window->geometry().topLeft(), QPoint(30, 40));
        EXPECT_EQ(window->size(), QSize(320, 250));
    }

    // Stored for a screen that is gone: the window opens on the one there is, no larger than it.
    Store(QStringLiteral("Left"), QString::number(screen.width() + 3000));
    Store(QStringLiteral("Top"), QStringLiteral("-5000"));
    Store(QStringLiteral("Width"), QString::number(screen.width() * 3));
    Store(QStringLiteral("Height"), QStringLiteral("120"));
    {
        auto window = Make();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(area.contains(QRect(window->pos(), window->size())))
            << window->x() << "," << window->y() << " " << window->width();
        EXPECT_EQ(window->height(), 120);
    }
    // Values that are no numbers read as the defaults.
    for (const char* name : {"Left", "Top", "Width", "Height"})
        Store(QString::fromLatin1(name), QStringLiteral("wide"));
    auto window = Make();
    EXPECT_EQ(window->size(), QSize(200, 200));
    EXPECT_EQ(window->pos(), QPoint(screen.width() / 2 - 100, screen.height() / 2 - 100));
}

TEST_F(VideoWindowTest, FullScreenByDoubleClickActionAndEscTheWindowReturnsInPlace) {
    const QString avi = MakeMediaFile(Dir.path(), QStringLiteral("avi"));
    ASSERT_FALSE(avi.isEmpty());
    auto window = Make();
    TMSMediaPlayer* control = window->MPlayer;
    control->SetDisplaySize(4);
    control->SetFileName(avi); // paused on its first picture
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QRect placement = window->geometry();
    ASSERT_TRUE(WaitFor([&] { return ShowsPicture(control); }, 3000));

    const auto checks = [&] {
        window->PopupMenu->popup(QPoint(10, 10)); // shows run the update handlers
        const QList<bool> result{window->DefaultSize->isChecked(), window->FullScreen->isChecked(),
                                 window->AutoSize->isChecked()};
        window->PopupMenu->hide();
        return result;
    };
    EXPECT_EQ(checks(), (QList<bool>{false, false, true}));

    // Double click: full screen, the window hides, the picture stays up.
    QTest::mouseDClick(control, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(control->DisplaySize(), 3);
    EXPECT_EQ(window->SavedDisplaySize, 4);
    EXPECT_TRUE(window->isHidden());
    EXPECT_TRUE(window->Timer->isActive());
    QWidget* full = control->FullScreenWindow();
    ASSERT_NE(full, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(full));
    EXPECT_EQ(full->geometry(), window->screen()->geometry());
    EXPECT_TRUE(WaitFor([&] { return ShowsPicture(full); }, 3000));
    EXPECT_EQ(checks(), (QList<bool>{false, true, false}));

    // The action brings it back, in place.
    RunAction(*window->FullScreen);
    EXPECT_EQ(control->DisplaySize(), 4);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->Timer->isActive());
    EXPECT_EQ(window->geometry(), placement);

    // Full screen by the action, back by a double click on the picture: the watch shows the
    // window.
    RunAction(*window->FullScreen);
    ASSERT_TRUE(window->isHidden());
    full = control->FullScreenWindow();
    ASSERT_NE(full, nullptr);
    QTest::mouseDClick(full, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(control->DisplaySize(), 4);
    EXPECT_TRUE(WaitFor([&] { return window->isVisible(); }, 3000));
    EXPECT_FALSE(window->Timer->isActive());

    // Esc: the control leaves full screen, the window shows at once.
    QTest::mouseDClick(control, Qt::LeftButton, {}, QPoint(5, 5));
    full = control->FullScreenWindow();
    ASSERT_NE(full, nullptr);
    QTest::keyClick(full, Qt::Key_Escape);
    EXPECT_EQ(control->DisplaySize(), 4);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->Timer->isActive());
    EXPECT_EQ(window->geometry(), placement);
    EXPECT_TRUE(ShowsPicture(control));

    // Default and Auto Size set the display size; the checks follow.
    RunAction(*window->DefaultSize);
    EXPECT_EQ(control->DisplaySize(), 0);
    EXPECT_EQ(checks(), (QList<bool>{true, false, false}));
    RunAction(*window->AutoSize);
    EXPECT_EQ(control->DisplaySize(), 4);

    // Hiding the window in full screen leaves the picture; its end takes it along.
    RunAction(*window->FullScreen);
    full = control->FullScreenWindow();
    window.reset();
}

TEST_F(VideoWindowTest, RightClickOpensTheMenuUnderThePointer) {
    auto window = Make();
    window->move(60, 70);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_EQ(window->PopupMenu->actions().size(), 7);
    QTest::mouseClick(window->MPlayer, Qt::RightButton, {}, QPoint(15, 25));
    ASSERT_TRUE(WaitFor([&] { return window->PopupMenu->isVisible(); }, 2000));
    EXPECT_EQ(window->PopupMenu->pos(), window->MPlayer->mapToGlobal(QPoint(15, 25)));
    window->PopupMenu->hide();
    // A left click opens nothing.
    QTest::mouseClick(window->MPlayer, Qt::LeftButton, {}, QPoint(15, 25));
    EXPECT_FALSE(window->PopupMenu->isVisible());
}

TEST_F(VideoWindowTest, CopiesActThroughTheMainControlsAndFollowThem) {
    auto window = Make();
    EXPECT_FALSE(window->tbrPosition->isEnabled());
    EXPECT_EQ(window->tbrPosition->maximum(), 100);
    EXPECT_EQ(window->tbrVolume->maximum(), 65535);
    EXPECT_EQ(window->sbMute->toolTip(), QStringLiteral("Mute"));
    EXPECT_EQ(window->sbMute->statusTip(), QStringLiteral("Mute audio on all channels"));
    const QList<QAction*> tools = window->ToolBar->actions();
    ASSERT_GE(tools.size(), 5);
    EXPECT_EQ(tools[0], window->FullScreen);
    EXPECT_EQ(tools[2], &Play);

    window->tbrPosition->setEnabled(true);
    window->tbrPosition->setValue(40);
    EXPECT_EQ(MainPosition.value(), 40);
    window->tbrPosition->OnEndScroll(window->tbrPosition);
    EXPECT_EQ(Seeks, 1);
    // The main bar moving moves the copy without acting again.
    window->FollowPosition(70);
    EXPECT_EQ(window->tbrPosition->value(), 70);
    EXPECT_EQ(MainPosition.value(), 40);

    window->sbMute->click();
    EXPECT_TRUE(MainMute.isChecked());
    EXPECT_EQ(MuteClicks, QList<bool>{true});
    window->FollowMute(false);
    EXPECT_FALSE(window->sbMute->isChecked());
    EXPECT_EQ(MuteClicks.size(), 1);

    window->tbrVolume->setValue(30000);
    EXPECT_EQ(MainVolume.value(), 30000);
    window->FollowVolume(1000);
    EXPECT_EQ(window->tbrVolume->value(), 1000);
    EXPECT_EQ(MainVolume.value(), 30000);

    window->SwitchOffEvents();
    const TMSMediaPlayer* control = window->MPlayer;
    EXPECT_FALSE(control->SendErrorEvents || control->SendKeyboardEvents ||
                 control->SendMouseClickEvents || control->SendOpenStateChangeEvents ||
                 control->SendPlayStateChangeEvents || control->SendWarningEvents);
}

// Where a stored placement lands among the screens there are.
TEST(FitOnScreens, KeepsWhatShowsMovesWhatDoesNotShrinksWhatIsTooLarge) {
    const QList<QRect> one{QRect(0, 0, 1000, 800)};
    const QList<QRect> two{QRect(0, 0, 1000, 800), QRect(1000, 0, 600, 400)};
    struct Case {
        const char* What;
        QRect Stored;
        QList<QRect> Screens;
        QRect Expected;
    } cases[] = {
        {"on the screen", {100, 100, 200, 200}, one, {100, 100, 200, 200}},
        {"partly on it", {900, 700, 200, 200}, one, {900, 700, 200, 200}},
        {"right of it", {3000, 100, 200, 200}, one, {800, 100, 200, 200}},
        {"above and left", {-900, -900, 200, 200}, one, {0, 0, 200, 200}},
        {"too large", {10, 10, 5000, 300}, one, {0, 10, 1000, 300}},
        {"on the second screen", {1100, 50, 200, 200}, two, {1100, 50, 200, 200}},
        {"near the second", {1700, 500, 200, 200}, two, {1400, 200, 200, 200}},
        {"no screens", {5000, 5000, 10, 10}, {}, {5000, 5000, 10, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitOnScreens(c.Stored, c.Screens), c.Expected) << c.What;
}

} // namespace

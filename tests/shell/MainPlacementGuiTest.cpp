// The main window keeps its placement between runs: where it stood, its size and whether it was
// maximised, whichever way the run ended, and a stored placement that no screen shows now, or
// that is not made of numbers, still opens a window the user can see. A placement is the frame's
// outer corner and the contents' size, as the window's pos() and size() tell them.
#include "shell/mainwindow/MainWindow.h"

#include "platform/settings/Registry.h"
#include "shell/mainwindow/FormPlacement.h"
#include "tests/support/MainWindow.h"
#include "tests/support/TestSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

const QString sMain = QStringLiteral("Main");

class MainPlacementTest : public ::testing::Test {
protected:
    static std::unique_ptr<TfrmMain> Open() {
        auto main = tavtest::ShowMainWindow();
        if (!main) throw std::runtime_error("the main window did not start");
        return main;
    }

    static QString Stored(const QString& Name) {
        return TRegIniFile(PlacementKey()).ReadString(sMain, Name, QStringLiteral("(none)"));
    }
    static void Store(const QString& Name, const QString& Value) {
        TRegIniFile(PlacementKey()).WriteString(sMain, Name, Value);
    }
    static QRect Placement(const TfrmMain& Main) { return {Main.pos(), Main.size()}; }
    static void Place(TfrmMain& Main, const QRect& Where) {
        Main.move(Where.topLeft());
        Main.resize(Where.size());
        EXPECT_TRUE(tavtest::WaitFor([&] { return Placement(Main) == Where; }, 5000))
            << "placed at " << Main.x() << "," << Main.y() << " " << Main.width() << "x"
            << Main.height();
    }
    static QRect Screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    static QRect Centred(QSize Size) {
        QRect centred(QPoint(0, 0), Size);
        centred.moveCenter(Screen().center());
        return centred;
    }

    tavtest::ScopedXdgHome Home;
};

TEST_F(MainPlacementTest, TheWindowReopensWhereItWasLeftWhicheverWayTheRunEnded) {
    {
        auto main = Open();
        // Nothing stored: the window's own size in the middle of the screen.
        EXPECT_EQ(Placement(*main), Centred(QSize(706, 477)));
        Place(*main, QRect(30, 40, 600, 420));
        // Closed as a window: the settings are saved, and the placement with them.
        EXPECT_TRUE(main->close());
    }
    EXPECT_EQ(Stored(QStringLiteral("Left")), u"30");
    EXPECT_EQ(Stored(QStringLiteral("Top")), u"40");
    EXPECT_EQ(Stored(QStringLiteral("Width")), u"600");
    EXPECT_EQ(Stored(QStringLiteral("Height")), u"420");
    EXPECT_EQ(Stored(QStringLiteral("Maximized")), u"0");
    {
        auto main = Open();
        EXPECT_EQ(Placement(*main), QRect(30, 40, 600, 420));
        EXPECT_FALSE(main->isMaximized());
        Place(*main, QRect(50, 20, 640, 440));
        // Ended at once (File > Exit): no settings are saved, but the placement is.
        main->FileExitExecute();
    }
    auto main = Open();
    EXPECT_EQ(Placement(*main), QRect(50, 20, 640, 440));
}

TEST_F(MainPlacementTest, AMaximisedWindowReopensMaximisedAndRestoresToItsNormalPlacement) {
    const QRect normal(60, 50, 520, 380);
    {
        auto main = Open();
        Place(*main, normal);
        main->showMaximized();
        ASSERT_TRUE(tavtest::WaitFor([&] { return main->isMaximized(); }, 5000));
    }
    EXPECT_EQ(Stored(QStringLiteral("Maximized")), u"1");
    EXPECT_EQ(Stored(QStringLiteral("Left")), u"60") << "the normal placement, not the screen's";
    EXPECT_EQ(Stored(QStringLiteral("Width")), u"520");
    {
        auto main = Open();
        EXPECT_TRUE(main->isMaximized());
        EXPECT_EQ(main->NormalPlacement(), normal);
        main->showNormal();
        ASSERT_TRUE(tavtest::WaitFor([&] { return !main->isMaximized(); }, 5000));
        EXPECT_TRUE(tavtest::WaitFor([&] { return Placement(*main) == normal; }, 5000))
            << "restored to " << main->x() << "," << main->y() << " " << main->width() << "x"
            << main->height();
    }
    EXPECT_EQ(Stored(QStringLiteral("Maximized")), u"0");
    auto main = Open();
    EXPECT_FALSE(main->isMaximized());
    EXPECT_EQ(Placement(*main), normal);
}

// Screens come and go between runs, and the settings file can be edited by hand.
TEST_F(MainPlacementTest, AStoredPlacementNoScreenShowsOpensOnTheScreen) {
    const QRect screen = Screen();
    const struct {
        const char* What;
        const char* Left;
        const char* Top;
        const char* Width;
        const char* Height;
        QRect Expected;
    } cases[] = {
        {"far to the right and above", "5000", "-3000", "500", "300",
         QRect(screen.right() + 1 - 500, screen.top(), 500, 300)},
        {"far to the left and below", "-9000", "9000", "400", "300",
         QRect(screen.left(), screen.bottom() + 1 - 300, 400, 300)},
        {"larger than the screen", "10", "10", "5000", "4000", screen},
        {"a place that is no number reads as the default", "left", " 12abc", "500", "300",
         QRect(Centred(QSize(706, 477)).topLeft(), QSize(500, 300))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Store(QStringLiteral("Left"), QString::fromLatin1(c.Left));
        Store(QStringLiteral("Top"), QString::fromLatin1(c.Top));
        Store(QStringLiteral("Width"), QString::fromLatin1(c.Width));
        Store(QStringLiteral("Height"), QString::fromLatin1(c.Height));
        Store(QStringLiteral("Maximized"), QStringLiteral("0"));
        auto main = Open();
        EXPECT_EQ(Placement(*main), c.Expected)
            << main->x() << "," << main->y() << " " << main->width() << "x" << main->height();
    }
}

} // namespace

// The main window minimised into the tray and brought back under a real window manager: an X
// server of its own (Xvfb) with openbox and a system tray (trayer). The test starts them and runs
// itself again inside, on the X11 platform; there the window is maximised, made full screen or
// left normal, minimised by the program or by the window manager (as its title-bar button or a
// task bar does), and brought back by a real double click on the tray icon, by the tray menu's
// Restore chosen with the keyboard, by a later start, or from the task bar. What counts is the
// window manager's own view of the window (_NET_WM_STATE, read with xprop) and its size.
#include "shell/mainwindow/MainWindow.h"

#include "base/ZRRxTrayIcon.h"
#include "shell/mainwindow/MainTray.h"
#include "shell/preferences/Preferences.h"
#include "tests/support/MainWindow.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Set in the run of the test inside the X server of its own.
constexpr const char* kInside = "TAVELIN_TRAY_WM_INSIDE";

// Runs a tool, on the display of Environment, and answers its output.
QByteArray Tool(const QStringList& Command,
                const QProcessEnvironment& Environment = QProcessEnvironment::systemEnvironment()) {
    QProcess tool;
    tool.setProcessEnvironment(Environment);
    tool.start(Command.first(), Command.mid(1));
    tool.waitForFinished(10000);
    return tool.readAllStandardOutput();
}

// The tools the test needs that are missing, named.
QString MissingTools() {
    QStringList missing;
    for (const char* tool : {"Xvfb", "openbox", "trayer", "xprop", "xwininfo", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            missing << QString::fromLatin1(tool);
    return missing.join(QStringLiteral(", "));
}

// Xvfb with openbox and trayer, ended with the object.
class XSession {
public:
    ~XSession() {
        for (auto it = FProcesses.rbegin(); it != FProcesses.rend(); ++it) {
            (*it)->terminate();
            (*it)->waitForFinished(5000);
        }
    }

    // An empty answer when it started; else what failed.
    QString Start() {
        // Xvfb picks a free display itself and names it on its output.
        QProcess& xvfb = Add(QStringLiteral("Xvfb"),
                             {QStringLiteral("-displayfd"), QStringLiteral("1"),
                              QStringLiteral("-screen"), QStringLiteral("0"),
                              QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp")});
        if (!tavtest::WaitFor([&] { return xvfb.canReadLine() ||
                                           xvfb.state() == QProcess::NotRunning; }, 20000) ||
            !xvfb.canReadLine())
            return QStringLiteral("Xvfb did not start");
        Display = u':' + QString::fromLatin1(xvfb.readLine().trimmed());
        Add(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!Poll([&] { return Run({QStringLiteral("xprop"), QStringLiteral("-root"),
                                    QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                                   .contains("window id"); }, 20000))
            return QStringLiteral("openbox did not start");
        Add(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("bottom"),
                                       QStringLiteral("--align"), QStringLiteral("right")});
        if (!Poll([&] { return Run({QStringLiteral("xwininfo"), QStringLiteral("-root"),
                                    QStringLiteral("-tree")})
                                   .contains("(\"trayer\""); }, 20000))
            return QStringLiteral("trayer did not start");
        return {};
    }

    // Runs a tool on this display and answers its output.
    QByteArray Run(const QStringList& Command) const { return Tool(Command, Environment()); }

    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), Display);
        return env;
    }

    QString Display;

private:
    QProcess& Add(const QString& Program, const QStringList& Arguments) {
        FProcesses.push_back(std::make_unique<QProcess>());
        QProcess& p = *FProcesses.back();
        p.setProcessEnvironment(Environment());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(Program, Arguments);
        p.waitForStarted(10000);
        return p;
    }

    // Polls Condition, which runs a tool, every 50 ms.
    static bool Poll(const std::function<bool()>& Condition, int TimeoutMs) {
        QDeadlineTimer deadline(TimeoutMs);
        while (!Condition()) {
            if (deadline.hasExpired()) return false;
            QThread::msleep(50);
        }
        return true;
    }

    std::vector<std::unique_ptr<QProcess>> FProcesses;
};

// --- Inside: the program's window on the X11 platform --------------------------------------------

// What the window manager says of Window: the maximised and full-screen parts of _NET_WM_STATE,
// none while it does not manage the window (no WM_STATE) or has it minimised.
Qt::WindowStates WmState(QWidget& Window) {
    const QByteArray out = Tool({QStringLiteral("xprop"), QStringLiteral("-id"),
                                 QString::number(Window.winId()), QStringLiteral("WM_STATE"),
                                 QStringLiteral("_NET_WM_STATE")});
    if (!out.contains("window state: Normal")) return Qt::WindowMinimized;
    Qt::WindowStates state;
    if (out.contains("_NET_WM_STATE_MAXIMIZED_VERT") && out.contains("_NET_WM_STATE_MAXIMIZED_HORZ"))
        state |= Qt::WindowMaximized;
    if (out.contains("_NET_WM_STATE_FULLSCREEN")) state |= Qt::WindowFullScreen;
    return state;
}

// Runs the event loop until Condition holds; Condition may run a tool, so it is asked at most
// every 50 ms.
bool WaitForWm(const std::function<bool()>& Condition, int TimeoutMs = 10000) {
    QDeadlineTimer next(0);
    return tavtest::WaitFor(
        [&] {
            if (!next.hasExpired()) return false;
            next.setRemainingTime(50);
            return Condition();
        },
        TimeoutMs);
}

// The tray's icon as it sits in the system tray: Qt's own top-level widget for it.
QWidget* TrayIconWidget() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (QByteArray(widget->metaObject()->className()) == "QSystemTrayIconSys" &&
            widget->isVisible())
            return widget;
    return nullptr;
}

void ClickTrayIcon(const char* Button, bool Double) {
    QWidget* icon = TrayIconWidget();
    ASSERT_NE(icon, nullptr);
    const QPoint centre = icon->mapToGlobal(icon->rect().center());
    Tool({QStringLiteral("xdotool"), QStringLiteral("mousemove"), QString::number(centre.x()),
          QString::number(centre.y())});
    QStringList click = {QStringLiteral("xdotool"), QStringLiteral("click")};
    if (Double) click << QStringLiteral("--repeat") << QStringLiteral("2")
                      << QStringLiteral("--delay") << QStringLiteral("80");
    Tool(click << QString::fromLatin1(Button));
}

enum class Road { TrayDoubleClick, TrayMenuRestore, LaterStart, TaskBar };
enum class MinimisedBy { Program, WindowManager };

const char* Name(Road By) {
    switch (By) {
    case Road::TrayDoubleClick: return "double click on the tray icon";
    case Road::TrayMenuRestore: return "tray menu's Restore";
    case Road::LaterStart: return "later start";
    case Road::TaskBar: return "task bar";
    }
    return "";
}

class MainTrayWmTest : public ::testing::Test {
protected:
    // The main window shown, once the window manager shows it too.
    static std::unique_ptr<TfrmMain> Open() {
        auto main = tavtest::ShowMainWindow();
        if (main) {
            EXPECT_TRUE(WaitForWm([&] { return WmState(*main) == Qt::WindowNoState; }));
        }
        return main;
    }

    // Puts the window into State as the window manager sees it.
    static void MakeIt(TfrmMain& Main, Qt::WindowStates State) {
        if (State & Qt::WindowFullScreen)
            Main.showFullScreen();
        else if (State & Qt::WindowMaximized)
            Main.showMaximized();
        else
            Main.showNormal();
        // Made normal, it has its normal size again once the window manager says so.
        const QRect available = Main.screen()->availableGeometry();
        ASSERT_TRUE(WaitForWm([&] {
            return WmState(Main) == State && Main.windowState() == State &&
                   (State != Qt::WindowNoState || Main.width() < available.width());
        })) << "the window manager did not make the window " << int(State);
    }

    // Minimises the window, into the tray where the preferences ask for it.
    static void Minimise(TfrmMain& Main, MinimisedBy By, bool IntoTray) {
        if (By == MinimisedBy::Program)
            Main.showMinimized();
        else
            Tool({QStringLiteral("xdotool"), QStringLiteral("windowminimize"),
                  QString::number(Main.winId())});
        ASSERT_TRUE(WaitForWm([&] {
            return (IntoTray ? Main.SystemTray().HiddenToTray() && !Main.isVisible() : Main.isMinimized()) &&
                   WmState(Main) == Qt::WindowMinimized;
        })) << "the window was not minimised";
    }

    static void BringBack(TfrmMain& Main, Road By) {
        MainTray& tray = Main.SystemTray();
        switch (By) {
        case Road::TrayDoubleClick:
            ClickTrayIcon("1", true);
            break;
        case Road::TrayMenuRestore:
            ClickTrayIcon("3", false);
            ASSERT_TRUE(tavtest::WaitFor([&] { return tray.TrayPopupMenu->isVisible(); }, 10000));
            // R&estore.
            Tool({QStringLiteral("xdotool"), QStringLiteral("key"), QStringLiteral("e")});
            break;
        case Road::LaterStart:
            Main.WMOnceOnly({});
            break;
        case Road::TaskBar:
            // A task bar asks the window manager to activate the window, which un-minimises it.
            Tool({QStringLiteral("xdotool"), QStringLiteral("windowactivate"),
                  QString::number(Main.winId())});
            break;
        }
    }

    tavtest::ScopedXdgHome Home;
};

// The whole test inside the X server of its own: starts it, runs this test there, and reports.
void RunInside(const char* Test) {
    const QString missing = MissingTools();
    if (!missing.isEmpty())
        GTEST_SKIP() << "not installed (scripts/setup installs them): " << missing.toStdString();
    XSession x;
    const QString problem = x.Start();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    QProcessEnvironment env = x.Environment();
    env.insert(QString::fromLatin1(kInside), QStringLiteral("1"));
    env.insert(QStringLiteral("TAVELIN_TEST_PLATFORM"), QStringLiteral("xcb"));
    QProcess inside;
    inside.setProcessEnvironment(env);
    inside.setProcessChannelMode(QProcess::MergedChannels);
    inside.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=MainTrayWmTest.") + QString::fromLatin1(Test)});
    ASSERT_TRUE(inside.waitForStarted(10000));
    ASSERT_TRUE(tavtest::WaitFor([&] { return inside.state() == QProcess::NotRunning; }, 200000));
    const QByteArray output = inside.readAll();
    EXPECT_TRUE(inside.exitStatus() == QProcess::NormalExit && inside.exitCode() == 0 &&
                output.contains("[  PASSED  ] 1 test"))
        << "inside " << x.Display.toStdString() << ":\n" << output.toStdString();
}

bool Inside() {
    return qEnvironmentVariableIsSet(kInside);
}

TEST_F(MainTrayWmTest, AWindowComesBackFromTheTrayInTheStateItHad) {
    if (!Inside()) return RunInside("AWindowComesBackFromTheTrayInTheStateItHad");
    ASSERT_EQ(QApplication::platformName(), u"xcb");
    auto main = Open();
    ASSERT_NE(main, nullptr);
    main->SystemTray().SetTrayIconActive(true);
    main->Preferences().MinimizeToTray = true;
    ASSERT_TRUE(tavtest::WaitFor([] { return TZRRxTrayIcon::SystemTrayPresent(); }, 10000));
    main->SystemTray().SetTrayIconActive(true);
    ASSERT_TRUE(main->SystemTray().Tray->Active()) << "no system tray";
    ASSERT_TRUE(tavtest::WaitFor([] { return TrayIconWidget() != nullptr; }, 10000));
    const QRect available = main->screen()->availableGeometry();
    for (const Qt::WindowStates state :
         {Qt::WindowStates(Qt::WindowMaximized), Qt::WindowStates(Qt::WindowNoState),
          Qt::WindowStates(Qt::WindowFullScreen)}) {
        for (const MinimisedBy by : {MinimisedBy::Program, MinimisedBy::WindowManager}) {
            for (const Road road : {Road::TrayDoubleClick, Road::TrayMenuRestore, Road::LaterStart}) {
                SCOPED_TRACE(::testing::Message()
                             << "state " << int(state) << ", minimised by "
                             << (by == MinimisedBy::Program ? "the program" : "the window manager")
                             << ", back by the " << Name(road));
                MakeIt(*main, state);
                const QRect before = main->geometry();
                Minimise(*main, by, true);
                BringBack(*main, road);
                // The window manager shows the window again in the state it had, and Qt agrees.
                EXPECT_TRUE(WaitForWm([&] {
                    return main->isVisible() && main->windowHandle()->isExposed() &&
                           WmState(*main) == state && main->windowState() == state;
                })) << "window manager: " << int(WmState(*main))
                    << ", Qt: " << int(main->windowState());
                EXPECT_FALSE(main->SystemTray().HiddenToTray());
                if (state == Qt::WindowNoState) {
                    EXPECT_EQ(main->size(), before.size());
                } else {
                    EXPECT_TRUE(WaitForWm([&] {
                        return main->width() >= available.width() &&
                               main->height() >= available.height() * 9 / 10;
                    })) << main->width() << "x" << main->height();
                }
                // The user puts it back to its normal size, and the window manager follows.
                main->showNormal();
                EXPECT_TRUE(WaitForWm([&] { return WmState(*main) == Qt::WindowNoState; }))
                    << int(WmState(*main));
                if (HasFailure()) return;
            }
        }
    }
}

TEST_F(MainTrayWmTest, AMaximisedWindowComesBackMaximisedFromTheTaskBar) {
    if (!Inside()) return RunInside("AMaximisedWindowComesBackMaximisedFromTheTaskBar");
    auto main = Open();
    ASSERT_NE(main, nullptr);
    main->SystemTray().SetTrayIconActive(true);
    main->Preferences().MinimizeToTray = false;
    for (const MinimisedBy by : {MinimisedBy::Program, MinimisedBy::WindowManager}) {
        for (const Road road : {Road::TaskBar, Road::LaterStart}) {
            SCOPED_TRACE(::testing::Message() << "back by the " << Name(road));
            MakeIt(*main, Qt::WindowMaximized);
            Minimise(*main, by, false);
            BringBack(*main, road);
            EXPECT_TRUE(WaitForWm([&] {
                return WmState(*main) == Qt::WindowMaximized &&
                       main->windowState() == Qt::WindowMaximized;
            })) << "window manager: " << int(WmState(*main))
                << ", Qt: " << int(main->windowState());
            main->showNormal();
            EXPECT_TRUE(WaitForWm([&] { return WmState(*main) == Qt::WindowNoState; }));
            if (HasFailure()) return;
        }
    }
}

} // namespace

/*
 * Makes the main window and runs the event loop until it reports its first showing done, for at
 * most 30 s. The MCI variant sets an environment variable only around that start and refuses a
 * window whose player came up on the other back end. RunUntil polls a condition between short
 * rounds of event handling.
 */
#include "bench/ShownMainWindow.h"

#include "platform/settings/Registry.h"
#include "playback/Player.h"
#include "shell/mainwindow/MainWindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>

namespace bench {

std::unique_ptr<TfrmMain> ShowMainWindow() {
    // Written before the window is made, so its first showing comes up without the welcome screen.
    TRegIniFile(QStringLiteral("Software\\Orsvik\\Tavelin\\Preferences"))
        .WriteString(QStringLiteral("General"), QStringLiteral("ShowWelcomeScreen"),
                     QStringLiteral("0"));
    auto main = std::make_unique<TfrmMain>();
    bool shown = false;
    QObject::connect(main.get(), &TfrmMain::FirstShowingDone, [&] { shown = true; });
    main->show();
    const QDeadlineTimer deadline(30000);
    while (!shown && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!shown) return nullptr;
    return main;
}

std::unique_ptr<TfrmMain> ShowMainWindowOn(bool Mci) {
    // Removed again right after the window's start, so only this window sees it.
    qputenv("TAVELIN_FORCE_MCI", Mci ? "1" : "0");
    std::unique_ptr<TfrmMain> main = ShowMainWindow();
    qunsetenv("TAVELIN_FORCE_MCI");
    // HasDirectShow equal to Mci means the other back end than asked for, e.g. Mci true but
    // DirectShow present.
    if (main && main->Player()->HasDirectShow() == Mci) return nullptr;
    return main;
}

bool RunUntil(const std::function<bool()>& Done, int TimeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!Done()) {
        if (clock.elapsed() > TimeoutMs) return false;
        // Events are handled for at most 5 ms per round, so Done is checked often and the timeout
        // is overshot by little.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

} // namespace bench

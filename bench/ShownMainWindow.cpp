#include "bench/ShownMainWindow.h"

#include "platform/settings/Registry.h"
#include "shell/mainwindow/MainWindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace bench {

std::unique_ptr<TfrmMain> ShowMainWindow() {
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

} // namespace bench

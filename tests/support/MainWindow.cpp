#include "MainWindow.h"

#include "TestSupport.h"

#include "platform/settings/Registry.h"
#include "shell/mainwindow/MainWindow.h"

#include <gtest/gtest.h>

namespace tavtest {

std::unique_ptr<TfrmMain> ShowMainWindow() {
    TRegIniFile(QStringLiteral("Software\\Orsvik\\Tavelin\\Preferences"))
        .WriteString(QStringLiteral("General"), QStringLiteral("ShowWelcomeScreen"),
                     QStringLiteral("0"));
    auto main = std::make_unique<TfrmMain>();
    bool done = false;
    QObject::connect(main.get(), &TfrmMain::FirstShowingDone, [&] { done = true; });
    main->show();
    if (!WaitFor([&] { return done; }, 30000)) {
        ADD_FAILURE() << "the main window's first showing did not end";
        return nullptr;
    }
    return main;
}

} // namespace tavtest

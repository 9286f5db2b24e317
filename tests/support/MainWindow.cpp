/*
 * Starts the main window as a test needs it. The welcome screen is turned off in the stored
 * preferences, then the window is shown. The call returns only once the first showing and every
 * pane's folder read are done.
 */
#include "MainWindow.h"

#include "PlayListLoads.h"
#include "TestSupport.h"

#include "catalogue/views/PlayList.h"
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
    // The connection is made before show, so a signal sent during the showing is not missed.
    QObject::connect(main.get(), &TfrmMain::FirstShowingDone, [&] { done = true; });
    main->show();
    if (!WaitFor([&] { return done; }, 30000)) {
        ADD_FAILURE() << "the main window's first showing did not end";
        return nullptr;
    }
    // The panes read their folders on a worker: a start is shown once they have.
    for (TPlayList* list : main->ListRoles().PaneLists())
        if (!WaitForLoad(list)) {
            ADD_FAILURE() << "a pane's folder was not read";
            return nullptr;
        }
    return main;
}

} // namespace tavtest

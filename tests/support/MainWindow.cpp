#include "tests/support/MainWindow.h"

#include "shell/Main.h"
#include "tests/support/TestSupport.h"

namespace tavtest {

std::unique_ptr<TfrmMain> OpenMainWindow(QStringList CommandLine) {
    auto main = std::make_unique<TfrmMain>(std::move(CommandLine));
    bool done = false;
    QObject::connect(main.get(), &TfrmMain::FirstShowingDone, [&] { done = true; });
    main->show();
    EXPECT_TRUE(WaitFor([&] { return done; }, 30000));
    return main;
}

} // namespace tavtest

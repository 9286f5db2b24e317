// The media module is loaded at its first need: a main window that shows and plays nothing has
// not loaded it; the About box, which names the back end the run plays files with, does, and
// names the back end the module chose.
#include "shell/mainwindow/MainWindow.h"

#include "platform/app/ActionList.h"
#include "platform/media/MediaLibrary.h"
#include "shell/dialogs/Welcome.h"
#include "tests/support/MainWindow.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QFile>
#include <gtest/gtest.h>

namespace {

bool ModuleMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libtavelin-media.so");
}

TEST(MediaModuleGui, TheAboutBoxLoadsTheMediaModule) {
    auto main = tavtest::ShowMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(MediaLibrary::IsLoaded());
    EXPECT_FALSE(ModuleMapped());

    QString shown;
    tavtest::DialogAnswerer answers({[&](QDialog& dialog) {
        auto* about = dynamic_cast<TfrmWelcome*>(&dialog);
        ASSERT_NE(about, nullptr);
        shown = about->GetInfoText(0);
        dialog.reject();
    }});
    main->FindAction("HelpAbout")->trigger();

    EXPECT_TRUE(MediaLibrary::IsLoaded()) << MediaLibrary::LoadError().toStdString();
    EXPECT_TRUE(ModuleMapped());
    EXPECT_TRUE(shown.contains(QStringLiteral("Running in <B>"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("<INTERFACEIDENT>")));
    EXPECT_TRUE(MediaLibrary::Version().startsWith(QStringLiteral("GStreamer ")))
        << MediaLibrary::Version().toStdString();
}

} // namespace

// The one main of every test program: the offscreen platform is chosen before the application
// object exists (test discovery runs without the test's environment), settings go to private
// folders, Qt warnings fail the running test and an unexpected message box fails it too.

#include "platform/app/Application.h"
#include "platform/app/Dialogs.h"
#include "platform/settings/Registry.h"

#include <QDialog>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <mutex>

namespace tavtest {
extern std::mutex gAllowanceMutex;
extern QStringList gAllowances;
} // namespace tavtest

namespace {

// Messages of the platform itself that say nothing about our code.
const char* const kPlatformNoise[] = {
    "This plugin does not support",
    "QStandardPaths: XDG_RUNTIME_DIR",
    "QStandardPaths: runtime directory",
};

void MessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return;
    }
    for (const char* noise : kPlatformNoise)
        if (message.contains(QLatin1String(noise))) return;
    {
        std::lock_guard lock(tavtest::gAllowanceMutex);
        for (const QString& fragment : tavtest::gAllowances)
            if (message.contains(fragment)) return;
    }
    if (::testing::UnitTest::GetInstance()->current_test_info())
        ADD_FAILURE() << "Qt warning: " << message.toStdString();
    else
        std::fprintf(stderr, "Qt warning outside a test: %s\n", qPrintable(message));
    if (type == QtFatalMsg) std::abort();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("TAVELIN_TEST_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else
        qputenv("QT_QPA_PLATFORM", qgetenv("TAVELIN_TEST_PLATFORM"));

    // Never touch the real user's settings, data or cache.
    QTemporaryDir xdg;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString path = xdg.path() + u'/' + QString::fromLatin1(name).toLower();
        QDir().mkpath(path);
        qputenv(name, path.toLocal8Bit());
    }

    qInstallMessageHandler(MessageHandler);
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavelin"));
    QApplication::setOrganizationName(QStringLiteral("Orsvik"));

    SetMessageBoxHandler([](const MessageBoxRequest& request) {
        ADD_FAILURE() << "Unexpected message box: " << request.Text.toStdString();
        return static_cast<int>(mrCancel);
    });
    SetDialogHandler([](QDialog& dialog) {
        ADD_FAILURE() << "Unexpected dialog: " << dialog.objectName().toStdString();
        dialog.reject();
        return dialog.result();
    });
    // A damaged settings file is expected only where a test makes one and listens for it.
    RegistryStore::SetProblemReporter([](const QString& message) {
        ADD_FAILURE() << "Unexpected settings problem: " << message.toStdString();
    });

    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    RegistryStore::Instance().Reset();
    return result;
}

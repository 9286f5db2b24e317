#include "shell/startup/Program.h"

#include "platform/BuildConfig.h"
#include "platform/app/Application.h"
#include "platform/app/Dialogs.h"
#include "platform/network/InstanceChannel.h"
#include "platform/settings/Registry.h"
#include "shell/mainwindow/MainSettings.h"
#include "shell/mainwindow/MainWindow.h"
#include "shell/startup/CommandLine.h"
#include "shell/startup/Splash.h"
#include "shell/startup/StartUp.h"

#include <QDir>
#include <QTimer>
#include <memory>

namespace {

// The warning of a too old widget library needs an application object of its own, since the
// program's is never made then.
void WarnOfOldControls(int& argc, char** argv) {
    QApplication app(argc, argv);
    ShowCommonControlsWarning();
}

} // namespace

int RunTavelin(int argc, char** argv) {
    QStringList params;
    for (int i = 1; i < argc; ++i)
        params.append(QString::fromLocal8Bit(argv[i]));

    // The instance check and the library test, before any application object exists; the test
    // runs also when another instance took the parameters.
    InstanceChannel channel;
    const QString workingFolder = QDir::currentPath();
    const int handOver = AlreadyRunning(channel, params, workingFolder);
    const bool tooOld = CommonControlsTooOld();
    if (tooOld) WarnOfOldControls(argc, argv);
    if (handOver >= 0) return handOver;
    if (tooOld) return 1;

    TApplication app(argc, argv);
    // No display name besides: Qt would append it to every window's caption ("Tavelin Video -
    // Tavelin"), which a small window then cuts short. Boxes fall back to the application's name.
    QApplication::setApplicationName(QStringLiteral("Tavelin"));
    QApplication::setOrganizationName(QStringLiteral("Orsvik"));
    QApplication::setApplicationVersion(QStringLiteral(TAVELIN_VERSION));

    // A settings problem (a damaged file, a save that fails) is reported once, when the window is
    // up; one met by the saves at the end is shown before the program ends.
    RegistryStore::SetProblemReporter([](const QString& message) {
        QMetaObject::invokeMethod(
            qApp, [message] { MessageDlg(message, mtWarning, mbOK); }, Qt::QueuedConnection);
    });

    const bool splash = ShowSplashScreen(params);
    if (splash) {
        frmSplash = new TfrmSplash;
        frmSplash->ShowNow();
    }
    std::unique_ptr<TfrmMain> main;
    try {
        // The names are kept (recent lists, list positions) long after this folder is forgotten.
        main = std::make_unique<TfrmMain>(HandOverItems(params, workingFolder));
    } catch (...) {
        delete frmSplash.data();
        app.HandleException();
        return 1;
    }
    app.SetMainForm(main.get());
    if (splash) {
        frmSplash->hide();
        delete frmSplash.data();
    }

    channel.OnItems = [&main](const QStringList& Items) {
        GuardHandler([&] { main->WMOnceOnly(Items); });
    };
    main->show();
    channel.Listen();
    // For scripted runs: quit by itself after the given number of milliseconds.
    if (const int quitAfter = qEnvironmentVariableIntValue("TAVELIN_QUIT_AFTER_MS"); quitAfter > 0)
        QTimer::singleShot(quitAfter, &app, &TApplication::Terminate);
    const int result = app.exec();

    // The remote-control server's threads may wait for this thread: they end first, then
    // everything the window owns (the player's and the mixer's threads with their owners).
    main->StopServer();
    channel.OnItems = nullptr;
    main.reset();
    RegistryStore::Instance().Flush();
    QCoreApplication::sendPostedEvents(qApp, QEvent::MetaCall);
    return result;
}

#include "shell/Program.h"

#include "platform/Application.h"
#include "platform/BuildConfig.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "shell/Main.h"

#include <QTimer>

int RunTavelin(int argc, char** argv) {
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavelin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tavelin"));
    QApplication::setOrganizationName(QStringLiteral("Orsvik"));
    QApplication::setApplicationVersion(QStringLiteral(TAVELIN_VERSION));

    // A settings problem (a damaged file, a save that fails) is reported once, when the window is
    // up; one met by the saves at the end is shown before the program ends.
    RegistryStore::SetProblemReporter([](const QString& message) {
        QMetaObject::invokeMethod(
            qApp, [message] { MessageDlg(message, mtWarning, mbOK); }, Qt::QueuedConnection);
    });

    TfrmMain frmMain;
    app.SetMainForm(&frmMain);
    frmMain.show();
    // For scripted runs: quit by itself after the given number of milliseconds.
    if (const int quitAfter = qEnvironmentVariableIntValue("TAVELIN_QUIT_AFTER_MS"); quitAfter > 0)
        QTimer::singleShot(quitAfter, &app, &TApplication::Terminate);
    const int result = app.exec();
    RegistryStore::Instance().Flush();
    QCoreApplication::sendPostedEvents(qApp, QEvent::MetaCall);
    return result;
}

/*
 * Helpers that hand work to the desktop or the system: opening a web or mail address, starting a
 * program from a command line without waiting for it, and telling whether a tracer is attached to
 * this process.
 */
#include "platform/Launcher.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QUrl>

bool OpenExternalUrl(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Only http, https and mailto pass; a malformed address or any other scheme returns false
    // without opening anything.
    if (!url.isValid() || (scheme != u"http" && scheme != u"https" && scheme != u"mailto"))
        return false;
    return QDesktopServices::openUrl(url);
}

bool StartProgram(const QString& commandLine, qint64* pid) {
    QStringList arguments = QProcess::splitCommand(commandLine);
    // An empty or blank command line starts nothing; otherwise its first word is the program and
    // the rest are its arguments.
    if (arguments.isEmpty())
        return false;
    const QString program = arguments.takeFirst();
    return QProcess::startDetached(program, arguments, QString(), pid);
}

bool IsDebuggerAttached() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    while (!status.atEnd()) {
        const QByteArray line = status.readLine();
        // The value starts after the 10 characters of "TracerPid:"; 0 means no tracer.
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed().toInt() != 0;
    }
    return false;
}

/*
 * Hands web and mail addresses to the desktop's default handler and starts programs directly with
 * their command line split into words. It also tells whether a tracer is attached by reading
 * /proc/self/status.
 */
#include "platform/desktop/Launcher.h"

#include <QDesktopServices>
#include <QFile>
#include <QProcess>
#include <QUrl>

bool OpenExternalUrl(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https" && scheme != u"mailto"))
        return false;
    return QDesktopServices::openUrl(url);
}

QStringList SplitCommandLine(const QString& commandLine) {
    QStringList words;
    QString word;
    // inWord is set by any character outside blanks, quotes included, so "a '' b" gives the three
    // words "a", "" and "b".
    bool inWord = false;
    enum { Plain, Single, Double } quote = Plain;
    for (qsizetype i = 0; i < commandLine.size(); ++i) {
        const QChar c = commandLine.at(i);
        const bool hasNext = i + 1 < commandLine.size();
        switch (quote) {
        case Single:
            if (c == u'\'')
                quote = Plain;
            else
                word += c;
            break;
        case Double:
            if (c == u'"') {
                quote = Plain;
            } else if (c == u'\\' && hasNext &&
                       QStringLiteral("\"\\$`").contains(commandLine.at(i + 1))) {
                word += commandLine.at(++i);
            } else {
                word += c;
            }
            break;
        case Plain:
            if (c == u' ' || c == u'\t' || c == u'\n') {
                if (inWord) words << word;
                word.clear();
                inWord = false;
                break;
            }
            inWord = true;
            if (c == u'\'')
                quote = Single;
            else if (c == u'"')
                quote = Double;
            else if (c == u'\\' && hasNext)
                word += commandLine.at(++i);
            else
                word += c;
            break;
        }
    }
    // A word still inside an open quote at the end is kept, so "'a b" gives the one word "a b".
    if (inWord) words << word;
    return words;
}

bool StartProgram(const QString& commandLine, qint64* pid) {
    QStringList arguments = SplitCommandLine(commandLine);
    if (arguments.isEmpty()) return false;
    const QString program = arguments.takeFirst();
    // The first word is the program and the rest are its arguments, passed without a shell. An
    // empty working directory leaves the new process in this process's current directory.
    return QProcess::startDetached(program, arguments, QString(), pid);
}

bool IsDebuggerAttached() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return false;
    while (!status.atEnd()) {
        const QByteArray line = status.readLine();
        // TracerPid holds the process id of the tracer, 0 when there is none. mid(10) skips the
        // ten characters of "TracerPid:".
        if (line.startsWith("TracerPid:")) return line.mid(10).trimmed().toInt() != 0;
    }
    return false;
}

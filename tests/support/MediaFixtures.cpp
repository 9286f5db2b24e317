/*
 * Makes MP3 files for tests by running sox once for each distinct length and copying that cached
 * file afterwards, reads whole files, and lowers the size limit on file writes for the lifetime of
 * a scope. MakeMp3File keeps a temporary folder and a map from length to made file for the whole
 * process. FileSizeLimit changes only the soft RLIMIT_FSIZE and the SIGXFSZ handler, and its
 * destructor puts both back.
 */
#include "tests/support/MediaFixtures.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

namespace tavtest {

bool MakeMp3File(const QString& path, double seconds) {
    static QTemporaryDir cacheDir;
    // Keyed on the exact double, so two lengths that differ only slightly make two files. Each
    // file is named by the map's size at the time: the first is tone0.mp3, the second tone1.mp3.
    static QMap<double, QString> made;
    QString source = made.value(seconds);
    if (source.isEmpty()) {
        source = cacheDir.filePath(QStringLiteral("tone%1.mp3").arg(made.size()));
        const QStringList args = {QStringLiteral("-n"),    QStringLiteral("-r"),
                                  QStringLiteral("44100"), QStringLiteral("-c"),
                                  QStringLiteral("2"),     source,
                                  QStringLiteral("synth"), QString::number(seconds),
                                  QStringLiteral("sine"),  QStringLiteral("440")};
        // Nothing is recorded on failure, so the next call for the same length runs sox again.
        if (RunTool(QStringLiteral("sox"), args) != 0 || !QFile::exists(source)) return false;
        made.insert(seconds, source);
    }
    // Removed first because QFile::copy will not overwrite an existing file.
    QFile::remove(path);
    // Sets the copy's mode explicitly to owner read-write and read for group and others, so it
    // does not depend on the cached source's mode.
    return QFile::copy(source, path) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                           QFile::ReadOther);
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

FileSizeLimit::FileSizeLimit(qint64 maxBytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    FOldSoft = limit.rlim_cur;
    // Only the soft limit is lowered. The hard limit stays as it was, which lets the destructor
    // raise the soft limit back.
    limit.rlim_cur = static_cast<rlim_t>(maxBytes);
    // Without this the kernel ends the process with SIGXFSZ instead of failing the write.
    FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // SIGXFSZ is ignored before the limit takes effect, so no write in between can end the
    // process.
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    // Reads the limits again so the hard limit is kept as it is now; only the saved soft value is
    // put back.
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(FOldSoft);
    setrlimit(RLIMIT_FSIZE, &limit);
    // The handler is restored after the limit, the reverse of the constructor's order.
    std::signal(SIGXFSZ, FOldHandler);
}

} // namespace tavtest

#include "platform/RegularFile.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RegularFileResult ReadRegularFile(const QString& Path, QByteArray& Bytes, QString* ErrorText) {
    Bytes.clear();
    const auto fail = [&](RegularFileResult result, const QString& why) {
        if (ErrorText) *ErrorText = why;
        return result;
    };
    const auto errnoText = [] { return QString::fromLocal8Bit(std::strerror(errno)); };
    // O_NONBLOCK: opening a named pipe must not wait for a writer. It changes nothing for the
    // reads of a regular file.
    const int fd =
        ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return fail(RegularFileResult::CannotOpen, errnoText());
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(RegularFileResult::CannotOpen, file.errorString());
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail(RegularFileResult::CannotOpen, errnoText());
    if (!S_ISREG(info.st_mode))
        return fail(RegularFileResult::NotRegular, QStringLiteral("It is not a regular file."));
    Bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        Bytes.clear();
        return fail(RegularFileResult::ReadFailed, file.errorString());
    }
    return RegularFileResult::Read;
}

bool SaveFileAtomically(const QString& Path, const QByteArray& Bytes, QString* ErrorText,
                        std::optional<QFileDevice::Permissions> Permissions) {
    QSaveFile file(Path);
    const auto fail = [&] {
        if (ErrorText) *ErrorText = file.errorString();
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly)) return fail();
    if (Permissions) file.setPermissions(*Permissions);
    // The flush is checked here: a commit whose own flush fails (a full disc) still puts the cut
    // temporary file in place of the old one.
    if (file.write(Bytes) != Bytes.size() || !file.flush()) return fail();
    if (!file.commit()) {
        if (ErrorText) *ErrorText = file.errorString();
        return false;
    }
    return true;
}

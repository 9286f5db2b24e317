#include "platform/RegularFile.h"

#include <QFile>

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

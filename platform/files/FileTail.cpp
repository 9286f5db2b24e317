#include "platform/files/FileTail.h"

#include "platform/files/FileLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes the descriptor on every way out.
class TDescriptor {
public:
    explicit TDescriptor(int fd) : FFd(fd) {}
    ~TDescriptor() {
        if (FFd >= 0) ::close(FFd);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

// A writer holds the lock for a few system calls; this bounds the wait for one that hangs.
constexpr int kLockTimeoutMs = 10000;

} // namespace

TFileTailResult ReadFileTail(const QString& Path, char* Buffer, qint64 Count, QString* ErrorText) {
    const QByteArray name = QFile::encodeName(Path);
    // O_NONBLOCK: opening a named pipe must not wait for a writer.
    TDescriptor fd(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.Get() < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == ELOOP)
            return TFileTailResult::NoFile;
        return TFileTailResult::CannotOpen;
    }
    // A writer of this program holds the lock while it appends, rewrites or cuts the tail: under
    // a shared lock the size and the bytes read belong to one state of the file.
    QString lockError;
    if (!LockDescriptor(fd.Get(), LockKind::Shared, kLockTimeoutMs, &lockError)) {
        if (ErrorText) *ErrorText = lockError;
        return TFileTailResult::ReadFailed;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) return TFileTailResult::CannotOpen;
    if (S_ISDIR(info.st_mode)) return TFileTailResult::NoFile;
    if (!S_ISREG(info.st_mode) || info.st_size < Count) return TFileTailResult::TooShort;
    qint64 done = 0;
    while (done < Count) {
        const ssize_t n = ::pread(fd.Get(), Buffer + done, static_cast<size_t>(Count - done),
                                  static_cast<off_t>(info.st_size - Count + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (ErrorText)
                *ErrorText = n < 0 ? QString::fromLocal8Bit(std::strerror(errno))
                                   : QStringLiteral("The file ended early");
            return TFileTailResult::ReadFailed;
        }
        done += n;
    }
    return TFileTailResult::Read;
}

#include "platform/RegularFile.h"

#include "platform/Descriptor.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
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

namespace {

// Writes all of Data at the end of Fd (opened for appending). Answers how many bytes were
// written, which is less than Data's size after a failure; Error then holds its errno.
qint64 WriteAll(int Fd, const QByteArray& Data, int& Error) {
    qint64 done = 0;
    Error = 0;
    while (done < Data.size()) {
        const ssize_t n =
            ::write(Fd, Data.constData() + done, static_cast<size_t>(Data.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Error = n < 0 ? errno : ENOSPC;
            break;
        }
        done += n;
    }
    return done;
}

} // namespace

bool AppendToRegularFile(const QString& Path, const QByteArray& Bytes,
                         const QByteArray& PrefixWhenNew, QString* ErrorText) {
    // An error number of 0 stands for a path that is not a regular file.
    constexpr int kNotRegular = 0;
    const auto fail = [&](int error) {
        if (ErrorText)
            *ErrorText = error == kNotRegular ? QStringLiteral("It is not a regular file.")
                                              : QString::fromLocal8Bit(std::strerror(error));
        return false;
    };
    const QByteArray name = QFile::encodeName(Path);
    // A few times at most: when the file appears between the two opens below, another writer has
    // just created it, and when it goes while this one waits for its turn, the writer that created
    // it has taken it back; either way this one starts again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        struct stat info {};
        if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode))
            return fail(kNotRegular);
        // O_NONBLOCK: opening a named pipe must not wait for a reader. It changes nothing for
        // the writes of a regular file.
        Descriptor fd(
            ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        bool created = false;
        if (fd.get() < 0 && errno == ENOENT) {
            fd = Descriptor(::open(name.constData(),
                                   O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                                   0666));
            if (fd.get() < 0 && errno == EEXIST) continue;
            created = fd.get() >= 0;
        }
        if (fd.get() < 0) return fail(errno);
        if (::fstat(fd.get(), &info) != 0) return fail(errno);
        if (!S_ISREG(info.st_mode)) return fail(kNotRegular);
        // Writers take turns, so that a file's creator writes its prefix before anyone else adds
        // to it, and a write that is taken back is the last one. Where the file system keeps no
        // locks, the write still goes out in one piece.
        while (::flock(fd.get(), LOCK_EX) != 0 && errno == EINTR) {
        }
        if (::fstat(fd.get(), &info) != 0) return fail(errno);
        if (info.st_nlink == 0) continue;
        // An empty file is one whose creator has not written yet, or has failed to.
        const bool fresh = info.st_size == 0;
        const QByteArray data = fresh ? PrefixWhenNew + Bytes : Bytes;
        int error = 0;
        const qint64 written = WriteAll(fd.get(), data, error);
        if (written == data.size()) {
            // Everything was handed over: a failing close is reported, but what may have reached
            // the file is not taken back.
            if (::close(fd.release()) != 0) return fail(errno);
            return true;
        }
        if (created && fresh) {
            // Removed while this writer still has its turn: a writer that waits for it sees that
            // the file has gone and starts again.
            ::unlink(name.constData());
        } else if (written > 0) {
            // Only this write's part is taken back, and only while nothing was added after it.
            // Should that fail too, the failure of the write is still the one reported.
            struct stat now {};
            if (::fstat(fd.get(), &now) == 0 && now.st_size == info.st_size + written) {
                const int undone = ::ftruncate(fd.get(), info.st_size);
                (void)undone;
            }
        }
        return fail(error);
    }
    return fail(EEXIST);
}

bool IsSameFile(const QString& A, const QString& B) {
    struct stat a {};
    struct stat b {};
    if (::stat(QFile::encodeName(A).constData(), &a) != 0 ||
        ::stat(QFile::encodeName(B).constData(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

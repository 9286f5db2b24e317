#include "platform/RegularFile.h"

#include "platform/Descriptor.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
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

// Creates Path holding Data, unless a file of that name exists by then. The file appears under
// its name only once it holds all of Data: it is written under a hidden name of its own first and
// then linked into place, which fails when another writer got there first. Were the file created
// empty and written afterwards, another writer could append to it in between, before the prefix
// that must come first. Answers 0 when created, EEXIST when another file was there first, or the
// errno of the failure; nothing stays behind after a failure.
int CreateRegularFileWith(const QByteArray& Path, const QByteArray& Data) {
    const int slash = Path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : Path.left(slash + 1);
    const QByteArray base = Path.mid(slash + 1);
    QByteArray temporary;
    Descriptor fd;
    for (int attempt = 0; fd.get() < 0; ++attempt) {
        temporary = folder + '.' + base + '.' + QByteArray::number(::getpid()) + '.' +
                    QByteArray::number(quint64(std::random_device()()), 16) + ".tmp";
        // The mode is the one a plain creation gives, the umask applied.
        fd = Descriptor(::open(temporary.constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
        if (fd.get() < 0 && (errno != EEXIST || attempt >= 16)) return errno;
    }
    const auto discard = [&](int error) {
        fd.Reset();
        ::unlink(temporary.constData());
        return error;
    };
    int error = 0;
    if (WriteAll(fd.get(), Data, error) != Data.size()) return discard(error);
    if (::close(fd.release()) != 0) return discard(errno);
    // link, unlike rename, never replaces a file that appeared meanwhile.
    int linked = ::link(temporary.constData(), Path.constData()) == 0 ? 0 : errno;
    if (linked == EPERM || linked == EOPNOTSUPP || linked == ENOSYS || linked == EMLINK) {
        // A file system without hard links: a rename that refuses to replace does the same.
        linked = ::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, Path.constData(),
                             RENAME_NOREPLACE) == 0
                     ? 0
                     : errno;
        if (linked == 0) return 0;
    }
    ::unlink(temporary.constData());
    return linked;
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
    // Twice at most: when the file appears between the open and the creation below, another
    // writer has just created it (with its prefix), and this one appends to it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        struct stat info {};
        if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode))
            return fail(kNotRegular);
        // O_NONBLOCK: opening a named pipe must not wait for a reader. It changes nothing for
        // the writes of a regular file.
        Descriptor fd(
            ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        if (fd.get() < 0 && errno == ENOENT) {
            const int created = CreateRegularFileWith(name, PrefixWhenNew + Bytes);
            if (created == EEXIST) continue;
            if (created != 0) return fail(created);
            return true;
        }
        if (fd.get() < 0) return fail(errno);
        if (::fstat(fd.get(), &info) != 0) return fail(errno);
        if (!S_ISREG(info.st_mode)) return fail(kNotRegular);
        int error = 0;
        const qint64 written = WriteAll(fd.get(), Bytes, error);
        if (written == Bytes.size()) {
            // Everything was handed over: a failing close is reported, but what may have reached
            // the file is not taken back.
            if (::close(fd.release()) != 0) return fail(errno);
            return true;
        }
        if (written > 0) {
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

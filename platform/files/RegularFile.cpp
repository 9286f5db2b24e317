#include "platform/files/RegularFile.h"

#include "platform/network/Descriptor.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The kernel's pseudo file systems: their files show or change the kernel's state.
bool IsPseudoFileSystemType(__fsword_t Type) {
    switch (Type) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case PSTOREFS_MAGIC:
    case EFIVARFS_MAGIC:
    case SELINUX_MAGIC:
    case SMACK_MAGIC:
        return true;
    default:
        return false;
    }
}

} // namespace

bool IsOnPseudoFileSystem(quint64 Device, const QByteArray& NativePath) {
    if (major(static_cast<dev_t>(Device)) != 0) return false;
    struct statfs info {};
    return ::statfs(NativePath.constData(), &info) == 0 && IsPseudoFileSystemType(info.f_type);
}

bool IsOnPseudoFileSystem(quint64 Device, int Fd) {
    if (major(static_cast<dev_t>(Device)) != 0) return false;
    struct statfs info {};
    return ::fstatfs(Fd, &info) == 0 && IsPseudoFileSystemType(info.f_type);
}

bool IsRegularFile(const QString& Path) {
    if (Path.isEmpty()) return false;
    const QByteArray native = QFile::encodeName(Path);
    struct stat info {};
    return ::stat(native.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           !IsOnPseudoFileSystem(info.st_dev, native);
}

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
    if (!S_ISREG(info.st_mode) || IsOnPseudoFileSystem(info.st_dev, fd))
        return fail(RegularFileResult::NotRegular, QStringLiteral("It is not a regular file."));
    Bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        Bytes.clear();
        return fail(RegularFileResult::ReadFailed, file.errorString());
    }
    return RegularFileResult::Read;
}

namespace {

QString ErrnoText(int Error) {
    return QString::fromLocal8Bit(std::strerror(Error));
}

// A save writes a temporary file in the target's folder and renames it over the target. The
// temporary is hidden and named ".<file name>" + this + six random characters, so that a later
// save can tell the left-overs of a save that was killed half-way from the user's own files.
const QString kSaveMark = QStringLiteral(".tavelin-save-");
constexpr int kSaveSuffixSize = 6;

QString RandomSuffix() {
    static const char kCharacters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < kSaveSuffixSize; ++i)
        suffix.append(QLatin1Char(
            kCharacters[QRandomGenerator::global()->bounded(int(sizeof(kCharacters) - 1))]));
    return suffix;
}

// The file a save of Path replaces: a link is followed to the file it names, so that the link
// stays a link.
QString SaveTarget(const QString& Path) {
    QFileInfo info(Path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? Path : info.absoluteFilePath();
}

// Removes the temporaries (named Prefix + a suffix) in Folder that saves left behind when they
// were killed before their rename. A save that is running holds its temporary locked, so another
// process's save in progress keeps its own.
void RemoveStaleTemporaries(const QByteArray& Folder, const QByteArray& Prefix) {
    DIR* dir = ::opendir(Folder.constData());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name.size() != Prefix.size() + kSaveSuffixSize || !name.startsWith(Prefix)) continue;
        const QByteArray path = Folder + '/' + name.toByteArray();
        Descriptor fd(
            ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK));
        struct stat info {};
        if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) ::unlink(path.constData());
    }
    ::closedir(dir);
}

// Writes all of Data to Fd where it stands (its end, when opened for appending). Answers how many
// bytes were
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

// Flushes a folder's entries (a rename into it) to the disc; file systems that cannot are left
// as they are.
void SyncFolder(const QByteArray& Folder) {
    Descriptor fd(::open(Folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

} // namespace

bool SaveFileAtomically(const QString& Path, const QByteArray& Bytes, QString* ErrorText,
                        std::optional<QFileDevice::Permissions> Permissions) {
    const auto fail = [&](const QString& why) {
        if (ErrorText) *ErrorText = why;
        return false;
    };
    const QString target = SaveTarget(Path);
    const QFileInfo info(target);
    if (Path.isEmpty() || info.fileName().isEmpty()) return fail(ErrnoText(ENOENT));
    const QByteArray targetName = QFile::encodeName(target);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray prefix = QFile::encodeName(u'.' + info.fileName() + kSaveMark);
    struct stat old {};
    const bool exists = ::stat(targetName.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) return fail(ErrnoText(EISDIR));
    // A file its owner made read-only is not replaced behind their back.
    if (exists && ::access(targetName.constData(), W_OK) != 0)
        return fail(QStringLiteral("Existing file %1 is not writable").arg(target));

    RemoveStaleTemporaries(folder, prefix);
    Descriptor fd;
    QByteArray temporary;
    for (int attempt = 0; fd.get() < 0; ++attempt) {
        temporary = folder + '/' + prefix + QFile::encodeName(RandomSuffix());
        fd = Descriptor(::open(temporary.constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
        if (fd.get() < 0) {
            if (errno != EEXIST || attempt >= 100) return fail(ErrnoText(errno));
            continue;
        }
        // Held until the rename is done, so that no other save takes it for a left-over; one
        // that did between the open and the lock has removed it, and this save starts again.
        struct stat made {};
        while (::flock(fd.get(), LOCK_EX) != 0 && errno == EINTR) {
        }
        if (::fstat(fd.get(), &made) != 0 || made.st_nlink == 0) fd = Descriptor();
    }
    const auto failAndRemove = [&](int error) {
        ::unlink(temporary.constData());
        return fail(ErrnoText(error));
    };
    int error = 0;
    if (WriteAll(fd.get(), Bytes, error) != Bytes.size()) return failAndRemove(error);
    // The new file gets the permissions asked for, else those of the file it replaces; a new
    // file keeps those its creation gave it.
    if (Permissions) {
        if (!QFile::setPermissions(QFile::decodeName(temporary), *Permissions))
            return failAndRemove(EPERM);
    } else if (exists && ::fchmod(fd.get(), old.st_mode & 07777) != 0) {
        return failAndRemove(errno);
    }
    // On the disc before the rename: a crash after it must find the new bytes, not an empty file.
    if (::fsync(fd.get()) != 0) return failAndRemove(errno);
    if (::rename(temporary.constData(), targetName.constData()) != 0) return failAndRemove(errno);
    ::close(fd.release());
    SyncFolder(folder);
    return true;
}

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
        if (::stat(name.constData(), &info) == 0 &&
            (!S_ISREG(info.st_mode) || IsOnPseudoFileSystem(info.st_dev, name)))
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
        if (!S_ISREG(info.st_mode) || IsOnPseudoFileSystem(info.st_dev, fd.get()))
            return fail(kNotRegular);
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

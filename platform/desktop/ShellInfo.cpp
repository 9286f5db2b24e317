#include "platform/desktop/ShellInfo.h"

#include "platform/desktop/FileTypeNames.h"
#include "platform/desktop/IconIndexes.h"
#include "platform/desktop/Volumes.h"
#include "platform/files/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The name a file manager lists Path under; "/" and paths ending in "/" by their last folder.
QString DisplayNameOf(const QString& Path, const QString& FileName) {
    if (!FileName.isEmpty()) return FileName;
    const QString clean = QDir::cleanPath(Path);
    const QString name = QFileInfo(clean).fileName();
    return name.isEmpty() ? clean : name;
}

// Reads the entry of Path (links followed) with one lstat, and one stat behind a link; false when
// there is no such entry (a link to nothing included). RegularFile tells a plain file from a
// folder, pipe, device or socket, or a file of the kernel's pseudo file systems, which stands
// for the kernel's state and may block whoever reads it.
bool StatEntry(const QString& Path, FileEntry* Entry, bool* RegularFile) {
    const QByteArray native = QFile::encodeName(Path);
    struct stat status {};
    if (lstat(native.constData(), &status) != 0) return false;
    const bool link = S_ISLNK(status.st_mode);
    if (link && stat(native.constData(), &status) != 0) return false;
    const bool folder = S_ISDIR(status.st_mode);
    *RegularFile = S_ISREG(status.st_mode) && !IsOnPseudoFileSystem(status.st_dev, native);
    int attributes = folder ? faDirectory : *RegularFile ? faArchive : faSysFile;
    // The mode bits, not this process's rights: root may write anything, and a read-only file
    // system says nothing of the file itself.
    if (!(status.st_mode & S_IWUSR)) attributes |= faReadOnly;
    if (Path.sliced(Path.lastIndexOf(u'/') + 1).startsWith(u'.')) attributes |= faHidden;
    if (link) attributes |= faSymLink;
    Entry->Attributes = attributes;
    Entry->Size = folder ? 0 : qint64(status.st_size);
    Entry->WriteTimeMs =
        qint64(status.st_mtim.tv_sec) * 1000 + qint64(status.st_mtim.tv_nsec) / 1000000;
    return true;
}

FileTypeKind TypeKindOf(const QString& Path, const QFileInfo& Info) {
    if (Info.isDir()) return FileTypeKind::Folder;
    return IsRegularFile(Path) ? FileTypeKind::RegularFile : FileTypeKind::OtherFile;
}

} // namespace

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

bool ShellGetFileInfo(const QString& Path, bool Open, ShellFileInfo* Info, bool WantIcon) {
    *Info = ShellFileInfo();
    if (Path.isEmpty()) return false;
    const QFileInfo info(Path);
    if (!info.exists()) return false;
    const QString name = info.fileName();
    Info->DisplayName = DisplayNameOf(Path, name);
    Info->TypeName = FileTypeName(Path, name, TypeKindOf(Path, info));
    if (WantIcon) Info->IconIndex = IconIndexes::Instance().IndexOfPath(Path, Open);
    return true;
}

bool ShellReadFileEntry(const QString& Path, FileEntry* Entry) {
    *Entry = FileEntry();
    if (Path.isEmpty()) return false;
    bool regular = false;
    if (StatEntry(Path, Entry, &regular)) return true;
    *Entry = FileEntry();
    return false;
}

bool ShellReadItemInfo(const QString& Path, ShellItemInfo* Info) {
    *Info = ShellItemInfo();
    if (Path.isEmpty()) return false;
    // The same answers as QFileInfo gives, from one lstat (and a stat behind a link), instead of
    // the several looks that QFileInfo and the MIME database take.
    if (!StatEntry(Path, &Info->Entry, &Info->RegularFile)) {
        *Info = ShellItemInfo();
        return false;
    }
    const bool folder = Info->Entry.Attributes & faDirectory;
    const QString name = Path.sliced(Path.lastIndexOf(u'/') + 1);
    Info->DisplayName = DisplayNameOf(Path, name);
    const FileTypeKind kind = folder              ? FileTypeKind::Folder
                              : Info->RegularFile ? FileTypeKind::RegularFile
                                                  : FileTypeKind::OtherFile;
    Info->TypeName = FileTypeName(Path, name, kind);
    return true;
}

namespace {

qint64 Milliseconds(const struct statx_timestamp& Time) {
    return Time.tv_sec * 1000 + Time.tv_nsec / 1000000;
}

QString SystemError(int Error) {
    return QString::fromLocal8Bit(std::strerror(Error));
}

} // namespace

bool FindFileTimes(const QString& Path, FileTimes* Times) {
    *Times = FileTimes();
    if (Path.isEmpty()) return false;
    struct statx buffer {};
    const QByteArray path = QFile::encodeName(Path);
    if (statx(AT_FDCWD, path.constData(), AT_STATX_SYNC_AS_STAT,
              STATX_MTIME | STATX_ATIME | STATX_BTIME, &buffer) != 0)
        return false;
    // A file system without creation times leaves the bit out of the mask.
    if (buffer.stx_mask & STATX_BTIME) Times->CreationTimeMs = Milliseconds(buffer.stx_btime);
    if (buffer.stx_mask & STATX_MTIME) Times->LastWriteTimeMs = Milliseconds(buffer.stx_mtime);
    if (buffer.stx_mask & STATX_ATIME) Times->LastAccessTimeMs = Milliseconds(buffer.stx_atime);
    return true;
}

bool FileSetAttr(const QString& Path, int Attributes, QString* ErrorText) {
    const QByteArray path = QFile::encodeName(Path);
    struct stat status {};
    if (Path.isEmpty() || ::stat(path.constData(), &status) != 0) {
        if (ErrorText) *ErrorText = SystemError(Path.isEmpty() ? ENOENT : errno);
        return false;
    }
    const bool readOnly = !(status.st_mode & S_IWUSR);
    const bool wanted = Attributes & faReadOnly;
    if (readOnly == wanted) return true;
    const mode_t mode = status.st_mode & 07777;
    const mode_t newMode = wanted ? mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;
    if (::chmod(path.constData(), newMode) != 0) {
        if (ErrorText) *ErrorText = SystemError(errno);
        return false;
    }
    return true;
}

namespace {

QString StandardFolder(QStandardPaths::StandardLocation location) {
    return QStandardPaths::writableLocation(location);
}

QString GenericDataSubfolder(const QString& name) {
    const QString base = StandardFolder(QStandardPaths::GenericDataLocation);
    return base.isEmpty() ? QString() : base + u'/' + name;
}

} // namespace

QString ShellSpecialFolderPath(int Csidl) {
    switch (Csidl) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
        return StandardFolder(QStandardPaths::DesktopLocation);
    case CSIDL_PROGRAMS:
    case CSIDL_STARTMENU:
        return StandardFolder(QStandardPaths::ApplicationsLocation);
    case CSIDL_PERSONAL:
        return StandardFolder(QStandardPaths::DocumentsLocation);
    case CSIDL_STARTUP: {
        const QString config = StandardFolder(QStandardPaths::GenericConfigLocation);
        return config.isEmpty() ? QString() : config + QStringLiteral("/autostart");
    }
    case CSIDL_BITBUCKET:
        return GenericDataSubfolder(QStringLiteral("Trash/files"));
    case CSIDL_DRIVES:
        return QStringLiteral("/");
    case CSIDL_FONTS:
        return StandardFolder(QStandardPaths::FontsLocation);
    case CSIDL_COMMON_STARTMENU:
    case CSIDL_COMMON_PROGRAMS:
        return QStringLiteral("/usr/share/applications");
    case CSIDL_COMMON_STARTUP:
        return QStringLiteral("/etc/xdg/autostart");
    case CSIDL_APPDATA:
        return StandardFolder(QStandardPaths::GenericDataLocation);
    default:
        // Control panel, printers, favourites, recent, send to, network places, templates,
        // history: nothing on this desktop stands for them.
        return QString();
    }
}

bool ShellGetSpecialFolderInfo(int Csidl, bool Open, ShellFileInfo* Info) {
    *Info = ShellFileInfo();
    const QString path = ShellSpecialFolderPath(Csidl);
    if (path.isEmpty()) return false;
    IconIndexes& icons = IconIndexes::Instance();
    switch (Csidl) {
    case CSIDL_DESKTOP:
        Info->DisplayName = QStringLiteral("Desktop");
        Info->TypeName = QStringLiteral("folder");
        Info->IconIndex = icons.IndexOfThemeIcon(QStringLiteral("user-desktop"),
                                                 icons.IndexOfPath(QDir::homePath(), Open));
        return true;
    case CSIDL_DRIVES:
        Info->DisplayName = QStringLiteral("Computer");
        Info->TypeName = QStringLiteral("folder");
        Info->IconIndex =
            icons.IndexOfThemeIcon(QStringLiteral("computer"), icons.IndexOfPath(path, Open));
        return true;
    case CSIDL_BITBUCKET:
        Info->DisplayName = QStringLiteral("Trash");
        Info->TypeName = QStringLiteral("folder");
        Info->IconIndex = icons.IndexOfThemeIcon(QStringLiteral("user-trash"));
        return true;
    default:
        break;
    }
    if (!ShellGetFileInfo(path, Open, Info)) {
        // The folder is known but not made yet (a fresh home has no autostart folder).
        Info->DisplayName = QFileInfo(path).fileName();
        Info->TypeName = QStringLiteral("folder");
        Info->IconIndex =
            icons.IndexOfThemeIcon(Open ? QStringLiteral("folder-open") : QStringLiteral("folder"));
    }
    return true;
}

QStringList ShellMyComputerEntries() {
    return ComputerFolders();
}

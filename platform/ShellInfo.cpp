/*
 * Answers desktop-shell questions about files and special folders: display names, MIME type
 * descriptions, icon indexes, attribute flags, and paths standing for folder numbers.
 * ShellSpecialFolderPath maps each number to a standard location or a fixed system path, or to an
 * empty string when there is none. ShellGetSpecialFolderInfo uses that path, gives fixed names and
 * theme icons to the desktop, computer and trash, and otherwise asks ShellGetFileInfo. Icons are
 * indexes handed out by the shared IconCache.
 */
#include "platform/ShellInfo.h"

#include "platform/IconCache.h"
#include "platform/Volumes.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

// Info is reset first, so on a false result it holds only defaults.
bool ShellGetFileInfo(const QString& Path, bool Open, ShellFileInfo* Info, bool WantIcon) {
    *Info = ShellFileInfo();
    if (Path.isEmpty()) return false;
    const QFileInfo info(Path);
    if (!info.exists()) return false;
    QString name = info.fileName();
    // cleanPath drops a trailing slash, so "/home/u/" gives "u"; "/" stays empty and is shown as
    // "/" itself.
    if (name.isEmpty()) // "/" and paths ending in "/"
        name = QFileInfo(QDir::cleanPath(Path)).fileName();
    Info->DisplayName = name.isEmpty() ? QDir::cleanPath(Path) : name;
    // One database is built once and shared by all calls.
    static const QMimeDatabase mimes;
    Info->TypeName = mimes.mimeTypeForFile(info).comment();
    // The icon lookup is skipped unless asked for, leaving the default index.
    if (WantIcon) Info->IconIndex = IconCache::Instance().IndexOfPath(Path, Open);
    return true;
}

bool ShellReadFileEntry(const QString& Path, FileEntry* Entry) {
    *Entry = FileEntry();
    if (Path.isEmpty()) return false;
    const QFileInfo info(Path);
    if (!info.exists()) return false;
    int attributes = 0;
    // Anything that is not a directory is flagged faArchive, including devices and pipes.
    if (info.isDir())
        attributes |= faDirectory;
    else
        attributes |= faArchive;
    // Judged by whether the current user may write, not by the file's mode bits alone.
    if (!info.isWritable()) attributes |= faReadOnly;
    if (info.isHidden()) attributes |= faHidden;
    if (info.isSymLink()) attributes |= faSymLink;
    if (!info.isDir() && !info.isFile()) // devices, sockets, pipes
        attributes |= faSysFile;
    Entry->Attributes = attributes;
    // Directories report size 0 whatever the file system says.
    Entry->Size = info.isDir() ? 0 : info.size();
    Entry->WriteTimeMs = info.lastModified().toMSecsSinceEpoch();
    return true;
}

namespace {

QString StandardFolder(QStandardPaths::StandardLocation location) {
    return QStandardPaths::writableLocation(location);
}

QString GenericDataSubfolder(const QString& name) {
    const QString base = StandardFolder(QStandardPaths::GenericDataLocation);
    // An unknown data folder gives an empty path instead of "/name" at the root.
    return base.isEmpty() ? QString() : base + u'/' + name;
}

} // namespace

QString ShellSpecialFolderPath(int Csidl) {
    // Several numbers share one location; numbers without a counterpart fall to the default and
    // give an empty path, which callers read as unsupported.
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
        // The files part of the user's trash, below the generic data folder.
        return GenericDataSubfolder(QStringLiteral("Trash/files"));
    case CSIDL_DRIVES:
        return QStringLiteral("/");
    case CSIDL_FONTS:
        return StandardFolder(QStandardPaths::FontsLocation);
    case CSIDL_COMMON_STARTMENU:
    case CSIDL_COMMON_PROGRAMS:
        // System-wide entries use fixed paths rather than the user's folders.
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
    // An empty path means the number has no counterpart here, and nothing else is filled in.
    if (path.isEmpty()) return false;
    IconCache& icons = IconCache::Instance();
    switch (Csidl) {
    case CSIDL_DESKTOP:
        Info->DisplayName = QStringLiteral("Desktop");
        Info->TypeName = QStringLiteral("folder");
        // Asks for the user-desktop theme icon, also passing the icon the cache has for the home
        // folder.
        Info->IconIndex = icons.IndexOfThemeIcon(
            QStringLiteral("user-desktop"), icons.Icon(icons.IndexOfPath(QDir::homePath(), Open)));
        return true;
    case CSIDL_DRIVES:
        Info->DisplayName = QStringLiteral("Computer");
        Info->TypeName = QStringLiteral("folder");
        Info->IconIndex = icons.IndexOfThemeIcon(QStringLiteral("computer"),
                                                 icons.Icon(icons.IndexOfPath(path, Open)));
        return true;
    case CSIDL_BITBUCKET:
        Info->DisplayName = QStringLiteral("Trash");
        Info->TypeName = QStringLiteral("folder");
        Info->IconIndex = icons.IndexOfThemeIcon(QStringLiteral("user-trash"));
        return true;
    default:
        break;
    }
    // All remaining numbers are described like any other path, including a real type name and
    // icon.
    if (!ShellGetFileInfo(path, Open, Info)) {
        // The folder is known but not made yet (a fresh home has no autostart folder).
        Info->DisplayName = QFileInfo(path).fileName();
        Info->TypeName = QStringLiteral("folder");
        Info->IconIndex =
            icons.IndexOfThemeIcon(Open ? QStringLiteral("folder-open") : QStringLiteral("folder"));
    }
    // Succeeds even for a folder that does not exist yet, since its path is known.
    return true;
}

QStringList ShellMyComputerEntries() {
    return ComputerFolders();
}

#pragma once
// What the desktop knows about a path: its display name, type name, icon and file-system entry,
// and where the special folders of the desktop are.
//
// Display names are the file names as a file manager lists them; type names are the comment of
// the MIME type the desktop gives the file ("MP3 audio", "folder"); icons are indexes of the
// IconCache, stable for the whole run. Special folders are named by the shell's CSIDL numbers;
// a kind without a counterpart here (printers, control panel, network places) has no path and
// answers empty, so the caller's fallback applies.

#include <QString>
#include <QStringList>
#include <QtGlobal>

// File attributes in the bits the program stores with its items.
enum : int {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faDirectory = 0x10,
    faArchive = 0x20,
    faSymLink = 0x40,
};

struct ShellFileInfo {
    int IconIndex = 0;
    QString DisplayName;
    QString TypeName;
};

// A file-system entry as a directory listing gives it (symbolic links are followed).
//
// Of the attribute bits only faReadOnly has a counterpart that can change: the owner's write
// permission is missing (the mode bits, not this process's rights: root may write anything).
// The others describe the entry: faDirectory a folder, faArchive a regular file, faHidden a name
// that starts with a dot, faSysFile a special file (a named pipe, device or socket, or a file of
// the kernel's pseudo file systems such as /proc and /sys), faSymLink a
// symbolic link.
struct FileEntry {
    int Attributes = 0;
    qint64 Size = 0;
    // Last write, milliseconds since 1970-01-01 UTC.
    qint64 WriteTimeMs = 0;
};

// The times a directory search reports of an entry, in milliseconds since 1970-01-01 UTC; 0
// where the file system keeps none (many keep no creation time). Symbolic links are followed.
struct FileTimes {
    qint64 CreationTimeMs = 0;
    qint64 LastWriteTimeMs = 0;
    qint64 LastAccessTimeMs = 0;
    // The short (8.3) name of the entry; Linux file systems keep none, so it stays empty.
    QString ShortName;
};

// Fills Info for an existing Path (its open folder icon when Open); false and Info cleared when
// Path does not exist. Without WantIcon the icon index stays 0 (finding icons costs time).
bool ShellGetFileInfo(const QString& Path, bool Open, ShellFileInfo* Info, bool WantIcon = true);

// Reads the entry of Path; false and Entry cleared when it cannot be read.
bool ShellReadFileEntry(const QString& Path, FileEntry* Entry);

// Reads the times of Path without opening it (a named pipe or device is never opened); false and
// Times cleared when there is no such entry.
bool FindFileTimes(const QString& Path, FileTimes* Times);

// Gives Path the attribute bits Attributes as far as they have a counterpart here: faReadOnly set
// clears every write permission bit, clear gives the owner's write bit back; an entry whose
// state already agrees is not touched. The other bits describe what the entry is and are left as
// they are. False, with the file system's reason in ErrorText, when the change is refused or the
// entry cannot be read.
bool FileSetAttr(const QString& Path, int Attributes, QString* ErrorText = nullptr);
// What a list shows of one file or folder: its display name and type name (as ShellGetFileInfo
// gives them) and its entry (as ShellReadFileEntry reads it), in one look at the file system.
// Lists fill thousands of items in a row, so this costs two system calls for a plain file.
struct ShellItemInfo {
    QString DisplayName;
    QString TypeName;
    FileEntry Entry;
    // A plain file, not a folder, pipe, device, socket or file of /proc, /sys and their kin (links
    // followed): only such a file is ever read, since reading the others may wait for ever.
    bool RegularFile = false;
};
// False and Info cleared when Path does not exist (a link to nothing does not exist).
bool ShellReadItemInfo(const QString& Path, ShellItemInfo* Info);

// CSIDL numbers used by the program.
enum : int {
    CSIDL_DESKTOP = 0,
    CSIDL_PROGRAMS = 2,
    CSIDL_CONTROLS = 3,
    CSIDL_PRINTERS = 4,
    CSIDL_PERSONAL = 5,
    CSIDL_FAVORITES = 6,
    CSIDL_STARTUP = 7,
    CSIDL_RECENT = 8,
    CSIDL_SENDTO = 9,
    CSIDL_BITBUCKET = 10,
    CSIDL_STARTMENU = 11,
    CSIDL_DESKTOPDIRECTORY = 16,
    CSIDL_DRIVES = 17,
    CSIDL_NETWORK = 18,
    CSIDL_NETHOOD = 19,
    CSIDL_FONTS = 20,
    CSIDL_TEMPLATES = 21,
    CSIDL_COMMON_STARTMENU = 22,
    CSIDL_COMMON_PROGRAMS = 23,
    CSIDL_COMMON_STARTUP = 24,
    CSIDL_COMMON_DESKTOPDIRECTORY = 25,
    CSIDL_APPDATA = 26,
    CSIDL_PRINTHOOD = 27,
    CSIDL_HISTORY = 34,
};

// The folder that stands for a special folder; "" when the kind has none here. The desktop root
// (0) is the desktop folder, My Computer (17) is "/".
QString ShellSpecialFolderPath(int Csidl);

// Display name and icon of a special folder; false and Info cleared when the kind has none.
// The desktop is "Desktop" and My Computer "Computer" whatever their folders are called.
bool ShellGetSpecialFolderInfo(int Csidl, bool Open, ShellFileInfo* Info);

// The folders My Computer holds: "/", the home folder, then every mounted volume a user would
// open, each once, in mount order (platform/desktop/Volumes.h; network shares are not touched).
QStringList ShellMyComputerEntries();

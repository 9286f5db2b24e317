#pragma once
// Whole files: reading one that must be a regular file, replacing one so that it is never left
// half-written, and adding to the end of one without ever cutting what it holds.

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <optional>

enum class RegularFileResult {
    Read,       // Bytes holds the whole file
    CannotOpen, // no such file, or no permission; ErrorText says why
    NotRegular, // a folder, a named pipe, a device or a socket
    ReadFailed, // opened, but reading failed; ErrorText says why
};

// Whether Path (links followed) is a regular file that holds data the program may read: not a
// folder, pipe, device or socket, and not a file of the kernel's pseudo file systems (/proc,
// /sys and their kin), whose "regular" files are views of the kernel that may block for ever on
// reading (/proc/kmsg) or never end. False when Path does not exist.
bool IsRegularFile(const QString& Path);

// Whether the entry with device number Device, at NativePath or open as Fd, lies on one of those
// pseudo file systems. Only file systems without a block device can be one, so a file on a disc
// costs no further look.
bool IsOnPseudoFileSystem(quint64 Device, const QByteArray& NativePath);
bool IsOnPseudoFileSystem(quint64 Device, int Fd);

// Reads the whole file Path into Bytes. Opening a named pipe for reading waits for a writer, and
// a device or socket may never end, so anything but a regular file (as IsRegularFile tells it) is
// refused before a single byte is read.
RegularFileResult ReadRegularFile(const QString& Path, QByteArray& Bytes,
                                  QString* ErrorText = nullptr);

// Replaces the file Path (the file a link names, for a link) with Bytes through a temporary file in
// the same folder and a rename, so that a failure at any point (a full disc, a kill, a crash of
// the system) leaves the old file or the new one whole: the temporary is flushed to the disc
// before the rename, and the folder after it. The temporary is hidden and named after the file
// (".<name>.tavelin-save-XXXXXX"); each save removes those that saves of the same file left when
// they were killed, but not one that a save running in another process still holds. The new file
// gets Permissions when given, else those of the file it replaces. False, with ErrorText set,
// when it cannot be written, or when the file it would replace is read-only.
bool SaveFileAtomically(const QString& Path, const QByteArray& Bytes, QString* ErrorText = nullptr,
                        std::optional<QFileDevice::Permissions> Permissions = std::nullopt);

// Adds Bytes to the end of the regular file Path in one write, so that lines added by another
// writer at the same time are not mixed into them. A file that does not exist yet is created (by
// exactly one of several writers) and gets PrefixWhenNew before Bytes, before any other writer
// adds to it (writers take turns through a lock of the file); so does a file that is empty. What
// the file held is never cut or rewritten: a write that fails part way takes back only what it
// added itself, and a file it created is removed again. False, with ErrorText set, when nothing
// could be added; a named pipe, a device or a folder is refused without waiting on it.
bool AppendToRegularFile(const QString& Path, const QByteArray& Bytes,
                         const QByteArray& PrefixWhenNew = QByteArray(),
                         QString* ErrorText = nullptr);

// Whether A and B are one and the same file (the same device and inode), whatever their names:
// a hard link, a link to it, or another spelling of its path. False when either does not exist.
bool IsSameFile(const QString& A, const QString& B);

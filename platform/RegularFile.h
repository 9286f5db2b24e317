#pragma once
// Reading a whole file that must be a regular file. Opening a named pipe for reading waits for a
// writer, and a device or socket may never end, so anything but a regular file is refused before a
// single byte is read.

#include <QByteArray>
#include <QString>

enum class RegularFileResult {
    Read,       // Bytes holds the whole file
    CannotOpen, // no such file, or no permission; ErrorText says why
    NotRegular, // a folder, a named pipe, a device or a socket
    ReadFailed, // opened, but reading failed; ErrorText says why
};

// Reads the whole file Path into Bytes. Never waits on a pipe or device.
RegularFileResult ReadRegularFile(const QString& Path, QByteArray& Bytes,
                                  QString* ErrorText = nullptr);

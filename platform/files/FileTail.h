#pragma once
// Reading the last bytes of a file with as few system calls as possible: a folder view reads the
// tag block at the end of thousands of files in a row.

#include <QString>

enum class TFileTailResult {
    NoFile,     // no such file, or a directory
    CannotOpen, // the file exists but cannot be opened for reading
    TooShort,   // the file holds fewer bytes than asked for (also a pipe or device)
    Read,       // Buffer holds the last Count bytes
    ReadFailed, // the file was opened but reading failed; ErrorText says why
};

// Reads the last Count bytes of the file Path into Buffer, under the shared lock of FileLock.h, so
// that a tag writer of this program is never seen half-way. Never waits on a pipe.
TFileTailResult ReadFileTail(const QString& Path, char* Buffer, qint64 Count,
                             QString* ErrorText = nullptr);

#pragma once
// Advisory locks on open files, for the files that several processes of this program may write at
// once: the settings (through a lock file beside them) and the tag at the end of a media file.
// Writers take the lock alone, readers share it; processes of this program wait for each other,
// programs that do not ask are not stopped. A lock is let go when its holder lets go or ends in
// any way: a killed process never leaves a stale lock behind.

#include <QString>

class QFileDevice;

enum class LockKind { Shared, Exclusive };

// Takes a lock of Kind on the open file Fd (every descriptor of that open file shares it), waiting
// at most TimeoutMs (a negative time: as long as it takes) for another holder to let go. False
// when the wait ran out or the file cannot be locked; ErrorText says why. On a file system that
// has no locks it answers true at once.
bool LockDescriptor(int Fd, LockKind Kind, int TimeoutMs, QString* ErrorText = nullptr);

// An exclusive lock held for as long as the object lives.
class FileLock {
public:
    FileLock() = default;
    ~FileLock() { Unlock(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Locks the file open in File, as LockDescriptor. File may be closed while the lock is held:
    // the lock stays until Unlock or the end of the object.
    bool Lock(const QFileDevice& File, int TimeoutMs);
    void Unlock();
    bool IsLocked() const { return FFd >= 0; }
    QString ErrorString() const { return FError; }

private:
    int FFd = -1;
    QString FError;
};

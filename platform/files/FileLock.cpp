#include "platform/files/FileLock.h"

#include <QDeadlineTimer>
#include <QFileDevice>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

bool LockDescriptor(int Fd, LockKind Kind, int TimeoutMs, QString* ErrorText) {
    const int operation = (Kind == LockKind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    const QDeadlineTimer deadline(TimeoutMs);
    int pauseMs = 1;
    for (;;) {
        if (::flock(Fd, operation) == 0) return true;
        if (errno == EINTR) continue;
        // A file system without locks (a network share without a lock service) cannot make
        // anyone wait: go on as before locks, rather than refuse the file.
        if (errno == ENOLCK || errno == EOPNOTSUPP) return true;
        if (errno != EWOULDBLOCK) {
            if (ErrorText) *ErrorText = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        const qint64 left = deadline.remainingTime();
        if (left == 0) {
            if (ErrorText) *ErrorText = QStringLiteral("The file is in use by another process.");
            return false;
        }
        // Holders keep the lock for a write of a few kilobytes: short pauses, growing a little.
        QThread::msleep(
            static_cast<unsigned long>(left < 0 ? pauseMs : std::min<qint64>(pauseMs, left)));
        pauseMs = std::min(pauseMs * 2, 20);
    }
}

bool FileLock::Lock(const QFileDevice& File, int TimeoutMs) {
    Unlock();
    FError.clear();
    if (File.handle() < 0) {
        FError = QStringLiteral("The file is not open.");
        return false;
    }
    // A copy of the descriptor shares the open file and its lock, and keeps the lock when the
    // caller closes its own copy first.
    FFd = ::fcntl(File.handle(), F_DUPFD_CLOEXEC, 0);
    if (FFd < 0) {
        FError = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (LockDescriptor(FFd, LockKind::Exclusive, TimeoutMs, &FError)) return true;
    ::close(std::exchange(FFd, -1));
    return false;
}

void FileLock::Unlock() {
    if (FFd < 0) return;
    // Explicitly: the caller's own descriptor of the same open file would keep the lock.
    ::flock(FFd, LOCK_UN);
    ::close(std::exchange(FFd, -1));
}

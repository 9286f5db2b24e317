#include "platform/files/FileLock.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Two opens of one file stand for two processes: the lock belongs to the open file, not to the
// process.
TEST(FileLock, OneHolderAtATimeAndTheLockGoesWithItsHolder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("song.mp3"));
    QFile first(path), second(path);
    ASSERT_TRUE(first.open(QIODevice::ReadWrite));
    ASSERT_TRUE(second.open(QIODevice::ReadWrite));

    {
        FileLock holder;
        ASSERT_TRUE(holder.Lock(first, 1000));
        first.close(); // the holder's copy keeps the lock
        FileLock waiter;
        EXPECT_FALSE(waiter.Lock(second, 30));
        EXPECT_FALSE(waiter.IsLocked());
        EXPECT_EQ(waiter.ErrorString(), u"The file is in use by another process.");
        QString error;
        EXPECT_FALSE(LockDescriptor(second.handle(), LockKind::Shared, 0, &error))
            << "readers wait for a writer too";
        EXPECT_FALSE(error.isEmpty());
        holder.Unlock();
        EXPECT_TRUE(waiter.Lock(second, 1000));
    }
    // Readers share; a writer waits for every reader.
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    QFile third(path);
    ASSERT_TRUE(third.open(QIODevice::ReadOnly));
    EXPECT_TRUE(LockDescriptor(first.handle(), LockKind::Shared, 0));
    EXPECT_TRUE(LockDescriptor(third.handle(), LockKind::Shared, 0));
    FileLock writer;
    EXPECT_FALSE(writer.Lock(second, 0));
    first.close();
    third.close();
    EXPECT_TRUE(writer.Lock(second, 1000));

    QFile closed(path);
    EXPECT_FALSE(FileLock().Lock(closed, 0));
}

} // namespace

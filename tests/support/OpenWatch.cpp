/*
 * Watches one path for IN_OPEN events through a non-blocking inotify descriptor. Opened drains
 * every queued event and answers whether any arrived since construction or since its previous
 * call.
 */
#include "tests/support/OpenWatch.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace tavtest {

OpenWatch::OpenWatch(const QString& path) : FFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(FFd, 0);
    EXPECT_GE(inotify_add_watch(FFd, QFile::encodeName(path).constData(), IN_OPEN), 0)
        << path.toStdString();
}

OpenWatch::~OpenWatch() {
    if (FFd >= 0) ::close(FFd);
}

bool OpenWatch::Opened() const {
    alignas(inotify_event) char buffer[4096];
    bool opened = false;
    // Reads until the non-blocking read returns -1, so the queue ends up empty.
    while (::read(FFd, buffer, sizeof buffer) > 0)
        opened = true;
    return opened;
}

} // namespace tavtest

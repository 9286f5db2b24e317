#include "platform/network/Descriptor.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

void Descriptor::Reset() {
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
}

DescriptorWait WaitForDescriptor(int Fd, short Events, SteadyTime Deadline, int StopFd) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              Deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) return DescriptorWait::TimedOut;
        pollfd fds[2] = {{Fd, Events, 0}, {StopFd, POLLIN, 0}};
        const int ready =
            ::poll(fds, StopFd >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left, 60000)));
        if (ready < 0) {
            if (errno == EINTR) continue;
            return DescriptorWait::Failed;
        }
        if (StopFd >= 0 && fds[1].revents) return DescriptorWait::Stopped;
        if (fds[0].revents) return DescriptorWait::Ready;
    }
}

bool SendAll(int Fd, std::string_view Data, SteadyTime Deadline, int StopFd) {
    std::size_t sent = 0;
    while (sent < Data.size()) {
        const ssize_t put = ::send(Fd, Data.data() + sent, Data.size() - sent, MSG_NOSIGNAL);
        if (put > 0) {
            sent += static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            WaitForDescriptor(Fd, POLLOUT, Deadline, StopFd) == DescriptorWait::Ready)
            continue;
        return false;
    }
    return true;
}

#pragma once
// Owning a system file descriptor, and waiting on sockets with a deadline. Internal to
// platform/: the other layers never see descriptors. Free of Qt, so that the launcher can use it.

#include <chrono>
#include <string_view>
#include <utility>

// Closes its descriptor when it goes.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : FFd(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(Descriptor&& other) noexcept : FFd(std::exchange(other.FFd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            Reset();
            FFd = std::exchange(other.FFd, -1);
        }
        return *this;
    }
    int get() const { return FFd; }
    // Gives the descriptor up without closing it.
    int release() { return std::exchange(FFd, -1); }
    void Reset();

private:
    int FFd = -1;
};

using SteadyTime = std::chrono::steady_clock::time_point;

enum class DescriptorWait { Ready, TimedOut, Stopped, Failed };

// Waits until Fd is ready for Events (POLLIN, POLLOUT), the deadline passes, or StopFd (when not
// -1) becomes readable.
DescriptorWait WaitForDescriptor(int Fd, short Events, SteadyTime Deadline, int StopFd = -1);

// Sends all of Data on a non-blocking socket, without SIGPIPE; false when the other side went,
// the deadline passed or StopFd was signalled first.
bool SendAll(int Fd, std::string_view Data, SteadyTime Deadline, int StopFd = -1);

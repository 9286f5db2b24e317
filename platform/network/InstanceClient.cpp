/*
 * The sending side of the single-instance hand-over. Encode writes the item count and then each
 * item's length and bytes, every number as four big-endian bytes. Connect reaches the instance's
 * socket without blocking, and HandOver checks that the peer runs as the same user. HandOver then
 * keeps the leading items whose joined UTF-16 length fits, sends them, and reads one-byte signs
 * until Treated arrives. Each sign renews the deadline. HandOverError turns a failed result into
 * text.
 */
#include "platform/network/InstanceClient.h"

#include "platform/network/Descriptor.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace InstanceWire {

namespace {

using Clock = std::chrono::steady_clock;

// Closed covers an end of stream, a receive error, and a wait that stopped or failed.
enum class Read { Byte, Closed, TimedOut };

// A byte already waiting is returned without polling; the poll runs only after the non-blocking
// read finds nothing.
Read ReadByte(int fd, char& byte, Clock::time_point deadline) {
    for (;;) {
        const ssize_t got = ::recv(fd, &byte, 1, MSG_DONTWAIT);
        if (got == 1) return Read::Byte;
        if (got == 0) return Read::Closed;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return Read::Closed;
        switch (WaitForDescriptor(fd, POLLIN, deadline)) {
        case DescriptorWait::Ready:
            continue;
        case DescriptorWait::TimedOut:
            return Read::TimedOut;
        case DescriptorWait::Stopped:
        case DescriptorWait::Failed:
            return Read::Closed;
        }
    }
}

// The most significant byte comes first, so 258 is written as 00 00 01 02, the order
// qFromBigEndian expects on the receiving side.
void AppendNumber(std::string& message, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    message.append(bytes, 4);
}

} // namespace

// Each item after the first adds two for the CR LF. With lengths 3, 4, 5 and MaxLength 10, the
// running totals are 3, then 9, then 16, so 2 is returned. A first item longer than the bound
// gives 0, and later items are then never looked at.
std::size_t FittingCount(const std::vector<std::size_t>& Lengths, int MaxLength) {
    std::size_t joined = 0;
    for (std::size_t i = 0; i < Lengths.size(); ++i) {
        const std::size_t next = i == 0 ? Lengths[i] : joined + 2 + Lengths[i];
        if (next > static_cast<std::size_t>(MaxLength)) return i;
        joined = next;
    }
    return Lengths.size();
}

// Counts UTF-16 code units, the unit a QString's size is in, so the sender measures items as the
// receiver does; false on any byte sequence that is not UTF-8.
bool Utf16Length(std::string_view Utf8, std::size_t& Length) {
    Length = 0;
    std::size_t at = 0;
    while (at < Utf8.size()) {
        const auto lead = static_cast<unsigned char>(Utf8[at]);
        std::size_t extra = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        // The lead byte and all its continuation bytes must lie inside the text.
        if (Utf8.size() - at <= extra) return false;
        for (std::size_t i = 1; i <= extra; ++i) {
            const auto next = static_cast<unsigned char>(Utf8[at + i]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Over-long forms, surrogates and code points beyond Unicode are not UTF-8.
        if ((extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000) ||
            (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        // A code point beyond the basic plane, such as U+1F600, needs a surrogate pair and counts
        // as two.
        Length += code >= 0x10000 ? 2 : 1;
        at += extra + 1;
    }
    return true;
}

std::string Encode(const std::vector<std::string>& Utf8Items) {
    std::string message;
    AppendNumber(message, static_cast<std::uint32_t>(Utf8Items.size()));
    for (const std::string& item : Utf8Items) {
        AppendNumber(message, static_cast<std::uint32_t>(item.size()));
        message += item;
    }
    return message;
}

// Returns a descriptor the caller owns, or -1 with errno set. ClaimOrHandOver tells ENOENT,
// ECONNREFUSED and EAGAIN apart from it, and a full backlog shows as EAGAIN rather than a wait.
int Connect(const std::string& SocketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (SocketPath.empty() || SocketPath.size() >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, SocketPath.data(), SocketPath.size());
    // Not blocking, so that an instance whose queue of connections is full cannot hold this
    // start.
    Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.get() < 0) return -1;
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return -1;
    return fd.release();
}

bool PeerIsSameUser(int Fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return ::getsockopt(Fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == ::geteuid();
}

HandOverResult HandOver(int Fd, const std::vector<std::string>& Utf8Items) {
    if (!PeerIsSameUser(Fd)) return HandOverResult::OtherUser;
    std::vector<std::size_t> lengths;
    lengths.reserve(Utf8Items.size());
    for (const std::string& item : Utf8Items) {
        std::size_t length = 0;
        // Text that is not UTF-8 is counted by its bytes; the receiver refuses it anyway.
        lengths.push_back(Utf16Length(item, length) ? length : item.size());
    }
    // With the default bound, the same one that Reader::Parse enforces on the joined text.
    const std::size_t fitting = FittingCount(lengths);
    for (std::size_t i = fitting; i < Utf8Items.size(); ++i)
        std::fprintf(stderr,
                     "Not handed to the running instance (more than %d characters in all): %s\n",
                     MaxJoinedLength, Utf8Items[i].c_str());
    std::fflush(stderr);
    const std::vector<std::string> sent(Utf8Items.begin(),
                                        Utf8Items.begin() + static_cast<std::ptrdiff_t>(fitting));
    if (!SendAll(Fd, Encode(sent), Clock::now() + std::chrono::milliseconds(SendTimeoutMs)))
        return HandOverResult::NotTaken;
    // Only the first answer has the longer FirstAnswerTimeoutMs. Any byte other than Treated
    // counts as a working sign and resets the deadline to WorkingSignTimeoutMs.
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(FirstAnswerTimeoutMs);
    for (;;) {
        char sign = 0;
        switch (ReadByte(Fd, sign, deadline)) {
        case Read::Closed:
            return HandOverResult::Dropped;
        case Read::TimedOut:
            return HandOverResult::NoAnswer;
        case Read::Byte:
            break;
        }
        if (sign == Treated) return HandOverResult::HandedOver;
        deadline = Clock::now() + std::chrono::milliseconds(WorkingSignTimeoutMs);
    }
}

// HandedOver gives an empty string.
std::string HandOverError(HandOverResult Result, const std::string& SocketPath) {
    switch (Result) {
    case HandOverResult::HandedOver:
        break;
    case HandOverResult::OtherUser:
        return "The instance's socket " + SocketPath + " belongs to another user";
    case HandOverResult::NotTaken:
        return "The running instance does not take the items";
    case HandOverResult::Dropped:
        return "The running instance dropped the items";
    case HandOverResult::NoAnswer:
        return "The running instance does not answer";
    }
    return {};
}

} // namespace InstanceWire

#pragma once
// The sending side of the instance channel (platform/network/InstanceChannel.h), in nothing but the
// C++ library and POSIX sockets: the program's own later start uses it, and so does the small
// launcher, which must hand over without loading Qt or any layer.
//
// Items are UTF-8 text; the bound on their joined length counts UTF-16 code units, as the
// receiver does.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace InstanceWire {

constexpr int MaxJoinedLength = 255;
// A message must arrive whole within this time of the connection.
constexpr int MessageTimeoutMs = 5000;
// The sender's waits: for the instance's socket while it starts, for sending, for the first
// sign of the receiver, and between two signs while it treats the items.
constexpr int FindTimeoutMs = 10000;
constexpr int SendTimeoutMs = 5000;
constexpr int FirstAnswerTimeoutMs = 30000;
constexpr int WorkingSignIntervalMs = 1000;
constexpr int WorkingSignTimeoutMs = 10000;

// The receiver's signs to the sender.
constexpr char Working = 'W';
constexpr char Treated = 'A';

// An item takes at most four bytes a character, so no honest item is longer than this.
constexpr std::uint32_t MaxItemBytes = MaxJoinedLength * 4;
// Empty items joined with CR LF: 128 of them take 254 characters.
constexpr std::uint32_t MaxItems = MaxJoinedLength / 2 + 1;

// How many leading items fit whole within MaxLength characters when joined with CR LF, given
// each item's length in characters.
std::size_t FittingCount(const std::vector<std::size_t>& Lengths, int MaxLength = MaxJoinedLength);

// The length of valid UTF-8 text in UTF-16 code units; false for text that is not UTF-8.
bool Utf16Length(std::string_view Utf8, std::size_t& Length);

// The message: the number of items, then each item with its length in bytes, big-endian.
std::string Encode(const std::vector<std::string>& Utf8Items);

// Connects to the instance's socket without blocking. Answers the descriptor, or -1 with errno
// set (ENOENT or ECONNREFUSED: no instance listens; EAGAIN: its queue is full).
int Connect(const std::string& SocketPath);

// The process at the other end of a connected local socket runs as this process's user.
bool PeerIsSameUser(int Fd);

enum class HandOverResult { HandedOver, OtherUser, NotTaken, Dropped, NoAnswer };

// Names the items of Utf8Items that do not fit on standard error, sends the rest over the
// connected socket Fd and waits until the receiver has treated them, as long as it keeps saying
// that it works.
HandOverResult HandOver(int Fd, const std::vector<std::string>& Utf8Items);

// What a failed hand-over tells the user.
std::string HandOverError(HandOverResult Result, const std::string& SocketPath);

} // namespace InstanceWire

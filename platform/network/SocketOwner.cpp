#include "platform/network/SocketOwner.h"

#include "platform/network/Descriptor.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

namespace {

// One end of a connection, IPv4 or IPv6; an IPv4 address seen through IPv6 is taken as IPv4, as
// the socket that the client made holds it.
struct Endpoint {
    int Family = AF_UNSPEC;
    std::array<unsigned char, 16> Address{};
    std::uint16_t PortInNetworkOrder = 0;
};

std::optional<Endpoint> ToEndpoint(const sockaddr_storage& address) {
    Endpoint end;
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        end.Family = AF_INET;
        std::memcpy(end.Address.data(), &v4.sin_addr, 4);
        end.PortInNetworkOrder = v4.sin_port;
        return end;
    }
    if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        end.PortInNetworkOrder = v6.sin6_port;
        if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
            end.Family = AF_INET;
            std::memcpy(end.Address.data(), &v6.sin6_addr.s6_addr[12], 4);
        } else {
            end.Family = AF_INET6;
            std::memcpy(end.Address.data(), &v6.sin6_addr, 16);
        }
        return end;
    }
    return std::nullopt;
}

// The client's end (the connection's remote end) and ours.
struct Ends {
    Endpoint Client;
    Endpoint Ours;
};

std::optional<Ends> ConnectionEnds(int fd) {
    sockaddr_storage peer{};
    sockaddr_storage local{};
    socklen_t peerSize = sizeof peer;
    socklen_t localSize = sizeof local;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localSize) != 0)
        return std::nullopt;
    const std::optional<Endpoint> client = ToEndpoint(peer);
    const std::optional<Endpoint> ours = ToEndpoint(local);
    if (!client || !ours || client->Family != ours->Family) return std::nullopt;
    return Ends{*client, *ours};
}

// What the kernel answered: the owner, that there is no such socket, or nothing at all.
struct NetlinkAnswer {
    bool Answered = false;
    std::optional<unsigned> Owner;
};

// The client's socket is the one whose source is the client's end and whose destination is ours.
NetlinkAnswer AskNetlink(const Ends& ends) {
    struct Request {
        nlmsghdr Header;
        inet_diag_req_v2 Diag;
    } request{};
    request.Header.nlmsg_len = sizeof request;
    request.Header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    request.Header.nlmsg_flags = NLM_F_REQUEST;
    request.Header.nlmsg_seq = 1;
    request.Diag.sdiag_family = static_cast<std::uint8_t>(ends.Client.Family);
    request.Diag.sdiag_protocol = IPPROTO_TCP;
    request.Diag.idiag_states = ~0u;
    inet_diag_sockid& id = request.Diag.id;
    id.idiag_sport = ends.Client.PortInNetworkOrder;
    id.idiag_dport = ends.Ours.PortInNetworkOrder;
    std::memcpy(id.idiag_src, ends.Client.Address.data(), sizeof id.idiag_src);
    std::memcpy(id.idiag_dst, ends.Ours.Address.data(), sizeof id.idiag_dst);
    id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;

    const Descriptor channel(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
    if (channel.get() < 0) return {};
    // The kernel answers at once; never wait long on it.
    const timeval limit{1, 0};
    ::setsockopt(channel.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(channel.get(), &request, sizeof request, 0, reinterpret_cast<sockaddr*>(&kernel),
                 sizeof kernel) != static_cast<ssize_t>(sizeof request))
        return {};
    alignas(nlmsghdr) char reply[4096];
    const ssize_t got = ::recv(channel.get(), reply, sizeof reply, 0);
    if (got <= 0) return {};
    const auto* header = reinterpret_cast<const nlmsghdr*>(reply);
    if (!NLMSG_OK(header, static_cast<unsigned>(got)) || header->nlmsg_seq != 1) return {};
    if (header->nlmsg_type == NLMSG_ERROR && header->nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr))) {
        // No such socket is an answer: the client is on another machine, or has gone.
        const auto* error = static_cast<const nlmsgerr*>(NLMSG_DATA(header));
        return {error->error == -ENOENT, std::nullopt};
    }
    if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY ||
        header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
        return {};
    const auto* message = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
    // Only the socket asked about, never another that the kernel might offer.
    if (message->id.idiag_sport != id.idiag_sport || message->id.idiag_dport != id.idiag_dport ||
        std::memcmp(message->id.idiag_src, id.idiag_src, sizeof id.idiag_src) != 0 ||
        std::memcmp(message->id.idiag_dst, id.idiag_dst, sizeof id.idiag_dst) != 0)
        return {true, std::nullopt};
    return {true, message->idiag_uid};
}

// An end as the kernel's table writes it: the address's 32-bit words in hexadecimal as they lie
// in memory, a colon, and the port in hexadecimal.
std::string TableText(const Endpoint& end) {
    std::string text;
    const int words = end.Family == AF_INET ? 1 : 4;
    char part[16];
    for (int i = 0; i < words; ++i) {
        std::uint32_t word;
        std::memcpy(&word, end.Address.data() + 4 * i, 4);
        std::snprintf(part, sizeof part, "%08X", word);
        text += part;
    }
    std::snprintf(part, sizeof part, ":%04X", ntohs(end.PortInNetworkOrder));
    return text + part;
}

std::optional<unsigned> AskProcTable(const Ends& ends) {
    std::ifstream table(ends.Client.Family == AF_INET ? "/proc/net/tcp" : "/proc/net/tcp6");
    if (!table) return std::nullopt;
    const std::string local = TableText(ends.Client);
    const std::string remote = TableText(ends.Ours);
    std::string line;
    std::getline(table, line); // the column names
    while (std::getline(table, line)) {
        // "sl local remote st tx:rx tr:when retrnsmt uid ..."
        std::istringstream fields(line);
        std::string slot, from, to, state, queues, timer, retransmits;
        unsigned uid = 0;
        if (!(fields >> slot >> from >> to >> state >> queues >> timer >> retransmits >> uid))
            continue;
        if (from == local && to == remote) return uid;
    }
    return std::nullopt;
}

} // namespace

std::optional<unsigned> PeerSocketOwnerByNetlink(int Fd) {
    const std::optional<Ends> ends = ConnectionEnds(Fd);
    return ends ? AskNetlink(*ends).Owner : std::nullopt;
}

std::optional<unsigned> PeerSocketOwnerByProcTable(int Fd) {
    const std::optional<Ends> ends = ConnectionEnds(Fd);
    return ends ? AskProcTable(*ends) : std::nullopt;
}

std::optional<unsigned> PeerSocketOwner(int Fd) {
    const std::optional<Ends> ends = ConnectionEnds(Fd);
    if (!ends) return std::nullopt;
    const NetlinkAnswer answer = AskNetlink(*ends);
    // The table is read whole, so it is asked only when the kernel could not say.
    return answer.Answered ? answer.Owner : AskProcTable(*ends);
}

#pragma once
// Whose socket is at the other end of a TCP connection made on this machine. Internal to
// platform/: the other layers see the answer on the request (HttpRequestInfo::PeerUser).
//
// The kernel knows the owner of every socket: the user whose process made it. For a connection
// from this machine, the client's socket is the one whose local end is the connection's remote end
// and whose remote end is its local end. It is looked up through the socket-diagnostics netlink
// interface, and where that cannot answer (a kernel without it, a sandbox that forbids it) in the
// table of /proc/net/tcp or tcp6. A connection from another machine has no such socket here.

#include <optional>

// The user that owns the client's socket of the connected TCP socket Fd, when that socket is on
// this machine and could be found.
std::optional<unsigned> PeerSocketOwner(int Fd);

// The two ways separately, so that each can be tried on its own.
std::optional<unsigned> PeerSocketOwnerByNetlink(int Fd);
std::optional<unsigned> PeerSocketOwnerByProcTable(int Fd);

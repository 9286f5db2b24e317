#include "platform/HttpListener.h"

#include "platform/Application.h"
#include "platform/Descriptor.h"
#include "platform/GuiThread.h"

#include <QObject>
#include <QThread>

#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using Clock = std::chrono::steady_clock;
using tcp = asio::ip::tcp;

namespace {

// A thread of the pool that has had nothing to do for this long ends.
constexpr auto kIdleThreadLife = std::chrono::seconds(2);
// After a refused request, what the client still sends is read and thrown away for at most this
// long, so that closing does not reset the connection before the client has read the refusal.
constexpr auto kLingerTime = std::chrono::seconds(2);
constexpr std::size_t kLingerBytes = 4 * 1024 * 1024;
// Out of descriptors with nothing to give up: accepting rests this long.
constexpr auto kAcceptRest = std::chrono::milliseconds(100);
constexpr std::size_t kReadChunk = 16 * 1024;

// Drops what has already arrived, without waiting.
void DropWaitingInput(int fd) {
    char scratch[16 * 1024];
    while (::recv(fd, scratch, sizeof scratch, MSG_DONTWAIT) > 0) {
    }
}

const char* ReasonPhrase(int code) {
    switch (code) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Unknown";
    }
}

std::string_view Bytes(const QByteArray& data) {
    return {data.constData(), static_cast<std::size_t>(data.size())};
}

QByteArray Reply(int code, const QByteArray& server, const QByteArray& body) {
    QByteArray reply;
    reply.reserve(320 + server.size() + body.size());
    reply += "HTTP/1.0 " + QByteArray::number(code) + ' ' + ReasonPhrase(code) + "\r\n";
    reply += "Server: " + server + "\r\n";
    reply += "Content-Type: text/html; charset=utf-8\r\n";
    if (!body.isEmpty()) reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    reply += "Content-Security-Policy: default-src 'none'; sandbox\r\n"
             "X-Content-Type-Options: nosniff\r\n"
             "X-Frame-Options: DENY\r\n"
             "Cache-Control: no-store\r\n"
             "\r\n";
    reply += body;
    return reply;
}

// The method's name without regard to case. (Beast's own comparison of this version reads one
// byte past the end of its texts.)
bool IsMethod(beast::string_view method, const char* name) {
    return QByteArrayView(method.data(), static_cast<qsizetype>(method.size()))
               .compare(QByteArrayView(name), Qt::CaseInsensitive) == 0;
}

bool IsServedMethod(beast::string_view method) {
    return IsMethod(method, "GET") || IsMethod(method, "HEAD") || IsMethod(method, "POST");
}

// A client's address: its text and whether it is this machine.
struct Peer {
    std::string Address;
    bool Loopback = false;
};

Peer DescribePeer(const sockaddr_storage& peer) {
    char text[INET6_ADDRSTRLEN] = {};
    Peer result;
    if (peer.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&peer);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        result.Loopback = (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    } else if (peer.ss_family == AF_INET6) {
        const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(&peer)->sin6_addr;
        if (IN6_IS_ADDR_V4MAPPED(&v6)) {
            ::inet_ntop(AF_INET, &v6.s6_addr[12], text, sizeof text);
            result.Loopback = v6.s6_addr[12] == 127;
        } else {
            ::inet_ntop(AF_INET6, &v6, text, sizeof text);
            result.Loopback = IN6_IS_ADDR_LOOPBACK(&v6);
        }
    }
    result.Address = text;
    return result;
}

// The descriptors this process may open, and so how many connections it can hold without starving
// the rest of the program of them.
int OpenConnectionBudget() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return HttpListener::MaxOpenConnections;
    const auto half = static_cast<long long>(limit.rlim_cur / 2);
    return static_cast<int>(std::clamp<long long>(half, 2LL * HttpListener::LoopbackReserve,
                                                  HttpListener::MaxOpenConnections));
}

// A call handed to the GUI thread and the connection thread that waits for it. Owned jointly, so
// that either side may be gone first.
struct GuiCall {
    enum class State { Waiting, Running, Done, Abandoned };
    std::mutex Mutex;
    std::condition_variable Changed;
    State Now = State::Waiting;
    std::function<void()> Call;
};

// Sockets that listen, with the context they were made in. The context holds descriptors of its
// own, so it lives no longer than its sockets.
struct ListeningSockets {
    std::unique_ptr<asio::io_context> Io;
    std::vector<tcp::acceptor> Acceptors;

    ListeningSockets() = default;
    ListeningSockets(ListeningSockets&&) = default;
    ListeningSockets& operator=(ListeningSockets&& other) noexcept {
        Close();
        Acceptors = std::move(other.Acceptors);
        Io = std::move(other.Io);
        return *this;
    }
    ~ListeningSockets() { Close(); }

    bool Empty() const { return Acceptors.empty(); }
    void Close() {
        for (tcp::acceptor& acceptor : Acceptors) {
            beast::error_code ignored;
            acceptor.close(ignored);
        }
        Acceptors.clear();
    }
};

// One connection in the listener thread's hands: its request arriving, a refusal lingering, or a
// reply held back until its time.
struct OpenConnection {
    enum class Stage { Reading, Draining, Delayed };
    Descriptor Fd;
    Peer Client;
    Stage Now = Stage::Reading;
    Clock::time_point Accepted;
    // Reading: when the headers, then the whole request, are due. Draining: when lingering ends.
    // Delayed: when the reply goes.
    Clock::time_point Deadline;
    std::unique_ptr<http::request_parser<http::string_body>> Parser;
    beast::flat_buffer Buffer;
    std::size_t DrainBudget = 0;
    QByteArray Held;
};

// A whole request handed to the pool.
struct Job {
    Descriptor Fd;
    std::string Address;
    HttpRequestInfo Request;
};

// A reply a pool thread hands back to the listener thread to be sent later.
struct HeldReply {
    Descriptor Fd;
    Peer Client;
    QByteArray Reply;
    Clock::time_point SendAt;
};

// Identifies the eventfd and the listening sockets among the connections in epoll's data.
constexpr std::uint64_t kWakeId = ~std::uint64_t{0};
constexpr std::uint64_t kListenBit = std::uint64_t{1} << 63;

} // namespace

struct HttpListener::Impl {
    // Configuration: the GUI thread's alone.
    int Port = 80;
    Binding Bind = Binding::Loopback;
    bool Active = false;

    mutable std::mutex ConfigMutex;
    QByteArray ServerSoftware;
    std::shared_ptr<const CommandHandler> Handler;

    // The sockets that listen, made and closed on the GUI thread; only their descriptors are
    // used by the listener thread.
    ListeningSockets Sockets;
    std::thread ListenerThread;
    Descriptor Poller;       // epoll: the listening sockets, the wake-up and open connections
    Descriptor ListenerWake; // ends the listener thread's wait
    Descriptor StopSignal;   // ends every connection's wait
    int Budget = MaxOpenConnections;

    // The listener thread's own, kept across a rebind: connections by the order of accepting.
    std::map<std::uint64_t, OpenConnection> Connections;
    using ConnectionIt = std::map<std::uint64_t, OpenConnection>::iterator;
    std::uint64_t NextId = 0;
    Clock::time_point AcceptRestUntil;
    bool AcceptResting = false;

    // Shared with the pool, under PoolMutex.
    std::mutex PoolMutex;
    std::condition_variable WorkArrived;
    std::deque<Job> Queue;
    std::deque<HeldReply> Handback;
    std::map<std::string, int> PerAddress; // open connections by client address
    int OpenTotal = 0;
    int OpenOutside = 0; // of them, from addresses other than loopback
    int Threads = 0;     // pool threads alive
    int Idle = 0;        // of them, waiting for work or about to
    bool ListenerStopping = false;
    bool PoolStopping = false;
    std::map<std::thread::id, std::thread> Workers;
    std::vector<std::thread::id> Ended;

    // Calls waiting for the GUI thread.
    std::mutex CallsMutex;
    bool CallsRefused = false;
    std::set<std::shared_ptr<GuiCall>> Calls;

    // Lives on the GUI thread; calls for it are queued there.
    QObject GuiContext;
    GuiCallGate Gate{&GuiContext};

    ~Impl() { Stop(); }

    // --- binding -----------------------------------------------------------------------------

    [[noreturn]] static void RaiseListenError(int port, const beast::error_code& ec) {
        throw EHttpListenerError(QStringLiteral("Cannot listen on port %1: %2")
                                     .arg(port)
                                     .arg(QString::fromLocal8Bit(ec.message().c_str())));
    }

    static void CheckPort(int port) {
        if (port < 1 || port > 65535)
            throw EHttpListenerError(
                QStringLiteral("The port %1 is not between 1 and 65535.").arg(port));
    }

    // Opens, binds and listens on every address of the binding, or raises with nothing left
    // open. An IPv6 address the machine does not have is left out when IPv4 is there.
    static ListeningSockets Open(int port, Binding binding) {
        CheckPort(port);
        struct Address {
            asio::ip::address Ip;
            bool V6Only;
            bool Optional;
        };
        std::vector<Address> addresses;
        if (binding == Binding::Loopback) {
            addresses = {{asio::ip::address_v4::loopback(), false, false},
                         {asio::ip::address_v6::loopback(), true, true}};
        } else {
            // One dual-stack socket takes both families; IPv4 alone where IPv6 is missing.
            addresses = {{asio::ip::address_v6::any(), false, true},
                         {asio::ip::address_v4::any(), false, false}};
        }
        ListeningSockets sockets;
        sockets.Io = std::make_unique<asio::io_context>(1);
        for (const Address& address : addresses) {
            if (binding == Binding::AllAddresses && !sockets.Empty()) break;
            const tcp::endpoint endpoint(address.Ip, static_cast<unsigned short>(port));
            tcp::acceptor acceptor(*sockets.Io);
            beast::error_code ec;
            acceptor.open(endpoint.protocol(), ec);
            if (!ec && endpoint.protocol() == tcp::v6())
                acceptor.set_option(asio::ip::v6_only(address.V6Only), ec);
            if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
            if (!ec) acceptor.bind(endpoint, ec);
            if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
            if (!ec) acceptor.non_blocking(true, ec);
            if (ec) {
                const bool missing = ec == asio::error::address_family_not_supported ||
                                     ec == boost::system::errc::address_not_available;
                if (address.Optional && missing) continue;
                RaiseListenError(port, ec);
            }
            sockets.Acceptors.push_back(std::move(acceptor));
        }
        if (sockets.Empty())
            RaiseListenError(port, beast::error_code(EADDRNOTAVAIL, beast::system_category()));
        return sockets;
    }

    void CloseSockets() { Sockets = ListeningSockets(); }

    // --- the listener thread -----------------------------------------------------------------

    void StartListenerThread() {
        std::vector<int> fds;
        for (tcp::acceptor& acceptor : Sockets.Acceptors)
            fds.push_back(acceptor.native_handle());
        {
            std::lock_guard lock(PoolMutex);
            ListenerStopping = false;
        }
        for (std::size_t i = 0; i < fds.size(); ++i)
            Watch(fds[i], EPOLLIN, kListenBit | i, EPOLL_CTL_ADD);
        AcceptResting = false;
        ListenerThread = std::thread([this, fds] { Listen(fds); });
    }

    void StopListenerThread() {
        if (!ListenerThread.joinable()) return;
        {
            std::lock_guard lock(PoolMutex);
            ListenerStopping = true;
        }
        const std::uint64_t one = 1;
        (void)!::write(ListenerWake.get(), &one, sizeof one);
        ListenerThread.join();
        std::uint64_t drained;
        (void)!::read(ListenerWake.get(), &drained, sizeof drained);
        for (tcp::acceptor& acceptor : Sockets.Acceptors)
            ::epoll_ctl(Poller.get(), EPOLL_CTL_DEL, acceptor.native_handle(), nullptr);
    }

    void Watch(int fd, std::uint32_t events, std::uint64_t id, int operation) {
        epoll_event event{};
        event.events = events;
        event.data.u64 = id;
        ::epoll_ctl(Poller.get(), operation, fd, &event);
    }

    void Listen(const std::vector<int>& listening) {
        epoll_event events[256];
        for (;;) {
            const int ready =
                ::epoll_wait(Poller.get(), events, std::size(events), NextWakeInMs(Clock::now()));
            if (ready < 0 && errno != EINTR) return;
            bool accept = false;
            for (int i = 0; i < std::max(ready, 0); ++i) {
                const std::uint64_t id = events[i].data.u64;
                if (id == kWakeId) {
                    std::uint64_t drained;
                    (void)!::read(ListenerWake.get(), &drained, sizeof drained);
                } else if (id & kListenBit) {
                    accept = true;
                } else {
                    auto it = Connections.find(id);
                    if (it != Connections.end()) Readable(it, events[i].events);
                }
            }
            {
                std::lock_guard lock(PoolMutex);
                if (ListenerStopping) return;
            }
            TakeHandback();
            const Clock::time_point now = Clock::now();
            if (AcceptResting && now >= AcceptRestUntil) {
                AcceptResting = false;
                for (std::size_t i = 0; i < listening.size(); ++i)
                    Watch(listening[i], EPOLLIN, kListenBit | i, EPOLL_CTL_MOD);
                accept = true;
            }
            if (accept)
                for (std::size_t i = 0; i < listening.size() && !AcceptResting; ++i)
                    AcceptAll(listening, i);
            Expire(Clock::now());
        }
    }

    int NextWakeInMs(Clock::time_point now) const {
        Clock::time_point next = Clock::time_point::max();
        for (const auto& [id, connection] : Connections)
            next = std::min(next, connection.Deadline);
        if (AcceptResting) next = std::min(next, AcceptRestUntil);
        if (next == Clock::time_point::max()) return -1;
        if (next <= now) return 0;
        // Rounded up, so that the wait does not end just before the deadline.
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1);
    }

    void AcceptAll(const std::vector<int>& listening, std::size_t index) {
        for (;;) {
            sockaddr_storage address{};
            socklen_t size = sizeof address;
            const int fd = ::accept4(listening[index], reinterpret_cast<sockaddr*>(&address), &size,
                                     SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0) {
                Admit(Descriptor(fd), DescribePeer(address));
                continue;
            }
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: a request still arriving gives its place up; with none, the
                // new connections wait in the system's backlog for a while.
                if (EvictOldest([](const OpenConnection&) { return true; })) continue;
                AcceptResting = true;
                AcceptRestUntil = Clock::now() + kAcceptRest;
                for (std::size_t i = 0; i < listening.size(); ++i)
                    Watch(listening[i], 0, kListenBit | i, EPOLL_CTL_MOD);
            }
            return;
        }
    }

    // Takes a new connection in within the bounds, or closes it.
    void Admit(Descriptor fd, Peer client) {
        struct Counts {
            int FromAddress, Total, Outside;
        };
        const auto counts = [&] {
            std::lock_guard lock(PoolMutex);
            const auto it = PerAddress.find(client.Address);
            return Counts{it == PerAddress.end() ? 0 : it->second, OpenTotal, OpenOutside};
        };
        if (!client.Loopback && counts().FromAddress >= MaxConnectionsPerAddress &&
            !EvictOldest(
                [&](const OpenConnection& c) { return c.Client.Address == client.Address; }))
            return;
        const Counts now = counts();
        const bool full = client.Loopback
                              ? now.Total >= Budget
                              : now.Total >= Budget || now.Outside >= Budget - LoopbackReserve;
        // A client from elsewhere may push out only another from elsewhere, so the reserve stays.
        if (full && !EvictOldest([&](const OpenConnection& c) {
                return client.Loopback || !c.Client.Loopback;
            }))
            return;
        Count(client, +1);
        const std::uint64_t id = NextId++;
        OpenConnection& connection = Connections[id];
        connection.Fd = std::move(fd);
        connection.Client = std::move(client);
        connection.Accepted = Clock::now();
        connection.Deadline = connection.Accepted + std::chrono::milliseconds(HeaderTimeoutMs);
        connection.Parser = std::make_unique<http::request_parser<http::string_body>>();
        connection.Parser->header_limit(MaxHeaderBytes);
        connection.Parser->body_limit(MaxBodyBytes);
        Watch(connection.Fd.get(), EPOLLIN, id, EPOLL_CTL_ADD);
        // A client that sent its request with the connection is served at once.
        auto it = Connections.find(id);
        Readable(it, EPOLLIN);
    }

    // Closes the oldest connection whose request is still arriving among those Which accepts.
    template <typename Predicate> bool EvictOldest(Predicate which) {
        for (auto it = Connections.begin(); it != Connections.end(); ++it) {
            if (it->second.Now != OpenConnection::Stage::Reading || !which(it->second)) continue;
            Close(it);
            return true;
        }
        return false;
    }

    void Count(const Peer& client, int change) {
        std::lock_guard lock(PoolMutex);
        CountLocked(client.Address, client.Loopback, change);
    }

    void CountLocked(const std::string& address, bool loopback, int change) {
        OpenTotal += change;
        if (!loopback) OpenOutside += change;
        auto it = PerAddress.find(address);
        if (it == PerAddress.end()) it = PerAddress.emplace(address, 0).first;
        it->second += change;
        if (it->second <= 0) PerAddress.erase(it);
    }

    void Close(ConnectionIt it) {
        ::epoll_ctl(Poller.get(), EPOLL_CTL_DEL, it->second.Fd.get(), nullptr);
        Count(it->second.Client, -1);
        Connections.erase(it);
    }

    void Expire(Clock::time_point now) {
        for (auto it = Connections.begin(); it != Connections.end();) {
            auto next = std::next(it);
            OpenConnection& connection = it->second;
            if (connection.Deadline <= now) {
                if (connection.Now == OpenConnection::Stage::Delayed)
                    SendHeld(it);
                else
                    Close(it); // late requests go unanswered; lingering ends
            }
            it = next;
        }
    }

    void Readable(ConnectionIt it, std::uint32_t events) {
        OpenConnection& connection = it->second;
        switch (connection.Now) {
        case OpenConnection::Stage::Reading:
            ReadRequest(it);
            return;
        case OpenConnection::Stage::Draining:
            Drain(it);
            return;
        case OpenConnection::Stage::Delayed:
            // The reply waits for its time; a client that went is not waited for.
            if (events & (EPOLLERR | EPOLLHUP)) Close(it);
            return;
        }
    }

    void ReadRequest(ConnectionIt it) {
        OpenConnection& connection = it->second;
        auto& parser = *connection.Parser;
        beast::error_code ec;
        for (;;) {
            const auto space = std::min<std::size_t>(kReadChunk, connection.Buffer.max_size() -
                                                                     connection.Buffer.size());
            if (space == 0) break;
            const auto target = connection.Buffer.prepare(space);
            const ssize_t got = ::recv(connection.Fd.get(), target.data(), target.size(), 0);
            if (got > 0) {
                connection.Buffer.commit(static_cast<std::size_t>(got));
                if (Parse(connection, ec)) break;
                continue;
            }
            if (got == 0) {
                // A client that closed without sending a byte (a port probe) is owed nothing,
                // and the parser must not be told of an end before any start.
                if (!parser.got_some()) {
                    Close(it);
                    return;
                }
                parser.put_eof(ec);
                if (!ec && !parser.is_done()) ec = http::error::partial_message;
                break;
            }
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;
            Close(it); // the connection broke
            return;
        }
        if (ec) {
            Refuse(it, ec);
            return;
        }
        if (!parser.is_done()) return;
        if (!IsServedMethod(parser.get().method_string())) {
            DropWaitingInput(connection.Fd.get());
            Close(it);
            return;
        }
        if (parser.get().count(http::field::host) > 1 ||
            parser.get().count(http::field::origin) > 1) {
            Refuse(it, http::error::bad_field);
            return;
        }
        Dispatch(it);
    }

    // Feeds what has arrived to the parser; true when the request is complete or refused.
    static bool Parse(OpenConnection& connection, beast::error_code& ec) {
        auto& parser = *connection.Parser;
        while (connection.Buffer.size() > 0 && !parser.is_done()) {
            const std::size_t used = parser.put(connection.Buffer.data(), ec);
            connection.Buffer.consume(used);
            if (ec == http::error::need_more) {
                ec = {};
                return false;
            }
            if (ec) return true;
            if (used == 0) return false;
        }
        if (parser.is_header_done())
            connection.Deadline = connection.Accepted + std::chrono::milliseconds(RequestTimeoutMs);
        return parser.is_done();
    }

    // Hands a whole request to the pool.
    void Dispatch(ConnectionIt it) {
        OpenConnection& connection = it->second;
        const auto& message = connection.Parser->get();
        Job job;
        HttpRequestInfo& request = job.Request;
        request.PeerIsLoopback = connection.Client.Loopback;
        request.PeerAddress = QByteArray::fromStdString(connection.Client.Address);
        request.Method = QByteArray(message.method_string().data(),
                                    static_cast<qsizetype>(message.method_string().size()));
        const QByteArray target(message.target().data(),
                                static_cast<qsizetype>(message.target().size()));
        if (IsMethod(message.method_string(), "POST")) {
            request.Document = target;
            request.Query = QByteArray::fromStdString(message.body());
        } else {
            const qsizetype question = target.indexOf('?');
            request.Document = question < 0 ? target : target.left(question);
            request.Query = question < 0 ? QByteArray() : target.mid(question + 1);
        }
        const auto field = [&](http::field name, QByteArray& value, bool& present) {
            const auto found = message.find(name);
            present = found != message.end();
            if (present)
                value = QByteArray(found->value().data(),
                                   static_cast<qsizetype>(found->value().size()));
        };
        field(http::field::host, request.Host, request.HasHost);
        field(http::field::origin, request.Origin, request.HasOrigin);

        ::epoll_ctl(Poller.get(), EPOLL_CTL_DEL, connection.Fd.get(), nullptr);
        job.Fd = std::move(connection.Fd);
        job.Address = connection.Client.Address;
        const bool loopback = connection.Client.Loopback;
        Connections.erase(it); // still counted, now by the pool
        std::vector<std::thread> ended;
        {
            std::lock_guard lock(PoolMutex);
            TakeEnded(ended);
            Queue.push_back(std::move(job));
            if (static_cast<int>(Queue.size()) > Idle && Threads < MaxConnections) {
                try {
                    std::thread worker([this] { Work(); });
                    const std::thread::id id = worker.get_id();
                    Workers.emplace(id, std::move(worker));
                    // Counted as idle from the start, so that the next request does not make
                    // another thread for the one this thread is about to take.
                    ++Threads;
                    ++Idle;
                } catch (const std::system_error&) {
                    // No thread to serve it: an existing one will, or none exists and the client
                    // sees its connection closed.
                    if (Threads == 0) {
                        const std::string address = Queue.back().Address;
                        Queue.pop_back();
                        CountLocked(address, loopback, -1);
                    }
                }
            }
        }
        WorkArrived.notify_one();
        for (std::thread& thread : ended)
            thread.join();
    }

    // A request that did not arrive whole or in a form the listener takes.
    void Refuse(ConnectionIt it, const beast::error_code& ec) {
        OpenConnection& connection = it->second;
        if (!connection.Parser->got_some() || ec == asio::error::eof ||
            ec == http::error::end_of_stream || ec.category() == beast::system_category()) {
            Close(it); // nothing to answer, or no one to answer
            return;
        }
        QByteArray server;
        {
            std::lock_guard lock(ConfigMutex);
            server = ServerSoftware;
        }
        StartLinger(it, Reply(400, server, "400 Bad Request"));
    }

    // Sends a short reply without waiting, then reads what the client still sends for a while.
    void StartLinger(ConnectionIt it, const QByteArray& reply) {
        OpenConnection& connection = it->second;
        const ssize_t put = ::send(connection.Fd.get(), reply.constData(),
                                   static_cast<std::size_t>(reply.size()), MSG_NOSIGNAL);
        if (put != reply.size()) {
            Close(it);
            return;
        }
        ::shutdown(connection.Fd.get(), SHUT_WR);
        connection.Now = OpenConnection::Stage::Draining;
        connection.Parser.reset();
        connection.Buffer.clear();
        connection.Buffer.shrink_to_fit();
        connection.DrainBudget = kLingerBytes;
        connection.Deadline = Clock::now() + kLingerTime;
        Watch(connection.Fd.get(), EPOLLIN, it->first, EPOLL_CTL_MOD);
        Drain(it);
    }

    void Drain(ConnectionIt it) {
        OpenConnection& connection = it->second;
        char scratch[16 * 1024];
        while (connection.DrainBudget > 0) {
            const ssize_t got = ::recv(connection.Fd.get(), scratch, sizeof scratch, 0);
            if (got > 0) {
                connection.DrainBudget -=
                    std::min(connection.DrainBudget, static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            break;
        }
        Close(it);
    }

    // Takes the replies the pool holds back into the listener's hands.
    void TakeHandback() {
        std::deque<HeldReply> held;
        {
            std::lock_guard lock(PoolMutex);
            held.swap(Handback);
        }
        for (HeldReply& reply : held) {
            const std::uint64_t id = NextId++;
            OpenConnection& connection = Connections[id];
            connection.Fd = std::move(reply.Fd);
            connection.Client = std::move(reply.Client);
            connection.Now = OpenConnection::Stage::Delayed;
            connection.Accepted = Clock::now();
            connection.Deadline = reply.SendAt;
            connection.Held = std::move(reply.Reply);
            Watch(connection.Fd.get(), 0, id, EPOLL_CTL_ADD);
        }
    }

    void SendHeld(ConnectionIt it) {
        const QByteArray reply = std::move(it->second.Held);
        StartLinger(it, reply);
    }

    // --- the pool ----------------------------------------------------------------------------

    // Moves the threads that ended out of the pool; called with PoolMutex held.
    void TakeEnded(std::vector<std::thread>& ended) {
        for (const std::thread::id& id : Ended) {
            auto it = Workers.find(id);
            if (it == Workers.end()) continue;
            ended.push_back(std::move(it->second));
            Workers.erase(it);
        }
        Ended.clear();
    }

    void Work() {
        std::unique_lock lock(PoolMutex);
        for (;;) {
            // Idle was counted for this thread when it was made or when it last finished.
            const bool woken = WorkArrived.wait_for(lock, kIdleThreadLife,
                                                    [&] { return PoolStopping || !Queue.empty(); });
            if (PoolStopping || !woken) break;
            --Idle;
            Job job = std::move(Queue.front());
            Queue.pop_front();
            lock.unlock();
            const bool handedBack = Serve(job);
            if (!handedBack) job.Fd.Reset();
            lock.lock();
            if (!handedBack) CountLocked(job.Address, job.Request.PeerIsLoopback, -1);
            ++Idle;
        }
        --Idle;
        --Threads;
        Ended.push_back(std::this_thread::get_id());
    }

    void StopPool() {
        std::map<std::thread::id, std::thread> workers;
        {
            std::lock_guard lock(PoolMutex);
            PoolStopping = true;
        }
        WorkArrived.notify_all();
        {
            std::lock_guard lock(PoolMutex);
            workers.swap(Workers);
        }
        for (auto& [id, thread] : workers)
            thread.join();
        std::lock_guard lock(PoolMutex);
        Workers.clear();
        Ended.clear();
        Queue.clear();
        Handback.clear();
        PerAddress.clear();
        OpenTotal = 0;
        OpenOutside = 0;
        Threads = 0;
        Idle = 0;
        PoolStopping = false;
    }

    // --- one request -------------------------------------------------------------------------

    // Runs the handler and replies; true when the reply was handed back to be sent later.
    bool Serve(Job& job) {
        const int fd = job.Fd.get();
        const int stop = StopSignal.get();
        std::shared_ptr<const CommandHandler> handler;
        QByteArray server;
        {
            std::lock_guard lock(ConfigMutex);
            handler = Handler;
            server = ServerSoftware;
        }
        HttpResponseInfo response;
        Connection thread(*this);
        if (handler && *handler) {
            try {
                (*handler)(thread, job.Request, response);
            } catch (...) {
                response = HttpResponseInfo{500, {}, 0};
            }
        }
        // A stop after the handler's work has run still lets its reply go: the work is done (a
        // command that ends the program answers before the program ends), and a small reply
        // fits the socket's buffer, so the send does not hold the stop up.
        if (thread.Cancelled) return false;
        const QByteArray reply = Reply(response.ResponseNo, server, response.ContentText);
        if (response.DelayMs > 0) {
            const int delay = std::min(response.DelayMs, MaxDelayMs);
            {
                std::lock_guard lock(PoolMutex);
                if (PoolStopping) return false;
                Handback.push_back({std::move(job.Fd),
                                    {job.Address, job.Request.PeerIsLoopback},
                                    reply,
                                    Clock::now() + std::chrono::milliseconds(delay)});
            }
            const std::uint64_t one = 1;
            (void)!::write(ListenerWake.get(), &one, sizeof one);
            return true;
        }
        const Clock::time_point replyDeadline =
            Clock::now() + std::chrono::milliseconds(ReplyTimeoutMs);
        if (!SendAll(fd, Bytes(reply), replyDeadline, stop)) return false;
        ::shutdown(fd, SHUT_WR);
        DropWaitingInput(fd);
        return false;
    }

    // --- the GUI thread ----------------------------------------------------------------------

    struct Connection final : HttpConnectionThread {
        explicit Connection(Impl& owner) : Owner(owner) {}
        bool Synchronize(std::function<void()> Call) override {
            if (Cancelled) return false;
            Cancelled = !Owner.RunOnGuiThread(std::move(Call));
            return !Cancelled;
        }
        Impl& Owner;
        bool Cancelled = false;
    };

    bool RunOnGuiThread(std::function<void()> call) {
        auto pending = std::make_shared<GuiCall>();
        pending->Call = std::move(call);
        {
            std::lock_guard lock(CallsMutex);
            if (CallsRefused) return false;
            Calls.insert(pending);
        }
        Gate.Post([pending] {
            {
                std::lock_guard lock(pending->Mutex);
                if (pending->Now != GuiCall::State::Waiting) return;
                pending->Now = GuiCall::State::Running;
            }
            GuardHandler(pending->Call);
            std::lock_guard lock(pending->Mutex);
            if (pending->Now == GuiCall::State::Running) pending->Now = GuiCall::State::Done;
            pending->Changed.notify_all();
        });
        bool done;
        {
            std::unique_lock lock(pending->Mutex);
            pending->Changed.wait(lock, [&] {
                return pending->Now == GuiCall::State::Done ||
                       pending->Now == GuiCall::State::Abandoned;
            });
            done = pending->Now == GuiCall::State::Done;
        }
        std::lock_guard lock(CallsMutex);
        Calls.erase(pending);
        return done;
    }

    // Every call not yet finished is given up: a waiting one never runs, a running one (the GUI
    // thread is inside it, in a nested event loop) runs on with no one waiting for it. A finished
    // one whose connection has not woken yet stays finished, so its reply still goes.
    void RefuseCalls() {
        std::lock_guard lock(CallsMutex);
        CallsRefused = true;
        for (const std::shared_ptr<GuiCall>& call : Calls) {
            std::lock_guard callLock(call->Mutex);
            if (call->Now == GuiCall::State::Done) continue;
            call->Now = GuiCall::State::Abandoned;
            call->Changed.notify_all();
        }
    }

    // --- starting and stopping ---------------------------------------------------------------

    void Start(ListeningSockets sockets) {
        Descriptor poller(::epoll_create1(EPOLL_CLOEXEC));
        Descriptor wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        Descriptor stop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        if (poller.get() < 0 || wake.get() < 0 || stop.get() < 0) {
            throw EHttpListenerError(QStringLiteral("Cannot listen: %1")
                                         .arg(QString::fromLocal8Bit(std::strerror(errno))));
        }
        Poller = std::move(poller);
        ListenerWake = std::move(wake);
        StopSignal = std::move(stop);
        Watch(ListenerWake.get(), EPOLLIN, kWakeId, EPOLL_CTL_ADD);
        Budget = OpenConnectionBudget();
        {
            std::lock_guard lock(CallsMutex);
            CallsRefused = false;
        }
        Sockets = std::move(sockets);
        StartListenerThread();
        Active = true;
    }

    void Stop() {
        if (!Active) return;
        StopListenerThread();
        CloseSockets();
        RefuseCalls();
        Gate.NextGeneration();
        const std::uint64_t one = 1;
        (void)!::write(StopSignal.get(), &one, sizeof one);
        StopPool();
        Connections.clear();
        ListenerWake.Reset();
        StopSignal.Reset();
        Poller.Reset();
        Active = false;
    }

    // Moves a running listener to another port or binding, keeping the old sockets until the
    // new ones are taken. Where the new sockets need the old ones' port, the old ones go first
    // and come back when the new ones cannot be had.
    void Rebind(int port, Binding binding) {
        ListeningSockets fresh;
        try {
            fresh = Open(port, binding);
        } catch (const EHttpListenerError&) {
            if (port != Port) throw;
            StopListenerThread();
            CloseSockets();
            try {
                fresh = Open(port, binding);
            } catch (const EHttpListenerError&) {
                try {
                    Sockets = Open(Port, Bind);
                    StartListenerThread();
                } catch (const EHttpListenerError&) {
                    Stop();
                }
                throw;
            }
        }
        StopListenerThread();
        Sockets = std::move(fresh);
        StartListenerThread();
    }
};

HttpListener::HttpListener() : FImpl(std::make_unique<Impl>()) {}

HttpListener::~HttpListener() = default;

bool HttpListener::Active() const {
    return FImpl->Active;
}

void HttpListener::SetActive(bool Value) {
    if (Value == FImpl->Active) return;
    if (Value)
        FImpl->Start(FImpl->Open(FImpl->Port, FImpl->Bind));
    else
        FImpl->Stop();
}

int HttpListener::Port() const {
    return FImpl->Port;
}

void HttpListener::SetPort(int Value) {
    Impl::CheckPort(Value);
    if (FImpl->Active && Value != FImpl->Port) FImpl->Rebind(Value, FImpl->Bind);
    FImpl->Port = Value;
}

HttpListener::Binding HttpListener::GetBinding() const {
    return FImpl->Bind;
}

void HttpListener::SetBinding(Binding Value) {
    if (FImpl->Active && Value != FImpl->Bind) FImpl->Rebind(FImpl->Port, Value);
    FImpl->Bind = Value;
}

QString HttpListener::ServerSoftware() const {
    std::lock_guard lock(FImpl->ConfigMutex);
    return QString::fromUtf8(FImpl->ServerSoftware);
}

void HttpListener::SetServerSoftware(const QString& Value) {
    std::lock_guard lock(FImpl->ConfigMutex);
    FImpl->ServerSoftware = Value.toUtf8();
}

void HttpListener::SetOnCommandGet(CommandHandler Handler) {
    auto shared = std::make_shared<const CommandHandler>(std::move(Handler));
    std::lock_guard lock(FImpl->ConfigMutex);
    FImpl->Handler = std::move(shared);
}

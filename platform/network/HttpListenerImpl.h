#pragma once

// The listener's insides, shared by its three source files: HttpListener.cpp (binding, starting,
// stopping and the public face), HttpListenerConnections.cpp (the listener thread: accepting,
// reading and refusing requests) and HttpListenerPool.cpp (the pool that serves whole requests and
// the road to the GUI thread). Nothing else includes it.

#include "platform/network/HttpListener.h"

#include "platform/app/Application.h"
#include "platform/app/GuiThread.h"
#include "platform/network/Descriptor.h"
#include "platform/network/SocketOwner.h"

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
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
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

namespace httplistener {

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
void DropWaitingInput(int fd);

const char* ReasonPhrase(int code);

std::string_view Bytes(const QByteArray& data);

QByteArray Reply(int code, const QByteArray& server, const QByteArray& body);

// The method's name without regard to case. (Beast's own comparison of this version reads one
// byte past the end of its texts.)
bool IsMethod(beast::string_view method, const char* name);

// The methods that get an answer: GET and POST are served, HEAD is refused.
bool IsAnsweredMethod(beast::string_view method);

// Whether User runs this program.
bool IsOwnUser(const std::optional<unsigned>& user);

// A client's address: its text and whether it is this machine; and, once looked up, the user
// that owns its socket.
struct Peer {
    std::string Address;
    bool Loopback = false;
    bool OwnerLookedUp = false;
    std::optional<unsigned> Owner;
};

Peer DescribePeer(const sockaddr_storage& peer);

// The descriptors this process may open, and so how many connections it can hold without starving
// the rest of the program of them.
int OpenConnectionBudget();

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
    bool OwnerLookedUp = false;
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

} // namespace httplistener

// The three source files are this one unit in parts.
using namespace httplistener;

struct HttpListener::Impl {
    // Configuration: the GUI thread's alone.
    int Port = 80;
    Binding Bind = Binding::Loopback;
    bool Active = false;

    mutable std::mutex ConfigMutex;
    QByteArray ServerSoftware;
    std::shared_ptr<const CommandHandler> Handler;
    // Read by the listener thread and the pool.
    std::atomic<bool> OwnUserOnly{false};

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

    [[noreturn]] static void RaiseListenError(int port, const beast::error_code& ec);
    static void CheckPort(int port);

    // Opens, binds and listens on every address of the binding, or raises with nothing left
    // open. An IPv6 address the machine does not have is left out when IPv4 is there.
    static ListeningSockets Open(int port, Binding binding);
    void CloseSockets() { Sockets = ListeningSockets(); }

    // --- the listener thread -----------------------------------------------------------------

    void StartListenerThread();
    void StopListenerThread();
    void Watch(int fd, std::uint32_t events, std::uint64_t id, int operation);
    void Listen(const std::vector<int>& listening);
    int NextWakeInMs(Clock::time_point now) const;
    void AcceptAll(const std::vector<int>& listening, std::size_t index);

    // Takes a new connection in within the bounds, or closes it.
    void Admit(Descriptor fd, Peer client);

    // Closes the oldest connection whose request is still arriving among those Which accepts.
    template <typename Predicate> bool EvictOldest(Predicate which) {
        for (auto it = Connections.begin(); it != Connections.end(); ++it) {
            if (it->second.Now != OpenConnection::Stage::Reading || !which(it->second)) continue;
            Close(it);
            return true;
        }
        return false;
    }

    void Count(const Peer& client, int change);
    void CountLocked(const std::string& address, bool loopback, int change);
    void Close(ConnectionIt it);
    void Expire(Clock::time_point now);
    void Readable(ConnectionIt it, std::uint32_t events);
    void ReadRequest(ConnectionIt it);

    // Feeds what has arrived to the parser; true when the request is complete or refused.
    static bool Parse(OpenConnection& connection, beast::error_code& ec);

    // Hands a whole request to the pool.
    void Dispatch(ConnectionIt it);

    // A request that did not arrive whole or in a form the listener takes.
    void Refuse(ConnectionIt it, const beast::error_code& ec);

    // The server text, for a reply the listener makes itself.
    QByteArray ServerText() const;
    // The listener's own reply to a client it serves no further: Code with its reason as the body
    // (none for 405).
    void RefuseWith(ConnectionIt it, int code);

    // Sends a short reply without waiting, then reads what the client still sends for a while.
    void StartLinger(ConnectionIt it, const QByteArray& reply);
    void Drain(ConnectionIt it);

    // Takes the replies the pool holds back into the listener's hands.
    void TakeHandback();
    void SendHeld(ConnectionIt it);

    // --- the pool ----------------------------------------------------------------------------

    // Moves the threads that ended out of the pool; called with PoolMutex held.
    void TakeEnded(std::vector<std::thread>& ended);
    void Work();
    void StopPool();

    // --- one request -------------------------------------------------------------------------

    // Runs the handler and replies; true when the reply was handed back to be sent later.
    bool Serve(Job& job);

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

    bool RunOnGuiThread(std::function<void()> call);

    // Every call not yet finished is given up: a waiting one never runs, a running one (the GUI
    // thread is inside it, in a nested event loop) runs on with no one waiting for it. A finished
    // one whose connection has not woken yet stays finished, so its reply still goes.
    void RefuseCalls();

    // --- starting and stopping ---------------------------------------------------------------

    void Start(ListeningSockets sockets);
    void Stop();

    // Moves a running listener to another port or binding, keeping the old sockets until the
    // new ones are taken. Where the new sockets need the old ones' port, the old ones go first
    // and come back when the new ones cannot be had.
    void Rebind(int port, Binding binding);
};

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
#include <boost/beast/http/read.hpp>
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
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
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

// A connection read through Beast's synchronous parser: every read waits at most until one
// deadline for the whole request, and a stop of the listener ends the wait at once.
class DeadlineStream {
public:
    DeadlineStream(int fd, int stopFd, Clock::time_point deadline)
        : FFd(fd), FStopFd(stopFd), FDeadline(deadline) {}

    template <class MutableBufferSequence>
    std::size_t read_some(const MutableBufferSequence& buffers, beast::error_code& ec) {
        ec = {};
        for (auto it = asio::buffer_sequence_begin(buffers);
             it != asio::buffer_sequence_end(buffers); ++it) {
            const asio::mutable_buffer buffer = *it;
            if (buffer.size() > 0) return Read(buffer.data(), buffer.size(), ec);
        }
        return 0;
    }

    template <class MutableBufferSequence>
    std::size_t read_some(const MutableBufferSequence& buffers) {
        beast::error_code ec;
        const std::size_t count = read_some(buffers, ec);
        if (ec) throw beast::system_error(ec);
        return count;
    }

private:
    std::size_t Read(void* data, std::size_t size, beast::error_code& ec) {
        for (;;) {
            const ssize_t got = ::recv(FFd, data, size, 0);
            if (got > 0) return static_cast<std::size_t>(got);
            if (got == 0) {
                ec = asio::error::eof;
                return 0;
            }
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                ec = beast::error_code(errno, beast::system_category());
                return 0;
            }
            switch (WaitForDescriptor(FFd, POLLIN, FDeadline, FStopFd)) {
            case DescriptorWait::Ready:
                continue;
            case DescriptorWait::TimedOut:
                ec = asio::error::timed_out;
                return 0;
            case DescriptorWait::Stopped:
                ec = asio::error::operation_aborted;
                return 0;
            case DescriptorWait::Failed:
                ec = beast::error_code(errno, beast::system_category());
                return 0;
            }
        }
    }

    int FFd;
    int FStopFd;
    Clock::time_point FDeadline;
};

// Reads and drops what the client sends until it stops, the time or the byte budget runs out.
void Drain(int fd, int stopFd, Clock::time_point until, std::size_t budget) {
    char scratch[16 * 1024];
    while (budget > 0) {
        const ssize_t got = ::recv(fd, scratch, sizeof scratch, 0);
        if (got > 0) {
            budget -= std::min(budget, static_cast<std::size_t>(got));
            continue;
        }
        if (got == 0) return;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return;
        if (WaitForDescriptor(fd, POLLIN, until, stopFd) != DescriptorWait::Ready) return;
    }
}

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
    reply.reserve(96 + server.size() + body.size());
    reply += "HTTP/1.0 " + QByteArray::number(code) + ' ' + ReasonPhrase(code) + "\r\n";
    reply += "Server: " + server + "\r\n";
    reply += "Content-Type: text/html\r\n";
    if (!body.isEmpty()) reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    reply += "\r\n";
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

bool PeerIsLoopback(int fd) {
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0) return false;
    if (peer.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&peer);
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    if (peer.ss_family == AF_INET6) {
        const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(&peer)->sin6_addr;
        return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
    }
    return false;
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
    Descriptor ListenerWake; // ends the listener thread's wait
    Descriptor StopSignal;   // ends every connection's wait

    // The pool.
    std::mutex PoolMutex;
    std::condition_variable WorkArrived;
    std::condition_variable SlotFreed;
    std::deque<Descriptor> Queue;
    int Busy = 0; // accepted connections not yet closed: queued or being served
    int Idle = 0;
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
        ListenerThread = std::thread([this, fds] { Listen(fds); });
    }

    void StopListenerThread() {
        if (!ListenerThread.joinable()) return;
        {
            std::lock_guard lock(PoolMutex);
            ListenerStopping = true;
        }
        SlotFreed.notify_all();
        const std::uint64_t one = 1;
        (void)!::write(ListenerWake.get(), &one, sizeof one);
        ListenerThread.join();
        std::uint64_t drained;
        (void)!::read(ListenerWake.get(), &drained, sizeof drained);
    }

    void Listen(const std::vector<int>& fds) {
        std::vector<pollfd> polled;
        for (int fd : fds)
            polled.push_back({fd, POLLIN, 0});
        polled.push_back({ListenerWake.get(), POLLIN, 0});
        for (;;) {
            {
                // At the bound, new connections wait in the system's backlog.
                std::unique_lock lock(PoolMutex);
                SlotFreed.wait(lock, [&] { return ListenerStopping || Busy < MaxConnections; });
                if (ListenerStopping) return;
            }
            for (pollfd& p : polled)
                p.revents = 0;
            if (::poll(polled.data(), polled.size(), -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (polled.back().revents) return;
            bool room = true;
            for (std::size_t i = 0; room && i + 1 < polled.size(); ++i) {
                if (!polled[i].revents) continue;
                // Everything that waits, while there is room: one poll for a burst.
                while (room) {
                    const int connection =
                        ::accept4(polled[i].fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                    if (connection >= 0) {
                        room = Dispatch(Descriptor(connection));
                        continue;
                    }
                    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                        // Out of descriptors or memory: wait for a connection to end, but not
                        // forever, since other parts of the program may free them too.
                        std::unique_lock lock(PoolMutex);
                        const int busy = Busy;
                        SlotFreed.wait_for(lock, std::chrono::milliseconds(100),
                                           [&] { return ListenerStopping || Busy < busy; });
                    }
                    break;
                }
            }
        }
    }

    // --- the pool ----------------------------------------------------------------------------

    // Hands a connection to the pool; answers whether there is room for another.
    bool Dispatch(Descriptor connection) {
        std::vector<std::thread> ended;
        bool room;
        {
            std::lock_guard lock(PoolMutex);
            TakeEnded(ended);
            Queue.push_back(std::move(connection));
            ++Busy;
            if (static_cast<int>(Queue.size()) > Idle) {
                try {
                    std::thread worker([this] { Work(); });
                    const std::thread::id id = worker.get_id();
                    Workers.emplace(id, std::move(worker));
                } catch (const std::system_error&) {
                    // No thread to serve it: the client sees its connection closed.
                    Queue.pop_back();
                    --Busy;
                }
            }
            room = Busy < MaxConnections;
        }
        WorkArrived.notify_one();
        for (std::thread& thread : ended)
            thread.join();
        return room;
    }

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
            ++Idle;
            const bool woken = WorkArrived.wait_for(lock, kIdleThreadLife,
                                                    [&] { return PoolStopping || !Queue.empty(); });
            --Idle;
            if (PoolStopping || !woken) break;
            Descriptor connection = std::move(Queue.front());
            Queue.pop_front();
            lock.unlock();
            Serve(connection.get());
            connection.Reset();
            lock.lock();
            --Busy;
            SlotFreed.notify_all();
        }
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
        Busy = 0;
        PoolStopping = false;
    }

    // --- one connection ----------------------------------------------------------------------

    void Serve(int fd) {
        const int stop = StopSignal.get();
        const Clock::time_point deadline =
            Clock::now() + std::chrono::milliseconds(RequestTimeoutMs);
        DeadlineStream stream(fd, stop, deadline);
        beast::flat_buffer buffer(MaxHeaderBytes + MaxBodyBytes + 16 * 1024);
        http::request_parser<http::string_body> parser;
        parser.header_limit(MaxHeaderBytes);
        parser.body_limit(MaxBodyBytes);

        beast::error_code ec;
        http::read_header(stream, buffer, parser, ec);
        if (!ec && !IsServedMethod(parser.get().method_string())) {
            DropWaitingInput(fd);
            return;
        }
        if (!ec && !parser.is_done()) http::read(stream, buffer, parser, ec);
        if (ec) {
            Refuse(fd, ec, parser.got_some());
            return;
        }

        const auto& message = parser.get();
        HttpRequestInfo request;
        request.PeerIsLoopback = PeerIsLoopback(fd);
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
                (*handler)(thread, request, response);
            } catch (...) {
                response = HttpResponseInfo{500, {}};
            }
        }
        // A stop after the handler's work has run still lets its reply go: the work is done (a
        // command that ends the program answers before the program ends), and a small reply
        // fits the socket's buffer, so the send does not hold the stop up.
        if (thread.Cancelled) return;
        const Clock::time_point replyDeadline =
            Clock::now() + std::chrono::milliseconds(ReplyTimeoutMs);
        if (!SendAll(fd, Bytes(Reply(response.ResponseNo, server, response.ContentText)),
                     replyDeadline, stop))
            return;
        ::shutdown(fd, SHUT_WR);
        DropWaitingInput(fd);
    }

    // A request that did not arrive whole, in time or in a form the listener takes.
    void Refuse(int fd, const beast::error_code& ec, bool gotSome) {
        if (!gotSome || ec == asio::error::eof || ec == asio::error::timed_out ||
            ec == asio::error::operation_aborted || ec == http::error::end_of_stream ||
            ec.category() == beast::system_category())
            return; // nothing to answer, or no one to answer
        QByteArray server;
        {
            std::lock_guard lock(ConfigMutex);
            server = ServerSoftware;
        }
        const int stop = StopSignal.get();
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ReplyTimeoutMs);
        if (!SendAll(fd, Bytes(Reply(400, server, "400 Bad Request")), until, stop)) return;
        ::shutdown(fd, SHUT_WR);
        Drain(fd, stop, std::min(until, Clock::now() + kLingerTime), kLingerBytes);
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
        Descriptor wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        Descriptor stop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        if (wake.get() < 0 || stop.get() < 0) {
            throw EHttpListenerError(QStringLiteral("Cannot listen: %1")
                                         .arg(QString::fromLocal8Bit(std::strerror(errno))));
        }
        ListenerWake = std::move(wake);
        StopSignal = std::move(stop);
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
        ListenerWake.Reset();
        StopSignal.Reset();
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

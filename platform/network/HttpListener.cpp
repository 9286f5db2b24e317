#include "platform/network/HttpListenerImpl.h"

namespace httplistener {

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
    case 405:
        return "Method Not Allowed";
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
    if (code == 405) reply += "Allow: GET, POST\r\n";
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

bool IsAnsweredMethod(beast::string_view method) {
    return IsMethod(method, "GET") || IsMethod(method, "HEAD") || IsMethod(method, "POST");
}

bool IsOwnUser(const std::optional<unsigned>& user) {
    static const unsigned own = ::getuid();
    return user == own;
}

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

} // namespace httplistener

void HttpListener::Impl::RaiseListenError(int port, const beast::error_code& ec) {
    throw EHttpListenerError(QStringLiteral("Cannot listen on port %1: %2")
                                 .arg(port)
                                 .arg(QString::fromLocal8Bit(ec.message().c_str())));
}

void HttpListener::Impl::CheckPort(int port) {
    if (port < 1 || port > 65535)
        throw EHttpListenerError(
            QStringLiteral("The port %1 is not between 1 and 65535.").arg(port));
}

ListeningSockets HttpListener::Impl::Open(int port, Binding binding) {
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

void HttpListener::Impl::Start(ListeningSockets sockets) {
    Descriptor poller(::epoll_create1(EPOLL_CLOEXEC));
    Descriptor wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    Descriptor stop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (poller.get() < 0 || wake.get() < 0 || stop.get() < 0) {
        throw EHttpListenerError(
            QStringLiteral("Cannot listen: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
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

void HttpListener::Impl::Stop() {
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

void HttpListener::Impl::Rebind(int port, Binding binding) {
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

bool HttpListener::OwnUserOnly() const {
    return FImpl->OwnUserOnly;
}

void HttpListener::SetOwnUserOnly(bool Value) {
    FImpl->OwnUserOnly = Value;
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

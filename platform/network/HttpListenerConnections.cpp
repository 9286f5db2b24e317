/*
 * Runs one epoll loop on the listener thread that owns Connections: each wakeup empties the
 * eventfd, passes each ready connection to its stage (Reading, Draining, Delayed), takes in the
 * replies the pool handed back, accepts on the listening sockets, then acts on every passed
 * deadline. A connection moves from Admit through ReadRequest and Parse either to Dispatch, which
 * gives its descriptor to the pool's Queue, or to RefuseWith and StartLinger, which send a fixed
 * reply and drain. PerAddress, OpenTotal and OpenOutside are shared with the pool under PoolMutex;
 * Admit counts a connection once and Close uncounts it. StartListenerThread reads
 * Sockets.Acceptors, so they must be open before it runs.
 */
#include "platform/network/HttpListenerImpl.h"

// The listener thread: accepting connections within their bounds, reading requests, refusing and
// lingering, and sending the replies the pool held back.

void HttpListener::Impl::StartListenerThread() {
    // Only the descriptors go to the thread, so it never touches Sockets, which the GUI thread
    // replaces on a rebind.
    std::vector<int> fds;
    for (tcp::acceptor& acceptor : Sockets.Acceptors)
        fds.push_back(acceptor.native_handle());
    {
        std::lock_guard lock(PoolMutex);
        // Cleared under PoolMutex because Listen reads the flag under that lock after every wait.
        ListenerStopping = false;
    }
    // An acceptor's id is kListenBit with its index below it, e.g. kListenBit | 1 for the second,
    // which Listen tells apart from connection ids taken from NextId.
    for (std::size_t i = 0; i < fds.size(); ++i)
        Watch(fds[i], EPOLLIN, kListenBit | i, EPOLL_CTL_ADD);
    // The acceptors were just watched with EPOLLIN, so no rest from an earlier run may apply to
    // them.
    AcceptResting = false;
    ListenerThread = std::thread([this, fds] { Listen(fds); });
}

void HttpListener::Impl::StopListenerThread() {
    // Not started, or already stopped: nothing to do, so repeated calls are harmless.
    if (!ListenerThread.joinable()) return;
    {
        std::lock_guard lock(PoolMutex);
        ListenerStopping = true;
    }
    // Writing to the eventfd ends epoll_wait; the flag was set first, so Listen returns on this
    // wake instead of waiting again.
    const std::uint64_t one = 1;
    (void)!::write(ListenerWake.get(), &one, sizeof one);
    ListenerThread.join();
    // Reading resets the eventfd's counter, so the next listener thread does not wake at once.
    std::uint64_t drained;
    (void)!::read(ListenerWake.get(), &drained, sizeof drained);
    // Only the acceptors leave the poller; open connections stay in it and in Connections, so a
    // rebind keeps them.
    for (tcp::acceptor& acceptor : Sockets.Acceptors)
        ::epoll_ctl(Poller.get(), EPOLL_CTL_DEL, acceptor.native_handle(), nullptr);
}

// Events 0 keeps a descriptor registered but silent for input; epoll still reports EPOLLERR and
// EPOLLHUP, which the Delayed stage relies on. Errors from epoll_ctl are ignored.
void HttpListener::Impl::Watch(int fd, std::uint32_t events, std::uint64_t id, int operation) {
    epoll_event event{};
    event.events = events;
    event.data.u64 = id;
    ::epoll_ctl(Poller.get(), operation, fd, &event);
}

void HttpListener::Impl::Listen(const std::vector<int>& listening) {
    // At most 256 events per wait; the rest stay ready for the next one.
    epoll_event events[256];
    for (;;) {
        const int ready =
            ::epoll_wait(Poller.get(), events, std::size(events), NextWakeInMs(Clock::now()));
        // Any failure other than EINTR ends the thread without a word.
        if (ready < 0 && errno != EINTR) return;
        bool accept = false;
        // After EINTR ready is -1; no event is handled, but the housekeeping below still runs.
        for (int i = 0; i < std::max(ready, 0); ++i) {
            const std::uint64_t id = events[i].data.u64;
            if (id == kWakeId) {
                std::uint64_t drained;
                (void)!::read(ListenerWake.get(), &drained, sizeof drained);
            } else if (id & kListenBit) {
                accept = true;
            } else {
                // Ids are never reused, so an event for a connection closed since is simply not
                // found.
                auto it = Connections.find(id);
                if (it != Connections.end()) Readable(it, events[i].events);
            }
        }
        {
            std::lock_guard lock(PoolMutex);
            if (ListenerStopping) return;
        }
        // Handed-back replies become Delayed connections before deadlines are computed for the
        // next wait.
        TakeHandback();
        const Clock::time_point now = Clock::now();
        // The rest is over: the backlog waited meanwhile, so accepting is tried at once rather
        // than after another wait.
        if (AcceptResting && now >= AcceptRestUntil) {
            AcceptResting = false;
            for (std::size_t i = 0; i < listening.size(); ++i)
                Watch(listening[i], EPOLLIN, kListenBit | i, EPOLL_CTL_MOD);
            accept = true;
        }
        if (accept)
            for (std::size_t i = 0; i < listening.size() && !AcceptResting; ++i)
                AcceptAll(listening, i);
        // A fresh time, since accepting and reading above may have taken a while.
        Expire(Clock::now());
    }
}

// Scans every connection on each wait; -1 waits forever when nothing is due. A deadline 1.4 ms
// away truncates to 1 ms and becomes 2.
int HttpListener::Impl::NextWakeInMs(Clock::time_point now) const {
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

// Accepts until accept4 fails; EAGAIN, meaning the backlog is empty, ends the loop like any other
// failure not handled below.
void HttpListener::Impl::AcceptAll(const std::vector<int>& listening, std::size_t index) {
    for (;;) {
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        const int fd = ::accept4(listening[index], reinterpret_cast<sockaddr*>(&address), &size,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            Admit(Descriptor(fd), DescribePeer(address));
            continue;
        }
        // ECONNABORTED means a queued connection was reset before it was taken; the next is tried.
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            // Out of descriptors: a request still arriving gives its place up; with none, the
            // new connections wait in the system's backlog for a while.
            if (EvictOldest([](const OpenConnection&) { return true; })) continue;
            // The listening sockets are silenced so that a level-triggered backlog does not wake
            // the loop again at once; NextWakeInMs wakes it at AcceptRestUntil.
            AcceptResting = true;
            AcceptRestUntil = Clock::now() + kAcceptRest;
            for (std::size_t i = 0; i < listening.size(); ++i)
                Watch(listening[i], 0, kListenBit | i, EPOLL_CTL_MOD);
        }
        return;
    }
}

// Bounds are checked in order (the address's share, then the total and the reserve), then the
// connection is registered, its owner checked, and anything already sent is read. With Budget 1024
// and LoopbackReserve 64, clients from elsewhere hold at most 960: at OpenOutside 960 another one
// evicts the oldest reading connection from elsewhere or is given up.
void HttpListener::Impl::Admit(Descriptor fd, Peer client) {
    struct Counts {
        int FromAddress, Total, Outside;
    };
    // Read under PoolMutex because the pool changes these counts too; called again after an
    // eviction, since Close lowers them.
    const auto counts = [&] {
        std::lock_guard lock(PoolMutex);
        const auto it = PerAddress.find(client.Address);
        return Counts{it == PerAddress.end() ? 0 : it->second, OpenTotal, OpenOutside};
    };
    if (!client.Loopback && counts().FromAddress >= MaxConnectionsPerAddress &&
        !EvictOldest([&](const OpenConnection& c) { return c.Client.Address == client.Address; }))
        return;
    const Counts now = counts();
    const bool full = client.Loopback
                          ? now.Total >= Budget
                          : now.Total >= Budget || now.Outside >= Budget - LoopbackReserve;
    // A client from elsewhere may push out only another from elsewhere, so the reserve stays.
    if (full && !EvictOldest(
                    [&](const OpenConnection& c) { return client.Loopback || !c.Client.Loopback; }))
        return;
    // Counted before any read, so every later Close balances it.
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
    // Watched before the owner check because StartLinger modifies and Close deletes this
    // registration.
    Watch(connection.Fd.get(), EPOLLIN, id, EPOLL_CTL_ADD);
    auto it = Connections.find(id);
    if (OwnUserOnly) {
        Peer& peer = connection.Client;
        // Looked up only while OwnUserOnly is on; OwnerLookedUp, carried into the Job, tells the
        // pool whether it was.
        peer.Owner = PeerSocketOwner(connection.Fd.get());
        peer.OwnerLookedUp = true;
        if (!IsOwnUser(peer.Owner)) {
            // Refused before a byte of the request is read.
            RefuseWith(it, 403);
            return;
        }
    }
    // A client that sent its request with the connection is served at once.
    Readable(it, EPOLLIN);
}

void HttpListener::Impl::Count(const Peer& client, int change) {
    std::lock_guard lock(PoolMutex);
    CountLocked(client.Address, client.Loopback, change);
}

// An address's entry is made on demand and erased at zero, so PerAddress holds only addresses with
// open connections; a loopback change leaves OpenOutside alone. E.g. an address at 1 with change
// -1 loses its entry.
void HttpListener::Impl::CountLocked(const std::string& address, bool loopback, int change) {
    OpenTotal += change;
    if (!loopback) OpenOutside += change;
    auto it = PerAddress.find(address);
    if (it == PerAddress.end()) it = PerAddress.emplace(address, 0).first;
    it->second += change;
    if (it->second <= 0) PerAddress.erase(it);
}

void HttpListener::Impl::Close(ConnectionIt it) {
    ::epoll_ctl(Poller.get(), EPOLL_CTL_DEL, it->second.Fd.get(), nullptr);
    Count(it->second.Client, -1);
    Connections.erase(it);
}

// next is taken first because Close erases the entry; SendHeld may erase it too, or set a later
// deadline that this pass does not meet again.
void HttpListener::Impl::Expire(Clock::time_point now) {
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

void HttpListener::Impl::Readable(ConnectionIt it, std::uint32_t events) {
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

// Reads up to kReadChunk at a time until the socket is empty, the client closes, or Parse reports
// the request complete or refused.
void HttpListener::Impl::ReadRequest(ConnectionIt it) {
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
            // Bytes after a complete request stay unread.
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
            // Forces an error when the client closed mid-request, e.g. 40 of 100 announced body
            // bytes, so Refuse answers 400.
            if (!ec && !parser.is_done()) ec = http::error::partial_message;
            break;
        }
        if (errno == EINTR) continue;
        // Waits for more; the connection's deadline still bounds how long.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        Close(it); // the connection broke
        return;
    }
    if (ec) {
        Refuse(it, ec);
        return;
    }
    if (!parser.is_done()) return;
    if (!IsAnsweredMethod(parser.get().method_string())) {
        DropWaitingInput(connection.Fd.get());
        Close(it);
        return;
    }
    // HEAD passes IsAnsweredMethod, so it is singled out here.
    if (IsMethod(parser.get().method_string(), "HEAD")) {
        RefuseWith(it, 405);
        return;
    }
    // Duplicate Host or Origin becomes a parser error, which Refuse answers with 400.
    if (parser.get().count(http::field::host) > 1 || parser.get().count(http::field::origin) > 1) {
        Refuse(it, http::error::bad_field);
        return;
    }
    Dispatch(it);
}

// put may take only part of the buffer, so it is fed again; need_more only means wait, and is
// cleared. Once the headers are done, the deadline moves to RequestTimeoutMs after acceptance, not
// after the headers: headers finished at 1.5 s leave the body 3.5 s.
bool HttpListener::Impl::Parse(OpenConnection& connection, beast::error_code& ec) {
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

// The request is copied out because erasing the entry destroys the parser. "POST /a?b=1" with body
// "x" gives Document "/a?b=1" and Query "x"; "GET /a?b=1" gives "/a" and "b=1".
void HttpListener::Impl::Dispatch(ConnectionIt it) {
    OpenConnection& connection = it->second;
    const auto& message = connection.Parser->get();
    Job job;
    HttpRequestInfo& request = job.Request;
    request.PeerIsLoopback = connection.Client.Loopback;
    request.PeerAddress = QByteArray::fromStdString(connection.Client.Address);
    request.PeerUser = connection.Client.Owner;
    request.PeerIsOwnUser = IsOwnUser(request.PeerUser);
    job.OwnerLookedUp = connection.Client.OwnerLookedUp;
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
            value =
                QByteArray(found->value().data(), static_cast<qsizetype>(found->value().size()));
    };
    field(http::field::host, request.Host, request.HasHost);
    field(http::field::origin, request.Origin, request.HasOrigin);

    ::epoll_ctl(Poller.get(), EPOLL_CTL_DEL, connection.Fd.get(), nullptr);
    job.Fd = std::move(connection.Fd);
    job.Address = connection.Client.Address;
    const bool loopback = connection.Client.Loopback;
    // The counts stay; the connection is counted for as long as the pool holds it.
    Connections.erase(it); // still counted, now by the pool
    std::vector<std::thread> ended;
    {
        std::lock_guard lock(PoolMutex);
        // Ended threads are joined only after PoolMutex is released, so the listener never waits
        // on a thread while holding it.
        TakeEnded(ended);
        Queue.push_back(std::move(job));
        // A thread is made only when queued jobs outnumber idle threads: 3 queued with 2 idle
        // makes one.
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
                    // The Job has no loopback flag, so the connection's, kept above, uncounts it.
                    const std::string address = Queue.back().Address;
                    Queue.pop_back();
                    CountLocked(address, loopback, -1);
                }
            }
        }
    }
    // Notified after the lock is released.
    WorkArrived.notify_one();
    for (std::thread& thread : ended)
        thread.join();
}

// No reply when nothing was parsed, the stream ended, or the socket failed; any other parser error
// (a limit passed, a bad field, a partial message) gets 400.
void HttpListener::Impl::Refuse(ConnectionIt it, const beast::error_code& ec) {
    OpenConnection& connection = it->second;
    if (!connection.Parser->got_some() || ec == asio::error::eof ||
        ec == http::error::end_of_stream || ec.category() == beast::system_category()) {
        Close(it); // nothing to answer, or no one to answer
        return;
    }
    RefuseWith(it, 400);
}

QByteArray HttpListener::Impl::ServerText() const {
    std::lock_guard lock(ConfigMutex);
    return ServerSoftware;
}

void HttpListener::Impl::RefuseWith(ConnectionIt it, int code) {
    const QByteArray body =
        code == 405 ? QByteArray() : QByteArray::number(code) + ' ' + ReasonPhrase(code);
    StartLinger(it, Reply(code, ServerText(), body));
}

// One non-blocking send; a short send closes rather than waiting. MSG_NOSIGNAL keeps a gone client
// from raising SIGPIPE.
void HttpListener::Impl::StartLinger(ConnectionIt it, const QByteArray& reply) {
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
    // A Delayed connection was watched with no events, so this turns reading back on.
    Watch(connection.Fd.get(), EPOLLIN, it->first, EPOLL_CTL_MOD);
    // Drains at once whatever is already waiting.
    Drain(it);
}

// Throws input away until kLingerBytes are spent, the client closes or fails, then closes; EAGAIN
// leaves it for the next readiness or for Expire. A client sending 5 MiB after a refusal is closed
// after 4 MiB.
void HttpListener::Impl::Drain(ConnectionIt it) {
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

// The swap keeps PoolMutex held only briefly.
void HttpListener::Impl::TakeHandback() {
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
        // Expire sends the reply once this passes.
        connection.Deadline = reply.SendAt;
        connection.Held = std::move(reply.Reply);
        // Watched with no events: nothing is read, yet error and hangup still arrive and Readable
        // closes on them.
        Watch(connection.Fd.get(), 0, id, EPOLL_CTL_ADD);
    }
}

void HttpListener::Impl::SendHeld(ConnectionIt it) {
    // Moved out, so Held no longer keeps the reply once StartLinger has it.
    const QByteArray reply = std::move(it->second.Held);
    StartLinger(it, reply);
}

#include "platform/network/HttpListenerImpl.h"

// The pool of threads that serve whole requests, and their road to the GUI thread.

void HttpListener::Impl::TakeEnded(std::vector<std::thread>& ended) {
    for (const std::thread::id& id : Ended) {
        auto it = Workers.find(id);
        if (it == Workers.end()) continue;
        ended.push_back(std::move(it->second));
        Workers.erase(it);
    }
    Ended.clear();
}

void HttpListener::Impl::Work() {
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

void HttpListener::Impl::StopPool() {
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

bool HttpListener::Impl::Serve(Job& job) {
    const int fd = job.Fd.get();
    const int stop = StopSignal.get();
    std::shared_ptr<const CommandHandler> handler;
    QByteArray server;
    {
        std::lock_guard lock(ConfigMutex);
        handler = Handler;
        server = ServerSoftware;
    }
    HttpRequestInfo& request = job.Request;
    // Looked up here, off the listener thread, unless the listener needed it when it accepted.
    if (!job.OwnerLookedUp) {
        request.PeerUser = PeerSocketOwner(fd);
        request.PeerIsOwnUser = IsOwnUser(request.PeerUser);
    }
    HttpResponseInfo response;
    Connection thread(*this);
    if (OwnUserOnly && !request.PeerIsOwnUser) {
        // Accepted before the listener was told to serve its own user alone.
        response = HttpResponseInfo{403, "403 Forbidden", 0};
    } else if (handler && *handler) {
        try {
            (*handler)(thread, request, response);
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
            Handback.push_back(
                {std::move(job.Fd),
                 {job.Address, job.Request.PeerIsLoopback, true, job.Request.PeerUser},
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

bool HttpListener::Impl::RunOnGuiThread(std::function<void()> call) {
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

void HttpListener::Impl::RefuseCalls() {
    std::lock_guard lock(CallsMutex);
    CallsRefused = true;
    for (const std::shared_ptr<GuiCall>& call : Calls) {
        std::lock_guard callLock(call->Mutex);
        if (call->Now == GuiCall::State::Done) continue;
        call->Now = GuiCall::State::Abandoned;
        call->Changed.notify_all();
    }
}

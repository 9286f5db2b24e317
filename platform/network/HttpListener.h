#pragma once
// A small HTTP/1.0 listener for the remote control: one request per connection, the raw request
// handed to a handler, the handler's reply written back in one fixed form.
//
// Threads. A listener thread accepts connections and reads every request itself, many at once
// and without blocking, so a client that sends slowly holds a descriptor and a little memory,
// never a thread. A request that has arrived whole is served on a thread of a pool (at most
// MaxConnections threads; more whole requests queue until one is free; a thread idle for a while
// ends). The handler runs on the pool thread and may run work on the GUI thread through
// HttpConnectionThread::Synchronize, which waits for it. Active, Port, Binding and the destructor
// belong to the GUI thread (the thread that made the listener). Stopping (SetActive(false) or the
// destructor) cancels every wait for the GUI thread, closes every open connection and joins every
// thread before it returns; it never waits for the GUI thread itself, so it may be called from
// inside work that Synchronize runs. A connection whose work on the GUI thread had already
// returned still sends its reply first. A rebind (a new port or binding) only replaces the
// listening sockets: connections being read or served go on.
//
// Bounds. At most MaxOpenConnections connections are open at once (fewer when the process may
// open few descriptors), of which LoopbackReserve are kept for clients on this machine; one
// address other than loopback may hold MaxConnectionsPerAddress of them. A connection beyond a
// bound takes the place of the oldest connection whose request is still arriving (of the same
// address for the address's bound), or is closed at once when there is none. The request line and
// headers must arrive within HeaderTimeoutMs of the connection being accepted and the whole
// request within RequestTimeoutMs, so a client that trickles bytes is closed soon.
//
// Whose client. For a client on this machine the listener finds the user that owns the client's
// socket (platform/network/SocketOwner.h) and tells the handler. While it serves its own user alone
// (SetOwnUserOnly), a connection whose socket is not of the user running the program, or whose
// owner cannot be found (a client on another machine among them), is answered "403 Forbidden"
// as soon as it is accepted, before a byte of its request is read, and never reaches the handler;
// one accepted before that was asked is refused alike before its handler runs.
//
// Requests. Only "GET" and "POST" are served, the method's case ignored. "HEAD" is answered
// "405 Method Not Allowed" without a body and never reaches the handler: its headers would be
// those of a GET, which only running the handler could tell. Any other method is closed without a
// reply. The request line and headers may take MaxHeaderBytes, a body MaxBodyBytes, and a request
// may name its Host and its Origin once each. A request that is too large or malformed is answered
// "400 Bad Request" and never reaches the handler; one that does not arrive in time is closed. The
// reply must be taken within ReplyTimeoutMs.
//
// Replies, exactly:
//   "HTTP/1.0 " the status and its reason CR LF
//   "Server: " the server text CR LF
//   "Content-Type: text/html; charset=utf-8" CR LF
//   "Content-Length: " the body's length in bytes CR LF      (only when there is a body)
//   "Allow: GET, POST" CR LF                                   (only with status 405)
//   "Content-Security-Policy: default-src 'none'; sandbox" CR LF
//   "X-Content-Type-Options: nosniff" CR LF
//   "X-Frame-Options: DENY" CR LF
//   "Cache-Control: no-store" CR LF
//   CR LF
//   the body, with nothing added
// and then the connection is closed. The last four headers keep a browser from running or framing
// what a reply holds: replies carry values as they are (file names, titles), not markup.

#include "platform/app/SysUtils.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// One request as the client sent it; nothing is decoded.
struct HttpRequestInfo {
    QByteArray Method; // as sent: "GET", "get", "Post"
    // GET: the request target up to its first "?". POST: the whole request target, a
    // "?" and what follows it included.
    QByteArray Document;
    // GET: the target after its first "?" (empty without one). POST: the body.
    QByteArray Query;
    // Whether the client connected from this machine (127.0.0.0/8, ::1, or such an IPv4 address
    // seen through IPv6). A rebind keeps the connections being served, so a handler that serves
    // loopback alone must check this rather than trust the binding.
    bool PeerIsLoopback = false;
    // The client's address as text ("127.0.0.1", "::1"; an IPv4 address seen through IPv6 in its
    // IPv4 form).
    QByteArray PeerAddress;
    // The user that owns the client's socket, for a client on this machine whose socket was found;
    // none for a client on another machine.
    std::optional<unsigned> PeerUser;
    // Whether that user runs this program.
    bool PeerIsOwnUser = false;
    // The Host and Origin headers as sent, each with whether it was there.
    QByteArray Host;
    bool HasHost = false;
    QByteArray Origin;
    bool HasOrigin = false;
};

// The reply a handler sets. An empty ContentText gives a reply without a body. A DelayMs above 0
// holds the reply back that long without holding a thread (the connection still counts towards
// its address's bound), so a handler can slow one client without slowing the others.
struct HttpResponseInfo {
    int ResponseNo = 200;
    QByteArray ContentText;
    int DelayMs = 0;
};

// The connection's thread, as the handler sees it.
class HttpConnectionThread {
public:
    // Runs Call on the GUI thread, from its event loop (or any loop that processes events there),
    // and waits until it returns. False when the listener stops before Call has returned: Call
    // then does not run at all, or runs on with no one waiting for it, so it must own (capture
    // by value or shared pointer) everything it touches. After false the connection is closed
    // without a reply.
    virtual bool Synchronize(std::function<void()> Call) = 0;

protected:
    ~HttpConnectionThread() = default;
};

// A start or a rebind that failed: the port is taken, out of range, or no socket can be made.
class EHttpListenerError : public Exception {
public:
    using Exception::Exception;
};

class HttpListener {
public:
    // Requests served at once: the bound of the pool's threads.
    static constexpr int MaxConnections = 128;
    static constexpr int MaxOpenConnections = 1024;
    static constexpr int LoopbackReserve = 64;
    static constexpr int MaxConnectionsPerAddress = 16;
    static constexpr int MaxHeaderBytes = 8 * 1024;
    static constexpr int MaxBodyBytes = 64 * 1024;
    static constexpr int HeaderTimeoutMs = 2000;
    static constexpr int RequestTimeoutMs = 5000;
    static constexpr int ReplyTimeoutMs = 5000;
    // The longest delay a handler may ask for.
    static constexpr int MaxDelayMs = 60000;

    enum class Binding {
        Loopback,     // 127.0.0.1 and ::1 only
        AllAddresses, // every address of the machine, IPv4 and IPv6
    };

    // Runs on the connection's thread for every GET and POST request.
    using CommandHandler = std::function<void(
        HttpConnectionThread& Thread, const HttpRequestInfo& Request, HttpResponseInfo& Response)>;

    // Made on the GUI thread; not listening. Port 80, loopback only, no server text.
    HttpListener();
    // Stops as SetActive(false) does.
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    bool Active() const;
    // True binds and listens; raises EHttpListenerError and stays inactive when it cannot.
    // False stops (see above). Setting the current state does nothing.
    void SetActive(bool Value);

    int Port() const;
    // Outside 1..65535 raises and keeps the port. While listening, moves the listener to the new
    // port; when that port cannot be taken it raises and the listener goes on as it was.
    void SetPort(int Value);

    Binding GetBinding() const;
    // While listening, rebinds as SetPort does.
    void SetBinding(Binding Value);

    QString ServerSoftware() const;
    void SetServerSoftware(const QString& Value);

    // Whether only clients of the user running the program are served (see above). Off at first;
    // may be set at any time.
    bool OwnUserOnly() const;
    void SetOwnUserOnly(bool Value);

    // May be set at any time; a request uses the handler that was set when it arrived. Without a
    // handler every request gets an empty 200 reply.
    void SetOnCommandGet(CommandHandler Handler);

    struct Impl;

private:
    std::unique_ptr<Impl> FImpl;
};

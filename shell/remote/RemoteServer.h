#pragma once
// The remote control's server: reads each HTTP request into a command, two arguments and a
// password, checks the password, runs the command on the GUI thread through OnAction and answers
// with the text the command left.
//
// Requests. The command is the request path without its one leading "/", neither decoded nor
// changed in case ("/" gives an empty command, "//Play" the command "/Play"). The parameters come
// from the query of a GET, or from the body of a POST, whose whole target is the path: "p"
// the password, "a" and "b" the arguments, names in any case, the first of a repeated name
// counting, a missing one reading as empty. Decoding, in this order: over the whole parameter text
// an encoded CR ("%0D") becomes the character 27 and an encoded LF ("%0A") goes; then the text is
// split at each "&" (an encoded "&" therefore stays inside its value) and each pair at its first
// "="; then "+" becomes a space and each "%" with two hexadecimal digits becomes that byte. An
// escape of the byte 0, one whose two characters are not hexadecimal, and a "%" with fewer than
// two characters after it are dropped along with those characters. No decoded text ever holds a
// CR, an LF or a NUL: a CR becomes 27, an LF or NUL goes, however it got there. The bytes of the
// command and of each value are read as UTF-8, or as Windows-1252 when they are not valid UTF-8.
//
// Authorisation. First, a request that a browser sent for another site is refused with status 403
// and ForbiddenReply, and nothing runs: one with an Origin header that is not a loopback origin,
// or, while there is no password, one whose Host header names anything but this machine
// (shell/remote/RemoteGuard.h). Without a password, the server listens on loopback alone and
// serves the user running the program alone: a client of another user on this machine is
// refused with 403 and ForbiddenReply before its request is read (HttpListener::SetOwnUserOnly),
// and so is a client that connected from elsewhere while a password was still needed.
// With a password, a request must carry it as "p", exactly (case counts; an empty "p" never
// matches, nor one from which decoding dropped or replaced anything, such as "%00"), from any
// user or address. Wrong passwords are compared at a bounded rate for the whole server; beyond
// it, the password of a client that has not shown that it knows it is refused unread
// (PasswordThrottle). The password is compared in constant time and never logged or echoed.
//
// HEAD is answered by the listener with "405 Method Not Allowed" and runs nothing.
//
// Replies. Status 200 but for the refusals above. A refused password gets "Incorrect or missing
// password." and runs nothing; an authorised request starts with "Error; please contact the
// program vendor." as its reply, which OnAction replaces. An empty reply is sent without a body.
// While QueryBusy answers true, an authorised request runs nothing and gets the busy failure. An
// exception that OnAction lets through becomes the failure reply with its message. Text goes out
// as UTF-8 and exactly as the command set it (no escaping: the listener's headers keep browsers
// from reading it as a page), except that a NUL never goes out.
//
// Threads. A request is read and its password compared on its connection's thread; DoAction, and
// with it OnAction and QueryBusy, runs on the GUI thread, which the connection thread waits for.
// Each request keeps its own command, arguments and reply (HTTPAutoRequest), so a command that
// runs while another waits in a modal loop (a message box, a file operation's progress) leaves the
// other's reply alone. Everything else belongs to the GUI thread; the password is read by
// connection threads as a whole copy taken under a lock.

#include "platform/network/HttpListener.h"
#include "shell/remote/RemoteGuard.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>

class THTTPAutoServer;

// What separates the entries of a reply that lists several things, and follows the last one.
inline constexpr char kRemoteReplySeparator[] = "\r\n<br>";

// The failure reply that says Text: "-1", CR LF, "<br>" and Text.
QString RemoteFailureReply(const QString& Text);

// One request: its command and arguments as decoded, and the reply its command sets.
struct HTTPAutoRequest {
    QString Command;
    QString ArgA;
    QString ArgB;
    // The reply body; an empty one is sent without a body.
    QString Response;

    // Replaces whatever the reply held with the failure reply that says Text.
    void Fail(const QString& Text) { Response = RemoteFailureReply(Text); }
};

// The command handler; runs on the GUI thread for every authorised request.
using THTTPActionEvent = std::function<void(THTTPAutoServer* Sender, HTTPAutoRequest& Request)>;

class THTTPAutoServer {
public:
    static constexpr int DefaultPort = 4800;
    static inline const QString DefaultReply =
        QStringLiteral("Error; please contact the program vendor.");
    static inline const QString RefusedReply = QStringLiteral("Incorrect or missing password.");
    static inline const QString ForbiddenReply = QStringLiteral("403 Forbidden");
    static inline const QString BusyText =
        QStringLiteral("Error: Tavelin is busy and is thus unable to process your request.");

    // Not listening; port 4800, no password (so loopback alone), no server text.
    THTTPAutoServer();
    // Stops listening first: a request whose command has returned still gets its reply, one still
    // waiting for the GUI thread is closed unanswered, and no command runs afterwards. May run
    // inside OnAction, though that request is then closed unanswered too: a command that ends the
    // program should end it after returning (by ending the event loop), so that it answers.
    virtual ~THTTPAutoServer();
    THTTPAutoServer(const THTTPAutoServer&) = delete;
    THTTPAutoServer& operator=(const THTTPAutoServer&) = delete;

    bool Active() const;
    // True listens; raises EHttpListenerError and stays stopped when the port is taken or no
    // socket can be made. False stops; a request still waiting for its command is closed
    // unanswered.
    void SetActive(bool Value);

    int Port() const;
    // Outside 1..65535 raises EHttpListenerError and keeps the port. A running server moves to the
    // new port; when that is taken it raises and goes on where it was.
    void SetPort(int Value);

    // The Server header of every reply.
    QString ServerSoftware() const;
    void SetServerSoftware(const QString& Value);

    // May be read from any thread.
    QString Password() const;
    // Changing between an empty and a set password moves the server between loopback alone and
    // every address; a running server rebinds at once. When that rebind fails it raises
    // EHttpListenerError and the server keeps its password and its addresses (or, should even
    // those be lost meanwhile, stops).
    void SetPassword(const QString& Value);

    // Runs each authorised command. Unassigned, every authorised request gets DefaultReply.
    THTTPActionEvent OnAction;
    // Asked before each authorised command: while the program cannot take remote commands (it is
    // retrying a failed start), true answers the command with the busy failure.
    std::function<bool()> QueryBusy;

    // The throttle of password guesses, for tests and benchmarks to count and to pace.
    PasswordThrottle& PasswordGuesses();

    // The listener's handler, on a connection's thread.
    void CommandGet(HttpConnectionThread& Thread, const HttpRequestInfo& RequestInfo,
                    HttpResponseInfo& ResponseInfo);

protected:
    // Runs on the GUI thread for one authorised request.
    virtual void DoAction(HTTPAutoRequest& Request);

private:
    std::unique_ptr<HttpListener> Listener;
    mutable std::mutex FPasswordLock;
    QString FPassword;
    PasswordThrottle FGuesses;
};

/*
 * Exercises network listeners from the client side. It opens raw socket exchanges, runs curl
 * either directly or as another user through setpriv, builds the listener's expected HTTP replies
 * byte for byte, keeps clients that never finish their request, and counts this process's threads
 * and descriptors from /proc/self. Every wait goes through WaitFor, with a timeout.
 */
#include "tests/support/NetSupport.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QNetworkInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tavtest {

// The probe closes when it goes out of scope. That leaves the port free again, but another process
// may take it before the caller uses it. On failure it answers 0 and records a test failure.
int FreeTcpPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::Any, 0)) {
        ADD_FAILURE() << "no free port";
        return 0;
    }
    return probe.serverPort();
}

QByteArray Exchange(int port, const QByteArray& request, bool halfClose, const QHostAddress& host) {
    QTcpSocket socket;
    QByteArray reply;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { reply += socket.readAll(); });
    socket.connectToHost(host, static_cast<quint16>(port));
    // Waits only until the socket has left the lookup and connecting states, whether it then
    // connected or failed.
    if (!WaitFor(
            [&] {
                return socket.state() != QAbstractSocket::HostLookupState &&
                       socket.state() != QAbstractSocket::ConnectingState;
            },
            30000)) {
        ADD_FAILURE() << "no connection to port " << port;
        return {};
    }
    // A refused connection, such as when nothing listens, answers empty without failing the test.
    if (socket.state() != QAbstractSocket::ConnectedState) return {};
    socket.write(request);
    // Waits until Qt has handed every byte to the kernel, then shuts down only the sending side of
    // the raw descriptor. The listener sees the end of input and can still reply.
    if (halfClose) {
        WaitFor([&] { return socket.bytesToWrite() == 0; }, 30000);
        ::shutdown(static_cast<int>(socket.socketDescriptor()), SHUT_WR);
    }
    if (!WaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 30000))
        ADD_FAILURE() << "the listener on port " << port << " kept the connection open";
    // The readyRead handler collects most of the reply; this picks up whatever was left unread.
    reply += socket.readAll();
    return reply;
}

bool CanConnect(int port, const QHostAddress& host) {
    QTcpSocket socket;
    socket.connectToHost(host, static_cast<quint16>(port));
    WaitFor(
        [&] {
            return socket.state() != QAbstractSocket::HostLookupState &&
                   socket.state() != QAbstractSocket::ConnectingState;
        },
        30000);
    return socket.state() == QAbstractSocket::ConnectedState;
}

QStringList ListeningAddresses(int port) {
    QString out;
    EXPECT_EQ(RunTool(QStringLiteral("ss"), {QStringLiteral("-ltnH")}, &out), 0);
    QStringList addresses;
    const QString suffix = QStringLiteral(":%1").arg(port);
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.simplified().split(u' ');
        if (fields.size() >= 4 && fields[3].endsWith(suffix))
            addresses.append(fields[3].chopped(suffix.size()));
    }
    addresses.sort();
    return addresses;
}

// Answers the first IPv4 address that is not loopback, in the order QNetworkInterface lists them.
QHostAddress OutsideAddress() {
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol)
            return address;
    return {};
}

namespace {

// The status line and every header end in CRLF, and a blank line separates the headers from the
// body. Content-Length appears only for a non-empty body and Allow only for a non-empty allow
// list. For example, HttpBadRequest's 15-byte body gives "Content-Length: 15".
QByteArray Reply(const QByteArray& status, const QByteArray& body, const QByteArray& allow) {
    QByteArray reply = "HTTP/1.0 " + status +
                       "\r\nServer: Tavelin 5.0\r\nContent-Type: text/html; charset=utf-8\r\n";
    if (!body.isEmpty()) reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (!allow.isEmpty()) reply += "Allow: " + allow + "\r\n";
    reply += "Content-Security-Policy: default-src 'none'; sandbox\r\n"
             "X-Content-Type-Options: nosniff\r\n"
             "X-Frame-Options: DENY\r\n"
             "Cache-Control: no-store\r\n";
    return reply + "\r\n" + body;
}

} // namespace

QByteArray HttpReply(const QByteArray& status, const QByteArray& body) {
    return Reply(status, body, {});
}

QByteArray HttpOk(const QByteArray& body) {
    return HttpReply("200 OK", body);
}

QByteArray HttpBadRequest() {
    return HttpReply("400 Bad Request", "400 Bad Request");
}

// Has no body, so the reply carries no Content-Length.
QByteArray HttpMethodNotAllowed() {
    return Reply("405 Method Not Allowed", {}, "GET, POST");
}

QByteArray HttpForbidden() {
    return HttpReply("403 Forbidden", "403 Forbidden");
}

// Every socket starts connecting at once. The timer is wired here but does not start until
// Started.
TricklingClients::TricklingClients(int port, int count, const QByteArray& prefix)
    : FPrefix(prefix) {
    for (int i = 0; i < count; ++i) {
        FSockets.push_back(std::make_unique<QTcpSocket>());
        FSockets.back()->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    }
    // Each tick writes one byte, and only to sockets that are still connected.
    QObject::connect(&FTrickle, &QTimer::timeout, [this] {
        for (auto& socket : FSockets)
            if (socket->state() == QAbstractSocket::ConnectedState) socket->write("a");
    });
}

TricklingClients::~TricklingClients() = default;

bool TricklingClients::Started() {
    const bool connected = WaitFor(
        [&] {
            return std::all_of(FSockets.begin(), FSockets.end(), [](const auto& socket) {
                return socket->state() == QAbstractSocket::ConnectedState;
            });
        },
        10000);
    if (!connected) return false;
    // The prefix is sent only once every client has connected; the one-byte trickle starts after
    // it.
    for (auto& socket : FSockets)
        socket->write(FPrefix);
    FTrickle.start(200);
    return true;
}

bool TricklingClients::ClosedUnanswered(int timeoutMs) {
    const bool closed = WaitFor(
        [&] {
            return std::all_of(FSockets.begin(), FSockets.end(), [](const auto& socket) {
                return socket->state() == QAbstractSocket::UnconnectedState;
            });
        },
        timeoutMs);
    // The trickle stops whether or not every client closed. A single byte received by any client
    // makes the answer false.
    FTrickle.stop();
    return closed && std::all_of(FSockets.begin(), FSockets.end(),
                                 [](const auto& socket) { return socket->readAll().isEmpty(); });
}

namespace {

// Runs Command, the program first, as Curl runs curl.
int RunCurl(const QStringList& command, QByteArray* output) {
    // Waits through WaitFor instead of blocking. A run that takes longer than 60 s is killed, and
    // a crash also answers -1.
    QProcess curl;
    curl.start(command.first(), command.mid(1));
    if (!WaitFor([&] { return curl.state() == QProcess::NotRunning; }, 60000)) {
        curl.kill();
        curl.waitForFinished(5000);
        return -1;
    }
    if (output) *output = curl.readAllStandardOutput();
    return curl.exitStatus() == QProcess::NormalExit ? curl.exitCode() : -1;
}

} // namespace

int Curl(const QStringList& arguments, QByteArray* output) {
    return RunCurl(QStringList{QStringLiteral("curl"), QStringLiteral("-sS")} + arguments, output);
}

// Needs an effective uid of root and setpriv on the PATH.
bool CanRunAsAnotherUser() {
    return ::geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty();
}

// The uid serves as both the user and the group id: 65534 gives --reuid=65534 and --regid=65534.
QStringList CurlAsCommand(int uid, const QStringList& arguments) {
    const QString user = QString::number(uid);
    return QStringList{QStringLiteral("setpriv"),
                       QStringLiteral("--reuid=") + user,
                       QStringLiteral("--regid=") + user,
                       QStringLiteral("--clear-groups"),
                       QStringLiteral("curl"),
                       QStringLiteral("-sS")} +
           arguments;
}

int CurlAs(int uid, const QStringList& arguments, QByteArray* output) {
    return RunCurl(CurlAsCommand(uid, arguments), output);
}

ProcessCounts ProcessCounts::Now() {
    ProcessCounts counts;
    // Each entry in /proc/self/task is one thread.
    counts.Threads = static_cast<int>(QDir(QStringLiteral("/proc/self/task"))
                                          .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                          .size());
    // The listing itself holds one descriptor open while it reads.
    counts.Descriptors = static_cast<int>(QDir(QStringLiteral("/proc/self/fd"))
                                              .entryList(QDir::System | QDir::NoDotAndDotDot)
                                              .size()) -
                         1;
    return counts;
}

QString ProcessCounts::Text() const {
    return QStringLiteral("%1 threads, %2 descriptors").arg(Threads).arg(Descriptors);
}

void PrintTo(const ProcessCounts& counts, std::ostream* out) {
    *out << counts.Text().toStdString();
}

// Runs curl once, and makes one exchange with a port nothing listens on, so Exchange answers
// empty. Whatever these set up for good then already exists when the baseline is taken.
ProcessCounts WarmProcessCounts() {
    Curl({QStringLiteral("--version")});
    Exchange(FreeTcpPort(), "");
    return ProcessCounts::Now();
}

} // namespace tavtest

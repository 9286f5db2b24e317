#pragma once
// Helpers for the tests of network listeners: free ports, raw exchanges over a socket, curl, and
// the process's thread and descriptor counts. Every wait runs the event loop, so that work the
// listener hands to the GUI thread gets done meanwhile.

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <ostream>
#include <vector>

class QTcpSocket;

namespace tavtest {

// A TCP port that nothing listens on at the moment of asking.
int FreeTcpPort();

// Sends Request to Host:Port and answers everything that came back until the other side closed
// (empty when it closed without a word or nothing listens). HalfClose ends the sending side after
// the request. Fails the test when the exchange takes longer than 30 s.
QByteArray Exchange(int port, const QByteArray& request, bool halfClose = false,
                    const QHostAddress& host = QHostAddress(QHostAddress::LocalHost));

// Whether a connection to Host:Port is accepted.
bool CanConnect(int port, const QHostAddress& host = QHostAddress(QHostAddress::LocalHost));

// The addresses "ss -ltn" lists as listening on Port, sorted ("127.0.0.1", "[::1]", "*").
QStringList ListeningAddresses(int port);

// An IPv4 address of this machine that is not loopback, or a null address.
QHostAddress OutsideAddress();

// Runs curl with Arguments ("-sS" added) and answers its exit code (-1 when it did not end
// within 60 s); Output gets what it wrote to standard output.
int Curl(const QStringList& arguments, QByteArray* output = nullptr);

// The user that tests run a client as when they need another user than their own: "nobody".
inline constexpr int kAnotherUser = 65534;
// Whether this process may run programs as another user (it runs as root and has setpriv); tests
// that need a client of another user skip without it.
bool CanRunAsAnotherUser();
// The program and arguments that run curl with Arguments ("-sS" added) as the user Uid, with that
// user's group and no other.
QStringList CurlAsCommand(int uid, const QStringList& arguments);
// As Curl, run as the user Uid.
int CurlAs(int uid, const QStringList& arguments, QByteArray* output = nullptr);

// The remote-control listener's reply with Status ("403 Forbidden"), the server text "Tavelin 5.0"
// and Body, byte for byte.
QByteArray HttpReply(const QByteArray& status, const QByteArray& body);
// Its reply with status 200, the server text "Tavelin 5.0" and Body,
// byte for byte (no length and no body when Body is empty).
QByteArray HttpOk(const QByteArray& body);
// Its refusal of a request that is too large or malformed.
QByteArray HttpBadRequest();
// Its refusal of a HEAD request: no body, and the methods it serves.
QByteArray HttpMethodNotAllowed();
// Its refusal of a client it does not serve.
QByteArray HttpForbidden();

// Clients that connect to Port on loopback, send Prefix and then one byte every 200 ms, never
// ending their request.
class TricklingClients {
public:
    TricklingClients(int port, int count, const QByteArray& prefix);
    ~TricklingClients();
    // Waits until every client is connected and trickling; false when that did not happen in time.
    bool Started();
    // Waits until the other side has closed every client; true when it did and none got an answer.
    bool ClosedUnanswered(int timeoutMs);

private:
    std::vector<std::unique_ptr<QTcpSocket>> FSockets;
    QByteArray FPrefix;
    QTimer FTrickle;
};

// The threads and open descriptors of this process.
struct ProcessCounts {
    int Threads = 0;
    int Descriptors = 0;
    static ProcessCounts Now();
    QString Text() const;
    bool operator==(const ProcessCounts&) const = default;
    bool operator<=(const ProcessCounts& other) const {
        return Threads <= other.Threads && Descriptors <= other.Descriptors;
    }
};

void PrintTo(const ProcessCounts& counts, std::ostream* out);

// The counts after the tests' clients (curl and a socket) have run once, so that what they set up
// for good (Qt's own descriptors) is not taken for something a listener left behind.
ProcessCounts WarmProcessCounts();

} // namespace tavtest

/*
 * Checks that each way of finding a socket's peer gives the user id of the process at the client
 * end of an accepted local TCP connection, and gives nothing for an unconnected socket, a pipe or
 * -1. Accepted sets up one connection, either from curl run as another user or from a socket of
 * this process, and keeps the server's side until it is destroyed. The user test runs over IPv4,
 * over an IPv4 client of a wildcard listener, and over IPv6 when the machine can listen on ::1.
 * Every way is asked about the same descriptor, so all of them must agree.
 */
#include "platform/network/SocketOwner.h"

#include "tests/support/NetSupport.h"
#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>
#include <memory>

#include <sys/socket.h>
#include <unistd.h>

namespace {

using tavtest::WaitFor;

using Lookup = std::optional<unsigned> (*)(int);

// Name goes into SCOPED_TRACE so a failure says which way was asked.
struct Way {
    const char* Name;
    Lookup Find;
};

const Way kWays[] = {
    {"either", &PeerSocketOwner},
    {"netlink", &PeerSocketOwnerByNetlink},
    {"the table in /proc", &PeerSocketOwnerByProcTable},
};

// The server's side of one connection to Listen, made by curl as User (or by this process).
class Accepted {
public:
    // A user of 0 or more runs curl as that user; -1 connects FOwn from this process. A listener
    // on the IPv6 wildcard is reached at IPv4 localhost.
    Accepted(QTcpServer& server, const QString& url, int user) {
        if (user >= 0) {
            const QStringList command = tavtest::CurlAsCommand(user, {QStringLiteral("-g"), url});
            FCurl.start(command.first(), command.mid(1));
        } else {
            FOwn.connectToHost(server.serverAddress().isEqual(QHostAddress::AnyIPv6)
                                   ? QHostAddress(QHostAddress::LocalHost)
                                   : server.serverAddress(),
                               server.serverPort());
        }
        // If nothing arrives within 30 seconds, nextPendingConnection yields null and Fd reports
        // -1, which the tests assert against.
        WaitFor([&] { return server.hasPendingConnections(); }, 30000);
        FSocket.reset(server.nextPendingConnection());
    }
    // The server's side is closed first so curl's connection ends, then curl is given up to 30
    // seconds to exit.
    ~Accepted() {
        FSocket.reset();
        FCurl.waitForFinished(30000);
    }
    int Fd() const { return FSocket ? static_cast<int>(FSocket->socketDescriptor()) : -1; }

private:
    QProcess FCurl;
    QTcpSocket FOwn;
    std::unique_ptr<QTcpSocket> FSocket;
};

TEST(SocketOwner, FindsTheUserOfAClientOnThisMachine) {
    if (!tavtest::CanRunAsAnotherUser()) GTEST_SKIP() << "needs root and setpriv";
    struct Listen {
        const char* Name;
        QHostAddress Address;
        QString Host; // as curl names it
    };
    std::vector<Listen> listens = {
        {"IPv4", QHostAddress(QHostAddress::LocalHost), QStringLiteral("127.0.0.1")},
        {"an IPv4 client of a listener on both families", QHostAddress(QHostAddress::Any),
         QStringLiteral("127.0.0.1")},
    };
    // A throwaway server tries ::1 first, so IPv6 is tested only where it can listen there.
    if (QTcpServer().listen(QHostAddress::LocalHostIPv6, 0))
        listens.push_back(
            {"IPv6", QHostAddress(QHostAddress::LocalHostIPv6), QStringLiteral("[::1]")});
    for (const Listen& listen : listens) {
        SCOPED_TRACE(listen.Name);
        QTcpServer server;
        ASSERT_TRUE(server.listen(listen.Address, 0));
        const QString url =
            QStringLiteral("http://%1:%2/").arg(listen.Host).arg(server.serverPort());
        {
            const Accepted other(server, url, tavtest::kAnotherUser);
            ASSERT_GE(other.Fd(), 0);
            for (const Way& way : kWays) {
                SCOPED_TRACE(way.Name);
                EXPECT_EQ(way.Find(other.Fd()), std::optional<unsigned>(tavtest::kAnotherUser));
            }
        }
        // The wildcard listener is tested only with a client run as another user.
        if (listen.Address == QHostAddress(QHostAddress::Any)) continue;
        const Accepted own(server, url, -1);
        ASSERT_GE(own.Fd(), 0);
        for (const Way& way : kWays) {
            SCOPED_TRACE(way.Name);
            EXPECT_EQ(way.Find(own.Fd()), std::optional<unsigned>(::getuid()));
        }
    }
}

TEST(SocketOwner, NoOwnerWithoutAConnection) {
    const int unconnected = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(unconnected, 0);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.Name);
        // An empty optional converts to false, so each way must give no owner.
        EXPECT_FALSE(way.Find(unconnected));
        EXPECT_FALSE(way.Find(pipeFds[0]));
        EXPECT_FALSE(way.Find(-1));
    }
    ::close(unconnected);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

} // namespace

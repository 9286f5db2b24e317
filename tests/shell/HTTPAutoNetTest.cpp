#include "shell/remote/RemoteServer.h"

#include "tests/support/NetSupport.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using tavtest::Curl;
using tavtest::Exchange;
using tavtest::FreeTcpPort;
using tavtest::ListeningAddresses;
using tavtest::OutsideAddress;
using tavtest::WaitFor;

const auto Ok = tavtest::HttpOk;

const QByteArray kRefused = "Incorrect or missing password.";
const QByteArray kBusy =
    "-1\r\n<br>Error: Tavelin is busy and is thus unable to process your request.";
const QByteArray kBadRequest = tavtest::HttpBadRequest();
const auto WarmCounts = tavtest::WarmProcessCounts;

// A curl that runs while the test goes on.
std::unique_ptr<QProcess> StartCurl(const QStringList& arguments) {
    auto curl = std::make_unique<QProcess>();
    curl->start(
        QStringLiteral("curl"),
        QStringList{QStringLiteral("-sS"), QStringLiteral("--max-time"), QStringLiteral("60")} +
            arguments);
    return curl;
}

bool Finished(QProcess& process) {
    return WaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000);
}

// A server on a free loopback port whose commands are recorded and answered by Command (by
// default with "1").
class HTTPAutoTest : public ::testing::Test {
protected:
    void SetUp() override {
        FServer = std::make_unique<THTTPAutoServer>();
        FServer->SetServerSoftware(QStringLiteral("Tavelin 5.0"));
        FServer->SetPort(FreeTcpPort());
        FServer->OnAction = [this](THTTPAutoServer* Sender, HTTPAutoRequest& Request) {
            EXPECT_EQ(Sender, FServer.get());
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            FRan.push_back(Request);
            if (FCommand)
                FCommand(Request);
            else
                Request.Response = QStringLiteral("1");
        };
    }

    int Port() const { return FServer->Port(); }
    QString Url(const QString& target) const {
        return QStringLiteral("http://127.0.0.1:%1").arg(Port()) + target;
    }
    // The whole reply to a GET of Target, sent raw.
    QByteArray Get(const QByteArray& target) {
        return Exchange(Port(), "GET " + target + " HTTP/1.0\r\n\r\n");
    }

    std::unique_ptr<THTTPAutoServer> FServer;
    std::vector<HTTPAutoRequest> FRan;
    std::function<void(HTTPAutoRequest&)> FCommand;
};

TEST(HTTPAuto, StartsStoppedOnItsOwnPort) {
    THTTPAutoServer server;
    EXPECT_FALSE(server.Active());
    EXPECT_EQ(server.Port(), 4800);
    EXPECT_TRUE(server.Password().isEmpty());
}

TEST(HTTPAuto, ReplyHelpers) {
    EXPECT_EQ(RemoteFailureReply(QStringLiteral("Error.")), QStringLiteral("-1\r\n<br>Error."));
    HTTPAutoRequest request;
    request.Response = QStringLiteral("1");
    request.Fail(QStringLiteral("Error: duration is zero."));
    EXPECT_EQ(request.Response, QStringLiteral("-1\r\n<br>Error: duration is zero."));
    EXPECT_EQ(QString::fromLatin1(kRemoteReplySeparator), QStringLiteral("\r\n<br>"));
}

TEST_F(HTTPAutoTest, RepliesOnTheWire) {
    FServer->SetActive(true);
    FCommand = [](HTTPAutoRequest& request) {
        if (request.Command == u"Quit")
            request.Response.clear();
        else if (request.Command == u"Name")
            request.Response = QStringLiteral("Tävelin");
        else if (request.Command == u"Throw")
            throw Exception(QStringLiteral("Can't open <x> & \"y\""));
        else if (request.Command == u"Nul")
            request.Response = QStringLiteral("A & B.mp3") + QChar(0) + QStringLiteral("<i>");
        else
            request.Response = request.Command + u'|' + request.ArgA + u'|' + request.ArgB;
    };
    struct Case {
        const char* name;
        QByteArray request;
        QByteArray reply;
    };
    const Case cases[] = {
        {"a value", "GET /GetAppName?a=1&b=2 HTTP/1.1\r\nHost: localhost\r\n\r\n",
         Ok("GetAppName|1|2")},
        {"an empty reply has no body and no length", "GET /Quit HTTP/1.0\r\n\r\n", Ok("")},
        {"text goes out as UTF-8", "GET /Name HTTP/1.0\r\n\r\n", Ok("T\xC3\xA4velin")},
        {"HEAD runs nothing", "HEAD /Head?a=h HTTP/1.0\r\n\r\n", tavtest::HttpMethodNotAllowed()},
        {"the method in any case", "gEt /Any HTTP/1.0\r\n\r\n", Ok("Any||")},
        {"POST: the body holds the arguments, the target is the command",
         "POST /Play?a=9 HTTP/1.0\r\nContent-Length: 9\r\n\r\na=1&b=%26", Ok("Play?a=9|1|&")},
        {"an exception the handler let through is the reply, as it stands",
         "GET /Throw HTTP/1.0\r\n\r\n", Ok("-1\r\n<br>Can't open <x> & \"y\"")},
        {"values go out unescaped, never with a NUL", "GET /Nul HTTP/1.0\r\n\r\n",
         Ok("A & B.mp3<i>")},
        {"DELETE is closed unanswered", "DELETE /Play HTTP/1.0\r\n\r\n", ""},
        {"a malformed request", "GET /Play HTTP/1.0\r\nbroken\r\n\r\n", kBadRequest},
        {"a body cut short", "POST /Play HTTP/1.0\r\nContent-Length: 99\r\n\r\na=1", kBadRequest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Exchange(Port(), c.request, QByteArray(c.name) == "a body cut short"), c.reply);
    }
    EXPECT_EQ(FRan.size(), 7u);

    // Without a handler, what the server says when nothing set a reply.
    FServer->OnAction = nullptr;
    EXPECT_EQ(Get("/Play"), Ok("Error; please contact the program vendor."));

    // curl reads the same replies.
    FServer->OnAction = [](THTTPAutoServer*, HTTPAutoRequest& request) {
        request.Response = request.ArgA;
    };
    QByteArray out;
    EXPECT_EQ(Curl({QStringLiteral("-i"), Url(QStringLiteral("/Echo?a=%3Cb%3E"))}, &out), 0);
    EXPECT_EQ(out, Ok("<b>"));
    EXPECT_EQ(Curl({QStringLiteral("-i"), QStringLiteral("--data-urlencode"),
                    QStringLiteral("a=x & y"), Url(QStringLiteral("/Post"))},
                   &out),
              0);
    EXPECT_EQ(out, Ok("x & y"));
}

TEST_F(HTTPAutoTest, TheCommandIsThePathWithOneSlashRemoved) {
    FServer->SetActive(true);
    struct Case {
        QByteArray target;
        QString command;
    };
    const Case cases[] = {
        {"/", QString()},
        {"//Play", QStringLiteral("/Play")},
        {"/Play/", QStringLiteral("Play/")},
        {"/Play%20", QStringLiteral("Play%20")},
        {"/Play+", QStringLiteral("Play+")},
        {"/pLaY", QStringLiteral("pLaY")},
        {"Play", QStringLiteral("Play")},
        {"/%C3%A9", QStringLiteral("%C3%A9")},
        {"/\xC3\xA9t\xC3\xA9", QStringLiteral("été")},
        {"/\xE9t\xE9\x80", QStringLiteral("été€")},
        {"/Play?a=1?b=2", QStringLiteral("Play")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        FRan.clear();
        EXPECT_EQ(Get(c.target), Ok("1"));
        ASSERT_EQ(FRan.size(), 1u);
        EXPECT_EQ(FRan[0].Command, c.command);
    }
    // A space cannot stand in the path: the request line is malformed.
    FRan.clear();
    EXPECT_EQ(Exchange(Port(), "GET /Play  HTTP/1.0\r\n\r\n"), kBadRequest);
    EXPECT_TRUE(FRan.empty());
}

TEST_F(HTTPAutoTest, ParametersDecodeInTheirOrder) {
    FServer->SetActive(true);
    struct Case {
        QByteArray query;
        QString a;
        QString b;
    };
    const QString esc(QChar(27));
    const Case cases[] = {
        {"a=%", QString(), QString()},
        {"a=%4", QString(), QString()},
        {"a=x%4&b=y", QStringLiteral("x"), QStringLiteral("y")},
        {"a=%zz", QString(), QString()},
        {"a=1%zz2", QStringLiteral("12"), QString()},
        {"a=1%4z2", QStringLiteral("12"), QString()},
        {"a=1%%412", QStringLiteral("112"), QString()},
        {"a=%00", QString(), QString()},
        {"a=1%002", QStringLiteral("12"), QString()},
        {"a=1%0D%0A2", QStringLiteral("1") + esc + QStringLiteral("2"), QString()},
        {"a=1%0d%0a2", QStringLiteral("1") + esc + QStringLiteral("2"), QString()},
        // Joins of the first pass cannot smuggle a line break in.
        {"a=1%0%0AD2&b=%0%0AA", QStringLiteral("1") + esc + QStringLiteral("2"), QString()},
        {"a=%2%0A6&b=2", QStringLiteral("&"), QStringLiteral("2")},
        {"a=a+b%2Bc", QStringLiteral("a b+c"), QString()},
        {"a=%26&b=%3D", QStringLiteral("&"), QStringLiteral("=")},
        {"a=x=y", QStringLiteral("x=y"), QString()},
        {"a=%41%62", QStringLiteral("Ab"), QString()},
        {"a=%C3%A9%E2%82%AC", QStringLiteral("é€"), QString()},
        {"a=%E9%80", QStringLiteral("é€"), QString()},
        {"a=%C3%A9%E9", QStringLiteral("Ã©é"), QString()},
        {"A=1&B=2", QStringLiteral("1"), QStringLiteral("2")},
        {"a=1&a=2&b&b=3", QStringLiteral("1"), QString()},
        {"%61=1&%42=2", QStringLiteral("1"), QStringLiteral("2")},
        {"aa=1&x=2&=3&&b=4", QString(), QStringLiteral("4")},
        {"", QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        FRan.clear();
        EXPECT_EQ(Get("/Args?" + c.query), Ok("1"));
        ASSERT_EQ(FRan.size(), 1u);
        EXPECT_EQ(FRan[0].ArgA, c.a);
        EXPECT_EQ(FRan[0].ArgB, c.b);
    }

    // A POST body decodes alike, and line breaks sent raw are mended as the encoded ones are.
    FRan.clear();
    const QByteArray body = "a=1\r\n&b=%E9+%0D%0A";
    EXPECT_EQ(Exchange(Port(), "POST /Body HTTP/1.0\r\nContent-Length: " +
                                   QByteArray::number(body.size()) + "\r\n\r\n" + body),
              Ok("1"));
    ASSERT_EQ(FRan.size(), 1u);
    EXPECT_EQ(FRan[0].ArgA, QStringLiteral("1") + esc);
    EXPECT_EQ(FRan[0].ArgB, QStringLiteral("é ") + esc);
}

TEST_F(HTTPAutoTest, APasswordMustBeGivenExactly) {
    // Without a password every request from this machine runs, whatever "p" says.
    FServer->SetActive(true);
    EXPECT_EQ(Get("/GetAppName?p=anything"), Ok("1"));
    EXPECT_EQ(Get("/GetAppName?p="), Ok("1"));

    FServer->SetPassword(QStringLiteral("Sésame"));
    EXPECT_EQ(FServer->Password(), QStringLiteral("Sésame"));
    struct Case {
        QByteArray query;
        bool runs;
    };
    const Case cases[] = {
        {"", false},
        {"a=1", false},
        {"p", false},
        {"p=", false},
        {"p=&p=S%C3%A9same", false},
        {"p=s%C3%A9same", false},
        {"p=S%C3%89SAME", false},
        {"p=S%C3%A9same+", false},
        {"p=S%C3%A9sam", false},
        {"p=S%C3%A9same%00", false},
        {"p=S%C3%A9same%0A", false},
        {"p=S%C3%A9sa%0ame", false},
        {"p=S%C3%A9same%0D", false},
        {"p=S%C3%A9same%zz", false},
        {"p=S%C3%A9same%4", false},
        {"p=S%C3%A9same", true},
        {"P=S%C3%A9same", true},
        {"p=S%E9same", true},
        {"a=1&p=S%C3%A9same&p=x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        FRan.clear();
        EXPECT_EQ(Get("/Play?" + c.query), Ok(c.runs ? "1" : kRefused));
        EXPECT_EQ(FRan.size(), c.runs ? 1u : 0u);
        // The right password forgets the wrong ones, so that guessing does not slow the table.
        EXPECT_EQ(Get("/Reset?p=S%C3%A9same"), Ok("1"));
    }

    // The same through curl, and in a POST body.
    FRan.clear();
    QByteArray out;
    EXPECT_EQ(Curl({QStringLiteral("-i"), Url(QStringLiteral("/Play?p=s%C3%A9same"))}, &out), 0);
    EXPECT_EQ(out, Ok(kRefused));
    EXPECT_EQ(Curl({QStringLiteral("-i"), Url(QStringLiteral("/Play"))}, &out), 0);
    EXPECT_EQ(out, Ok(kRefused));
    EXPECT_EQ(Curl({Url(QStringLiteral("/Play?p=S%C3%A9same"))}, &out), 0);
    EXPECT_EQ(out, "1");
    EXPECT_EQ(Curl({QStringLiteral("--data-urlencode"), QStringLiteral("p=Sésame"),
                    QStringLiteral("-d"), QStringLiteral("a=2"), Url(QStringLiteral("/Play"))},
                   &out),
              0);
    EXPECT_EQ(out, "1");
    EXPECT_EQ(
        Curl({QStringLiteral("-d"), QStringLiteral("p="), Url(QStringLiteral("/Play"))}, &out), 0);
    EXPECT_EQ(out, kRefused);
    ASSERT_EQ(FRan.size(), 2u);
    EXPECT_EQ(FRan[1].ArgA, QStringLiteral("2"));
}

TEST_F(HTTPAutoTest, WhileTheProgramIsBusyNothingRuns) {
    FServer->SetActive(true);
    FServer->SetPassword(QStringLiteral("pw"));
    bool busy = true;
    FServer->QueryBusy = [&] {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        return busy;
    };
    EXPECT_EQ(Get("/Play?p=pw"), Ok(kBusy));
    EXPECT_EQ(Get("/NoSuchCommand?p=pw"), Ok(kBusy));
    EXPECT_EQ(Get("/?p=pw"), Ok(kBusy));
    // A refused password is told before anything else.
    EXPECT_EQ(Get("/Play?p=PW"), Ok(kRefused));
    EXPECT_TRUE(FRan.empty());
    busy = false;
    EXPECT_EQ(Get("/Play?p=pw"), Ok("1"));
    EXPECT_EQ(FRan.size(), 1u);
}

TEST_F(HTTPAutoTest, ACommandInsideAnothersPumpKeepsItsOwnReply) {
    FServer->SetActive(true);
    // The outer command pumps messages, as a retry delay does, and is busy meanwhile; then it
    // lets a second command run inside its pump before it ends.
    bool busy = false;
    FServer->QueryBusy = [&] { return busy; };
    std::unique_ptr<QProcess> whileBusy;
    std::unique_ptr<QProcess> inner;
    FCommand = [&](HTTPAutoRequest& request) {
        if (request.Command == u"Inner") {
            request.Response = QStringLiteral("inner ") + request.ArgA;
            return;
        }
        busy = true;
        whileBusy = StartCurl({Url(QStringLiteral("/Inner?a=busy"))});
        EXPECT_TRUE(Finished(*whileBusy));
        busy = false;
        inner = StartCurl({Url(QStringLiteral("/Inner?a=2&b=y"))});
        EXPECT_TRUE(Finished(*inner));
        request.Response = QStringLiteral("outer ") + request.ArgA + u' ' + request.ArgB;
    };
    auto outer = StartCurl({Url(QStringLiteral("/Outer?a=1&b=x"))});
    ASSERT_TRUE(Finished(*outer));
    EXPECT_EQ(outer->readAllStandardOutput(), "outer 1 x");
    ASSERT_TRUE(whileBusy && inner);
    EXPECT_EQ(whileBusy->readAllStandardOutput(), kBusy);
    EXPECT_EQ(inner->readAllStandardOutput(), "inner 2");
    ASSERT_EQ(FRan.size(), 2u);
    EXPECT_EQ(FRan[1].Command, QStringLiteral("Inner"));
    EXPECT_EQ(FRan[1].ArgB, QStringLiteral("y"));
}

TEST_F(HTTPAutoTest, HostileClientsRunNothing) {
    const tavtest::ProcessCounts before = WarmCounts();
    FServer->SetPassword(QStringLiteral("pw"));
    FServer->SetActive(true);
    EXPECT_EQ(Get("/Warm?p=pw"), Ok("1"));

    // 64 clients that trickle their headers and never finish.
    auto slow = std::make_unique<tavtest::TricklingClients>(Port(), 64,
                                                            "GET /Slow?p=pw HTTP/1.0\r\nX-Slow: ");
    ASSERT_TRUE(slow->Started());

    // Meanwhile curl is answered, and requests too large or malformed are refused.
    QByteArray out;
    EXPECT_EQ(Curl({Url(QStringLiteral("/Meanwhile?p=pw"))}, &out), 0);
    EXPECT_EQ(out, "1");
    const QByteArray mebibyte(1024 * 1024, 'h');
    EXPECT_EQ(Exchange(Port(), "GET /Big?p=pw HTTP/1.0\r\nX-Big: " + mebibyte + "\r\n\r\n"),
              kBadRequest);
    {
        QTemporaryFile body;
        ASSERT_TRUE(body.open());
        body.write("p=pw&a=");
        body.write(mebibyte);
        body.flush();
        // The server may close before curl has sent it all, so only the reply counts.
        Curl({QStringLiteral("-H"), QStringLiteral("Expect:"), QStringLiteral("--data-binary"),
              u'@' + body.fileName(), Url(QStringLiteral("/BigBody"))},
             &out);
        EXPECT_EQ(out, "400 Bad Request");
    }
    EXPECT_EQ(Exchange(Port(), "GET /Play?p=pw HTTP/1.0\r\nContent-Length: x\r\n\r\n"),
              kBadRequest);
    EXPECT_EQ(Exchange(Port(), "\x16\x03\x01\x02garbage\r\n\r\n"), kBadRequest);

    EXPECT_TRUE(slow->ClosedUnanswered(30000));
    slow.reset();
    ASSERT_EQ(FRan.size(), 2u);
    EXPECT_EQ(FRan[1].Command, QStringLiteral("Meanwhile"));

    FServer->SetActive(false);
    EXPECT_EQ(tavtest::ProcessCounts::Now(), before)
        << tavtest::ProcessCounts::Now().Text().toStdString() << " after, "
        << before.Text().toStdString() << " before";
}

TEST_F(HTTPAutoTest, ThePasswordDecidesWhereTheServerListens) {
    const int port = Port();
    const bool v6 = QTcpServer().listen(QHostAddress::LocalHostIPv6, 0);
    const QStringList loopback =
        v6 ? QStringList{QStringLiteral("127.0.0.1"), QStringLiteral("[::1]")}
           : QStringList{QStringLiteral("127.0.0.1")};
    const auto everywhere = [&] {
        const QStringList addresses = ListeningAddresses(port);
        return addresses.size() == 1 &&
               (addresses[0] == u"*" || addresses[0] == u"0.0.0.0" || addresses[0] == u"[::]");
    };
    const QHostAddress outside = OutsideAddress();
    const auto fromOutside = [&](const QByteArray& target) {
        return Exchange(port, "GET " + target + " HTTP/1.0\r\n\r\n", false, outside);
    };

    FServer->SetActive(true);
    EXPECT_EQ(ListeningAddresses(port), loopback);

    // Setting a password rebinds the running server to every address.
    FServer->SetPassword(QStringLiteral("pw"));
    EXPECT_TRUE(FServer->Active());
    EXPECT_TRUE(everywhere()) << ListeningAddresses(port).join(u' ').toStdString();
    EXPECT_EQ(Get("/Here?p=pw"), Ok("1"));
    if (!outside.isNull()) {
        EXPECT_EQ(fromOutside("/There?p=pw"), Ok("1"));
        EXPECT_EQ(fromOutside("/There"), Ok(kRefused));
    }
    FServer->SetPassword(QStringLiteral("other"));
    EXPECT_TRUE(everywhere());

    // Clearing it goes back to loopback alone.
    FServer->SetPassword(QString());
    EXPECT_EQ(ListeningAddresses(port), loopback);
    EXPECT_EQ(Get("/Here"), Ok("1"));

    // A stopped server takes the binding when it starts.
    FServer->SetActive(false);
    FServer->SetPassword(QStringLiteral("pw"));
    EXPECT_TRUE(ListeningAddresses(port).isEmpty());
    FServer->SetActive(true);
    EXPECT_TRUE(everywhere());
    if (outside.isNull()) return;

    // A client from elsewhere that connected while a password was needed gets no command run
    // once the password is gone, though its connection outlives the rebind.
    const int descriptorsBefore = tavtest::ProcessCounts::Now().Descriptors;
    QTcpSocket late;
    QByteArray lateReply;
    QObject::connect(&late, &QTcpSocket::readyRead, [&] { lateReply += late.readAll(); });
    late.connectToHost(outside, static_cast<quint16>(port));
    ASSERT_TRUE(WaitFor([&] { return late.state() == QAbstractSocket::ConnectedState; }, 10000));
    late.write("GET /Late HTTP/1.0\r\n");
    // Taken in by the server: the client's socket and the server's.
    ASSERT_TRUE(WaitFor(
        [&] { return tavtest::ProcessCounts::Now().Descriptors >= descriptorsBefore + 2; }, 10000));
    FServer->SetPassword(QString());
    EXPECT_EQ(ListeningAddresses(port), loopback);
    const std::size_t ran = FRan.size();
    late.write("\r\n");
    ASSERT_TRUE(WaitFor([&] { return late.state() == QAbstractSocket::UnconnectedState; }, 10000));
    EXPECT_EQ(lateReply, tavtest::HttpForbidden());
    EXPECT_EQ(FRan.size(), ran);

    // A rebind that cannot take every address leaves the server where it was, password and all.
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(outside, static_cast<quint16>(port)));
    EXPECT_THROW(FServer->SetPassword(QStringLiteral("pw")), EHttpListenerError);
    EXPECT_TRUE(FServer->Password().isEmpty());
    EXPECT_TRUE(FServer->Active());
    const QStringList now = ListeningAddresses(port);
    for (const QString& address : loopback)
        EXPECT_TRUE(now.contains(address)) << now.join(u' ').toStdString();
    EXPECT_TRUE(now.contains(outside.toString())) << now.join(u' ').toStdString();
    EXPECT_EQ(now.size(), loopback.size() + 1);
    EXPECT_EQ(Get("/Still"), Ok("1"));
}

// A page in a browser cannot use the server: not through a name of its own site that resolves to
// this machine (DNS rebinding), nor by sending the request itself.
TEST_F(HTTPAutoTest, RequestsForAnotherSiteRunNothing) {
    FServer->SetActive(true);
    const QByteArray forbidden = tavtest::HttpReply("403 Forbidden", "403 Forbidden");
    const QString port = QString::number(Port());
    struct Case {
        QStringList headers;
        bool runs;
    };
    const Case cases[] = {
        {{}, true},
        {{QStringLiteral("Host: localhost")}, true},
        {{QStringLiteral("Host: LocalHost:") + port}, true},
        {{QStringLiteral("Host: 127.0.0.1")}, true},
        {{QStringLiteral("Host: 127.0.0.1:") + port}, true},
        {{QStringLiteral("Host: [::1]:") + port}, true},
        {{QStringLiteral("Origin: http://localhost:") + port}, true},
        {{QStringLiteral("Origin: http://127.0.0.1")}, true},
        {{QStringLiteral("Host: attacker.example")}, false},
        {{QStringLiteral("Host: attacker.example:") + port}, false},
        {{QStringLiteral("Host: 127.0.0.1.attacker.example")}, false},
        {{QStringLiteral("Host: localhost.attacker.example")}, false},
        {{QStringLiteral("Host: 192.168.1.1")}, false},
        {{QStringLiteral("Host: [::1]x")}, false},
        {{QStringLiteral("Host;")}, false}, // an empty Host
        {{QStringLiteral("Origin: http://attacker.example")}, false},
        {{QStringLiteral("Origin: null")}, false},
        {{QStringLiteral("Origin: http://localhost@attacker.example")}, false},
        {{QStringLiteral("Origin: file://")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headers.join(u' ').toStdString());
        FRan.clear();
        QStringList arguments{QStringLiteral("-i")};
        for (const QString& header : c.headers)
            arguments << QStringLiteral("-H") << header;
        QByteArray out;
        EXPECT_EQ(Curl(arguments + QStringList{Url(QStringLiteral("/Play"))}, &out), 0);
        EXPECT_EQ(out, c.runs ? Ok("1") : forbidden);
        EXPECT_EQ(FRan.size(), c.runs ? 1u : 0u);
    }

    // With a password the server answers to any name, but never to another site's page.
    FServer->SetPassword(QStringLiteral("pw"));
    QByteArray out;
    EXPECT_EQ(Curl({QStringLiteral("-H"), QStringLiteral("Host: tavelin.example"),
                    Url(QStringLiteral("/Play?p=pw"))},
                   &out),
              0);
    EXPECT_EQ(out, "1");
    EXPECT_EQ(
        Curl({QStringLiteral("-i"), QStringLiteral("-H"),
              QStringLiteral("Origin: http://attacker.example"), Url(QStringLiteral("/Play?p=pw"))},
             &out),
        0);
    EXPECT_EQ(out, forbidden);
}

// Without a password the server serves the user running it alone: a client of another user on
// this machine runs nothing and learns nothing (not even whether a file exists), over IPv4 or
// IPv6, by GET or POST. With a password, another user is served as anyone is: by the password.
TEST_F(HTTPAutoTest, WithoutAPasswordAnotherUserRunsNothing) {
    if (!tavtest::CanRunAsAnotherUser()) GTEST_SKIP() << "needs root and setpriv";
    FServer->SetActive(true);
    QStringList urls{Url(QStringLiteral("/AddFile?a=%2Froot%2F.bashrc")),
                     Url(QStringLiteral("/GetListItems")), Url(QStringLiteral("/Quit"))};
    if (QTcpServer().listen(QHostAddress::LocalHostIPv6, 0))
        urls << QStringLiteral("http://[::1]:%1/SetVolume?a=0").arg(Port());
    const QByteArray forbidden = tavtest::HttpForbidden();
    QByteArray out;
    for (const QString& url : urls) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_EQ(tavtest::CurlAs(tavtest::kAnotherUser,
                                  {QStringLiteral("-i"), QStringLiteral("-g"), url}, &out),
                  0);
        EXPECT_EQ(out, forbidden);
        EXPECT_EQ(tavtest::CurlAs(tavtest::kAnotherUser,
                                  {QStringLiteral("-i"), QStringLiteral("-g"), QStringLiteral("-d"),
                                   QStringLiteral("a=%2Froot"), url},
                                  &out),
                  0);
        EXPECT_EQ(out, forbidden);
    }
    EXPECT_TRUE(FRan.empty());
    // The same requests of the user running the server are served.
    for (const QString& url : urls) {
        EXPECT_EQ(Curl({QStringLiteral("-g"), url}, &out), 0);
        EXPECT_EQ(out, "1");
    }
    EXPECT_EQ(FRan.size(), static_cast<std::size_t>(urls.size()));

    FServer->SetPassword(QStringLiteral("pw"));
    EXPECT_EQ(
        tavtest::CurlAs(tavtest::kAnotherUser, {Url(QStringLiteral("/GetListItems?p=pw"))}, &out),
        0);
    EXPECT_EQ(out, "1");
    EXPECT_EQ(tavtest::CurlAs(tavtest::kAnotherUser, {Url(QStringLiteral("/GetListItems"))}, &out),
              0);
    EXPECT_EQ(out, kRefused);
    FServer->SetPassword(QString());
    EXPECT_EQ(tavtest::CurlAs(tavtest::kAnotherUser,
                              {QStringLiteral("-i"), Url(QStringLiteral("/Play"))}, &out),
              0);
    EXPECT_EQ(out, forbidden);
    EXPECT_EQ(FRan.size(), static_cast<std::size_t>(urls.size()) + 1);
}

// Wrong passwords are compared at a bounded rate for the whole server, however many addresses and
// connections they come from. Once the budget is spent, the password of a client that has not
// shown that it knows it is refused unread, even the right one. A client that has not guessed, a
// client that sent the right password before, and the user running the program, are still served
// at once.
TEST_F(HTTPAutoTest, GuessingIsBoundedForTheWholeServer) {
    if (!tavtest::CanRunAsAnotherUser()) GTEST_SKIP() << "needs root and setpriv";
    FServer->SetPassword(QStringLiteral("s3cret"));
    PasswordThrottle& guesses = FServer->PasswordGuesses();
    // Nothing comes back to the budget while the test runs, so that what it counts does not
    // depend on how fast the machine is.
    guesses.SetRefillPerSecond(0);
    FServer->SetActive(true);
    const int guesser = tavtest::kAnotherUser;
    const int knowing = tavtest::kAnotherUser - 1;
    const int newcomer = tavtest::kAnotherUser - 2;
    const auto as = [&](int user, const QString& from, const QString& target) {
        QByteArray out;
        EXPECT_EQ(tavtest::CurlAs(user, {QStringLiteral("--interface"), from, Url(target)}, &out),
                  0);
        return out;
    };
    // A client of another user that knows the password, before any guessing.
    EXPECT_EQ(as(knowing, QStringLiteral("127.0.0.2"), QStringLiteral("/Known?p=s3cret")), "1");

    // Guesses from many loopback addresses, many at once, one of them the user's own 127.0.0.1.
    const int unread = 30;
    const int count = PasswordThrottle::GuessBurst + unread;
    std::vector<std::unique_ptr<QProcess>> clients;
    for (int i = 0; i < count; ++i) {
        const QString from = i == 0
                                 ? QStringLiteral("127.0.0.1")
                                 : QStringLiteral("127.0.%1.%2").arg(10 + i / 200).arg(1 + i % 200);
        const QStringList command =
            tavtest::CurlAsCommand(guesser, {QStringLiteral("--interface"), from,
                                             Url(QStringLiteral("/Play?p=guess%1").arg(i))});
        clients.push_back(std::make_unique<QProcess>());
        clients.back()->start(command.first(), command.mid(1));
    }
    for (auto& client : clients) {
        ASSERT_TRUE(Finished(*client));
        EXPECT_EQ(client->readAllStandardOutput(), kRefused);
    }
    // The last guess of the budget is kept for a client that is not guessing.
    const int compared = PasswordThrottle::GuessBurst - PasswordThrottle::ReservedGuesses;
    EXPECT_EQ(guesses.WrongCompared(), compared);
    EXPECT_EQ(guesses.RefusedUnread(), count - compared);

    // The guesser's right password, from a fresh address, is not even compared.
    EXPECT_EQ(as(guesser, QStringLiteral("127.0.99.1"), QStringLiteral("/Play?p=s3cret")),
              kRefused);
    EXPECT_EQ(guesses.RefusedUnread(), count - compared + 1);
    // Another user that has not guessed is served at first asking, from the guesser's address.
    EXPECT_EQ(as(newcomer, QStringLiteral("127.0.0.1"), QStringLiteral("/Newcomer?p=s3cret")),
              "1");
    // The client that knew the password is known by its user, whatever address it uses now.
    EXPECT_EQ(as(knowing, QStringLiteral("127.0.0.3"), QStringLiteral("/Known?p=s3cret")), "1");
    // The user running the program is served from the address the guesser used.
    QByteArray out;
    EXPECT_EQ(Curl({Url(QStringLiteral("/Own?p=s3cret"))}, &out), 0);
    EXPECT_EQ(out, "1");
    ASSERT_EQ(FRan.size(), 4u);
    EXPECT_EQ(FRan[1].Command, QStringLiteral("Newcomer"));
    EXPECT_EQ(FRan[2].Command, QStringLiteral("Known"));
    EXPECT_EQ(FRan[3].Command, QStringLiteral("Own"));
    EXPECT_EQ(guesses.WrongCompared(), compared);

    // A known client that sends a wrong password has it compared (nothing told it apart before),
    // and is known no more: its next password waits for the budget like anyone's.
    EXPECT_EQ(as(knowing, QStringLiteral("127.0.0.2"), QStringLiteral("/Known?p=guess")), kRefused);
    EXPECT_EQ(guesses.WrongCompared(), compared + 1);
    EXPECT_EQ(as(knowing, QStringLiteral("127.0.0.2"), QStringLiteral("/Known?p=s3cret")),
              kRefused);
    EXPECT_EQ(FRan.size(), 4u);

    // When the budget comes back, a right password is taken again.
    guesses.SetRefillPerSecond(PasswordThrottle::GuessesPerSecond);
    EXPECT_TRUE(WaitFor(
        [&] {
            return as(knowing, QStringLiteral("127.0.0.2"), QStringLiteral("/Back?p=s3cret")) ==
                   "1";
        },
        30000));
    EXPECT_EQ(FRan.back().Command, QStringLiteral("Back"));
}

TEST_F(HTTPAutoTest, PortChangesAndABusyPort) {
    const int first = Port();
    const int second = FreeTcpPort();
    FServer->SetPort(second);
    EXPECT_FALSE(FServer->Active());
    EXPECT_FALSE(tavtest::CanConnect(second));

    FServer->SetActive(true);
    EXPECT_EQ(Exchange(second, "GET /A HTTP/1.0\r\n\r\n"), Ok("1"));
    FServer->SetPort(first);
    EXPECT_TRUE(FServer->Active());
    EXPECT_EQ(Exchange(first, "GET /B HTTP/1.0\r\n\r\n"), Ok("1"));
    EXPECT_FALSE(tavtest::CanConnect(second));

    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::Any, 0));
    const int busy = other.serverPort();
    for (int bad : {busy, 0, -1, 65536}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(FServer->SetPort(bad), EHttpListenerError);
        EXPECT_TRUE(FServer->Active());
        EXPECT_EQ(FServer->Port(), first);
        QByteArray out;
        EXPECT_EQ(Curl({QStringLiteral("http://127.0.0.1:%1/Still").arg(first)}, &out), 0);
        EXPECT_EQ(out, "1");
    }

    // A start on a busy port raises and leaves the server stopped.
    FServer->SetActive(false);
    FServer->SetPort(busy);
    EXPECT_THROW(FServer->SetActive(true), EHttpListenerError);
    EXPECT_FALSE(FServer->Active());
}

TEST_F(HTTPAutoTest, ThePasswordMayChangeWhileRequestsReadIt) {
    FServer->SetPassword(QStringLiteral("A"));
    FServer->SetActive(true);
    std::vector<std::unique_ptr<QProcess>> clients;
    for (int i = 0; i < 24; ++i)
        clients.push_back(StartCurl({Url(QStringLiteral("/Play?p=A"))}));
    // Between two passwords of different lengths, so a torn read could never match either.
    QTimer flip;
    bool first = true;
    QObject::connect(&flip, &QTimer::timeout, [&] {
        first = !first;
        FServer->SetPassword(first ? QStringLiteral("A") : QStringLiteral("Bbbbbbbbbbbbbbbb"));
    });
    flip.start(0);
    for (auto& client : clients) {
        ASSERT_TRUE(Finished(*client));
        const QByteArray out = client->readAllStandardOutput();
        EXPECT_TRUE(out == "1" || out == kRefused) << out.toStdString();
    }
}

TEST_F(HTTPAutoTest, DestroyingTheServerWhileRequestsWaitIsPrompt) {
    const tavtest::ProcessCounts before = WarmCounts();
    FServer->SetActive(true);
    std::vector<std::unique_ptr<QProcess>> clients;
    for (int i = 0; i < 4; ++i)
        clients.push_back(StartCurl({Url(QStringLiteral("/Wait"))}));
    // Every request waits for the GUI thread, whose loop does not run until the server is gone:
    // wait for the connections to be taken without running it.
    const QDeadlineTimer deadline(30000);
    while (tavtest::ProcessCounts::Now().Threads < before.Threads + 1 + 4 && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    FServer.reset();
    for (auto& client : clients) {
        ASSERT_TRUE(Finished(*client));
        // Closed without an answer: empty (52), or reset (56) when its thread had not read the
        // request yet.
        EXPECT_TRUE(client->exitCode() == 52 || client->exitCode() == 56) << client->exitCode();
        EXPECT_TRUE(client->readAllStandardOutput().isEmpty());
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(FRan.empty());
    EXPECT_EQ(tavtest::ProcessCounts::Now(), before);
}

TEST_F(HTTPAutoTest, AServerEndedRightAfterACommandStillSendsItsReply) {
    // As a command that quits does: the program ends, and the server with it, as soon as the
    // command has returned.
    FServer->SetActive(true);
    FCommand = [&](HTTPAutoRequest& request) {
        request.Response = QStringLiteral("bye");
        QTimer::singleShot(0, [&] { FServer.reset(); });
    };
    QByteArray out;
    EXPECT_EQ(Curl({QStringLiteral("-i"), Url(QStringLiteral("/Quit"))}, &out), 0);
    EXPECT_EQ(out, Ok("bye"));
    EXPECT_FALSE(FServer);
}

TEST_F(HTTPAutoTest, ACommandMayEndTheServer) {
    FServer->SetActive(true);
    FCommand = [&](HTTPAutoRequest& request) {
        FServer.reset();
        request.Response = QStringLiteral("gone");
    };
    QByteArray out;
    EXPECT_EQ(Curl({Url(QStringLiteral("/Quit"))}, &out), 52);
    EXPECT_EQ(FRan.size(), 1u);
    EXPECT_FALSE(FServer);
}

} // namespace

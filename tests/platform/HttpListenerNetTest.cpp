/*
 * Exercises HttpListener end to end over real sockets, through raw exchanges, curl, wrk and helper
 * slow clients, and checks the exact bytes returned, what the handler was given, and the process's
 * thread and descriptor counts. The fixture's handler records each request in a shared Recorder on
 * the connection's thread, then produces its reply text through Synchronize on the GUI thread, so
 * a reply that arrives proves the GUI queue ran that call. Tests that must leave calls queued wait
 * on the Recorder's condition variable instead of processing events, then stop or destroy the
 * listener and check that no queued call ever runs. Counts taken before starting must match again
 * after stopping, which is how leftover threads and descriptors are caught.
 */
#include "platform/network/HttpListener.h"

#include "tests/support/NetSupport.h"
#include "tests/support/SlowClients.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <optional>

#include <unistd.h>

namespace {

using tavtest::Curl;
using tavtest::Exchange;
using tavtest::FreeTcpPort;
using tavtest::ListeningAddresses;
using tavtest::OutsideAddress;
using tavtest::WaitFor;

// What the handler saw, shared with the work it hands to the GUI thread.
struct Recorder {
    // Guards Requests. The atomics below are read without it, while Count and WaitForCount both
    // lock it so that no reader sees the vector in the middle of a push.
    std::mutex Mutex;
    // Notified after each push, outside the lock, so the predicate in WaitForCount rechecks the
    // size every time a request lands.
    std::condition_variable Arrived;
    std::vector<HttpRequestInfo> Requests;
    // Counts the Synchronize closures that actually ran. The stop and destroy tests compare it
    // before and after to show that calls which were given up stayed unrun.
    std::atomic<int> GuiRuns{0};
    // Set if the handler itself was entered on the application's main thread; the first test
    // expects it to stay false.
    std::atomic<bool> HandlerOnGuiThread{false};
    // Set if a Synchronize closure ran on any thread but the GUI thread; expected to stay false.
    std::atomic<bool> CallOffGuiThread{false};
    // Runs on the GUI thread instead of the reply text when set.
    std::function<void(const HttpRequestInfo&)> OnGui;

    // Takes a snapshot of the number of recorded requests under the lock.
    int Count() {
        std::lock_guard lock(Mutex);
        return static_cast<int>(Requests.size());
    }
    // Waits without running the GUI thread's event loop.
    bool WaitForCount(int count, int timeoutMs) {
        // Returns false on timeout. Because it blocks on the condition variable instead of
        // processing events, queued Synchronize calls cannot run while it waits, so the tests can
        // catch requests that are stuck inside Synchronize.
        std::unique_lock lock(Mutex);
        return Arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [&] { return static_cast<int>(Requests.size()) >= count; });
    }
};

// Joins Method, Document and Query with bars. For example, "GET /a?b?c" arrives as Document "/a"
// and Query "b?c" and gives "GET|/a|b?c". An empty query leaves a trailing bar, as in
// "GET|/empty|".
QByteArray Describe(const HttpRequestInfo& request) {
    return request.Method + '|' + request.Document + '|' + request.Query;
}

// A listener on a free loopback port whose handler answers on the GUI thread with what it was
// asked ("/empty" gets an empty reply without going there).
class HttpListenerTest : public ::testing::Test {
protected:
    // Each test gets a fresh free port. The listener is not started here, and each test calls
    // SetActive itself.
    void SetUp() override {
        FListener.SetServerSoftware(QStringLiteral("Tavelin 5.0"));
        FListener.SetPort(FreeTcpPort());
        // The handler lambda holds its own reference to the recorder, so the recorder stays alive
        // for as long as the listener keeps the handler, whatever the fixture's state.
        std::shared_ptr<Recorder> recorder = FRecorder;
        FListener.SetOnCommandGet([recorder](HttpConnectionThread& thread,
                                             const HttpRequestInfo& request,
                                             HttpResponseInfo& response) {
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                recorder->HandlerOnGuiThread = true;
            {
                std::lock_guard lock(recorder->Mutex);
                // Recorded first, so Count and WaitForCount also see requests that never get a
                // reply, such as "/empty" or those stranded when the listener stops.
                recorder->Requests.push_back(request);
            }
            recorder->Arrived.notify_all();
            // "/empty" skips Synchronize entirely, so GuiRuns does not move and the response keeps
            // its default empty text, which the tests expect as Ok("").
            if (request.Document == "/empty") return;
            // Lives on the heap and is shared with the closure because the closure is copied and
            // runs on another thread. The handler reads it only when ran is true.
            auto reply = std::make_shared<QByteArray>();
            // Hands the closure to the GUI thread and reports whether it ran; request is captured
            // by value for use there.
            const bool ran = thread.Synchronize([recorder, request, reply] {
                if (QThread::currentThread() != QCoreApplication::instance()->thread())
                    recorder->CallOffGuiThread = true;
                ++recorder->GuiRuns;
                // The test hook runs before the reply is set, so a hook that stops the listener
                // does so while this request is still waiting for its reply.
                if (recorder->OnGui) recorder->OnGui(request);
                *reply = Describe(request);
            });
            // When the call did not run, the response is left untouched; the stop tests show that
            // such clients are closed with no reply at all.
            if (ran) response.ContentText = *reply;
        });
    }

    // Sends the raw bytes to the listener's current port and returns everything read back.
    QByteArray Get(const QByteArray& request) { return Exchange(FListener.Port(), request); }

    // Declared before FListener so that, with members destroyed in reverse order, the listener is
    // destroyed first.
    std::shared_ptr<Recorder> FRecorder = std::make_shared<Recorder>();
    HttpListener FListener;
};

// Ok wraps a body into the whole success reply, as read by a raw socket or by curl -i.
const auto Ok = tavtest::HttpOk;
const auto WarmCounts = tavtest::WarmProcessCounts;
const QByteArray kBadRequest = tavtest::HttpBadRequest();

TEST_F(HttpListenerTest, RepliesOnTheWireAsTheRequestAsked) {
    FListener.SetActive(true);
    struct Case {
        const char* name;
        QByteArray request;
        QByteArray reply;      // the whole reply, byte for byte
        const char* described; // what the handler was given; nullptr: not run
    };
    // 100 bytes past the header bound, so the request line alone overflows it.
    const QByteArray longPath(HttpListener::MaxHeaderBytes + 100, 'a');
    // One byte over the body bound, so the case fails on size alone.
    const QByteArray bigBody(HttpListener::MaxBodyBytes + 1, 'b');
    const Case cases[] = {
        {"GET with its query left encoded",
         "GET /Play?p=x&a=%41+b%0D%0A&b HTTP/1.1\r\nHost: h\r\n\r\n",
         Ok("GET|/Play|p=x&a=%41+b%0D%0A&b"), "GET|/Play|p=x&a=%41+b%0D%0A&b"},
        {"method in any case", "get /GetAppName HTTP/1.0\r\n\r\n", Ok("get|/GetAppName|"),
         "get|/GetAppName|"},
        {"HEAD is refused: it would have to run the handler to know the headers",
         "HeAd /x?y=1 HTTP/1.1\r\n\r\n", tavtest::HttpMethodNotAllowed(), nullptr},
        {"POST: the whole target is the path, the body the query",
         "POST /Play?x=1 HTTP/1.1\r\nContent-Length: 7\r\n\r\na=1&b=2",
         Ok("POST|/Play?x=1|a=1&b=2"), "POST|/Play?x=1|a=1&b=2"},
        {"POST with a chunked body",
         "post /P HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\na=1\r\n0\r\n\r\n",
         Ok("post|/P|a=1"), "post|/P|a=1"},
        {"an empty reply has no length and no body", "GET /empty HTTP/1.1\r\n\r\n", Ok(""),
         "GET|/empty|"},
        {"slashes and escapes stay", "GET //Play/%2F?a HTTP/1.1\r\n\r\n", Ok("GET|//Play/%2F|a"),
         "GET|//Play/%2F|a"},
        {"the first question mark splits", "GET /a?b?c HTTP/1.1\r\n\r\n", Ok("GET|/a|b?c"),
         "GET|/a|b?c"},
        {"DELETE is closed unanswered", "DELETE /Play HTTP/1.1\r\n\r\n", "", nullptr},
        {"PUT is closed unanswered", "PUT /Play HTTP/1.1\r\nContent-Length: 2\r\n\r\nab", "",
         nullptr},
        {"OPTIONS is closed unanswered", "OPTIONS * HTTP/1.1\r\n\r\n", "", nullptr},
        {"no request line", "\x01\x02 garbage\r\n\r\n", kBadRequest, nullptr},
        {"a version that is not HTTP", "GET / FTP/1.0\r\n\r\n", kBadRequest, nullptr},
        {"a header without a colon", "GET / HTTP/1.1\r\nbroken header\r\n\r\n", kBadRequest,
         nullptr},
        {"two Host headers", "GET / HTTP/1.1\r\nHost: localhost\r\nHost: attacker.example\r\n\r\n",
         kBadRequest, nullptr},
        {"two Origin headers",
         "GET / HTTP/1.1\r\nOrigin: http://localhost\r\nOrigin: http://a.example\r\n\r\n",
         kBadRequest, nullptr},
        {"two different lengths",
         "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", kBadRequest,
         nullptr},
        {"a request line over the bound", "GET /" + longPath + " HTTP/1.1\r\n\r\n", kBadRequest,
         nullptr},
        {"a body over the bound",
         "POST / HTTP/1.1\r\nContent-Length: " + QByteArray::number(bigBody.size()) + "\r\n\r\n" +
             bigBody,
         kBadRequest, nullptr},
        {"a body cut short", "POST / HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc", kBadRequest,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before each exchange so that a case with a null described can assert that the
        // handler saw nothing new.
        const int before = FRecorder->Count();
        QByteArray request = c.request;
        // Set only for the cut-short body. Its Content-Length of 10 with "abc" leaves 7 bytes
        // never sent, and the expected 400 needs the listener to see the client's end of input
        // instead of waiting for more.
        const bool halfClose = QByteArray(c.name) == "a body cut short";
        // Exchange has to let the GUI thread's queue run, since every reply text is produced there
        // by Synchronize.
        EXPECT_EQ(Exchange(FListener.Port(), request, halfClose), c.reply);
        if (!c.described) {
            EXPECT_EQ(FRecorder->Count(), before);
            continue;
        }
        // ASSERT rather than EXPECT, so back() below is never read when no new request was
        // recorded.
        ASSERT_EQ(FRecorder->Count(), before + 1);
        // Held until the end of this iteration while the last request is read.
        std::lock_guard lock(FRecorder->Mutex);
        EXPECT_EQ(Describe(FRecorder->Requests.back()), c.described);
    }
    // Checked once after all the cases: handlers ran off the GUI thread and every closure ran on
    // it.
    EXPECT_FALSE(FRecorder->HandlerOnGuiThread);
    EXPECT_FALSE(FRecorder->CallOffGuiThread);
}

TEST_F(HttpListenerTest, CurlGetsItsAnswers) {
    FListener.SetActive(true);
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(FListener.Port());
    QByteArray out;
    // Curl returns curl's exit status, where 0 means success. With -i the output includes the
    // status line and headers, so it is compared with the whole Ok reply, and the query stays
    // percent-encoded.
    EXPECT_EQ(Curl({QStringLiteral("-i"), base + QStringLiteral("/GetAppName?p=x%20y")}, &out), 0);
    EXPECT_EQ(out, Ok("GET|/GetAppName|p=x%20y"));
    // -d turns the request into a POST with that body, which the handler gets as Query with %26
    // still encoded, while the full target "/Play?x" stays the Document.
    EXPECT_EQ(Curl({QStringLiteral("-i"), QStringLiteral("-d"), QStringLiteral("a=1&b=%26"),
                    base + QStringLiteral("/Play?x")},
                   &out),
              0);
    EXPECT_EQ(out, Ok("POST|/Play?x|a=1&b=%26"));
    EXPECT_EQ(Curl({QStringLiteral("-i"), base + QStringLiteral("/empty")}, &out), 0);
    EXPECT_EQ(out, Ok(""));
    // HEAD is refused with the methods that are served, and the handler never sees it.
    const int seen = FRecorder->Count();
    // -I sends HEAD; the expected 405 must list the served methods, and the count check shows that
    // the handler was skipped.
    EXPECT_EQ(Curl({QStringLiteral("-I"), base + QStringLiteral("/h")}, &out), 0);
    EXPECT_EQ(out, tavtest::HttpMethodNotAllowed());
    EXPECT_EQ(FRecorder->Count(), seen);
    // Loopback includes IPv6 where the machine has it.
    if (!QTcpServer().listen(QHostAddress::LocalHostIPv6, 0)) return;
    // -g turns off curl's URL globbing so that the brackets of [::1] pass through.
    EXPECT_EQ(Curl({QStringLiteral("-i"), QStringLiteral("-g"),
                    QStringLiteral("http://[::1]:%1/six").arg(FListener.Port())},
                   &out),
              0);
    EXPECT_EQ(out, Ok("GET|/six|"));
    // curl's code for a connection closed without a reply.
    EXPECT_EQ(Curl({QStringLiteral("-X"), QStringLiteral("DELETE"), base + QStringLiteral("/x")}),
              52);
}

TEST_F(HttpListenerTest, OversizedRequestsAreRefusedWithoutRunningTheHandler) {
    FListener.SetActive(true);
    const QByteArray mebibyte(1024 * 1024, 'h');
    // A single header line one mebibyte long.
    EXPECT_EQ(Get("GET / HTTP/1.1\r\nX-Big: " + mebibyte + "\r\n\r\n"), kBadRequest);
    QByteArray headers = "GET / HTTP/1.1\r\n";
    // Header lines of about 52 bytes each, repeated until the block reaches a mebibyte, so that
    // the bound is hit by many small lines instead of one long one.
    while (headers.size() < 1024 * 1024)
        headers += "X-Many: 0123456789012345678901234567890123456789\r\n";
    EXPECT_EQ(Get(headers + "\r\n"), kBadRequest);

    // The mebibyte body is sent from a file through --data-binary @file, which curl sends
    // unaltered; only the reply is checked, not curl's exit status.
    QTemporaryFile body;
    ASSERT_TRUE(body.open());
    body.write(mebibyte);
    body.flush();
    QByteArray out;
    const QString url = QStringLiteral("http://127.0.0.1:%1/Post").arg(FListener.Port());
    // Without "Expect:" curl waits a second for a go-ahead that an HTTP/1.0 server never sends.
    Curl({QStringLiteral("-i"), QStringLiteral("-H"), QStringLiteral("Expect:"),
          QStringLiteral("--data-binary"), u'@' + body.fileName(), url},
         &out);
    EXPECT_EQ(out, kBadRequest);
    // The largest body that is allowed still gets through.
    const QByteArray largest(HttpListener::MaxBodyBytes, 'c');
    // The literal 65536 has to equal MaxBodyBytes, because largest is sized from the constant
    // while the header is spelled out. Changing the bound without this literal sends a mismatched
    // length.
    EXPECT_EQ(Get("POST / HTTP/1.1\r\nContent-Length: 65536\r\n\r\n" + largest),
              Ok("POST|/|" + largest));
    // Only the last of the four requests reached the handler.
    EXPECT_EQ(FRecorder->Count(), 1);
}

TEST_F(HttpListenerTest, TricklingClientsCannotHoldTheListener) {
    const tavtest::ProcessCounts before = WarmCounts();
    FListener.SetActive(true);
    // One ordinary request first, so that pool threads exist before the slow clients arrive. It is
    // also the first of the two requests expected below.
    Curl({QStringLiteral("http://127.0.0.1:%1/warm").arg(FListener.Port())});

    {
        // 64 clients that send a header byte at a time and never finish it.
        tavtest::TricklingClients slow(FListener.Port(), 64, "GET /slow HTTP/1.1\r\nX-Slow: ");
        ASSERT_TRUE(slow.Started());

        // Meanwhile an ordinary client is answered.
        QByteArray out;
        EXPECT_EQ(Curl({QStringLiteral("-i"),
                        QStringLiteral("http://127.0.0.1:%1/meanwhile").arg(FListener.Port())},
                       &out),
                  0);
        EXPECT_EQ(out, Ok("GET|/meanwhile|"));

        // The one deadline for the whole request closes every trickling client.
        EXPECT_TRUE(slow.ClosedUnanswered(30000));
        // Two requests: "/warm" and "/meanwhile". None of the trickling requests reached the
        // handler.
        EXPECT_EQ(FRecorder->Count(), 2);
    }

    // The pool shrinks back to the listener thread once its threads have been idle a while,
    // and stopping leaves nothing behind.
    EXPECT_TRUE(
        WaitFor([&] { return tavtest::ProcessCounts::Now().Threads == before.Threads + 1; }, 20000))
        << tavtest::ProcessCounts::Now().Text().toStdString();
    // The pool has shrunk to the listener's own thread, one above the count before starting.
    // Stopping must then bring threads and descriptors back to exactly the starting numbers.
    FListener.SetActive(false);
    EXPECT_EQ(tavtest::ProcessCounts::Now(), before)
        << tavtest::ProcessCounts::Now().Text().toStdString() << " after, "
        << before.Text().toStdString() << " before";
}

TEST_F(HttpListenerTest, TheHandlerSeesHostOriginAndPeer) {
    FListener.SetActive(true);
    const auto last = [&] {
        std::lock_guard lock(FRecorder->Mutex);
        return FRecorder->Requests.back();
    };
    // Host and Origin reach the handler verbatim, with "null" kept as the literal text. The peer
    // is the client's textual loopback address.
    EXPECT_EQ(Get("GET /h HTTP/1.1\r\nHost: 127.0.0.1:80\r\nOrigin: null\r\n\r\n"), Ok("GET|/h|"));
    HttpRequestInfo seen = last();
    EXPECT_TRUE(seen.HasHost);
    EXPECT_EQ(seen.Host, "127.0.0.1:80");
    EXPECT_TRUE(seen.HasOrigin);
    EXPECT_EQ(seen.Origin, "null");
    EXPECT_EQ(seen.PeerAddress, "127.0.0.1");
    EXPECT_TRUE(seen.PeerIsLoopback);
    // An HTTP/1.0 request with no headers at all leaves both presence flags false.
    EXPECT_EQ(Get("GET /none HTTP/1.0\r\n\r\n"), Ok("GET|/none|"));
    seen = last();
    EXPECT_FALSE(seen.HasHost);
    EXPECT_FALSE(seen.HasOrigin);
}

// A thousand clients that each send a byte a second and connect again when closed, as a slow-read
// attack does, hold no thread of the listener's, and an ordinary client is served meanwhile.
TEST_F(HttpListenerTest, SlowClientsHoldNoThreadAndStopNoOne) {
    // The clients' sockets and the listener's, with room; the listener sizes its bound when it
    // starts.
    ASSERT_GE(RaiseOpenFileLimit(4096), 4096) << "too few descriptors for a thousand clients";
    // Taken after the descriptor limit is raised, so the comparison baseline includes that change.
    const tavtest::ProcessCounts before = WarmCounts();
    FListener.SetActive(true);
    SlowClients slow(FListener.Port(), 1000, "GET /slow HTTP/1.1\r\nX-Slow: ", 1000);
    // All thousand clients must be connected before sampling starts.
    ASSERT_TRUE(WaitFor([&] { return slow.Connected() >= 1000; }, 30000)) << slow.Connected();
    // The listener's thread and the clients' own; nothing for the requests still arriving.
    int most = 0;
    // The predicate always returns false, so WaitFor runs for the whole 1500 ms and serves only as
    // a loop that samples the peak thread count.
    WaitFor(
        [&] {
            most = std::max(most, tavtest::ProcessCounts::Now().Threads);
            return false;
        },
        1500);
    // Two above the starting count: the listener's thread and the clients' own. A pool thread
    // parked on each half-received request would push it far higher.
    EXPECT_EQ(most, before.Threads + 2);

    QByteArray out;
    // --max-time bounds the wait to 10 seconds. Without -i, out holds only the body.
    EXPECT_EQ(Curl({QStringLiteral("--max-time"), QStringLiteral("10"),
                    QStringLiteral("http://127.0.0.1:%1/meanwhile").arg(FListener.Port())},
                   &out),
              0);
    EXPECT_EQ(out, "GET|/meanwhile|");
    // The headers' own deadline closes them, again and again.
    EXPECT_TRUE(WaitFor([&] { return slow.Closed() >= 1000; }, 30000)) << slow.Closed();
}

// One address other than loopback holds at most its bound of connections: a newcomer beyond it
// takes the place of the oldest request still arriving.
TEST_F(HttpListenerTest, AnAddressFromElsewhereHoldsAtMostItsBound) {
    const QHostAddress outside = OutsideAddress();
    // OutsideAddress is null when the machine has only loopback, and then the test is skipped.
    if (outside.isNull()) GTEST_SKIP() << "no address but loopback";
    // The listener binds every address before starting, so that the outside address can reach it.
    FListener.SetBinding(HttpListener::Binding::AllAddresses);
    FListener.SetActive(true);
    const tavtest::ProcessCounts before = WarmCounts();
    constexpr int kClients = 100;
    const QByteArray address = outside.toString().toLatin1();
    SlowClients slow(FListener.Port(), kClients, "GET /slow HTTP/1.1\r\nX-Slow: ", 1000, address,
                     address);
    // Waits for at least 200 connections in all from the 100 clients, so newcomers beyond the
    // per-address bound have arrived.
    ASSERT_TRUE(WaitFor([&] { return slow.Connections() >= 2 * kClients; }, 30000))
        << slow.Connections();
    // The clients' sockets, and the listener's for them within the bound.
    int most = 0;
    WaitFor(
        [&] {
            most = std::max(most, tavtest::ProcessCounts::Now().Descriptors);
            return false;
        },
        1500);
    // The ceiling is the starting count, plus 100 client sockets, plus the listener's sockets
    // within MaxConnectionsPerAddress, plus 4 spare. Keeping a socket for every client would
    // exceed it whenever that bound plus 4 is under 100.
    EXPECT_LE(most, before.Descriptors + kClients + HttpListener::MaxConnectionsPerAddress + 4);
    QByteArray out;
    // A loopback client is still served while the outside address is at its bound.
    EXPECT_EQ(Curl({QStringLiteral("--max-time"), QStringLiteral("10"),
                    QStringLiteral("http://127.0.0.1:%1/local").arg(FListener.Port())},
                   &out),
              0);
    EXPECT_EQ(out, "GET|/local|");
}

// Under a load of many connections at once the pool keeps to its bound of threads.
TEST_F(HttpListenerTest, ThePoolKeepsToItsBoundUnderLoad) {
    // The ceiling is the warm count, plus the listener's own thread, plus at most MaxConnections
    // pool threads.
    const int most = WarmCounts().Threads + 1 + HttpListener::MaxConnections;
    FListener.SetActive(true);
    QProcess wrk;
    // wrk runs 4 threads with 512 open connections for 4 seconds.
    wrk.start(QStringLiteral("wrk"),
              {QStringLiteral("-t4"), QStringLiteral("-c512"), QStringLiteral("-d4s"),
               QStringLiteral("http://127.0.0.1:%1/load").arg(FListener.Port())});
    ASSERT_TRUE(wrk.waitForStarted(10000));
    int seen = 0;
    // Samples the peak thread count until wrk exits, for up to 60 seconds.
    EXPECT_TRUE(WaitFor(
        [&] {
            seen = std::max(seen, tavtest::ProcessCounts::Now().Threads);
            return wrk.state() == QProcess::NotRunning;
        },
        60000));
    EXPECT_LE(seen, most);
    // More than 1000 handled requests shows that the load actually went through. wrk's summary is
    // printed on failure.
    EXPECT_GT(FRecorder->Count(), 1000) << wrk.readAllStandardOutput().toStdString();
}

// A reply held back goes at its time, without a thread waiting for it, and holds no one else up.
TEST_F(HttpListenerTest, AHeldBackReplyGoesLaterWithoutHoldingAThread) {
    // Replaces the fixture's handler. With no Synchronize, the reply is the Document, and "/later"
    // is held back 1500 ms through DelayMs.
    FListener.SetOnCommandGet(
        [](HttpConnectionThread&, const HttpRequestInfo& request, HttpResponseInfo& response) {
            response.ContentText = request.Document;
            if (request.Document == "/later") response.DelayMs = 1500;
        });
    FListener.SetActive(true);
    const tavtest::ProcessCounts before = WarmCounts();
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(FListener.Port());
    std::vector<std::unique_ptr<QProcess>> later;
    // 48 clients, each waiting for a held-back reply. They are started without waiting for
    // startup.
    for (int i = 0; i < 48; ++i) {
        later.push_back(std::make_unique<QProcess>());
        later.back()->start(QStringLiteral("curl"),
                            {QStringLiteral("-sS"), url + QStringLiteral("/later")});
    }
    QByteArray out;
    // "/now" must come back while the 48 replies are still being held.
    EXPECT_EQ(Curl({url + QStringLiteral("/now")}, &out), 0);
    EXPECT_EQ(out, "/now");
    int most = 0;
    for (auto& client : later) {
        // Waits up to 30 seconds for each client and keeps sampling threads the whole time, so the
        // peak covers all of the held-back replies.
        ASSERT_TRUE(WaitFor(
            [&] {
                most = std::max(most, tavtest::ProcessCounts::Now().Threads);
                return client->state() == QProcess::NotRunning;
            },
            30000));
        EXPECT_EQ(client->readAllStandardOutput(), "/later");
    }
    // One alone, from its request to its reply.
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Get("GET /later HTTP/1.0\r\n\r\n"), Ok("/later"));
    // 1400 leaves 100 ms of slack below the 1500 ms delay for timer granularity.
    EXPECT_GE(clock.elapsed(), 1400);
    // The listener's thread and the pool's few that handed the replies back.
    EXPECT_LE(most, before.Threads + 1 + 16);
}

TEST_F(HttpListenerTest, StoppingWhileRequestsWaitForTheGuiThreadIsPrompt) {
    const tavtest::ProcessCounts before = WarmCounts();
    FListener.SetActive(true);
    // A warm-up request, whose closure runs before runsBefore is read, so it does not count
    // against the later check.
    Curl({QStringLiteral("http://127.0.0.1:%1/warm").arg(FListener.Port())});
    const int runsBefore = FRecorder->GuiRuns;
    {
        std::vector<std::unique_ptr<QProcess>> clients;
        for (int i = 0; i < 8; ++i) {
            clients.push_back(std::make_unique<QProcess>());
            // --max-time 60 keeps a stuck listener from leaving curl running forever.
            clients.back()->start(
                QStringLiteral("curl"),
                {QStringLiteral("-sS"), QStringLiteral("--max-time"), QStringLiteral("60"),
                 QStringLiteral("http://127.0.0.1:%1/wait%2").arg(FListener.Port()).arg(i)});
        }
        // The GUI thread does not run its loop here, so every request waits for it.
        ASSERT_TRUE(FRecorder->WaitForCount(1 + 8, 30000));
        // Stops while eight closures are still queued for the GUI thread; SetActive has to return
        // and Active has to read false.
        FListener.SetActive(false);
        EXPECT_FALSE(FListener.Active());
        for (auto& client : clients) {
            ASSERT_TRUE(WaitFor([&] { return client->state() == QProcess::NotRunning; }, 30000));
            // 52 is curl's status for a connection closed with no reply.
            EXPECT_EQ(client->exitCode(), 52) << client->readAllStandardError().toStdString();
        }
    }
    // The calls given up never run, not even once the GUI thread gets to its queue.
    QCoreApplication::processEvents();
    // processEvents gave the GUI queue a chance to run the dropped calls, and GuiRuns must be
    // unchanged.
    EXPECT_EQ(FRecorder->GuiRuns, runsBefore);
    // Threads and descriptors are back to the starting numbers even though requests were stranded.
    EXPECT_EQ(tavtest::ProcessCounts::Now(), before);

    // And the listener starts again.
    FListener.SetActive(true);
    QByteArray out;
    // The listener serves again after a stop that stranded requests.
    EXPECT_EQ(Curl({QStringLiteral("http://127.0.0.1:%1/again").arg(FListener.Port())}, &out), 0);
    EXPECT_EQ(out, "GET|/again|");
}

// A plain test without the fixture, so the listener can be destroyed in the middle of requests
// through its unique_ptr.
TEST(HttpListener, DestroyingItWhileRequestsWaitIsPrompt) {
    const tavtest::ProcessCounts before = WarmCounts();
    auto listener = std::make_unique<HttpListener>();
    listener->SetPort(FreeTcpPort());
    auto recorder = std::make_shared<Recorder>();
    listener->SetOnCommandGet([recorder](HttpConnectionThread& thread,
                                         const HttpRequestInfo& request,
                                         HttpResponseInfo& response) {
        {
            std::lock_guard lock(recorder->Mutex);
            recorder->Requests.push_back(request);
        }
        recorder->Arrived.notify_all();
        // ContentText is set only if the closure ran, and here none should run.
        if (thread.Synchronize([recorder] { ++recorder->GuiRuns; })) response.ContentText = "ran";
    });
    listener->SetActive(true);
    std::vector<std::unique_ptr<QProcess>> clients;
    for (int i = 0; i < 4; ++i) {
        clients.push_back(std::make_unique<QProcess>());
        clients.back()->start(QStringLiteral("curl"),
                              {QStringLiteral("-sS"), QStringLiteral("--max-time"),
                               QStringLiteral("60"),
                               QStringLiteral("http://127.0.0.1:%1/x").arg(listener->Port())});
    }
    // Without running the GUI thread's loop, so that every request waits for it.
    ASSERT_TRUE(recorder->WaitForCount(4, 30000));
    // Runs the destructor while four handlers wait in Synchronize. It must return and close every
    // client.
    listener.reset();
    for (auto& client : clients) {
        ASSERT_TRUE(WaitFor([&] { return client->state() == QProcess::NotRunning; }, 30000));
        EXPECT_EQ(client->exitCode(), 52);
    }
    QCoreApplication::processEvents();
    // None of the four closures ran, even after the queue was processed.
    EXPECT_EQ(recorder->GuiRuns, 0);
    EXPECT_EQ(tavtest::ProcessCounts::Now(), before);
}

TEST_F(HttpListenerTest, StoppingFromInsideARequestsOwnWorkDoesNotDeadlock) {
    FListener.SetActive(true);
    bool stopped = false;
    // Runs inside the "/stop" request's own closure, on the GUI thread, and stops the listener
    // whose connection thread is waiting on that closure. It captures locals by reference, so it
    // is cleared before they go out of scope.
    FRecorder->OnGui = [&](const HttpRequestInfo& request) {
        if (request.Document != "/stop") return;
        FListener.SetActive(false);
        stopped = true;
    };
    QProcess client;
    client.start(QStringLiteral("curl"),
                 {QStringLiteral("-sS"), QStringLiteral("--max-time"), QStringLiteral("60"),
                  QStringLiteral("http://127.0.0.1:%1/stop").arg(FListener.Port())});
    ASSERT_TRUE(WaitFor([&] { return client.state() == QProcess::NotRunning; }, 30000));
    EXPECT_TRUE(stopped);
    // The request that stopped the listener gets no reply itself.
    EXPECT_EQ(client.exitCode(), 52);
    FRecorder->OnGui = nullptr;
}

TEST_F(HttpListenerTest, StoppingRightAfterTheWorkReturnedStillSendsItsReply) {
    FListener.SetActive(true);
    // As a command that ends the program does: the listener stops as soon as the work is done,
    // often before the connection's thread has woken to send the reply; a race, hence the rounds.
    FRecorder->OnGui = [&](const HttpRequestInfo&) {
        // singleShot(0) defers the stop until the closure has returned and the GUI thread is back
        // in its loop. That races with the connection thread sending the reply.
        QTimer::singleShot(0, [&] { FListener.SetActive(false); });
    };
    // 50 rounds, so that the race is likely to land both ways.
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        FListener.SetActive(true);
        QByteArray out;
        EXPECT_EQ(Curl({QStringLiteral("http://127.0.0.1:%1/last").arg(FListener.Port())}, &out),
                  0);
        EXPECT_EQ(out, "GET|/last|");
        // Waits for the deferred stop before the next round restarts the listener.
        ASSERT_TRUE(WaitFor([&] { return !FListener.Active(); }, 30000));
    }
    FRecorder->OnGui = nullptr;
}

TEST_F(HttpListenerTest, ACommandInsideAnothersPumpKeepsItsOwnReply) {
    FListener.SetActive(true);
    bool innerDone = false;
    // Any request other than "/outer" just marks the inner command done.
    FRecorder->OnGui = [&](const HttpRequestInfo& request) {
        if (request.Document != "/outer") {
            innerDone = true;
            return;
        }
        // The outer command pumps, as a long list operation does, until the inner one ran.
        ASSERT_TRUE(WaitFor([&] { return innerDone; }, 30000));
    };
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(FListener.Port());
    QProcess outer;
    outer.start(QStringLiteral("curl"),
                {QStringLiteral("-sS"), url + QStringLiteral("/outer?a=1")});
    // The outer request has been recorded by the handler before the inner request is sent.
    ASSERT_TRUE(WaitFor([&] { return FRecorder->Count() == 1; }, 30000));
    QByteArray out;
    // The inner closure runs while the outer one is pumping events inside WaitFor, and its reply
    // has to be its own text.
    EXPECT_EQ(Curl({url + QStringLiteral("/inner?a=2")}, &out), 0);
    EXPECT_EQ(out, "GET|/inner|a=2");
    ASSERT_TRUE(WaitFor([&] { return outer.state() == QProcess::NotRunning; }, 30000));
    // The outer reply, sent after the inner one, is still its own.
    EXPECT_EQ(outer.readAllStandardOutput(), "GET|/outer|a=1");
    FRecorder->OnGui = nullptr;
}

TEST_F(HttpListenerTest, ManyClientsAtOnceEachGetTheirOwnReply) {
    FListener.SetActive(true);
    std::vector<std::unique_ptr<QProcess>> clients;
    // Each of the 32 clients gets a distinct n, so a reply sent to the wrong client shows up in
    // the comparison below.
    for (int i = 0; i < 32; ++i) {
        clients.push_back(std::make_unique<QProcess>());
        clients.back()->start(
            QStringLiteral("curl"),
            {QStringLiteral("-sS"),
             QStringLiteral("http://127.0.0.1:%1/c?n=%2").arg(FListener.Port()).arg(i)});
    }
    for (int i = 0; i < 32; ++i) {
        // Waited on in order. Each output must carry its own n, whatever order the replies were
        // sent in.
        ASSERT_TRUE(WaitFor([&] { return clients[i]->state() == QProcess::NotRunning; }, 30000));
        EXPECT_EQ(clients[i]->readAllStandardOutput(), "GET|/c|n=" + QByteArray::number(i));
    }
}

TEST_F(HttpListenerTest, StartStopAndPortChangesLeaveNoThreadOrDescriptorBehind) {
    const tavtest::ProcessCounts before = WarmCounts();
    for (int round = 0; round < 3; ++round) {
        FListener.SetActive(true);
        EXPECT_EQ(Get("GET /r HTTP/1.1\r\n\r\n"), Ok("GET|/r|"));
        // Changing the port while running moves the listener. Get reads Port() each time, so it
        // follows the move.
        FListener.SetPort(FreeTcpPort());
        EXPECT_EQ(Get("GET /moved HTTP/1.1\r\n\r\n"), Ok("GET|/moved|"));
        // 20000 bytes with no line end anywhere draw a 400.
        EXPECT_EQ(Get(QByteArray(20000, 'x')), kBadRequest);
        FListener.SetActive(false);
    }
    // After three rounds of starting, moving and stopping, the process is back to its starting
    // counts.
    EXPECT_EQ(tavtest::ProcessCounts::Now(), before);
}

TEST_F(HttpListenerTest, PortChangesRestartOnlyARunningListener) {
    // The port chosen in SetUp, where nothing has listened yet.
    const int first = FListener.Port();
    const int second = FreeTcpPort();
    FListener.SetPort(second);
    EXPECT_FALSE(FListener.Active());
    // While stopped, the new port is only stored, nothing answers there, and Exchange gets nothing
    // back.
    EXPECT_EQ(Exchange(second, "GET / HTTP/1.1\r\n\r\n"), "");

    FListener.SetActive(true);
    EXPECT_EQ(Exchange(second, "GET /a HTTP/1.1\r\n\r\n"), Ok("GET|/a|"));
    // Moving while running restarts on the first port, and the second port is released.
    FListener.SetPort(first);
    EXPECT_TRUE(FListener.Active());
    EXPECT_EQ(FListener.Port(), first);
    EXPECT_EQ(Exchange(first, "GET /b HTTP/1.1\r\n\r\n"), Ok("GET|/b|"));
    EXPECT_FALSE(tavtest::CanConnect(second));

    // 0, -1 and 65536 lie outside 1 to 65535. Each one throws and leaves both the port and the
    // running state as they were.
    for (int bad : {0, -1, 65536}) {
        EXPECT_THROW(FListener.SetPort(bad), EHttpListenerError) << bad;
        EXPECT_EQ(FListener.Port(), first);
        EXPECT_TRUE(FListener.Active());
    }
}

TEST_F(HttpListenerTest, ABusyPortLeavesTheListenerAsItWas) {
    QTcpServer other;
    // Port 0 lets the system choose. The other server keeps the port busy for the whole test.
    ASSERT_TRUE(other.listen(QHostAddress::Any, 0));
    const int busy = other.serverPort();

    // Stopped: the start fails and nothing listens.
    const int own = FListener.Port();
    FListener.SetPort(busy);
    // Starting on the busy port throws and leaves the listener stopped.
    EXPECT_THROW(FListener.SetActive(true), EHttpListenerError);
    EXPECT_FALSE(FListener.Active());

    // The listener's own port is restored before starting.
    FListener.SetPort(own);
    FListener.SetActive(true);
    try {
        // A running listener refuses the busy port. The error names the port, and the listener
        // goes on serving on its own port.
        FListener.SetPort(busy);
        ADD_FAILURE() << "a busy port was taken";
    } catch (const EHttpListenerError& error) {
        EXPECT_TRUE(error.Message().contains(QString::number(busy))) << error.what();
    }
    EXPECT_TRUE(FListener.Active());
    EXPECT_EQ(FListener.Port(), own);
    QByteArray out;
    EXPECT_EQ(
        Curl({QStringLiteral("-i"), QStringLiteral("http://127.0.0.1:%1/still").arg(own)}, &out),
        0);
    EXPECT_EQ(out, Ok("GET|/still|"));
}

TEST_F(HttpListenerTest, LoopbackBindingListensOnLoopbackAlone) {
    const int port = FListener.Port();
    FListener.SetActive(true);
    // Probes whether ::1 can be bound, which decides the expected loopback list.
    const bool v6 = QTcpServer().listen(QHostAddress::LocalHostIPv6, 0);
    const QStringList loopback =
        v6 ? QStringList{QStringLiteral("127.0.0.1"), QStringLiteral("[::1]")}
           : QStringList{QStringLiteral("127.0.0.1")};
    // Exactly the loopback addresses, in this order, since the lists are compared whole.
    EXPECT_EQ(ListeningAddresses(port), loopback);
    const QHostAddress outside = OutsideAddress();
    if (!outside.isNull()) {
        // From a non-loopback address of this machine the port cannot be reached.
        EXPECT_FALSE(tavtest::CanConnect(port, outside));
    }

    // A running listener rebinds on the same port.
    FListener.SetBinding(HttpListener::Binding::AllAddresses);
    // Rebinding a running listener keeps it active on the same port.
    EXPECT_TRUE(FListener.Active());
    const QStringList all = ListeningAddresses(port);
    ASSERT_EQ(all.size(), 1);
    // A single wildcard entry, whose spelling depends on how ListeningAddresses reports it.
    EXPECT_TRUE(all[0] == u"*" || all[0] == u"0.0.0.0" || all[0] == u"[::]")
        << all[0].toStdString();
    // The handler is told where each client came from, whatever the binding.
    const auto lastFromLoopback = [&] {
        std::lock_guard lock(FRecorder->Mutex);
        return FRecorder->Requests.back().PeerIsLoopback;
    };
    EXPECT_EQ(Exchange(port, "GET /all HTTP/1.1\r\n\r\n"), Ok("GET|/all|"));
    EXPECT_TRUE(lastFromLoopback());
    if (v6) {
        EXPECT_EQ(Exchange(port, "GET /six HTTP/1.1\r\n\r\n", false,
                           QHostAddress(QHostAddress::LocalHostIPv6)),
                  Ok("GET|/six|"));
        EXPECT_TRUE(lastFromLoopback());
    }
    if (!outside.isNull()) {
        EXPECT_EQ(Exchange(port, "GET /out HTTP/1.1\r\n\r\n", false, outside), Ok("GET|/out|"));
        // A client on the outside address is not flagged as loopback.
        EXPECT_FALSE(lastFromLoopback());
    }

    // Rebinding back to loopback restores the loopback-only list, and requests are still served.
    FListener.SetBinding(HttpListener::Binding::Loopback);
    EXPECT_EQ(ListeningAddresses(port), loopback);
    EXPECT_EQ(Exchange(port, "GET /back HTTP/1.1\r\n\r\n"), Ok("GET|/back|"));

    FListener.SetActive(false);
    // After stopping, nothing listens on the port.
    EXPECT_TRUE(ListeningAddresses(port).isEmpty());
}

// The handler is told whose socket a client on this machine connected from. While the listener
// serves its own user alone, a client of another user is refused before its request is read,
// over IPv4 and IPv6 and from any loopback address, and one of its own user is served.
TEST_F(HttpListenerTest, ServingItsOwnUserAloneRefusesOtherUsersUnread) {
    // Skipped unless curl can be run as another user.
    if (!tavtest::CanRunAsAnotherUser()) GTEST_SKIP() << "needs root and setpriv";
    FListener.SetActive(true);
    const auto last = [&] {
        std::lock_guard lock(FRecorder->Mutex);
        return FRecorder->Requests.back();
    };
    const QString v4 = QStringLiteral("http://127.0.0.1:%1/x?a=1").arg(FListener.Port());
    QByteArray out;
    // CurlAs runs curl as kAnotherUser. By default that user is served, and PeerUser carries its
    // id.
    EXPECT_EQ(tavtest::CurlAs(tavtest::kAnotherUser, {QStringLiteral("-i"), v4}, &out), 0);
    EXPECT_EQ(out, Ok("GET|/x|a=1"));
    EXPECT_EQ(last().PeerUser, std::optional<unsigned>(tavtest::kAnotherUser));
    EXPECT_FALSE(last().PeerIsOwnUser);
    EXPECT_EQ(Curl({QStringLiteral("-i"), v4}, &out), 0);
    EXPECT_EQ(out, Ok("GET|/x|a=1"));
    // A client of the test's own user reports getuid() and is flagged as its own user.
    EXPECT_EQ(last().PeerUser, std::optional<unsigned>(::getuid()));
    EXPECT_TRUE(last().PeerIsOwnUser);

    FListener.SetOwnUserOnly(true);
    EXPECT_TRUE(FListener.OwnUserOnly());
    QStringList urls{v4};
    if (QTcpServer().listen(QHostAddress::LocalHostIPv6, 0))
        urls << QStringLiteral("http://[::1]:%1/x?a=1").arg(FListener.Port());
    const int before = FRecorder->Count();
    for (const QString& url : urls) {
        SCOPED_TRACE(url.toStdString());
        // Another user's GET and POST each get 403. The own user's request on the same URL is
        // served, so Count rises by one per URL.
        EXPECT_EQ(tavtest::CurlAs(tavtest::kAnotherUser,
                                  {QStringLiteral("-i"), QStringLiteral("-g"), url}, &out),
                  0);
        EXPECT_EQ(out, tavtest::HttpForbidden());
        EXPECT_EQ(tavtest::CurlAs(tavtest::kAnotherUser,
                                  {QStringLiteral("-i"), QStringLiteral("-g"), QStringLiteral("-d"),
                                   QStringLiteral("a=2"), url},
                                  &out),
                  0);
        EXPECT_EQ(out, tavtest::HttpForbidden());
        EXPECT_EQ(Curl({QStringLiteral("-g"), url}, &out), 0);
        EXPECT_EQ(out, "GET|/x|a=1");
    }
    EXPECT_EQ(FRecorder->Count(), before + urls.size());

    // Listening everywhere, a client of another user from any loopback address is refused alike.
    FListener.SetBinding(HttpListener::Binding::AllAddresses);
    EXPECT_EQ(tavtest::CurlAs(tavtest::kAnotherUser,
                              {QStringLiteral("-i"), QStringLiteral("--interface"),
                               QStringLiteral("127.0.3.9"), v4},
                              &out),
              0);
    EXPECT_EQ(out, tavtest::HttpForbidden());
    EXPECT_EQ(FRecorder->Count(), before + urls.size());

    FListener.SetOwnUserOnly(false);
    // With the restriction off, another user is served again.
    EXPECT_EQ(tavtest::CurlAs(tavtest::kAnotherUser, {v4}, &out), 0);
    EXPECT_EQ(out, "GET|/x|a=1");
}

TEST_F(HttpListenerTest, WithoutAHandlerEveryRequestGetsAnEmptyReply) {
    // With no handler installed, a request still gets a success reply, with an empty body.
    FListener.SetOnCommandGet(nullptr);
    FListener.SetActive(true);
    EXPECT_EQ(Get("GET /x HTTP/1.1\r\n\r\n"), Ok(""));
}

} // namespace

#include "platform/network/InstanceChannel.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using tavtest::ScopedEnv;
using tavtest::WaitFor;

// A start of the program (tests/helpers/InstanceStarterMain.cpp), or one through the launcher's
// road (LaunchStarterMain.cpp), and what it printed.
class Starter {
public:
    Starter(const QString& helper, const QStringList& arguments) {
        FProcess.start(tavtest::HelperProgram(helper), arguments);
    }
    ~Starter() {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished(10000);
        }
    }
    QStringList Lines() {
        FOutput += FProcess.readAllStandardOutput();
        return QString::fromUtf8(FOutput).split(u'\n', Qt::SkipEmptyParts);
    }
    bool WaitForLine(const QString& line, int timeoutMs = 30000) {
        return WaitFor([&] { return Lines().contains(line); }, timeoutMs);
    }
    // The exit code, or -1 when it did not end in time.
    int Finish(int timeoutMs = 60000) {
        if (!WaitFor([&] { return FProcess.state() == QProcess::NotRunning; }, timeoutMs))
            return -1;
        Lines();
        return FProcess.exitStatus() == QProcess::NormalExit ? FProcess.exitCode() : -1;
    }
    bool Running() const { return FProcess.state() != QProcess::NotRunning; }
    QString Errors() { return QString::fromLocal8Bit(FProcess.readAllStandardError()); }

private:
    QProcess FProcess;
    QByteArray FOutput;
};

const QString kProgramStart = QStringLiteral("InstanceStarter");

// Every check of the sending side holds for the program's own later start and for the launcher.
class InstanceChannelTest : public ::testing::TestWithParam<const char*> {
protected:
    QString Path() const { return FDir.path() + QStringLiteral("/instance"); }
    // A later start, by the road under test.
    QString Later() const { return QString::fromLatin1(GetParam()); }

    // This process as the instance, recording every hand-over.
    void BecomeInstance(InstanceChannel& channel) {
        ASSERT_EQ(channel.ClaimOrHandOver({}), InstanceChannel::Claim::First);
        channel.OnItems = [this](const QStringList& items) { FHanded.push_back(items); };
        channel.Listen();
    }

    QTemporaryDir FDir;
    std::vector<QStringList> FHanded;
};

TEST(InstanceChannelFit, LeadingItemsThatFitWholeGo) {
    const QString a200(200, u'a');
    const QString b60(60, u'b');
    struct Case {
        const char* name;
        QStringList items;
        QStringList sent;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"all fit",
         {QStringLiteral("/play"), QStringLiteral("x")},
         {QStringLiteral("/play"), QStringLiteral("x")}},
        {"exactly 255 with the CR LF",
         {QString(253, u'x'), QString()},
         {QString(253, u'x'), QString()}},
        {"one character over", {QString(253, u'x'), QStringLiteral("y")}, {QString(253, u'x')}},
        {"the CR LF counts", {QString(127, u'x'), QString(127, u'y')}, {QString(127, u'x')}},
        {"the rest goes, even what would fit", {a200, b60, QStringLiteral("c")}, {a200}},
        {"a first item too long sends nothing", {QString(256, u'x'), QStringLiteral("c")}, {}},
        {"255 characters alone", {QString(255, u'x')}, {QString(255, u'x')}},
    };
    for (const Case& c : cases) {
        const FittedItems fitted = InstanceChannel::FitItems(c.items);
        EXPECT_EQ(fitted.Sent, c.sent) << c.name;
        EXPECT_EQ(fitted.Sent + fitted.Left, c.items) << c.name;
    }
}

TEST_P(InstanceChannelTest, ALaterStartHandsOverItsItemsWhole) {
    InstanceChannel channel(Path());
    BecomeInstance(channel);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(Path()).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const QStringList items{QStringLiteral("/play"), QStringLiteral("a\nb.mp3"),
                            QStringLiteral("c\r\nd.tav"), QStringLiteral("ünï ✓"), QString()};
    Starter later(Later(), QStringList{Path()} + items);
    bool waitedWhileTreated = false;
    channel.OnItems = [&](const QStringList& handed) {
        FHanded.push_back(handed);
        // The later start is still waiting for this treatment to end.
        waitedWhileTreated = later.Running();
    };
    EXPECT_EQ(later.Finish(), 0) << later.Errors().toStdString();
    EXPECT_EQ(later.Lines(), QStringList{QStringLiteral("handed over")});
    EXPECT_TRUE(waitedWhileTreated);
    ASSERT_EQ(FHanded.size(), 1u);
    EXPECT_EQ(FHanded[0], items);

    // Without parameters the instance is still told.
    Starter bare(Later(), {Path()});
    EXPECT_EQ(bare.Finish(), 0);
    ASSERT_EQ(FHanded.size(), 2u);
    EXPECT_TRUE(FHanded[1].isEmpty());
}

TEST_P(InstanceChannelTest, ItemsBeyondTheBoundAreNamedOnStandardError) {
    InstanceChannel channel(Path());
    BecomeInstance(channel);
    const QString a200(200, u'a');
    const QString b60(60, u'b');
    Starter later(Later(), {Path(), a200, b60, QStringLiteral("c.mp3")});
    EXPECT_EQ(later.Finish(), 0);
    ASSERT_EQ(FHanded.size(), 1u);
    EXPECT_EQ(FHanded[0], QStringList{a200});
    const QString errors = later.Errors();
    EXPECT_TRUE(errors.contains(b60)) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("c.mp3"))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(a200));
}

TEST_P(InstanceChannelTest, ALongTreatmentKeepsTheSenderWaiting) {
    InstanceChannel channel(Path());
    BecomeInstance(channel);
    Starter later(Later(), {Path(), QStringLiteral("/unknown")});
    bool stillWaiting = false;
    channel.OnItems = [&](const QStringList& handed) {
        FHanded.push_back(handed);
        // Longer than the sender waits for a receiver that says nothing, as a box answered late
        // by the user would take; the receiver's signs keep the sender waiting.
        QElapsedTimer treating;
        treating.start();
        WaitFor([&] { return treating.elapsed() > InstanceChannel::WorkingSignTimeoutMs + 2000; },
                60000);
        stillWaiting = later.Running();
    };
    EXPECT_EQ(later.Finish(), 0);
    EXPECT_TRUE(stillWaiting);
    EXPECT_EQ(later.Lines(), QStringList{QStringLiteral("handed over")});
}

TEST_P(InstanceChannelTest, ASocketLeftByADeadInstanceIsTakenOver) {
    {
        // A socket file that nothing listens on any more.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(Path());
        std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
        ASSERT_TRUE(QFileInfo::exists(Path()));
    }
    {
        InstanceChannel channel(Path());
        BecomeInstance(channel);
        Starter later(Later(), {Path(), QStringLiteral("x")});
        EXPECT_EQ(later.Finish(), 0);
        EXPECT_EQ(FHanded.size(), 1u);
    }
    // The instance took its socket with it, and the next start is the instance.
    EXPECT_FALSE(QFileInfo::exists(Path()));
    Starter next(Later(), {Path()});
    EXPECT_TRUE(next.WaitForLine(QStringLiteral("listening")));
    Starter quit(Later(), {Path(), QStringLiteral("quit")});
    EXPECT_EQ(quit.Finish(), 0);
    EXPECT_EQ(next.Finish(), 0);
}

TEST_P(InstanceChannelTest, TwoStartsAtOnceGiveOneInstance) {
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        Starter a(Later(), {Path(), QStringLiteral("from a")});
        Starter b(Later(), {Path(), QStringLiteral("from b")});
        ASSERT_TRUE(WaitFor(
            [&] {
                const QStringList la = a.Lines();
                const QStringList lb = b.Lines();
                return (la.contains(QStringLiteral("listening")) && !b.Running()) ||
                       (lb.contains(QStringLiteral("listening")) && !a.Running());
            },
            60000));
        Starter& first = a.Running() ? a : b;
        Starter& later = a.Running() ? b : a;
        EXPECT_EQ(later.Finish(), 0);
        EXPECT_EQ(later.Lines(), QStringList{QStringLiteral("handed over")});
        const QString laterItem =
            &later == &a ? QStringLiteral("item from a") : QStringLiteral("item from b");
        EXPECT_TRUE(first.WaitForLine(laterItem));
        Starter quit(Later(), {Path(), QStringLiteral("quit")});
        EXPECT_EQ(quit.Finish(), 0);
        EXPECT_EQ(first.Finish(), 0);
    }
}

// The message bytes of Counted items, of which only the first is present.
QByteArray Number(quint32 value) {
    char bytes[4];
    qToBigEndian(value, bytes);
    return QByteArray(bytes, 4);
}

TEST_P(InstanceChannelTest, MalformedOrStalledMessagesAreDroppedWhole) {
    InstanceChannel channel(Path());
    BecomeInstance(channel);
    const QByteArray invalidUtf8("\xff\xfe", 2);
    const QByteArray cases[] = {
        // Stalled: more items announced than sent, a count cut short, an item cut short.
        Number(3) + Number(1) + "a",
        QByteArray("\0\0", 2),
        Number(1) + Number(10) + "abc",
        // Malformed: too many items, an item longer than any honest one, bytes that are not
        // UTF-8, and items longer than the bound when joined.
        Number(100000),
        Number(1) + Number(100000),
        Number(1) + Number(2) + invalidUtf8,
        Number(2) + Number(127) + QByteArray(127, 'x') + Number(127) + QByteArray(127, 'y'),
    };
    std::vector<std::unique_ptr<QLocalSocket>> clients;
    for (const QByteArray& message : cases) {
        clients.push_back(std::make_unique<QLocalSocket>());
        clients.back()->connectToServer(Path());
        ASSERT_TRUE(clients.back()->waitForConnected(10000));
        clients.back()->write(message);
    }
    for (std::size_t i = 0; i < clients.size(); ++i) {
        EXPECT_TRUE(
            WaitFor([&] { return clients[i]->state() == QLocalSocket::UnconnectedState; }, 30000))
            << "case " << i;
        EXPECT_TRUE(clients[i]->readAll().isEmpty()) << "case " << i;
    }
    EXPECT_TRUE(FHanded.empty());

    // The instance goes on taking good messages.
    Starter later(Later(), {Path(), QStringLiteral("after")});
    EXPECT_EQ(later.Finish(), 0);
    ASSERT_EQ(FHanded.size(), 1u);
    EXPECT_EQ(FHanded[0], QStringList{QStringLiteral("after")});
}

TEST_P(InstanceChannelTest, AnotherUserIsRefusedBothWays) {
    if (::geteuid() != 0) GTEST_SKIP() << "playing another user needs root";
    InstanceChannel channel(Path());
    BecomeInstance(channel);
    // Loosened by hand, so that the other user reaches the socket at all.
    ASSERT_EQ(::chmod(QFile::encodeName(FDir.path()).constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(Path()).constData(), 0666), 0);
    const QString nobody = QStringLiteral("65534");

    // A sender of another user is not heard.
    Starter raw(kProgramStart, {QStringLiteral("--as-uid"), nobody, QStringLiteral("--raw"), Path(),
                                QStringLiteral("/play")});
    // The instance drops the connection as soon as it sees the peer: the sender either wrote
    // before that and reads no answer, or finds the connection already gone. Either way it is
    // never answered.
    const int rawResult = raw.Finish();
    if (rawResult == 0)
        EXPECT_EQ(raw.Lines(), QStringList{QStringLiteral("answer ")});
    else
        EXPECT_EQ(raw.Lines(), QStringList{QStringLiteral("failed: cannot send")})
            << "exit code " << rawResult;
    // And a sender does not hand its items to another user's instance.
    Starter later(Later(), {QStringLiteral("--as-uid"), nobody, Path(), QStringLiteral("/play")});
    EXPECT_EQ(later.Finish(), 3);
    ASSERT_EQ(later.Lines().size(), 1);
    EXPECT_TRUE(later.Lines()[0].contains(QStringLiteral("another user")))
        << later.Lines()[0].toStdString();
    EXPECT_TRUE(FHanded.empty());

    // The same user's raw message is heard: one working sign, then the acknowledgement.
    Starter own(kProgramStart, {QStringLiteral("--raw"), Path(), QStringLiteral("/play")});
    EXPECT_EQ(own.Finish(), 0);
    EXPECT_EQ(own.Lines(), QStringList{QStringLiteral("answer WA")});
    EXPECT_EQ(FHanded.size(), 1u);
}

class InstanceChannelFolderTest : public ::testing::Test {
protected:
    QTemporaryDir FDir;
};

TEST_F(InstanceChannelFolderTest, WithoutARuntimeFolderAPrivateOneIsMade) {
    const QByteArray runtime = QFile::encodeName(FDir.path());
    {
        ScopedEnv xdg("XDG_RUNTIME_DIR", &runtime);
        EXPECT_EQ(InstanceChannel::Folder(), FDir.path());
        EXPECT_EQ(InstanceChannel::DefaultSocketPath(),
                  FDir.path() + QStringLiteral("/tavelin-instance"));
    }
    const QByteArray temporary = QFile::encodeName(FDir.path() + QStringLiteral("/tmp"));
    QDir().mkpath(QFile::decodeName(temporary));
    ScopedEnv xdg("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv tmp("TMPDIR", &temporary);
    const QString expected =
        QFile::decodeName(temporary) + QStringLiteral("/tavelin-%1").arg(::geteuid());
    QString error;
    EXPECT_EQ(InstanceChannel::Folder(&error), expected) << error.toStdString();
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(expected).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(InstanceChannel::Folder(), expected); // found again

    // A folder that others may enter, or a link in its place, is not used.
    ASSERT_EQ(::chmod(QFile::encodeName(expected).constData(), 0755), 0);
    EXPECT_TRUE(InstanceChannel::Folder(&error).isEmpty());
    EXPECT_TRUE(error.contains(expected)) << error.toStdString();
    EXPECT_TRUE(InstanceChannel::DefaultSocketPath().isEmpty());
    ASSERT_TRUE(QDir(expected).removeRecursively());
    ASSERT_TRUE(QFile::link(FDir.path(), expected));
    EXPECT_TRUE(InstanceChannel::Folder().isEmpty());

    // Without a place for the socket the claim fails and says so.
    InstanceChannel channel(InstanceChannel::DefaultSocketPath());
    EXPECT_EQ(channel.ClaimOrHandOver({}, &error), InstanceChannel::Claim::Failed);
    EXPECT_FALSE(error.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(ByEitherRoad, InstanceChannelTest,
                         ::testing::Values("InstanceStarter", "LaunchStarter"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace

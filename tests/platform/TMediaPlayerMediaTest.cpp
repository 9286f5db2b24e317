// The MCI file device against real media and the test sound server's null sink.

#include "platform/app/SysUtils.h"
#include "platform/mediamodule/MCIFileDevice.h"
#include "platform/media/TMediaPlayer.h"
#include "platform/media/VideoFrameView.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/PulseServer.h"
#include "tests/support/SoundCheck.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tavtest;

namespace {

// A listening socket on the loopback interface that only counts who connects.
class LoopbackListener {
public:
    LoopbackListener() {
        FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (FSocket < 0 || ::bind(FSocket, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(FSocket, 4) != 0 ||
            ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        ::fcntl(FSocket, F_SETFL, O_NONBLOCK);
        FPort = ntohs(address.sin_port);
    }
    ~LoopbackListener() {
        if (FSocket >= 0) ::close(FSocket);
    }
    int Port() const { return FPort; }
    bool SomeoneConnected() {
        const int client = ::accept(FSocket, nullptr, nullptr);
        if (client < 0) return false;
        ::close(client);
        return true;
    }

private:
    int FSocket = -1;
    int FPort = 0;
};

class MediaPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        TAVTEST_NEED_NULL_SINK();
        Prepare();
    }

    void Prepare() {
        ASSERT_TRUE(FDir.isValid());
        FPlayer.OnNotify = [this](QObject*) { FNotifies.push_back(FPlayer.NotifyValue()); };
    }

    QString Wav(double seconds, const QString& name = QStringLiteral("tone.wav")) {
        const QString path = MakeWav(FDir.filePath(name), seconds);
        EXPECT_FALSE(path.isEmpty());
        return path;
    }

    void OpenFile(const QString& path) {
        FPlayer.SetFileName(path);
        FPlayer.Open();
        FPlayer.SetTimeFormat(tfMilliseconds);
        ASSERT_TRUE(WaitFor([&] { return !FNotifies.empty(); }, 2000)); // the open's own
        FNotifies.clear();
    }

    QTemporaryDir FDir;
    TMediaPlayer FPlayer;
    std::vector<TMPNotifyValues> FNotifies;
};

TEST_F(MediaPlayerTest, WavPlaysToItsEndAndReportsIt) {
    OpenFile(Wav(0.8));
    EXPECT_NE(FPlayer.DeviceID(), 0);
    EXPECT_NEAR(FPlayer.Length(), 800, 5);
    EXPECT_EQ(FPlayer.Mode(), mpStopped);
    FPlayer.Play();
    EXPECT_EQ(FPlayer.Mode(), mpPlaying);
    ASSERT_TRUE(WaitFor([&] { return !FNotifies.empty(); }, 8000));
    EXPECT_EQ(FNotifies, std::vector<TMPNotifyValues>{nvSuccessful});
    EXPECT_EQ(FPlayer.Mode(), mpStopped);
    EXPECT_EQ(FPlayer.Position(), FPlayer.Length());
    // A new Play at the end starts over.
    FNotifies.clear();
    FPlayer.Play();
    EXPECT_TRUE(WaitFor([&] { return FPlayer.Position() > 0 && FPlayer.Position() < 700; }, 8000));
    ASSERT_TRUE(WaitFor([&] { return !FNotifies.empty(); }, 8000));
    FPlayer.Close();
    EXPECT_EQ(FPlayer.DeviceID(), 0);
    EXPECT_EQ(FPlayer.Mode(), mpNotReady);
}

TEST_F(MediaPlayerTest, SoundComesOutWhilePlayingAndNotWhilePaused) {
    SinkMonitor monitor;
    ASSERT_TRUE(monitor.Started());
    OpenFile(Wav(6.0));
    WaitFor([] { return false; }, 300);
    EXPECT_LT(monitor.PeakOfLast(250), 300) << "silence before playing";
    // A sound server may hold a new stream back until its buffer is full: wait for the sound.
    FPlayer.Play();
    EXPECT_TRUE(WaitFor([&] { return monitor.PeakOfLast(300) > 5000; }, 8000))
        << "the tone reaches the sink";
    FPlayer.Pause();
    EXPECT_EQ(FPlayer.Mode(), mpPaused);
    EXPECT_TRUE(WaitFor([&] { return monitor.PeakOfLast(400) < 300; }, 5000))
        << "silence while paused";
    const qint64 pausedAt = FPlayer.Position();
    WaitFor([] { return false; }, 200);
    EXPECT_EQ(FPlayer.Position(), pausedAt);
    // Pausing again resumes.
    FPlayer.Pause();
    EXPECT_EQ(FPlayer.Mode(), mpPlaying);
    EXPECT_TRUE(WaitFor([&] { return monitor.PeakOfLast(300) > 5000; }, 8000));
    EXPECT_TRUE(WaitFor([&] { return FPlayer.Position() > pausedAt; }, 5000));
    FPlayer.Stop();
    EXPECT_EQ(FPlayer.Mode(), mpStopped);
}

TEST_F(MediaPlayerTest, StartAndEndPositionsBoundOnePlayCommand) {
    OpenFile(Wav(2.0));
    FPlayer.SetStartPos(1000);
    FPlayer.SetEndPos(1400);
    FPlayer.Play();
    EXPECT_TRUE(WaitFor([&] { return FPlayer.Position() >= 1000; }, 1000));
    ASSERT_TRUE(WaitFor([&] { return !FNotifies.empty(); }, 3000));
    EXPECT_EQ(FNotifies.front(), nvSuccessful);
    EXPECT_EQ(FPlayer.Mode(), mpStopped);
    EXPECT_NEAR(FPlayer.Position(), 1400, 60);
    // The positions applied to that one command: the next play runs from here to the end.
    FNotifies.clear();
    FPlayer.Play();
    ASSERT_TRUE(WaitFor([&] { return !FNotifies.empty(); }, 3000));
    EXPECT_EQ(FPlayer.Position(), FPlayer.Length());
}

TEST_F(MediaPlayerTest, StopKeepsThePositionAndCutCommandsAreReported) {
    OpenFile(Wav(4.0));
    FPlayer.Play();
    ASSERT_TRUE(WaitFor([&] { return FPlayer.Position() > 300; }, 3000));
    FPlayer.Stop();
    const qint64 stoppedAt = FPlayer.Position();
    EXPECT_GT(stoppedAt, 200);
    ASSERT_TRUE(WaitFor([&] { return FNotifies.size() >= 2; }, 2000));
    EXPECT_EQ(FNotifies, (std::vector<TMPNotifyValues>{nvAborted, nvSuccessful}));
    EXPECT_EQ(FPlayer.Mode(), mpStopped);
    EXPECT_EQ(FPlayer.Position(), stoppedAt);

    FNotifies.clear();
    FPlayer.Play();
    EXPECT_TRUE(WaitFor([&] { return FPlayer.Position() > stoppedAt + 100; }, 8000));
    FPlayer.Play(); // replaces the first play command
    ASSERT_TRUE(WaitFor([&] { return !FNotifies.empty(); }, 2000));
    EXPECT_EQ(FNotifies.front(), nvSuperseded);
    // A seek by start position while paused plays from there.
    FPlayer.Pause();
    FPlayer.SetStartPos(500);
    FPlayer.Play();
    EXPECT_EQ(FPlayer.Mode(), mpPlaying);
    EXPECT_TRUE(
        WaitFor([&] { return FPlayer.Position() >= 500 && FPlayer.Position() < 1500; }, 2000));
}

TEST_F(MediaPlayerTest, OpenFailuresCarryAnMCIErrorNumberAndText) {
    const QString notMedia = FDir.filePath(QStringLiteral("text.wav"));
    ASSERT_TRUE(WriteFile(notMedia, QByteArray(4000, 'x')));
    struct Case {
        QString FileName;
        TMPDeviceTypes Type;
        int Error;
    } cases[] = {
        {FDir.filePath(QStringLiteral("missing.wav")), dtAutoSelect, MCIERR_FILE_NOT_FOUND},
        {notMedia, dtAutoSelect, MCIERR_INVALID_FILE},
        {FDir.path(), dtAutoSelect, MCIERR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.FileName.toStdString());
        FPlayer.SetDeviceType(c.Type);
        FPlayer.SetFileName(c.FileName);
        EXPECT_THROW(FPlayer.Open(), EMCIDeviceError);
        EXPECT_EQ(FPlayer.Error(), c.Error);
        EXPECT_FALSE(FPlayer.ErrorMessage().isEmpty());
        EXPECT_EQ(FPlayer.DeviceID(), 0);
        EXPECT_EQ(FPlayer.Mode(), mpNotReady);
        EXPECT_THROW(FPlayer.Play(), EMCIDeviceError);
        EXPECT_EQ(FPlayer.Error(), MCIERR_INVALID_DEVICE_ID);
    }
}

TEST_F(MediaPlayerTest, VideoShowsInAWindowOfItsOwn) {
    const QString avi = MakeMediaFile(FDir.path(), QStringLiteral("avi"));
    ASSERT_FALSE(avi.isEmpty());
    OpenFile(avi);
    FPlayer.Play();
    VideoFrameView* window = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* v = dynamic_cast<VideoFrameView*>(w); v && v->isVisible()) window = v;
            return window && !window->Frame().isNull();
        },
        3000));
    EXPECT_EQ(window->Frame().size(), QSize(160, 112));
    FPlayer.Close();
    EXPECT_TRUE(WaitFor(
        [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (dynamic_cast<VideoFrameView*>(w)) return false;
            return true;
        },
        1000));
}

// A file playing on a sound server of the test's own, so that no other test loses its sound
// when the server fails.
class MediaPlayerServerTest : public MediaPlayerTest {
protected:
    void SetUp() override {
        Prepare();
        ASSERT_TRUE(Server.Running()) << Server.Error().toStdString();
        OpenFile(Wav(20.0));
        FPlayer.Play();
        ASSERT_TRUE(WaitFor([&] { return FPlayer.Position() > 300; }, 8000));
    }

    ScopedPulseServer Server;
};

// A sound server may die while a file plays (a crash, an update) and come back. The play then ends
// in the device's failure report, in time and without hanging the program, and a later Play
// plays again.
TEST_F(MediaPlayerServerTest, TheSoundServerDyingEndsThePlayInAFailureAndPlayWorksOnceItIsBack) {
    Server.Kill();
    // Polled as the main window does while a file plays.
    ASSERT_TRUE(WaitFor(
        [&] {
            FPlayer.Position();
            FPlayer.Mode();
            return !FNotifies.empty();
        },
        MCIFileDevice::kOpenTimeoutMs))
        << "no failure reported";
    EXPECT_EQ(FNotifies, std::vector<TMPNotifyValues>{nvFailure});
    EXPECT_EQ(FPlayer.Error(), MCIERR_HARDWARE) << FPlayer.ErrorMessage().toStdString();
    EXPECT_EQ(FPlayer.Mode(), mpStopped);
    const qint64 stoppedAt = FPlayer.Position();

    ASSERT_TRUE(Server.Restart()) << Server.Error().toStdString();
    MonitorRecorder monitor;
    ASSERT_TRUE(monitor.Start(QStringLiteral("tavelin_mixer.monitor")));
    FNotifies.clear();
    FPlayer.Play();
    EXPECT_EQ(FPlayer.Error(), 0);
    EXPECT_EQ(FPlayer.Mode(), mpPlaying);
    EXPECT_TRUE(WaitFor([&] { return FPlayer.Position() > stoppedAt + 500; }, 8000))
        << "plays on from where it stopped";
    EXPECT_TRUE(
        WaitFor([&] { return !AudiblePart(monitor.Samples(), kMonitorRate).empty(); }, 8000))
        << "the server hears it";
    FPlayer.Stop();
}

// A sound server that hangs (stops answering without going away) holds the sound output's
// threads. A command does not wait on them: the pause is under way when it returns, the position
// still answers, and once the server answers again Play plays on.
TEST_F(MediaPlayerServerTest, AHungSoundServerHoldsNoCommand) {
    Server.Halt();
    QElapsedTimer clock;
    clock.start();
    FPlayer.Pause();
    // Far below the old wait of 5 s, far above the goal, so that load cannot change the verdict.
    EXPECT_LT(clock.elapsed(), 2000) << "the pause waited on the halted server";
    EXPECT_EQ(FPlayer.Mode(), mpPaused);
    const qint64 pausedAt = FPlayer.Position();
    EXPECT_GT(pausedAt, 300);

    Server.Resume();
    FPlayer.Play();
    EXPECT_EQ(FPlayer.Mode(), mpPlaying);
    EXPECT_TRUE(WaitFor([&] { return FPlayer.Position() > pausedAt + 500; }, 8000));
    FPlayer.Stop();
}

// Redirect and stream play-list files name other locations; the device refuses them and never
// connects anywhere.
TEST_F(MediaPlayerTest, RedirectFilesAreNotFollowed) {
    LoopbackListener server;
    ASSERT_NE(server.Port(), 0);
    const QString url = QStringLiteral("http://127.0.0.1:%1/tone.wav").arg(server.Port());
    const std::pair<QString, QByteArray> files[] = {
        {"asx", "<asx version=\"3.0\"><entry><ref href=\"" + url.toUtf8() + "\"/></entry></asx>"},
        {"wax", "<asx version=\"3.0\"><entry><ref href=\"" + url.toUtf8() + "\"/></entry></asx>"},
        {"wvx", "<asx version=\"3.0\"><entry><ref href=\"" + url.toUtf8() + "\"/></entry></asx>"},
        {"ram", url.toUtf8() + "\n"},
        {"m3u8", "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n" +
                     url.toUtf8() + "\n#EXT-X-ENDLIST\n"},
        {"mpd", "<?xml version=\"1.0\"?><MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" "
                "type=\"static\" mediaPresentationDuration=\"PT2S\"><Period><AdaptationSet "
                "mimeType=\"audio/mp4\"><Representation id=\"1\" bandwidth=\"64000\"><BaseURL>" +
                    url.toUtf8() + "</BaseURL></Representation></AdaptationSet></Period></MPD>"},
        {"sdp", "v=0\r\no=- 0 0 IN IP4 127.0.0.1\r\ns=x\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                "m=audio " +
                    QByteArray::number(server.Port()) + " RTP/AVP 0\r\n"},
    };
    for (const auto& [ext, text] : files) {
        SCOPED_TRACE(ext.toStdString());
        const QString path = FDir.filePath("list." + ext);
        ASSERT_TRUE(WriteFile(path, text));
        FPlayer.SetFileName(path);
        EXPECT_THROW(FPlayer.Open(), EMCIDeviceError);
        EXPECT_NE(FPlayer.Error(), 0);
    }
    WaitFor([] { return false; }, 200);
    EXPECT_FALSE(server.SomeoneConnected());
}

} // namespace

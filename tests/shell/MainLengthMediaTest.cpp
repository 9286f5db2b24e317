// The main window measures the lengths its lists ask for: real files made with sox and
// gst-launch-1.0 in the play-list pane, through either back end for files (the media player
// control, or MCI when the control is not there), the file that plays through the video window's
// control, CD tracks without a disc, and files that cannot be measured. A run ends with no probe
// and no descriptor left on a measured file.
#include "shell/Main.h"

#include "base/TAVError.h"
#include "catalogue/PlayList.h"
#include "platform/Registry.h"
#include "platform/TMSMediaPlayer.h"
#include "platform/TMediaPlayer.h"
#include "playback/Player.h"
#include "tests/support/MainWindow.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <string_view>
#include <sys/stat.h>

using namespace tavtest;

namespace {

// The paths below Folder that this process holds open.
QStringList OpenFilesBelow(const QString& Folder) {
    QStringList open;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.startsWith(Folder)) open.append(target);
    }
    return open;
}

// Parameter: whether the program plays files through MCI (no media player control).
class MainLengthTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        qputenv("TAVELIN_FORCE_MCI", GetParam() ? "1" : "0");
        Main = tavtest::ShowMainWindow();
        ASSERT_NE(Main, nullptr);
        ASSERT_EQ(Main->Player()->HasDirectShow(), !GetParam());
        List = Main->GetPlayListPL();
        ASSERT_NE(List, nullptr);
    }
    void TearDown() override {
        if (Main && Main->Player()->TAVObject()) Main->Player()->Stop();
        Main.reset();
        qunsetenv("TAVELIN_FORCE_MCI");
    }

    void Add(const QString& File) {
        ASSERT_TRUE(List->GetList()->AddObject(mtFile, -1, false, File, 0, 0));
    }
    TLength LengthOf(int Index) { return List->GetList()->Items().at(Index)->Length; }

    // The duration the player's back end reports when it opens File to play it.
    qint64 PlayerDuration(const QString& File) {
        if (GetParam()) {
            TMediaPlayer device;
            device.SetFileName(File);
            device.Open();
            device.SetTimeFormat(tfMilliseconds);
            return device.Length();
        }
        TMSMediaPlayer control;
        control.SetFileName(File);
        return control.IsDurationValid() ? SecondsToMs(control.Duration()) : -1;
    }

    ScopedXdgHome Home;
    QTemporaryDir Dir;
    std::unique_ptr<TfrmMain> Main;
    TPlayList* List = nullptr;
};

TEST_P(MainLengthTest, AListTotalMeasuresEachKindAsThePlayerWouldAndUnknownsStayUnknown) {
    struct Kind {
        QString Extension;
        QString File;
        double Seconds;
    };
    std::vector<Kind> kinds;
    kinds.push_back(
        {QStringLiteral("wav"), MakeWav(Dir.filePath(QStringLiteral("tone.wav")), 2), 2});
    const QString mp3 = Dir.filePath(QStringLiteral("tone.mp3"));
    ASSERT_TRUE(MakeMp3File(mp3, 1.5));
    kinds.push_back({QStringLiteral("mp3"), mp3, 1.5});
    for (const char* extension : {"avi", "mkv", "mpg"})
        kinds.push_back({QString::fromLatin1(extension),
                         MakeMediaFile(Dir.path(), QString::fromLatin1(extension)),
                         // A program stream's length is estimated from its rate.
                         std::string_view(extension) == "mpg" ? 0.0 : 1.0});
    for (const Kind& kind : kinds) {
        ASSERT_FALSE(kind.File.isEmpty()) << kind.Extension.toStdString();
        Add(kind.File);
    }
    // Unplayable: gone, text under a sound name, a named pipe.
    const QString missing = Dir.filePath(QStringLiteral("gone.wav"));
    const QString text = Dir.filePath(QStringLiteral("notes.mp3"));
    ASSERT_TRUE(WriteFile(text, "Not a sound at all, only words.\n"));
    const QString fifo = Dir.filePath(QStringLiteral("pipe.wav"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& file : {missing, text, fifo})
        Add(file);
    List->UpdateItems();

    int done = 0;
    List->OnGetLengthDone.Set(Main.get(), [&](QObject* Sender) {
        ++done;
        Main->GetLengthDone(Sender);
    });
    const TLength total = List->GetListLength(0);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(Main->FMPProbe.isNull());
    EXPECT_TRUE(Main->FMCIProbe.isNull());
    TLength sum = 0;
    for (int i = 0; i < static_cast<int>(kinds.size()); ++i) {
        // The made length, and the player's own where it knows it as soon as the file opens
        // (an MP3's comes later, from the stream).
        if (kinds[i].Seconds > 0) {
            EXPECT_NEAR(LengthOf(i), kinds[i].Seconds * 1000, 60)
                << kinds[i].Extension.toStdString();
        }
        const qint64 player = PlayerDuration(kinds[i].File);
        if (player > 0) {
            EXPECT_NEAR(LengthOf(i), player, 50) << kinds[i].Extension.toStdString();
        }
        sum += LengthOf(i);
    }
    EXPECT_NEAR(LengthOf(0), 2000, 50);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(LengthOf(int(kinds.size()) + i), -1);
    EXPECT_EQ(total, sum);
    EXPECT_TRUE(OpenFilesBelow(Dir.path()).isEmpty())
        << OpenFilesBelow(Dir.path()).join(u' ').toStdString();

    // A new run makes its probe afresh and measures again.
    TLength length = -1;
    Main->GetLength(List, length, mtFile, kinds[0].File, 0, 0);
    EXPECT_NEAR(length, 2000, 50);
    EXPECT_TRUE(GetParam() ? !Main->FMCIProbe.isNull() : !Main->FMPProbe.isNull());
    Main->GetLengthDone(List);
    EXPECT_TRUE(Main->FMPProbe.isNull() && Main->FMCIProbe.isNull());
}

TEST_P(MainLengthTest, CDTracksNeedNoProbeAndAnInvalidKindIsAnInternalFault) {
    TLength length = 5;
    Main->GetLength(List, length, mtCDTrack, QString(), 0x12345678, 1);
    EXPECT_EQ(length, -1) << "no such disc in the drive";
    EXPECT_TRUE(Main->FMPProbe.isNull() && Main->FMCIProbe.isNull());
    try {
        Main->GetLength(List, length, mtFolder, Dir.path(), 0, 0);
        ADD_FAILURE() << "a folder has no length to ask for";
    } catch (const ETAVError& e) {
        EXPECT_TRUE(e.Message().endsWith(
            QStringLiteral("TfrmMain.GetLength: An invalid MediaType was encountered")))
            << e.Message().toStdString();
    }
}

TEST_P(MainLengthTest, CancellingAHugeTotalLeavesNoProbeAndNoOpenFile) {
    const QString wav = MakeWav(Dir.filePath(QStringLiteral("0.wav")), 0.2);
    ASSERT_FALSE(wav.isEmpty());
    for (int i = 0; i < 500; ++i) {
        const QString copy = Dir.filePath(QString::number(i + 1) + QStringLiteral(".wav"));
        ASSERT_TRUE(i == 0 || QFile::copy(wav, copy));
        Add(i == 0 ? wav : copy);
    }
    List->UpdateItems();
    Main->LengthMeasureTimeoutMs = 1;
    int done = 0;
    List->OnGetLengthDone.Set(Main.get(), [&](QObject* Sender) {
        ++done;
        Main->GetLengthDone(Sender);
    });
    // Esc once the run is under way: the list is told to stop from inside its own pumping.
    int turns = 0;
    QTimer esc;
    esc.setInterval(0);
    QObject::connect(&esc, &QTimer::timeout, [&] {
        if (++turns == 40) List->Cancel();
    });
    esc.start();
    List->GetListLength(0);
    esc.stop();
    EXPECT_GE(turns, 40);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(Main->FMPProbe.isNull());
    EXPECT_TRUE(Main->FMCIProbe.isNull());
    EXPECT_TRUE(OpenFilesBelow(Dir.path()).isEmpty());
    int unknown = 0;
    for (int i = 0; i < 500; ++i)
        unknown += LengthOf(i) == -1;
    EXPECT_GT(unknown, 0) << "the run stopped before the end";

    // The next run measures normally.
    Main->LengthMeasureTimeoutMs = 0;
    TLength length = -1;
    Main->GetLength(List, length, mtFile, wav, 0, 0);
    EXPECT_NEAR(length, 200, 50);
    Main->GetLengthDone(List);
}

// A FLAC stream that announces its format and then holds four terabytes of nothing (a sparse
// file): the parser searches all of it for its first frame and tells no length meanwhile, so its
// measurement ends only by Esc or by its time-out, here far beyond the test's life.
QString EndlessFlac(const QString& Path) {
    QByteArray header("fLaC", 4);
    header += char(0x80); // the last (and only) metadata block: the stream's description
    header += QByteArray("\x00\x00\x22", 3);
    const char blockSizes[] = {0x10, 0x00, 0x10, 0x00}; // 4096 samples a block
    header += QByteArray(blockSizes, 4);
    header += QByteArray(6, '\0'); // frame sizes unknown
    // 44,100 Hz, two channels, 16 bits, total samples unknown.
    const quint64 format = (quint64(44100) << 44) | (quint64(1) << 41) | (quint64(15) << 36);
    for (int shift = 56; shift >= 0; shift -= 8)
        header += char((format >> shift) & 0xff);
    header += QByteArray(16, '\0'); // no checksum
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size() ||
        !file.resize(qint64(4) << 40))
        return {};
    return Path;
}

TEST_P(MainLengthTest, EscInsideAMeasurementThatNeverEndsStopsItAtOnceAndReleasesAll) {
    const QString before = MakeWav(Dir.filePath(QStringLiteral("before.wav")), 1);
    const QString endless = EndlessFlac(Dir.filePath(QStringLiteral("endless.flac")));
    const QString after = MakeWav(Dir.filePath(QStringLiteral("after.wav")), 1);
    ASSERT_FALSE(before.isEmpty() || endless.isEmpty() || after.isEmpty());
    for (const QString& file : {before, endless, after})
        Add(file);
    List->UpdateItems();
    // Only Esc can end it within the test's life.
    constexpr int kTimeoutMs = 10 * 60 * 1000;
    Main->LengthMeasureTimeoutMs = kTimeoutMs;
    int done = 0;
    List->OnGetLengthDone.Set(Main.get(), [&](QObject* Sender) {
        ++done;
        Main->GetLengthDone(Sender);
    });
    // Esc once the endless file is open for measuring, from inside the window's own pumping.
    QElapsedTimer sinceEsc;
    QTimer esc;
    esc.setInterval(0);
    QObject::connect(&esc, &QTimer::timeout, [&] {
        if (!sinceEsc.isValid() && OpenFilesBelow(Dir.path()).contains(endless)) {
            sinceEsc.start();
            List->Cancel();
        }
    });
    esc.start();
    List->GetListLength(0);
    esc.stop();
    ASSERT_TRUE(sinceEsc.isValid()) << "the endless file was never opened";
    const qint64 cancelMs = sinceEsc.elapsed();
    std::cout << "[          ] Esc to the end of the run: " << cancelMs << " ms\n";
    EXPECT_LT(cancelMs, kTimeoutMs / 2) << "ended by its time-out, not by Esc";
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(Main->FMPProbe.isNull());
    EXPECT_TRUE(Main->FMCIProbe.isNull());
    EXPECT_TRUE(OpenFilesBelow(Dir.path()).isEmpty())
        << OpenFilesBelow(Dir.path()).join(u' ').toStdString();
    EXPECT_NEAR(LengthOf(0), 1000, 50);
    EXPECT_EQ(LengthOf(1), -1);
    EXPECT_EQ(LengthOf(2), -1) << "the run stopped at Esc";
    EXPECT_TRUE(List->GetList()->TotalDirty()) << "a cancelled total is computed again";

    // The next run measures normally, and asks about the endless file again.
    Main->LengthMeasureTimeoutMs = 200;
    EXPECT_NEAR(List->GetListLength(0), 2000, 100);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(LengthOf(1), -1);
    EXPECT_NEAR(LengthOf(2), 1000, 50);
    EXPECT_TRUE(Main->FMPProbe.isNull() && Main->FMCIProbe.isNull());
    EXPECT_TRUE(OpenFilesBelow(Dir.path()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(BackEnds, MainLengthTest, ::testing::Values(false, true),
                         [](const auto& Info) {
                             return std::string(Info.param ? "MCI" : "MediaPlayerControl");
                         });

} // namespace

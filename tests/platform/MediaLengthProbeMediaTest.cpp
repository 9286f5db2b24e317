// Measuring lengths without playing: the probe itself, and the media player control and the MCI
// component in their measuring role, against real media files. Every question must release its
// file, also when it is cancelled, times out or loses its probe on the way.

#include "platform/BuildConfig.h"
#include "platform/app/SysUtils.h"
#include "platform/media/MediaLengthProbe.h"
#include "platform/media/TMSMediaPlayer.h"
#include "platform/media/TMediaPlayer.h"
#include "tests/support/GstObjects.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tavtest;

namespace {

const bool kTracked = TrackGstObjects();

// A Standard MIDI File of Events notes, one tick apart. Its parser reads and parses the whole
// file before it tells the length, which takes long enough (tens of milliseconds for a few
// million notes) for a question to be still under way when its wait begins.
QByteArray LongMidi(int Events) {
    const QByteArray note("\x00\x90\x3c\x64\x01\x80\x3c\x40", 8);
    QByteArray track =
        QByteArray("\x00\xc0\x00", 3) + note.repeated(Events) + QByteArray("\x00\xff\x2f\x00", 4);
    QByteArray file("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60MTrk", 18);
    char size[4];
    qToBigEndian(quint32(track.size()), size);
    return file + QByteArray(size, 4) + track;
}

// A time-out that no load on the machine reaches, for the questions that must be answered: the
// slow MIDI file takes seconds to parse on a busy machine. The time-out's own road is tested with
// a time-out of 1 ms.
constexpr int kPatientMs = 60000 * TAVELIN_TIMEOUT_SCALE;

class MediaLengthProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kTracked);
        ASSERT_TRUE(FDir.isValid());
    }

    QString Path(const char* name) const { return FDir.filePath(QString::fromLatin1(name)); }

    const QString& Wav() {
        if (FWav.isEmpty()) FWav = MakeWav(Path("tone.wav"), 1.0);
        return FWav;
    }

    const QString& SlowMidi() {
        if (FSlowMidi.isEmpty() && WriteFile(Path("long.mid"), LongMidi(4000000)))
            FSlowMidi = Path("long.mid");
        return FSlowMidi;
    }

    QTemporaryDir FDir;
    QString FWav;
    QString FSlowMidi;
};

// None of these reaches GStreamer's time-out: each is refused or fails on its own.
TEST_F(MediaLengthProbeTest, WhatCannotBeMeasuredAnswersMinusOneAtOnce) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.mp3")).constData(), 0600), 0);
    ASSERT_TRUE(WriteFile(Path("text.mp3"), "This is not a sound.\n"));
    ASSERT_TRUE(WriteFile(Path("empty.wav"), QByteArray()));
    ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("folder.avi")));
    const struct {
        const char* Name;
        MediaLengthResult::OutcomeKind Outcome;
    } cases[] = {
        {"missing.mp3", MediaLengthResult::moNotFound},
        {"pipe.mp3", MediaLengthResult::moNotRegular},
        {"folder.avi", MediaLengthResult::moNotRegular},
        {"text.mp3", MediaLengthResult::moNotMedia},
        {"empty.wav", MediaLengthResult::moNotMedia},
    };
    MediaLengthProbe probe;
    probe.SetTimeoutMs(60000);
    for (const auto& c : cases) {
        const MediaLengthResult result = probe.Measure(Path(c.Name));
        EXPECT_EQ(result.Outcome, c.Outcome) << c.Name << ": " << result.Text.toStdString();
        EXPECT_EQ(result.LengthMs, -1) << c.Name;
        EXPECT_FALSE(result.Text.isEmpty()) << c.Name;
    }
    EXPECT_EQ(probe.Measure(QString()).Outcome, MediaLengthResult::moNotFound);
    // The next file measures normally.
    const MediaLengthResult wav = probe.Measure(Wav());
    EXPECT_EQ(wav.Outcome, MediaLengthResult::moMeasured);
    EXPECT_EQ(wav.LengthMs, 1000);
    EXPECT_EQ(probe.Pending(), 0);
}

// A question that is cancelled, times out or loses its probe has closed its file and freed its
// pipeline by the time Measure returns; the next question measures normally.
TEST_F(MediaLengthProbeTest, EveryWayAQuestionEndsReleasesTheFile) {
    ASSERT_FALSE(SlowMidi().isEmpty());
    ASSERT_FALSE(Wav().isEmpty());
    MediaLengthProbe warm;
    warm.SetTimeoutMs(kPatientMs);
    ASSERT_EQ(warm.Measure(Wav()).LengthMs, 1000); // plug-ins loaded once for the run
    GstObjectCounter objects;
    ASSERT_TRUE(objects.Ok());
    const int descriptors = OpenDescriptors();

    auto probe = std::make_unique<MediaLengthProbe>();
    probe->SetTimeoutMs(kPatientMs);
    int waits = 0;
    MediaLengthResult result = probe->Measure(SlowMidi(), [&] {
        if (++waits == 1) probe->Cancel();
    });
    ASSERT_GE(waits, 1) << "the question ended before its first wait";
    EXPECT_EQ(result.Outcome, MediaLengthResult::moCancelled);
    EXPECT_EQ(result.LengthMs, -1);
    EXPECT_EQ(DescriptorsOn(SlowMidi()), 0) << "cancelled";
    EXPECT_EQ(probe->Pending(), 0);

    probe->SetTimeoutMs(1);
    result = probe->Measure(SlowMidi());
    EXPECT_EQ(result.Outcome, MediaLengthResult::moTimedOut);
    EXPECT_EQ(result.LengthMs, -1);
    EXPECT_EQ(DescriptorsOn(SlowMidi()), 0) << "timed out";
    probe->SetTimeoutMs(kPatientMs);
    EXPECT_EQ(probe->Measure(Wav()).LengthMs, 1000) << "after a time-out";

    waits = 0;
    result = probe->Measure(SlowMidi(), [&] {
        if (++waits == 1) probe.reset();
    });
    EXPECT_FALSE(probe);
    EXPECT_EQ(result.Outcome, MediaLengthResult::moCancelled);
    EXPECT_EQ(DescriptorsOn(SlowMidi()), 0) << "probe destroyed while it waited";

    std::string left;
    EXPECT_TRUE(NothingLeftBehind(objects, descriptors, &left)) << left;
}

// A handler run while a question waits may ask another one, of the same probe.
TEST_F(MediaLengthProbeTest, QuestionsNest) {
    ASSERT_FALSE(SlowMidi().isEmpty());
    ASSERT_FALSE(Wav().isEmpty());
    MediaLengthProbe probe;
    probe.SetTimeoutMs(kPatientMs);
    qint64 inner = 0;
    int waits = 0;
    const MediaLengthResult outer = probe.Measure(SlowMidi(), [&] {
        if (++waits == 1) inner = probe.Measure(Wav()).LengthMs;
    });
    ASSERT_GE(waits, 1);
    EXPECT_EQ(inner, 1000);
    EXPECT_EQ(outer.Outcome, MediaLengthResult::moMeasured) << outer.Text.toStdString();
    // 4,000,000 ticks at 96 a quarter note and 120 quarter notes a minute.
    EXPECT_NEAR(outer.LengthMs, 4000000LL * 1000 / 192, 50);
    EXPECT_EQ(probe.Pending(), 0);
}

TEST_F(MediaLengthProbeTest, FiveHundredFilesLeaveNothingBehind) {
    const QString wav = Wav();
    const QString mp3 = MakeMediaFile(FDir.path(), QStringLiteral("mp3"), QStringLiteral("tone"));
    ASSERT_FALSE(wav.isEmpty());
    ASSERT_FALSE(mp3.isEmpty());
    MediaLengthProbe probe;
    probe.SetTimeoutMs(kPatientMs);
    const qint64 mp3Length = probe.Measure(mp3).LengthMs;
    ASSERT_GT(mp3Length, 900);
    QStringList files;
    for (int i = 0; i < 500; ++i) {
        const QString& source = i % 2 ? mp3 : wav;
        files << FDir.filePath(QStringLiteral("copy%1.%2").arg(i).arg(i % 2 ? "mp3" : "wav"));
        ASSERT_TRUE(QFile::copy(source, files.last()));
    }
    GstObjectCounter objects;
    ASSERT_TRUE(objects.Ok());
    const int descriptors = OpenDescriptors();
    for (int i = 0; i < files.size(); ++i) {
        const MediaLengthResult result = probe.Measure(files[i]);
        ASSERT_EQ(result.LengthMs, i % 2 ? mp3Length : 1000)
            << files[i].toStdString() << ": " << result.Text.toStdString();
    }
    std::string left;
    EXPECT_TRUE(NothingLeftBehind(objects, descriptors, &left)) << left;
}

// The media player control as the hidden length probe: it never plays, fires no event and tells
// the length through its duration.
TEST_F(MediaLengthProbeTest, TheMeasuringControlTellsLengthsWithoutPlaying) {
    const QString avi = MakeMediaFile(FDir.path(), QStringLiteral("avi"));
    ASSERT_FALSE(avi.isEmpty());
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.wav")).constData(), 0600), 0);
    QWidget host;
    auto* control = new TMSMediaPlayer(&host);
    int events = 0;
    control->OnPlayStateChange = [&](QObject*, int, int) { ++events; };
    control->OnOpenStateChange = [&](QObject*, int, int) { ++events; };
    control->OnError = [&](QObject*) { ++events; };
    control->SetAutoStart(false);
    control->SetMeasuring(true);
    host.show();
    EXPECT_FALSE(control->isVisible());

    control->SetFileName(avi);
    EXPECT_EQ(control->FileName(), avi);
    ASSERT_TRUE(control->IsDurationValid());
    EXPECT_DOUBLE_EQ(control->Duration(), 1.0);
    EXPECT_EQ(control->ImageSourceWidth(), 0) << "nothing is loaded for play";
    EXPECT_EQ(control->PlayState(), mpsStopped);
    EXPECT_THROW(control->Play(), Exception);
    EXPECT_EQ(DescriptorsOn(avi), 0);

    for (const QString& bad : {Path("pipe.wav"), Path("missing.wav")}) {
        control->SetFileName(bad);
        EXPECT_FALSE(control->IsDurationValid()) << bad.toStdString();
        EXPECT_EQ(control->Duration(), 0.0);
    }
    control->SetFileName(Wav());
    EXPECT_DOUBLE_EQ(control->Duration(), 1.0);
    control->SetFileName(QString());
    EXPECT_FALSE(control->IsDurationValid());
    EXPECT_EQ(events, 0);
}

// Esc amid a run cancels the question under way; the run's end frees the probe even while a
// question still waits on it. Both leave the file closed.
TEST_F(MediaLengthProbeTest, TheMeasuringControlCanBeCancelledOrFreedWhileItWaits) {
    ASSERT_FALSE(SlowMidi().isEmpty());
    QWidget host;
    QPointer<TMSMediaPlayer> control = new TMSMediaPlayer(&host);
    control->SetMeasuring(true);
    int waits = 0;
    control->OnMeasureWait = [&](QObject* sender) {
        EXPECT_EQ(sender, control.data());
        if (++waits == 1) control->CancelMeasure();
    };
    control->SetFileName(SlowMidi());
    ASSERT_GE(waits, 1);
    EXPECT_FALSE(control->IsDurationValid());
    EXPECT_EQ(DescriptorsOn(SlowMidi()), 0);
    control->OnMeasureWait = nullptr;
    control->SetFileName(Wav());
    EXPECT_DOUBLE_EQ(control->Duration(), 1.0) << "the next file measures normally";

    waits = 0;
    control->OnMeasureWait = [&](QObject*) {
        if (++waits == 1) delete control.data();
    };
    control->SetFileName(SlowMidi());
    EXPECT_TRUE(control.isNull());
    EXPECT_EQ(DescriptorsOn(SlowMidi()), 0);
}

// The MCI component as the hidden length probe: Open measures, Length tells, and what cannot be
// measured raises the MCI error the caller swallows.
TEST_F(MediaLengthProbeTest, TheMeasuringMCIComponentOpensOnlyToMeasure) {
    ASSERT_FALSE(Wav().isEmpty());
    ASSERT_FALSE(SlowMidi().isEmpty());
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.wav")).constData(), 0600), 0);
    ASSERT_TRUE(WriteFile(Path("text.mp3"), "This is not a sound.\n"));
    QPointer<TMediaPlayer> player = new TMediaPlayer;
    player->SetMeasuring(true);
    player->SetNotify(false);
    player->SetMeasureTimeoutMs(kPatientMs);
    player->SetFileName(Wav());
    player->Open();
    player->SetTimeFormat(tfMilliseconds);
    EXPECT_EQ(player->Length(), 1000);
    EXPECT_EQ(player->Mode(), mpStopped);
    EXPECT_EQ(player->Position(), 0);
    EXPECT_THROW(player->Play(), EMCIDeviceError);
    EXPECT_EQ(DescriptorsOn(Wav()), 0) << "nothing stays open";

    const struct {
        QString File;
        int TimeoutMs;
        int Error;
    } cases[] = {
        {Path("missing.wav"), kPatientMs, 275},
        {Path("text.mp3"), kPatientMs, 296},
        {Path("pipe.wav"), kPatientMs, 296},
        {SlowMidi(), 1, 276},
    };
    for (const auto& c : cases) {
        player->SetMeasureTimeoutMs(c.TimeoutMs);
        player->SetFileName(c.File);
        EXPECT_THROW(player->Open(), EMCIDeviceError) << c.File.toStdString();
        EXPECT_EQ(player->Error(), c.Error) << c.File.toStdString();
        EXPECT_EQ(DescriptorsOn(c.File), 0) << c.File.toStdString();
    }
    player->SetMeasureTimeoutMs(kPatientMs);
    player->SetFileName(Wav());
    player->Open();
    EXPECT_EQ(player->Length(), 1000) << "the next file measures normally";

    int waits = 0;
    player->OnMeasureWait = [&](QObject*) {
        if (++waits == 1) delete player.data();
    };
    player->SetFileName(SlowMidi());
    EXPECT_THROW(player->Open(), EMCIDeviceError);
    EXPECT_TRUE(player.isNull());
    EXPECT_EQ(DescriptorsOn(SlowMidi()), 0);
}

} // namespace

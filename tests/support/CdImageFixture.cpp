/*
 * Builds disc images on disk for the CD tests and works out what reading them must yield. Tone
 * renders each audio track with sox as raw 16-bit stereo samples, cut or padded to whole sectors.
 * MakeCdImage joins the tones into one bin file with a cue sheet, plus a byte-swapped copy with a
 * toc file. MakeDiscImage also keeps the whole disc in memory as Pcm and writes it in one of four
 * layouts, with pre-gaps and data tracks. StartFrame and Toc compute the expected sector positions
 * from the same track list, so the files and the expected table of contents share one source. A
 * failing sox run or file write marks the running test failed.
 */
#include "tests/support/CdImageFixture.h"

#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace tavtest {

namespace {

constexpr int kSectorBytes = CdToc::BytesPerFrame;
// A MODE1 data sector carries 2048 user bytes, so DataSectors writes this many bytes per sector
// into the .iso files.
constexpr int kDataSectorBytes = 2048;

// Turns a sector count into mm:ss:ff at 75 sectors a second. For example, 4650 gives 01:02:00 and
// 150 gives 00:02:00.
QString Msf(int frames) {
    return QStringLiteral("%1:%2:%3")
        .arg(frames / (75 * 60), 2, 10, QLatin1Char('0'))
        .arg(frames / 75 % 60, 2, 10, QLatin1Char('0'))
        .arg(frames % 75, 2, 10, QLatin1Char('0'));
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // ASSERT_* only returns from WriteFile, not from the calling test, so callers go on after a
    // failed write; the test is still marked failed.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

void WriteText(const QString& path, const QString& text) {
    WriteFile(path, text.toUtf8());
}

// Frames sectors of a sine tone, 16-bit stereo little-endian, made by sox.
QByteArray Tone(const QString& folder, int hz, int frames) {
    const QString raw = folder + QStringLiteral("/tone-%1-%2.raw").arg(hz).arg(frames);
    QString output;
    // sox synthesises frames*588 samples, because a sector lasts 1/75 s and 44100/75 = 588. The
    // "s" suffix makes sox read the count as samples, not seconds.
    const int code = RunTool(
        QStringLiteral("sox"),
        {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
         QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-e"),
         QStringLiteral("signed-integer"), QStringLiteral("-L"), raw, QStringLiteral("synth"),
         QStringLiteral("%1s").arg(frames * 588), QStringLiteral("sine"), QString::number(hz),
         QStringLiteral("vol"), QStringLiteral("0.5")},
        &output);
    // EXPECT rather than ASSERT lets the function still return a buffer; if sox failed, readAll
    // gives nothing and the resize below fills the whole length with zeros.
    EXPECT_EQ(code, 0) << "sox failed: " << output.toStdString();
    QFile file(raw);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray samples = file.readAll();
    file.remove();
    // Pads with zeros or trims, so the result is exactly Frames whole sectors whatever sox wrote.
    samples.resize(static_cast<qsizetype>(frames) * kSectorBytes, '\0');
    return samples;
}

QByteArray Silence(int frames) {
    return QByteArray(static_cast<qsizetype>(frames) * kSectorBytes, '\0');
}

// Takes the samples by value, so the caller's copy stays unchanged. Swapping each byte pair turns
// little-endian 16-bit samples into big-endian ones; an odd last byte stays where it is.
QByteArray Swapped(QByteArray samples) {
    for (qsizetype i = 0; i + 1 < samples.size(); i += 2)
        std::swap(samples[i], samples[i + 1]);
    return samples;
}

// A WAVE file of the samples, written by sox.
void WriteWave(const QString& path, const QByteArray& samples) {
    // The raw samples go to a file beside the target, sox converts that file to WAVE, and the raw
    // file is then removed.
    const QString raw = path + QStringLiteral(".raw");
    WriteFile(raw, samples);
    QString output;
    EXPECT_EQ(RunTool(QStringLiteral("sox"),
                      {QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-r"),
                       QStringLiteral("44100"), QStringLiteral("-c"), QStringLiteral("2"),
                       QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-e"),
                       QStringLiteral("signed-integer"), QStringLiteral("-L"), raw, path},
                      &output),
              0)
        << "sox failed: " << output.toStdString();
    QFile::remove(raw);
}

QByteArray DataSectors(int track, int frames) {
    QByteArray data(static_cast<qsizetype>(frames) * kDataSectorBytes, '\0');
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>((i * 7 + track) & 0xff);
    return data;
}

QString TrackNumber(std::size_t index) {
    // Index 0 gives "01" and index 9 gives "10", matching the two-digit track numbers in the
    // sheets.
    return QStringLiteral("%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

} // namespace

// Sums the lengths of the tracks before Track. For ThreeToneTracks, track 2 starts at 150, track 3
// at 330 and the lead-out (4) at 480.
int CdImage::StartFrame(int track) const {
    int frame = 0;
    // The bound on i means any track past the count plus one also yields the total length, with no
    // out-of-range access.
    for (int i = 1; i < track && i <= static_cast<int>(Tracks.size()); ++i)
        frame += Tracks[static_cast<std::size_t>(i - 1)].Frames;
    return frame;
}

std::vector<ImageTrack> ThreeToneTracks() {
    return {{440, 150}, {880, 180}, {1760, 150}};
}

const CdImage& ThreeToneDisc() {
    // The folder is constructed before the image, so it is destroyed after it; the files stay on
    // disk until the program ends. Only the first call builds them.
    static QTemporaryDir folder;
    static const CdImage image = MakeCdImage(folder.path(), ThreeToneTracks());
    return image;
}

CdImage MakeCdImage(const QString& folder, const std::vector<ImageTrack>& tracks) {
    CdImage image;
    image.Tracks = tracks;
    image.Bin = folder + QStringLiteral("/disc.bin");
    image.Cue = folder + QStringLiteral("/disc.cue");
    image.Toc = folder + QStringLiteral("/disc.toc");
    QByteArray audio;
    // Both sheets name their files without a folder, so they resolve against the sheet's own
    // folder.
    QString cue = QStringLiteral("FILE \"disc.bin\" BINARY\n");
    QString toc = QStringLiteral("CD_DA\n");
    int frame = 0;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        audio += Tone(folder, tracks[i].Hz, tracks[i].Frames);
        // INDEX 01 is the running sector offset, since this image has no pre-gaps. For
        // ThreeToneTracks, track 2 gets 00:02:00 and track 3 gets 00:04:30.
        cue +=
            QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 %2\n").arg(TrackNumber(i), Msf(frame));
        // The toc gives both start and length as MSF. For example, track 2 of ThreeToneTracks
        // reads "00:02:00 00:02:30".
        toc += QStringLiteral("TRACK AUDIO\nAUDIOFILE \"disc.cdr\" %1 %2\n")
                   .arg(Msf(frame), Msf(tracks[i].Frames));
        frame += tracks[i].Frames;
    }
    WriteFile(image.Bin, audio);
    // disc.cdr is not stored in CdImage; only the toc file names it.
    WriteFile(folder + QStringLiteral("/disc.cdr"), Swapped(audio));
    WriteText(image.Cue, cue);
    WriteText(image.Toc, toc);
    return image;
}

// The pre-gap is added before the check, so a track starts after its pre-gap (at INDEX 01). For
// PregapDisc, tracks 1–3 start at 0, 270 and 540, and the lead-out is at 660.
int DiscImage::StartFrame(int track) const {
    int frame = 0;
    for (int i = 0; i < static_cast<int>(Tracks.size()); ++i) {
        frame += Tracks[static_cast<std::size_t>(i)].PregapFrames;
        if (i + 1 == track) return frame;
        frame += Tracks[static_cast<std::size_t>(i)].Frames;
    }
    return frame;
}

CdToc DiscImage::Toc() const {
    CdToc toc;
    for (std::size_t i = 0; i < Tracks.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        // Each length is the next start minus this start, so it includes the next track's pre-gap.
        // In PregapDisc, track 1 is 270 sectors long and the last track is 120.
        toc.Tracks.push_back({number, StartFrame(number),
                              StartFrame(number + 1) - StartFrame(number), Tracks[i].Audio()});
    }
    toc.LeadOutFrame = StartFrame(static_cast<int>(Tracks.size()) + 1);
    return toc;
}

std::vector<int16_t> DiscImage::Samples(int frame, int frames) const {
    // mid stops at the end of Pcm, so a range reaching past the disc yields fewer samples rather
    // than failing. The values come out interleaved left, right.
    const QByteArray bytes = Pcm.mid(static_cast<qsizetype>(frame) * kSectorBytes,
                                     static_cast<qsizetype>(frames) * kSectorBytes);
    std::vector<int16_t> samples(static_cast<std::size_t>(bytes.size() / 2));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(bytes.constData() + 2 * i);
    return samples;
}

std::vector<DiscTrack> PregapDisc() {
    return {{440, 0, 120}, {880, 150, 120}, {1760, 150, 120}};
}

std::vector<DiscTrack> DataFirstDisc() {
    // The 450 sectors of the data track include the 150-sector post-gap that the toc layout writes
    // as ZERO.
    return {{0, 0, 450}, {880, 150, 120}, {1760, 0, 120}};
}

std::vector<DiscTrack> DataLastDisc() {
    return {{440, 0, 120}, {880, 0, 120}, {0, 150, 300}};
}

const std::vector<LayoutCase>& LayoutCases() {
    // Built once on first use. Disc is called per test, so each test makes its own track list.
    static const std::vector<LayoutCase> cases{
        {"CueBinPerTrack", PregapDisc, ImageLayout::CueBinPerTrack},
        {"CueWavePerTrackGapsAppended", PregapDisc, ImageLayout::CueWavePerTrack},
        {"CueOneBinWithPregaps", PregapDisc, ImageLayout::CueOneBin},
        {"TocWithPregaps", PregapDisc, ImageLayout::TocOneFile},
        {"TocDataTrackFirst", DataFirstDisc, ImageLayout::TocOneFile},
        {"TocDataTrackLast", DataLastDisc, ImageLayout::TocOneFile},
    };
    return cases;
}

// GoogleTest finds this overload by argument lookup in tavtest and uses it to print parameter
// values.
void PrintTo(const LayoutCase& layout, std::ostream* out) {
    *out << layout.Name;
}

DiscImage MakeDiscImage(const QString& folder, const std::vector<DiscTrack>& tracks,
                        ImageLayout layout) {
    DiscImage image;
    image.Tracks = tracks;
    std::vector<QByteArray> tones;
    for (const DiscTrack& track : tracks) {
        tones.push_back(track.Audio() ? Tone(folder, track.Hz, track.Frames)
                                      : Silence(track.Frames));
        // Pcm is built the same way for every layout: zeros for each pre-gap, then the tone, or
        // zeros for a data track. tones keeps the exact samples so each layout below writes the
        // same audio.
        image.Pcm += Silence(track.PregapFrames) + tones.back();
    }
    auto file = [&](const QString& name) { return folder + u'/' + name; };
    // Every layout except TocOneFile writes a cue sheet, and those sheets hold only audio tracks.
    const bool cue = layout != ImageLayout::TocOneFile;
    image.Sheet = folder + (cue ? QStringLiteral("/disc.cue") : QStringLiteral("/disc.toc"));
    QString sheet;
    if (cue) {
        for (const DiscTrack& track : tracks)
            EXPECT_TRUE(track.Audio()) << "the cue sheets here hold audio discs only";
        // Disc-level REM, PERFORMER and TITLE lines come before the first FILE, so a reader must
        // pass over them.
        sheet = QStringLiteral("REM COMMENT \"made by the tests\"\nPERFORMER \"Tavelin\"\n"
                               "TITLE \"Test disc\"\n");
    }
    switch (layout) {
    case ImageLayout::CueOneBin: {
        QByteArray bin;
        sheet += QStringLiteral("FILE \"tones.bin\" BINARY\n");
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            sheet += QStringLiteral("  TRACK %1 AUDIO\n    TITLE \"Tone %2 Hz\"\n")
                         .arg(TrackNumber(i))
                         .arg(tracks[i].Hz);
            if (tracks[i].PregapFrames > 0)
                sheet += QStringLiteral("    PREGAP %1\n").arg(Msf(tracks[i].PregapFrames));
            // Pre-gaps are not in tones.bin, so INDEX 01 is the sector offset within the file. For
            // PregapDisc, the tracks get 00:00:00, 00:01:45 and 00:03:15.
            sheet += QStringLiteral("    INDEX 01 %1\n").arg(Msf(bin.size() / kSectorBytes));
            bin += tones[i];
        }
        WriteFile(file(QStringLiteral("tones.bin")), bin);
        break;
    }
    case ImageLayout::CueBinPerTrack:
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            const QString name = TrackNumber(i) + QStringLiteral(" Tone.bin");
            sheet +=
                QStringLiteral("FILE \"%1\" BINARY\n  TRACK %2 AUDIO\n").arg(name, TrackNumber(i));
            // Each file begins with its own pre-gap, so INDEX 00 sits at 0 and INDEX 01 at the
            // pre-gap length. For PregapDisc, that is 00:02:00 for tracks 2 and 3.
            if (tracks[i].PregapFrames > 0) sheet += QStringLiteral("    INDEX 00 00:00:00\n");
            sheet += QStringLiteral("    INDEX 01 %1\n").arg(Msf(tracks[i].PregapFrames));
            WriteFile(file(name), Silence(tracks[i].PregapFrames) + tones[i]);
        }
        break;
    case ImageLayout::CueWavePerTrack:
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            const QString name = TrackNumber(i) + QStringLiteral(" Tone.wav");
            sheet += QStringLiteral("FILE \"%1\" WAVE\n").arg(name);
            // A track with a pre-gap already got its TRACK line in the previous file, so here it
            // only adds INDEX 01 at the start of its own file.
            if (i == 0 || tracks[i].PregapFrames == 0)
                sheet += QStringLiteral("  TRACK %1 AUDIO\n").arg(TrackNumber(i));
            sheet += QStringLiteral("    INDEX 01 00:00:00\n");
            QByteArray samples = tones[i];
            // The next track's pre-gap goes at the end of this file. For PregapDisc, "01 Tone.wav"
            // holds 120 tone sectors, then 150 of silence, with TRACK 02 INDEX 00 at 00:01:45.
            if (i + 1 < tracks.size() && tracks[i + 1].PregapFrames > 0) {
                sheet += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 00 %2\n")
                             .arg(TrackNumber(i + 1), Msf(tracks[i].Frames));
                samples += Silence(tracks[i + 1].PregapFrames);
            }
            WriteWave(file(name), samples);
        }
        break;
    case ImageLayout::TocOneFile: {
        QByteArray audio;
        const bool data = std::any_of(tracks.begin(), tracks.end(),
                                      [](const DiscTrack& track) { return !track.Audio(); });
        // Any data track makes the disc CD_ROM; a disc of only audio tracks is CD_DA.
        sheet = data ? QStringLiteral("CD_ROM\n") : QStringLiteral("CD_DA\n");
        // The title holds escaped quotes and braces inside the string, and "//" comment lines
        // follow, so a toc reader has to handle both.
        sheet += QStringLiteral("CD_TEXT {\n  LANGUAGE_MAP { 0 : EN }\n  LANGUAGE 0 {\n"
                                "    TITLE \"Test \\\"disc\\\" {1}\"\n    PERFORMER \"Tavelin\"\n"
                                "  }\n}\n");
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            sheet += QStringLiteral("\n// Track %1\n").arg(i + 1);
            if (tracks[i].Audio()) {
                sheet +=
                    QStringLiteral("TRACK AUDIO\nNO COPY\nNO PRE_EMPHASIS\nTWO_CHANNEL_AUDIO\n");
                if (tracks[i].PregapFrames > 0)
                    sheet += QStringLiteral("PREGAP %1\n").arg(Msf(tracks[i].PregapFrames));
                // The start in samples, the length in sectors: both forms occur.
                sheet += QStringLiteral("FILE \"tones.cdr\" %1 %2\n")
                             .arg(audio.size() / 4)
                             .arg(Msf(tracks[i].Frames));
                // Only the audio tracks go into tones.cdr, byte-swapped. audio.size()/4 counts
                // stereo samples of 4 bytes, and pre-gaps come from PREGAP, not from the file.
                audio += Swapped(tones[i]);
                continue;
            }
            sheet += QStringLiteral("TRACK MODE1\n");
            // Zeros before START belong to the pre-gap, so a data track's start lands after them.
            if (tracks[i].PregapFrames > 0)
                sheet += QStringLiteral("ZERO %1\nSTART\n").arg(Msf(tracks[i].PregapFrames));
            // Before an audio track a data track ends in 2 s of zeros.
            const bool postgap = i + 1 < tracks.size() && tracks[i + 1].Audio();
            const QString name = QStringLiteral("data%1.iso").arg(i + 1);
            sheet += QStringLiteral("DATAFILE \"%1\"\n").arg(name);
            if (postgap) sheet += QStringLiteral("ZERO 00:02:00 // post-gap\n");
            // With a post-gap, the file is 150 sectors short, so DATAFILE plus ZERO still span
            // Frames sectors. In DataFirstDisc, data1.iso holds 300 sectors of 2048 bytes.
            WriteFile(file(name),
                      DataSectors(static_cast<int>(i), tracks[i].Frames - (postgap ? 150 : 0)));
        }
        // Written for every toc image, even one whose audio tracks add nothing to it.
        WriteFile(file(QStringLiteral("tones.cdr")), audio);
        break;
    }
    }
    WriteText(image.Sheet, sheet);
    return image;
}

} // namespace tavtest

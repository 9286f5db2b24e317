// Disc images in the layouts that ripping and burning programs write, read through their cue
// sheets and toc files: the table of contents, the sound of every audio track, the checks of
// cdrdao and cuetools on the same sheets, damaged sheets and files that change under the reader.

#include "platform/mediamodule/CdAudioReader.h"
#include "platform/cd/CdDrive.h"
#include "tests/support/CdImageFixture.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using tavtest::DiscImage;
using tavtest::LayoutCase;

namespace {

// Runs a tool in a folder: cdrdao finds a toc file's data files from its working folder.
int RunIn(const QString& folder, const QString& program, QStringList arguments, QString* output) {
    arguments.prepend(program);
    arguments.prepend(QStringLiteral("--chdir=") + folder);
    return tavtest::RunTool(QStringLiteral("env"), arguments, output);
}

// Every sample cdrdao would write for a toc file, stereo interleaved, from sector 0 on.
std::vector<int16_t> CdrdaoSamples(const QString& toc) {
    const QFileInfo info(toc);
    QString output;
    EXPECT_EQ(RunIn(info.absolutePath(), QStringLiteral("cdrdao"),
                    {QStringLiteral("show-data"), QStringLiteral("--force"), info.fileName()},
                    &output),
              0);
    std::vector<int16_t> samples;
    // "<sample number>: <left> <right>", a line each.
    static const QRegularExpression line(QStringLiteral("^\\s*(\\d+):\\s*(-?\\d+)\\s+(-?\\d+)$"),
                                         QRegularExpression::MultilineOption);
    bool numbered = true;
    for (auto match = line.globalMatch(output); match.hasNext();) {
        const QRegularExpressionMatch sample = match.next();
        numbered = numbered && sample.captured(1).toULongLong() == samples.size() / 2;
        samples.push_back(static_cast<int16_t>(sample.captured(2).toInt()));
        samples.push_back(static_cast<int16_t>(sample.captured(3).toInt()));
    }
    EXPECT_TRUE(numbered) << "a sample line was not understood";
    return samples;
}

// The expected table of contents of each disc, written out rather than derived.
struct DiscFacts {
    std::vector<int> Starts;
    std::vector<bool> Audio;
    int LeadOut;
};

DiscFacts FactsOf(const LayoutCase& layout) {
    if (layout.Disc == tavtest::DataFirstDisc) return {{0, 600, 720}, {false, true, true}, 840};
    if (layout.Disc == tavtest::DataLastDisc) return {{0, 120, 390}, {true, true, false}, 690};
    return {{0, 270, 540}, {true, true, true}, 660};
}

class CdImageLayoutTest : public ::testing::TestWithParam<LayoutCase> {
protected:
    void SetUp() override {
        Image = tavtest::MakeDiscImage(Dir.path(), GetParam().Disc(), GetParam().Layout);
    }
    bool IsToc() const { return GetParam().Layout == tavtest::ImageLayout::TocOneFile; }

    QTemporaryDir Dir;
    DiscImage Image;
};

TEST_P(CdImageLayoutTest, TableOfContentsAsWritten) {
    CdDrive drive(Image.Sheet);
    EXPECT_TRUE(drive.IsImage());
    QString error;
    const std::optional<CdToc> toc = drive.ReadToc(&error);
    ASSERT_TRUE(toc.has_value()) << error.toStdString();
    const DiscFacts facts = FactsOf(GetParam());
    ASSERT_EQ(toc->TrackCount(), 3);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const std::size_t i = static_cast<std::size_t>(n - 1);
        EXPECT_EQ(toc->Track(n)->StartFrame, facts.Starts[i]);
        EXPECT_EQ(toc->Track(n)->Frames,
                  (n < 3 ? facts.Starts[i + 1] : facts.LeadOut) - facts.Starts[i]);
        EXPECT_EQ(toc->Track(n)->Audio, facts.Audio[i]);
    }
    EXPECT_EQ(toc->LeadOutFrame, facts.LeadOut);
    EXPECT_EQ(*toc, Image.Toc());
}

// What cdrdao and cuetools make of the same sheets: cdrdao lays the toc files out sector for
// sector and sample for sample, cueprint finds every track of the cue sheets.
TEST_P(CdImageLayoutTest, PeerReadersAgree) {
    const CdToc toc = Image.Toc();
    QString output;
    if (!IsToc()) {
        ASSERT_EQ(tavtest::RunTool(QStringLiteral("cueprint"),
                                   {QStringLiteral("-d"), QStringLiteral("%N\\n"),
                                    QStringLiteral("-t"), QStringLiteral("%n,"), Image.Sheet},
                                   &output),
                  0)
            << output.toStdString();
        EXPECT_EQ(output.trimmed(), QStringLiteral("3\n1,2,3,"));
        return;
    }
    const QFileInfo sheet(Image.Sheet);
    ASSERT_EQ(RunIn(sheet.absolutePath(), QStringLiteral("cdrdao"),
                    {QStringLiteral("show-toc"), QStringLiteral("--force"), sheet.fileName()},
                    &output),
              0)
        << output.toStdString();
    static const QRegularExpression position(
        QStringLiteral("^\\s*(START|END)\\*?\\s+\\d+:\\d+:\\d+\\(\\s*(\\d+)\\)"),
        QRegularExpression::MultilineOption);
    std::vector<int> starts;
    int end = -1;
    for (auto match = position.globalMatch(output); match.hasNext();) {
        const QRegularExpressionMatch line = match.next();
        if (line.captured(1) == QLatin1String("START"))
            starts.push_back(line.captured(2).toInt());
        else
            end = line.captured(2).toInt();
    }
    std::vector<int> ours;
    for (const CdTrackInfo& track : toc.Tracks)
        ours.push_back(track.StartFrame);
    EXPECT_EQ(starts, ours) << output.toStdString();
    EXPECT_EQ(end, toc.LeadOutFrame);

    const std::vector<int16_t> cdrdao = CdrdaoSamples(Image.Sheet);
    ASSERT_EQ(cdrdao.size(), static_cast<std::size_t>(toc.LeadOutFrame) * 1176);
    CdAudioReader reader;
    QString error;
    ASSERT_TRUE(reader.Open(Image.Sheet, &error)) << error.toStdString();
    // Each track's tone; the zeros of a data track's gap are data sectors to cdrdao, silence here.
    for (const CdTrackInfo& track : toc.Tracks) {
        if (!track.Audio) continue;
        SCOPED_TRACE(track.Number);
        std::vector<int16_t> samples;
        reader.Seek(track.StartFrame);
        ASSERT_TRUE(reader.Read(Image.Tracks[static_cast<std::size_t>(track.Number - 1)].Frames,
                                samples, &error))
            << error.toStdString();
        const auto first = cdrdao.begin() + static_cast<std::ptrdiff_t>(track.StartFrame) * 1176;
        EXPECT_TRUE(std::equal(samples.begin(), samples.end(), first));
    }
}

// Every audio track reads back as the samples written, pre-gaps silent; data reads as an error.
TEST_P(CdImageLayoutTest, EveryAudioTrackReadsAsWritten) {
    CdAudioReader reader;
    QString error;
    ASSERT_TRUE(reader.Open(Image.Sheet, &error)) << error.toStdString();
    ASSERT_EQ(reader.Toc(), Image.Toc());
    for (const CdTrackInfo& track : reader.Toc()->Tracks) {
        SCOPED_TRACE(track.Number);
        std::vector<int16_t> samples;
        reader.Seek(track.StartFrame);
        if (!track.Audio) {
            EXPECT_FALSE(reader.Read(1, samples, &error));
            EXPECT_TRUE(error.contains(QLatin1String("data track"))) << error.toStdString();
            continue;
        }
        // In pieces, as the player reads, across the ends of files and gaps.
        for (int frame = track.StartFrame; frame < track.StartFrame + track.Frames; frame += 7)
            ASSERT_TRUE(
                reader.Read(std::min(7, track.StartFrame + track.Frames - frame), samples, &error))
                << frame << ": " << error.toStdString();
        EXPECT_TRUE(samples == Image.Samples(track.StartFrame, track.Frames));
        EXPECT_NE(samples.front(), 0) << "a track starts with its tone";
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, CdImageLayoutTest, ::testing::ValuesIn(tavtest::LayoutCases()),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             return std::string(info.param.Name);
                         });

class CdImageSheetTest : public ::testing::Test {
protected:
    void Write(const QString& name, const QByteArray& bytes) {
        QFile file(Dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QTemporaryDir Dir;
};

// A damaged sheet, or one naming files that are not there or too short, reads as an empty drive
// with a reason, and the reader refuses it with the same reason; nothing blocks or crashes.
TEST_F(CdImageSheetTest, DamagedSheetsAreRefusedWithAReason) {
    Write(QStringLiteral("ten.bin"), QByteArray(10 * 2352, '\1'));
    ASSERT_EQ(mkfifo(QFile::encodeName(Dir.filePath(QStringLiteral("pipe.bin"))).constData(), 0600),
              0);
    QString output;
    ASSERT_EQ(tavtest::RunTool(QStringLiteral("sox"),
                               {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("22050"),
                                QStringLiteral("-c"), QStringLiteral("1"),
                                Dir.filePath(QStringLiteral("mono.wav")), QStringLiteral("synth"),
                                QStringLiteral("1"), QStringLiteral("sine"), QStringLiteral("440")},
                               &output),
              0)
        << output.toStdString();
    const QByteArray track = "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    struct Case {
        const char* Suffix;
        QByteArray Sheet;
        const char* Reason;
    };
    const Case cases[] = {
        {"cue", "FILE \"gone.bin\" BINARY\n" + track, "\"gone.bin\" is missing"},
        {"cue", "FILE \"pipe.bin\" BINARY\n" + track, "\"pipe.bin\" is not a regular file"},
        {"cue", "FILE \"ten.bin\" MP3\n" + track, "type \"MP3\" cannot be read"},
        {"cue", "FILE \"mono.wav\" WAVE\n" + track, "does not hold CD audio"},
        {"cue", track, "TRACK comes before FILE"},
        {"cue", "FILE \"ten.bin\" BINARY\n  TRACK 01 AUDIO\n", "Track 1 has no INDEX 01"},
        {"cue", "FILE \"ten.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:20\n",
         "past the end of its file"},
        {"cue", "FILE \"ten.bin\" BINARY\n" + track + "  TRACK 03 AUDIO\n    INDEX 01 00:00:05\n",
         "Track 3 does not follow track 1"},
        {"cue", "FILE \"ten.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:61:00\n",
         "not an index"},
        {"cue",
         "FILE \"ten.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:05\n"
         "    INDEX 02 00:00:01\n",
         "lies before the index above it"},
        {"cue", "REM nothing here\n", "names no tracks"},
        {"toc", "CD_DA\nTRACK AUDIO\nFILE \"gone.cdr\" 0\n", "\"gone.cdr\" is missing"},
        {"toc", "CD_DA\nTRACK AUDIO\nFILE \"ten.bin 0\n", "no closing quote"},
        {"toc", "CD_DA\nTRACK AUDIO\nFILE \"ten.bin\" 0 00:00:20\n", "shorter than the toc"},
        {"toc", "CD_DA\nTRACK AUDIO\nFILE \"ten.bin\" 00:00:11\n", "shorter than the toc"},
        {"toc", "CD_DA\nTRACK VIDEO\n", "\"VIDEO\" is not a track mode"},
        {"toc", "CD_DA\nFILE \"ten.bin\" 0\n", "FILE comes before TRACK"},
        {"toc", "CD_DA\nTRACK AUDIO\nFIFO \"pipe.bin\" 100\n", "from a pipe"},
        {"toc", "CD_DA\nTRACK AUDIO\nSILENCE 00:00:05\nSTART\n", "all pre-gap"},
        {"toc", "CD_DA\nTRACK AUDIO\nFILE \"ten.bin\" 0 0:75:0\n", "Not a time"},
        {"toc", "CD_DA\nTRACK AUDIO\nFILE \"ten.bin\" 0\nSTART\nSTART\n", "two starts"},
        {"toc", "CD_DA\nCD_TEXT { LANGUAGE 0 { TITLE \"x\" }\n", "ends too early"},
        {"toc", "CD_DA\nTRACK MODE1\nFILE \"ten.bin\" 0\n", "audio file in a data track"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Sheet.toStdString());
        const QString sheet = Dir.filePath(QStringLiteral("disc.") + QLatin1String(c.Suffix));
        Write(QFileInfo(sheet).fileName(), c.Sheet);
        QString error;
        EXPECT_FALSE(CdDrive(sheet).ReadToc(&error).has_value());
        EXPECT_TRUE(error.contains(QLatin1String(c.Reason))) << error.toStdString();
        CdAudioReader reader;
        QString refusal;
        EXPECT_FALSE(reader.Open(sheet, &refusal));
        EXPECT_EQ(refusal, error);
    }
}

// A bin file stands for its disc through the cue sheet beside it; sheets written on Windows
// name their files with backslashes or by a path on another machine.
TEST_F(CdImageSheetTest, SheetsAreFoundAndTheirFilesLookedForBesideThem) {
    Write(QStringLiteral("ten.bin"), QByteArray(10 * 2352, '\1'));
    Write(QStringLiteral("ten.cue"), "FILE \"C:\\Rips\\ten.bin\" BINARY\r\n  TRACK 01 AUDIO\r\n"
                                     "    INDEX 01 00:00:00\r\n");
    for (const QString& source :
         {Dir.filePath(QStringLiteral("ten.cue")), Dir.filePath(QStringLiteral("ten.bin"))}) {
        QString error;
        const std::optional<CdToc> toc = CdDrive(source).ReadToc(&error);
        ASSERT_TRUE(toc.has_value()) << error.toStdString();
        EXPECT_EQ(toc->LeadOutFrame, 10);
    }
}

// A file cut short or removed while the disc is read makes the read fail, saying which file,
// instead of playing silence; the disc then reads as shorter, or as an empty drive.
TEST_F(CdImageSheetTest, AFileCutShortOrRemovedUnderTheReaderIsAReadError) {
    const tavtest::CdImage image = tavtest::MakeCdImage(Dir.path(), tavtest::ThreeToneTracks());
    const QString cdr = Dir.filePath(QStringLiteral("disc.cdr"));
    struct Case {
        QString Sheet;
        QString File;
        int LeadOutAfterCut; // -1: the sheet's lengths no longer fit, no disc
    };
    const int cut = image.StartFrame(3) + 1; // the last sector cut short counts, padded
    for (const Case& c : {Case{image.Cue, image.Bin, cut}, Case{image.Toc, cdr, -1}}) {
        SCOPED_TRACE(c.Sheet.toStdString());
        const QByteArray original = [&] {
            QFile file(c.File);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        CdAudioReader reader;
        QString error;
        ASSERT_TRUE(reader.Open(c.Sheet, &error)) << error.toStdString();
        ASSERT_TRUE(QFile::resize(c.File, image.StartFrame(3) * 2352LL + 1000));
        std::vector<int16_t> samples;
        reader.Seek(image.StartFrame(2));
        EXPECT_TRUE(reader.Read(10, samples, &error)) << error.toStdString();
        reader.Seek(image.StartFrame(3) + 10);
        EXPECT_FALSE(reader.Read(5, samples, &error));
        EXPECT_TRUE(error.contains(QFileInfo(c.File).fileName() + QStringLiteral("\" ends early")))
            << error.toStdString();
        const std::optional<CdToc> shorter = CdDrive(c.Sheet).ReadToc();
        EXPECT_EQ(shorter ? shorter->LeadOutFrame : -1, c.LeadOutAfterCut);

        ASSERT_TRUE(QFile::remove(c.File));
        reader.Seek(0);
        EXPECT_FALSE(reader.Read(5, samples, &error));
        EXPECT_TRUE(error.contains(QLatin1String("cannot be read any more")))
            << error.toStdString();
        EXPECT_FALSE(CdDrive(c.Sheet).ReadToc(&error).has_value());
        EXPECT_TRUE(error.contains(QLatin1String("is missing"))) << error.toStdString();
        Write(QFileInfo(c.File).fileName(), original);
    }
}

} // namespace

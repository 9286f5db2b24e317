#include "platform/cd/CdDrive.h"
#include "platform/mediamodule/CdAudioReader.h"
#include "platform/cd/CdDrives.h"
#include "tests/support/CdImageFixture.h"
#include "tests/support/SoundCheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tavtest::CdImage;

namespace {

class CdDriveTest : public ::testing::Test {
protected:
    void TearDown() override {
        CdDrive(Image->Cue).CloseDoor();
        CdDrive(Image->Toc).CloseDoor();
        ResetCdImageFileName();
    }
    const tavtest::CdImage* Image = &tavtest::ThreeToneDisc();
    QTemporaryDir Dir;
};

TEST(CdTocTest, FrameAndMillisecondConversionRoundTrips) {
    struct Case {
        int frames;
        int ms;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 13}, Case{2, 26}, Case{3, 40}, Case{75, 1000},
                          Case{150, 2000}, Case{330, 4400}, Case{333000, 4440000}}) {
        EXPECT_EQ(CdToc::FramesToMs(c.frames), c.ms) << c.frames;
        EXPECT_EQ(CdToc::MsToFrame(c.ms), c.frames) << c.ms;
    }
    EXPECT_EQ(CdToc::MsToFrame(14), 2); // a position inside a sector starts at the next one
}

// The cue sheet and the cdrdao toc file describe the same disc and must read alike.
TEST_F(CdDriveTest, TableOfContentsOfCueAndTocImages) {
    for (const QString& source : {Image->Cue, Image->Toc}) {
        SCOPED_TRACE(source.toStdString());
        CdDrive drive(source);
        EXPECT_TRUE(drive.IsImage());
        const std::optional<CdToc> toc = drive.ReadToc();
        ASSERT_TRUE(toc.has_value());
        ASSERT_EQ(toc->TrackCount(), 3);
        EXPECT_EQ(toc->LeadOutFrame, 480);
        EXPECT_EQ(toc->LengthMs(), 6400);
        const int starts[] = {0, 2000, 4400};
        const int lengths[] = {2000, 2400, 2000};
        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(toc->TrackStartMs(n), starts[n - 1]) << n;
            EXPECT_EQ(toc->TrackLengthMs(n), lengths[n - 1]) << n;
            EXPECT_TRUE(toc->Track(n)->Audio);
        }
        EXPECT_EQ(toc->TrackStartMs(4), -1);
        EXPECT_EQ(toc->TrackLengthMs(0), -1);
        EXPECT_EQ(toc->TrackAtFrame(0), 1);
        EXPECT_EQ(toc->TrackAtFrame(149), 1);
        EXPECT_EQ(toc->TrackAtFrame(150), 2);
        EXPECT_EQ(toc->TrackAtFrame(480), 3);
    }
}

TEST_F(CdDriveTest, SimulatedDoorRemovesAndReturnsTheMediumForEveryDriveOfTheImage) {
    CdDrive drive(Image->Cue);
    CdDrive other(Image->Cue);
    ASSERT_TRUE(drive.MediaPresent());
    QString error;
    ASSERT_TRUE(drive.OpenDoor(&error));
    EXPECT_FALSE(drive.MediaPresent());
    EXPECT_FALSE(other.MediaPresent());
    EXPECT_TRUE(CdDrive(Image->Toc).MediaPresent()); // another image file has its own door
    ASSERT_TRUE(other.CloseDoor(&error));
    EXPECT_TRUE(drive.MediaPresent());
}

TEST_F(CdDriveTest, MissingImageOrDeviceHasNoMedium) {
    EXPECT_FALSE(CdDrive(Dir.path() + QStringLiteral("/gone.cue")).MediaPresent());
    CdDrive device(QStringLiteral("/dev/tavelin-no-such-drive"));
    EXPECT_FALSE(device.IsImage());
    EXPECT_FALSE(device.MediaPresent());
    QString error;
    EXPECT_FALSE(device.OpenDoor(&error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(device.CloseDoor(&error));
    EXPECT_FALSE(error.isEmpty());
}

// An image file without its cue sheet is a disc nobody can read: libcdio reports it as an error,
// which must end nothing but the reading, with its reason as the error text.
TEST_F(CdDriveTest, ImageWithoutItsCueSheetIsAnErrorNotTheEnd) {
    const QString bin = Dir.filePath(QStringLiteral("disc.bin"));
    ASSERT_TRUE(QFile::copy(Image->Bin, bin));
    SetCdImageFileName(bin);
    ASSERT_EQ(CdDriveDevices().value(0), bin);
    CdDrive drive(bin);
    EXPECT_TRUE(drive.IsImage());
    QString error;
    EXPECT_FALSE(drive.ReadToc(&error).has_value());
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(CdDrive::ReadDriverToc(bin, &error).has_value());
    EXPECT_FALSE(error.isEmpty());
    CdAudioReader reader;
    error.clear();
    EXPECT_FALSE(reader.Open(bin, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(CdDriveTest, ImageNamedBySettingStandsForTheFirstDrive) {
    SetCdImageFileName(Image->Cue);
    ASSERT_FALSE(CdDriveDevices().isEmpty());
    EXPECT_EQ(CdDriveDevices().first(), Image->Cue);
    SetCdImageFileName(QStringLiteral("relative.cue")); // only absolute paths count
    EXPECT_TRUE(CdImageFileName().isEmpty());
    SetCdImageFileName(QString());
    EXPECT_FALSE(CdDriveDevices().contains(Image->Cue));
}

// Each track holds its own tone: reading a track's sectors gives back its pitch, from the cue
// sheet and the toc file, and through libcdio and cdparanoia as from a drive.
TEST_F(CdDriveTest, ReaderReadsEachTracksSound) {
    struct Case {
        QString Source;
        CdAudioReader::Route Route;
    };
    for (const Case& c : {Case{Image->Cue, CdAudioReader::Route::Auto},
                          Case{Image->Toc, CdAudioReader::Route::Auto},
                          Case{Image->Cue, CdAudioReader::Route::Driver}}) {
        SCOPED_TRACE(c.Source.toStdString() +
                     (c.Route == CdAudioReader::Route::Driver ? " through the driver" : ""));
        CdAudioReader reader;
        QString error;
        ASSERT_TRUE(reader.Open(c.Source, &error, c.Route)) << error.toStdString();
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(n);
            reader.Seek(Image->StartFrame(n) + 10);
            std::vector<int16_t> samples;
            ASSERT_TRUE(reader.Read(30, samples, &error)) << error.toStdString();
            ASSERT_EQ(samples.size(), 30u * 1176u);
            const double hz = tavtest::ToneFrequency(tavtest::LeftChannel(samples), 44100);
            EXPECT_NEAR(hz, Image->Tracks[static_cast<std::size_t>(n - 1)].Hz, 5);
        }
    }
}

// libcdio reads a cue sheet with one bin file named after it, as a drive's table of contents
// and sectors are read, alike with the sheet's own reading, sample for sample.
TEST_F(CdDriveTest, DriverAndSheetReadTheOneFileImageAlike) {
    EXPECT_EQ(CdDrive::ReadDriverToc(Image->Cue), CdDrive(Image->Cue).ReadToc());
    CdAudioReader sheet;
    CdAudioReader driver;
    QString error;
    ASSERT_TRUE(sheet.Open(Image->Cue, &error)) << error.toStdString();
    ASSERT_TRUE(driver.Open(Image->Cue, &error, CdAudioReader::Route::Driver))
        << error.toStdString();
    std::vector<int16_t> fromSheet;
    std::vector<int16_t> fromDriver;
    for (int frame : {0, 149, 150, 400}) {
        sheet.Seek(frame);
        driver.Seek(frame);
        ASSERT_TRUE(sheet.Read(20, fromSheet, &error)) << error.toStdString();
        ASSERT_TRUE(driver.Read(20, fromDriver, &error)) << error.toStdString();
    }
    EXPECT_TRUE(fromSheet == fromDriver);
}

// A read that reaches the lead-out fails at once, keeping what came before it, on both paths
// (cdparanoia asked for a sector past the end never returns).
TEST_F(CdDriveTest, ReadsStopAtTheLeadOut) {
    for (const CdAudioReader::Route route :
         {CdAudioReader::Route::Auto, CdAudioReader::Route::Driver}) {
        SCOPED_TRACE(route == CdAudioReader::Route::Driver ? "through the driver"
                                                           : "from the sheet");
        CdAudioReader reader;
        QString error;
        ASSERT_TRUE(reader.Open(Image->Cue, &error, route)) << error.toStdString();
        const int leadOut = reader.Toc()->LeadOutFrame;
        std::vector<int16_t> samples;
        reader.Seek(leadOut - 2);
        EXPECT_FALSE(reader.Read(5, samples, &error));
        EXPECT_EQ(samples.size(), 2u * 1176u) << "the last two sectors are read";
        EXPECT_TRUE(error.contains(QLatin1String("past the end"))) << error.toStdString();
        for (int frame : {leadOut, leadOut + 1000}) {
            reader.Seek(frame);
            error.clear();
            EXPECT_FALSE(reader.Read(1, samples, &error)) << frame;
            EXPECT_FALSE(error.isEmpty());
        }
        reader.Seek(leadOut - 1);
        EXPECT_TRUE(reader.Read(1, samples, &error)) << error.toStdString();
    }
}

TEST_F(CdDriveTest, ReaderRefusesAnEmptyDrive) {
    CdDrive(Image->Cue).OpenDoor();
    CdAudioReader reader;
    QString error;
    EXPECT_FALSE(reader.Open(Image->Cue, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(reader.IsOpen());
    std::vector<int16_t> samples;
    EXPECT_FALSE(reader.Read(1, samples, &error));
}

} // namespace

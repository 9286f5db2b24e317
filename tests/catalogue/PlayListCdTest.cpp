// A play list lists the disc in the drive: the three-tone disc image stands for the first drive,
// and the player answers the list's questions about it, as the main window wires them.
#include "catalogue/views/PlayList.h"

#include "catalogue/views/PlayListModel.h"
#include "platform/cd/CdDrive.h"
#include "platform/cd/CdDrives.h"
#include "playback/Player.h"
#include "tests/support/CdImageFixture.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <gtest/gtest.h>
#include <memory>

using tavtest::MessageBoxRecorder;

namespace {

// Disc length x tracks - length of track 1, in milliseconds.
constexpr int kImageCDID = 6400 * 3 - 2000;

// Points the first drive at the three-tone image, answers the list's disc questions from a real
// player and a database each test may fill, and counts the disc signals the list sends.
class PlayListCdTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The image stands for the drive before the player is made; TearDown undoes this only
        // after the player is gone.
        SetCdImageFileName(Image.Cue);
        Player = std::make_unique<TPlayer>(nullptr);
        // Database is empty unless a test fills it, so by default no disc is known.
        List.OnGetCDDBData = [this](QObject*, QStringList*& SL) { SL = &Database; };
        List.OnGetCDInfo = [this](QObject*, int& cdid, int& tracks) {
            cdid = Player->GetCurrentCDID();
            tracks = Player->GetTracks();
        };
        // Only CD tracks are measured through the player; any other kind answers -1.
        List.OnGetLength = [this](QObject*, TMediaType kind, const QString&, int cdid, int track,
                                  TLengthAnswer answer) {
            answer(kind == mtCDTrack ? Player->GetTrackLength(cdid, track) : -1);
        };
        QObject::connect(&List, &TPlayList::NewCD, [this](QObject*) { ++NewDiscs; });
        QObject::connect(&List, &TPlayList::CDChange, [this](QObject*) { ++DiscChanges; });
        QObject::connect(&List, &TPlayList::GetLengthDone, [this](QObject*) { ++LengthsDone; });
        List.WindowCreated = true;
    }
    void TearDown() override {
        // The player goes first, then the door is closed so a test that opened it leaves a closed
        // drive for the next.
        Player.reset();
        CdDrive(Image.Cue).CloseDoor();
        ResetCdImageFileName();
    }
    // Texts of one model column, one per row, in row order.
    QStringList Column(int column) {
        QStringList texts;
        for (int row = 0; row < List.ListModel()->rowCount(); ++row)
            texts << List.ListModel()->data(List.ListModel()->index(row, column)).toString();
        return texts;
    }

    const tavtest::CdImage& Image = tavtest::ThreeToneDisc();
    tavtest::ScopedXdgHome Home;
    std::unique_ptr<TPlayer> Player;
    QStringList Database;
    TPlayList List;
    // Declared after List, so the list's model exists when the tester is made; Fatal ends the test
    // on any broken model rule.
    QAbstractItemModelTester Tester{List.ListModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal};
    int NewDiscs = 0;
    int DiscChanges = 0;
    int LengthsDone = 0;
};

TEST_F(PlayListCdTest, ADiscTheDatabaseDoesNotKnowIsListedWithDefaultNames) {
    List.OpenCD();
    EXPECT_EQ(List.GetLocation(), lkCD);
    EXPECT_EQ(List.CDID, kImageCDID);
    EXPECT_EQ(List.Document()->LoadedFile(), QString());
    // A disc missing from the database gets numbered track names and the unknown disc caption.
    EXPECT_EQ(Column(vcName), (QStringList{"Track 1", "Track 2", "Track 3"}));
    EXPECT_EQ(Column(vcMisc), (QStringList{"Unknown Disc", "Unknown Disc", "Unknown Disc"}));
    EXPECT_EQ(Column(vcTrack), (QStringList{"1", "2", "3"}));
    // Measured once, as the tracks were listed.
    ASSERT_EQ(List.GetList()->Count(), 3);
    // A track's length is the gap between its start and the next start, so track 3 reads
    // StartFrame(4).
    for (int track = 1; track <= 3; ++track)
        EXPECT_EQ(List.GetList()->GetItem(track - 1)->Length,
                  CdToc::FramesToMs(Image.StartFrame(track + 1) - Image.StartFrame(track)));
    // An unknown disc raises NewCD once; the known disc in the next test raises none, though both
    // raise CDChange.
    EXPECT_EQ(NewDiscs, 1);
    EXPECT_EQ(DiscChanges, 1);
    EXPECT_EQ(LengthsDone, 1);
    // Listing a disc does not count as an edit.
    EXPECT_FALSE(List.GetList()->Modified);
}

TEST_F(PlayListCdTest, ADiscTheDatabaseKnowsTakesItsNames) {
    // Two sections, each headed by its CDID; the image's disc is found by its id, not by coming
    // first.
    Database = {QStringLiteral("[5]"),
                QStringLiteral("Name=Other"),
                QStringLiteral("Track1=x"),
                QStringLiteral(""),
                QStringLiteral("[%1]").arg(kImageCDID),
                QStringLiteral("Name=Tones"),
                QStringLiteral("Track1=Low"),
                QStringLiteral("Track2=Middle"),
                QStringLiteral("Track3=High")};
    List.OpenCD();
    EXPECT_EQ(List.CDID, kImageCDID);
    EXPECT_EQ(Column(vcName), (QStringList{"Low", "Middle", "High"}));
    EXPECT_EQ(Column(vcMisc)[0], QStringLiteral("Tones"));
    EXPECT_EQ(NewDiscs, 0);
    EXPECT_EQ(DiscChanges, 1);

    // A disc of the database that is not in the drive lists its tracks, which cannot be measured.
    List.SetLocation(lkCompactDiscs);
    ASSERT_EQ(List.GetCount(), 3) << "Current Disc, then the two discs of the database";
    EXPECT_EQ(List.GetLocationList()->GetItem(1)->Caption, QStringLiteral("Other"));
    // Entry 1 is the database's "Other" disc, whose section has only Track1.
    List.OpenLocationEntry(1);
    EXPECT_EQ(List.GetLocation(), lkCD);
    EXPECT_EQ(List.CDID, 5);
    EXPECT_EQ(Column(vcName), QStringList{"x"});
    EXPECT_EQ(List.GetList()->GetItem(0)->Length, -1);

    // "Current Disc" is the disc in the drive.
    List.SetLocation(lkCompactDiscs);
    // Entry 0 lists the drive again, with the names found for its CDID.
    List.OpenLocationEntry(0);
    EXPECT_EQ(List.CDID, kImageCDID);
    EXPECT_EQ(Column(vcName), (QStringList{"Low", "Middle", "High"}));
}

TEST_F(PlayListCdTest, AnOpenDoorAsksForADisc) {
    ASSERT_TRUE(CdDrive(Image.Cue).OpenDoor());
    MessageBoxRecorder boxes;
    List.OpenCD();
    EXPECT_EQ(boxes.Texts(), QStringList{"Please insert a CD first."});
    // The refused disc leaves the location as it was, with nothing listed.
    EXPECT_NE(List.GetLocation(), lkCD);
    EXPECT_EQ(List.GetCount(), 0);
}

} // namespace

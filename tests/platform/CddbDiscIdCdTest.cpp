// The freedb disc ID and the table of contents the CD-database control reads from a drive,
// checked against libdiscid, the reference implementation of the disc ID.

#include "platform/cd/CdDrive.h"
#include "platform/cddb/CddbControl.h"
#include "platform/media/TMediaPlayer.h"
#include "tests/support/CdImageFixture.h"
#include "tests/support/TestSupport.h"

#include <discid/discid.h>
#include <gtest/gtest.h>
#include <memory>

namespace {

// libdiscid's freedb ID of a table: offsets[0] is the lead-out, then the tracks from 1.
QString ReferenceId(const CddbToc& toc) {
    // The deleter makes discid_free run on every return path, including after a failed EXPECT,
    // which records the failure but does not leave the function.
    std::unique_ptr<DiscId, void (*)(DiscId*)> disc(discid_new(), discid_free);
    // Slot 0 holds the lead-out and slots 1 to 99 hold tracks, so 100 entries fit the largest
    // table FromText accepts.
    int offsets[100] = {};
    offsets[0] = toc.LeadOut;
    for (int i = 0; i < toc.TrackCount(); ++i)
        offsets[i + 1] = toc.Offsets[static_cast<size_t>(i)];
    // The 1 is the first track number, so the offsets array is read from slot 1 up to
    // TrackCount().
    EXPECT_TRUE(discid_put(disc.get(), 1, toc.TrackCount(), offsets))
        << discid_get_error_msg(disc.get());
    return QString::fromLatin1(discid_get_freedb_id(disc.get()));
}

TEST(CddbDiscIdTest, TheDiscImageInTheDriveHasLibdiscidsId) {
    const tavtest::CdImage& image = tavtest::ThreeToneDisc();
    TMediaPlayer drive;
    drive.SetDeviceType(dtCDAudio);
    drive.SetFileName(image.Cue);
    drive.Open();
    ASSERT_NE(drive.DeviceID(), 0);

    CddbControl control;
    const std::optional<CddbToc> toc = CddbToc::FromText(control.GetMCIDeviceToc(drive.DeviceID()));
    ASSERT_TRUE(toc) << "the drive's table of contents";
    ASSERT_EQ(toc->TrackCount(), 3);
    for (int track = 1; track <= 3; ++track)
        EXPECT_EQ(toc->Offsets[static_cast<size_t>(track - 1)], image.StartFrame(track) + 150)
            << "offsets count the lead-in; track " << track;
    // The lead-out is the frame after the last track, so it is the start of a fourth track that
    // does not exist, plus the same lead-in.
    EXPECT_EQ(toc->LeadOut, image.StartFrame(4) + 150);
    EXPECT_EQ(toc->DiscId(), ReferenceId(*toc));
    EXPECT_EQ(toc->DiscId(), QStringLiteral("0c000603"));

    // Device ID 0 means no open device and must give an empty table rather than a failure.
    EXPECT_EQ(control.GetMCIDeviceToc(0), QString()) << "no device";
    CdDrive(image.Cue).OpenDoor();
    // With the door open, the open device has no disc, and the result is empty as well.
    EXPECT_EQ(control.GetMCIDeviceToc(drive.DeviceID()), QString()) << "no disc";
    // The door is closed again so the shared image is left loaded for any test that runs after
    // this one.
    CdDrive(image.Cue).CloseDoor();
}

TEST(CddbDiscIdTest, TablesOfManyShapesHaveLibdiscidsId) {
    struct Case {
        std::vector<int> offsets;
        int leadOut;
    };
    std::vector<int> full;
    for (int i = 0; i < 99; ++i)
        full.push_back(150 + i * 3000);
    for (const Case& c : {
             // The cases cover one track, a twelve-track album, an unusual first offset, and a
             // full 99-track disc.
             Case{{150}, 20000},
             Case{{150, 15363, 32314, 46592, 63414, 80489, 95511, 112246, 129378, 145681, 163007,
                   179964},
                  196000},
             Case{{182, 9999, 100000}, 349999}, // a longer pre-gap, digit sums that carry
             Case{full, 150 + 99 * 3000 + 1234},
         }) {
        CddbToc toc;
        toc.Offsets = c.offsets;
        toc.LeadOut = c.leadOut;
        // On a mismatch the table is printed in its text form so the failing case can be rebuilt.
        EXPECT_EQ(toc.DiscId(), ReferenceId(toc)) << toc.ToText().toStdString();
    }
}

} // namespace

/*
 * Drives VolumeMonitor end to end and records every change it reports. Disc changes come from
 * polling a cue-sheet CD image, whose door is opened and closed or whose file is renamed away.
 * Mount changes come from a mount table read inside a private mount namespace, and injected
 * changes test delivery across threads. Reports hooks the monitor's OnVolumeChange callback, keeps
 * the changes in order and notes any that arrive off the GUI thread. The CdPollRounds and
 * MountTableReads counters tell a test when the monitor has looked again, so it can assert that
 * nothing more came rather than only waiting for something.
 */
#include "platform/desktop/VolumeMonitor.h"

#include "platform/cd/CdDrive.h"
#include "platform/cd/CdDrives.h"
#include "tests/support/CdImageFixture.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/NetSupport.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <thread>
#include <vector>

// Found by the test framework next to the type it shows.
void PrintTo(const VolumeChange& change, std::ostream* out) {
    *out << (change.What == VolumeChange::Kind::Arrival ? "arrival of " : "removal of ")
         << change.Path.toStdString() << (change.Disc ? " (disc)" : "");
}

namespace {

using tavtest::WaitFor;
using Kind = VolumeChange::Kind;
using tavtest::MountNamespace;

// Records what a monitor reports, and on which thread.
struct Reports {
    // Kept in delivery order; the tests compare it by index, by size and as a whole sequence, so a
    // reordered or duplicated report fails them.
    std::vector<VolumeChange> Changes;
    // Sticky: once any call comes off the main thread it stays true, so each test checks it only
    // once, at its end.
    bool OffGuiThread = false;

    // Replaces whatever callback the monitor had, so one Reports serves one monitor. The lambda
    // captures this, so the Reports must outlive the monitor's deliveries; in the fixture the
    // monitor is a local of the test body and is destroyed first.
    void Attach(VolumeMonitor& monitor, bool discsOnly) {
        monitor.OnVolumeChange = [this, discsOnly](const VolumeChange& change) {
            // The thread that owns the application instance is the GUI thread; any other thread
            // here means a change was delivered without being marshalled.
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                OffGuiThread = true;
            // The machine's own mount table may change meanwhile; a disc test looks at discs.
            if (!discsOnly || change.Disc) Changes.push_back(change);
        };
    }
};

// Each test gets a fresh directory holding a one-track cue image, made the process-wide CD image
// before any monitor is built; TearDown resets that global so later tests see the default drive
// again.
class VolumeMonitorDisc : public ::testing::Test {
protected:
    void SetUp() override {
        FImage = tavtest::MakeCdImage(FDir.path(), {{440, 75}});
        // Must precede the monitor's creation in the test body, since the monitor's drives are
        // taken from this global setting.
        SetCdImageFileName(FImage.Cue);
    }
    void TearDown() override { ResetCdImageFileName(); }

    // Waits for exactly one more report, then for two more rounds of the drives' watch in which
    // nothing else may come.
    void ExpectOne(VolumeMonitor& monitor, Kind kind) {
        // Counting from the current size lets ExpectOne be chained, each call expecting exactly
        // one report beyond what is already recorded.
        const std::size_t before = FReports.Changes.size();
        ASSERT_TRUE(WaitFor([&] { return FReports.Changes.size() > before; }, 20000));
        // The round count is read only after the report arrived, so two whole further rounds pass;
        // a second report caused by the same change would turn up within them.
        const quint64 rounds = monitor.CdPollRounds();
        ASSERT_TRUE(WaitFor([&] { return monitor.CdPollRounds() >= rounds + 2; }, 20000));
        // Runs any delivery still queued for the GUI thread before the count is checked, so a late
        // duplicate is not missed.
        QCoreApplication::processEvents();
        // ASSERT, not EXPECT, so that back() below is the single new report. For example, with
        // before = 2, exactly three changes must be recorded.
        ASSERT_EQ(FReports.Changes.size(), before + 1);
        EXPECT_EQ(FReports.Changes.back(), (VolumeChange{kind, FImage.Cue, true}));
    }

    // Declared before FImage, whose files live inside it; members are destroyed in reverse, so
    // FReports goes first and the directory last.
    QTemporaryDir FDir;
    tavtest::CdImage FImage;
    Reports FReports;
};

// With a 50 ms interval, the many polling rounds waited for below stay short.
TEST_F(VolumeMonitorDisc, DoorAndImageFileGiveOneRemovalThenOneArrival) {
    VolumeMonitor monitor;
    monitor.SetCdPollInterval(50);
    FReports.Attach(monitor, true);
    monitor.Start();
    // The first round takes the drives as they are, without reporting them.
    ASSERT_TRUE(WaitFor([&] { return monitor.CdPollRounds() >= 2; }, 20000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(FReports.Changes.empty());

    // Opens and closes the door of the same cue image the monitor is watching.
    CdDrive drive(FImage.Cue);
    // The second round shows that an arrival becomes the new baseline: the next open is reported
    // as a removal again, not swallowed as a repeat.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(drive.OpenDoor());
        ExpectOne(monitor, Kind::Removal);
        ASSERT_TRUE(drive.CloseDoor());
        ExpectOne(monitor, Kind::Arrival);
    }
    // Renaming the cue file away makes the disc vanish just as an open door does, and putting it
    // back is an arrival under the original cue path.
    const QString away = FDir.filePath(QStringLiteral("away.cue"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(QFile::rename(FImage.Cue, away));
        ExpectOne(monitor, Kind::Removal);
        ASSERT_TRUE(QFile::rename(away, FImage.Cue));
        ExpectOne(monitor, Kind::Arrival);
    }
    // One check covers all eight changes above, since the flag never resets.
    EXPECT_FALSE(FReports.OffGuiThread);
}

// Keeps the default poll interval. The 20-second waits only bound the timing, so this checks that
// the default interval reports both changes in order, not its exact period.
TEST_F(VolumeMonitorDisc, TheDrivesAreAskedAboutOnceASecond) {
    VolumeMonitor monitor;
    FReports.Attach(monitor, true);
    monitor.Start();
    // One finished round makes the closed disc part of the baseline, so opening the door
    // afterwards is a change.
    ASSERT_TRUE(WaitFor([&] { return monitor.CdPollRounds() >= 1; }, 20000));
    CdDrive drive(FImage.Cue);
    ASSERT_TRUE(drive.OpenDoor());
    EXPECT_TRUE(WaitFor([&] { return !FReports.Changes.empty(); }, 20000));
    ASSERT_TRUE(drive.CloseDoor());
    ASSERT_TRUE(WaitFor([&] { return FReports.Changes.size() >= 2; }, 20000));
    EXPECT_EQ(FReports.Changes[0], (VolumeChange{Kind::Removal, FImage.Cue, true}));
    EXPECT_EQ(FReports.Changes[1], (VolumeChange{Kind::Arrival, FImage.Cue, true}));
}

TEST_F(VolumeMonitorDisc, ADriveThatGoesAwayWithItsDiscIsARemoval) {
    VolumeMonitor monitor;
    monitor.SetCdPollInterval(50);
    FReports.Attach(monitor, true);
    monitor.Start();
    ASSERT_TRUE(WaitFor([&] { return monitor.CdPollRounds() >= 2; }, 20000));
    // Clearing the image name removes the drive itself, not just the disc; that must still be one
    // disc removal, and restoring the name one arrival with the same cue path.
    SetCdImageFileName(QString());
    ExpectOne(monitor, Kind::Removal);
    SetCdImageFileName(FImage.Cue);
    ExpectOne(monitor, Kind::Arrival);
}

TEST(VolumeMonitor, InjectedChangesArriveOnTheGuiThreadUntilStopped) {
    VolumeMonitor monitor;
    Reports reports;
    reports.Attach(monitor, false);
    monitor.Start();
    const VolumeChange change{Kind::Arrival, QStringLiteral("/media/stick"), false};
    // Injecting from another thread, joined at once, means the delivery has to be queued to the
    // GUI thread and runs while WaitFor waits.
    std::thread([&] { monitor.Inject(change); }).join();
    ASSERT_TRUE(WaitFor([&] { return !reports.Changes.empty(); }, 10000));
    EXPECT_EQ(reports.Changes[0], change);
    EXPECT_FALSE(reports.OffGuiThread);

    // What was on its way when the monitor stopped is not delivered.
    monitor.Inject(change);
    // Stopping straight after the inject, with no event processing in between, leaves that change
    // queued; processEvents would run it if Stop had not discarded it.
    monitor.Stop();
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.Changes.size(), 1u);
}

TEST(VolumeMonitor, StoppingJoinsEveryThreadAndClosesEveryDescriptor) {
    // Both are called once before the baseline is taken, so whatever they keep open after a first
    // use counts in the baseline and not against the monitor.
    tavtest::ProcessCounts::Now();
    CdDriveDevices();
    const tavtest::ProcessCounts before = tavtest::ProcessCounts::Now();
    for (int round = 0; round < 3; ++round) {
        VolumeMonitor monitor;
        monitor.Start();
        EXPECT_TRUE(monitor.Active());
        // A started monitor adds exactly two threads to the process.
        EXPECT_EQ(tavtest::ProcessCounts::Now().Threads, before.Threads + 2);
        ASSERT_TRUE(WaitFor([&] { return monitor.CdPollRounds() >= 1; }, 20000));
        monitor.Stop();
        EXPECT_FALSE(monitor.Active());
        // Compares the whole count, threads and descriptors, so one left-over of either fails the
        // round.
        EXPECT_EQ(tavtest::ProcessCounts::Now(), before);
        monitor.Start(); // and once more, ended by the destructor
    }
    // Three monitors were each started again and left to their destructors; after the loop the
    // process must be back at the baseline.
    EXPECT_EQ(tavtest::ProcessCounts::Now(), before);
}

TEST(VolumeMonitor, MountedAndUnmountedVolumesAreReportedOnce) {
    MountNamespace ns;
    // Without a private mount namespace the test cannot mount anything, so it is skipped rather
    // than failed.
    if (!ns.Ready())
        GTEST_SKIP() << "a mount namespace of its own is not permitted here (unshare --mount): "
                     << ns.Failure().toStdString();
    QTemporaryDir dir;
    const QString stick = dir.filePath(QStringLiteral("stick"));
    const QString scratch = dir.filePath(QStringLiteral("scratch"));
    const QString other = dir.filePath(QStringLiteral("other"));
    for (const QString& folder : {stick, scratch, other})
        ASSERT_TRUE(QDir().mkpath(folder));

    VolumeMonitor monitor;
    // Points the monitor at the namespace's own mount table instead of the process's, so only
    // these mounts can appear.
    monitor.SetMountTable(ns.MountTable());
    Reports reports;
    reports.Attach(monitor, false);
    monitor.Start();

    // A memory file system is none of My Computer's volumes; one that names a device, as a
    // stick's does, is. The mounts stand for volumes plugged in and pulled out.
    const auto mountDevice = [&](const QString& folder) {
        ns.Run(
            QStringLiteral("mount -t tmpfs -o size=1m /dev/tavelin-test-volume '%1'").arg(folder));
    };
    // The scratch mount has source tmpfs and must never be reported, neither when mounted nor when
    // unmounted.
    ns.Run(QStringLiteral("mount -t tmpfs -o size=1m tmpfs '%1'").arg(scratch));
    mountDevice(stick);
    ns.Run(QStringLiteral("umount '%1'").arg(scratch));
    ns.Run(QStringLiteral("umount '%1'").arg(stick));
    // Reports come in order, so the last one shows that nothing else came before it.
    mountDevice(other);
    // By now the stick's arrival and removal and the other folder's arrival make three reports.
    ASSERT_TRUE(WaitFor([&] { return reports.Changes.size() >= 3; }, 20000));
    // Taking the read count before the last unmount and waiting for a higher one shows the table
    // was read again after the unmount.
    const quint64 reads = monitor.MountTableReads();
    ns.Run(QStringLiteral("umount '%1'").arg(other));
    ASSERT_TRUE(WaitFor([&] { return monitor.MountTableReads() > reads; }, 20000));
    ASSERT_TRUE(WaitFor([&] { return reports.Changes.size() >= 4; }, 20000));
    const std::vector<VolumeChange> expected{
        {Kind::Arrival, stick, false},
        {Kind::Removal, stick, false},
        {Kind::Arrival, other, false},
        {Kind::Removal, other, false},
    };
    // Exact equality shows the scratch folder never appeared and no change came twice.
    EXPECT_EQ(reports.Changes, expected);
    EXPECT_FALSE(reports.OffGuiThread);
}

} // namespace

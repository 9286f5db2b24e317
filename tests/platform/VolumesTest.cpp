/*
 * Tests mount-table parsing and the My Computer listing built on it. ParseMountInfo reads lines in
 * the kernel's mountinfo layout, made here by MountInfoLine, and keeps the mount points a user
 * would open. It marks network file systems as Remote and drops pseudo, snap, overlay and portal
 * mounts as well as malformed lines. A fixture installs a ScopedComputer with a home folder, a
 * made-up table and a CD image path, then checks ComputerFolders, ShellMyComputerEntries and
 * ComputerPlaces against it. A last test reads the running system's table and checks only what
 * holds on any machine.
 */
#include "platform/desktop/Volumes.h"

#include "platform/cd/CdDrives.h"
#include "platform/desktop/IconCache.h"
#include "platform/desktop/ShellInfo.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

using tavtest::MountInfoLine;

// A null root means the parser must return nothing for that line; Remote is checked only for lines
// that are kept.
TEST(Volumes, ParseMountInfoKeepsWhatAUserWouldOpen) {
    struct Case {
        QByteArray line;
        const char* root; // nullptr: left out
        bool remote;
    };
    // The zfs pool source is not a /dev path yet is kept, and fuseblk is kept while fuse.portal
    // and fuse.gvfsd-fuse are dropped, so the filter goes by file system type and not by device
    // prefix alone; the last two lines are too short or carry too few fields to parse.
    const Case cases[] = {
        {MountInfoLine("/", "ext4", "/dev/vda"), "/", false},
        {MountInfoLine("/media/ann/USB STICK", "vfat", "/dev/sdb1"), "/media/ann/USB STICK", false},
        // A line without optional fields.
        {MountInfoLine("/home", "btrfs", "/dev/mapper/vg-home", ""), "/home", false},
        {MountInfoLine("/tank", "zfs", "tank/data"), "/tank", false},
        {MountInfoLine("/mnt/win", "fuseblk", "/dev/sdc2", "master:3 shared:4"), "/mnt/win", false},
        {MountInfoLine("/srv/nas", "nfs4", "server:/export"), "/srv/nas", true},
        {MountInfoLine("/mnt/share", "cifs", "//host/share"), "/mnt/share", true},
        {MountInfoLine("/home/ann/remote", "fuse.sshfs", "ann@host:/data"), "/home/ann/remote",
         true},
        {MountInfoLine("/proc", "proc", "proc"), nullptr, false},
        {MountInfoLine("/run", "tmpfs", "tmpfs"), nullptr, false},
        {MountInfoLine("/sys/fs/cgroup", "cgroup2", "cgroup2"), nullptr, false},
        {MountInfoLine("/snap/core/1", "squashfs", "/dev/loop3"), nullptr, false},
        {MountInfoLine("/var/lib/docker/overlay2/x/merged", "overlay", "overlay"), nullptr, false},
        {MountInfoLine("/run/user/1000/doc", "fuse.portal", "portal"), nullptr, false},
        {MountInfoLine("/run/user/1000/gvfs", "fuse.gvfsd-fuse", "gvfsd-fuse"), nullptr, false},
        {"garbage without fields\n", nullptr, false},
        {"1 2 3:4 / /short - ext4\n", nullptr, false},
    };
    for (const Case& c : cases) {
        const QList<MountedVolume> volumes = ParseMountInfo(c.line);
        if (!c.root) {
            EXPECT_TRUE(volumes.isEmpty()) << c.line.toStdString();
            continue;
        }
        // ASSERT so that volumes[0] below is in range; a failure here ends the test at the first
        // wrong case.
        ASSERT_EQ(volumes.size(), 1) << c.line.toStdString();
        EXPECT_EQ(volumes[0].Root.toStdString(), c.root);
        EXPECT_EQ(volumes[0].Remote, c.remote) << c.line.toStdString();
    }
    // A mount point mounted over again is listed once, in the order of the table.
    const QList<MountedVolume> twice = ParseMountInfo(MountInfoLine("/data", "ext4", "/dev/sdb1") +
                                                      MountInfoLine("/a", "ext4", "/dev/sdc1") +
                                                      MountInfoLine("/data", "xfs", "/dev/sdd1"));
    ASSERT_EQ(twice.size(), 2);
    EXPECT_EQ(twice[0].Root, u"/data");
    // The device from the first /data mount is kept and /data stays ahead of /a: the first entry
    // for a mount point wins, and the later remount neither replaces it nor moves it.
    EXPECT_EQ(twice[0].Device, u"/dev/sdb1");
    EXPECT_EQ(twice[1].Root, u"/a");
}

class VolumesOfATable : public ::testing::Test {
protected:
    void SetUp() override {
        // Every path below is built inside this directory, so the test never touches real mount
        // points.
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(QDir().mkpath(Volume()));
        // A plain file used as a mount point, which must be left out of the listing even though it
        // exists.
        QFile hosts(Dir.path() + QStringLiteral("/hosts"));
        ASSERT_TRUE(hosts.open(QIODevice::WriteOnly));
        // The network share's mount point does not exist: were it looked at, it would be left out
        // like the local mount point that does not exist.
        const QByteArray table =
            MountInfoLine("/", "ext4", "/dev/vda") + MountInfoLine("/proc", "proc", "proc") +
            MountInfoLine(Volume(), "ext4", "/dev/sdz1") +
            MountInfoLine(Dir.path() + QStringLiteral("/hosts"), "ext4", "/dev/vda") +
            MountInfoLine(Dir.path() + QStringLiteral("/gone"), "ext4", "/dev/sdz2") +
            MountInfoLine(Share(), "nfs4", "nas:/music") +
            MountInfoLine(Home(), "ext4", "/dev/sdz3");
        // Built only after the table exists; held in an optional because the paths depend on Dir,
        // and being declared after Dir it is destroyed before the directory goes.
        Computer.emplace(Home(), table, QStringLiteral("/nowhere/album.cue"));
    }
    QString Home() const { return Dir.path() + QStringLiteral("/home/ann"); }
    QString Volume() const { return Dir.path() + QStringLiteral("/media/USB"); }
    // The space in the name checks that display names and paths keep spaces.
    QString Share() const { return Dir.path() + QStringLiteral("/net/nas music"); }

    QTemporaryDir Dir;
    std::optional<tavtest::ScopedComputer> Computer;
};

TEST_F(VolumesOfATable, MyComputerListsRootHomeVolumesSharesAndTheCdDrive) {
    // Home is listed second though it is last in the table, so it is placed after the root
    // regardless of table order; /proc, the file mount and the missing /gone are left out, while
    // the missing share stays because remote mount points are not looked at.
    const QStringList folders{QStringLiteral("/"), Home(), Volume(), Share()};
    EXPECT_EQ(ComputerFolders(), folders);
    EXPECT_EQ(ShellMyComputerEntries(), folders);

    const QList<ComputerPlace> places = ComputerPlaces();
    // Four folders plus the CD drive entry.
    ASSERT_EQ(places.size(), 5);
    // Names are the last path component, except the root; the CD drive is named after the file
    // name of its image.
    const char* names[] = {"/", "ann", "USB", "nas music", "CD Drive (album.cue)"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(places[i].DisplayName.toStdString(), names[i]);
        EXPECT_GT(places[i].IconIndex, 0) << names[i];
        EXPECT_EQ(places[i].CdDrive, i == 4) << names[i];
    }
    // The CD entry's path is the image path itself, even though /nowhere does not exist.
    EXPECT_EQ(places[4].Path, u"/nowhere/album.cue");
    EXPECT_EQ(places[4].IconIndex, CdDriveIconIndex());
    // Each kind of place has its own picture: disk, home, network share, CD.
    EXPECT_NE(places[0].IconIndex, places[1].IconIndex);
    // Root against the share: local disk and network share pictures differ; the USB volume's
    // picture is not compared.
    EXPECT_NE(places[0].IconIndex, places[3].IconIndex);
    EXPECT_NE(places[3].IconIndex, places[4].IconIndex);
}

TEST(Volumes, TheRunningSystemsTableHoldsTheRootAndNoPseudoFileSystems) {
    const QList<MountedVolume> volumes = MountedVolumes();
    for (const MountedVolume& volume : volumes) {
        // The running table may hold anything, so only rules that follow from the parser are
        // checked: no pseudo file systems, no loop devices, and every local root is an existing
        // directory.
        EXPECT_FALSE(volume.Root.startsWith(u"/proc") || volume.Root.startsWith(u"/sys"))
            << volume.Root.toStdString();
        EXPECT_FALSE(volume.Device.startsWith(u"/dev/loop")) << volume.Root.toStdString();
        EXPECT_TRUE(volume.Remote || QFileInfo(volume.Root).isDir()) << volume.Root.toStdString();
    }
    // Whatever the machine, the root is listed first.
    EXPECT_EQ(ComputerFolders().value(0), u"/");
}

} // namespace

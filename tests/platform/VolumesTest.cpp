#include "platform/Volumes.h"

#include "platform/CdDrives.h"
#include "platform/IconCache.h"
#include "platform/ShellInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One mountinfo line: mount point, file system and source, with the fields around them.
QByteArray Line(const QByteArray& mountPoint, const char* type, const char* source,
                const char* optional = "shared:1") {
    return "36 25 8:1 / " + mountPoint + " rw,relatime " + optional + " - " + type + ' ' + source +
           " rw\n";
}

// A path as the mount table writes it, a space as "\040".
QByteArray Escaped(const QString& path) {
    return path.toUtf8().replace(" ", "\\040");
}

TEST(Volumes, ParseMountInfoKeepsWhatAUserWouldOpen) {
    struct Case {
        QByteArray line;
        const char* root; // nullptr: left out
        bool remote;
    };
    const Case cases[] = {
        {Line("/", "ext4", "/dev/vda"), "/", false},
        {Line("/media/ann/USB\\040STICK", "vfat", "/dev/sdb1"), "/media/ann/USB STICK", false},
        {Line("/home", "btrfs", "/dev/mapper/vg-home", ""), "/home", false}, // no optional field
        {Line("/tank", "zfs", "tank/data"), "/tank", false},
        {Line("/mnt/win", "fuseblk", "/dev/sdc2", "master:3 shared:4"), "/mnt/win", false},
        {Line("/srv/nas", "nfs4", "server:/export"), "/srv/nas", true},
        {Line("/mnt/share", "cifs", "//host/share"), "/mnt/share", true},
        {Line("/home/ann/remote", "fuse.sshfs", "ann@host:/data"), "/home/ann/remote", true},
        {Line("/proc", "proc", "proc"), nullptr, false},
        {Line("/run", "tmpfs", "tmpfs"), nullptr, false},
        {Line("/sys/fs/cgroup", "cgroup2", "cgroup2"), nullptr, false},
        {Line("/snap/core/1", "squashfs", "/dev/loop3"), nullptr, false},
        {Line("/var/lib/docker/overlay2/x/merged", "overlay", "overlay"), nullptr, false},
        {Line("/run/user/1000/doc", "fuse.portal", "portal"), nullptr, false},
        {Line("/run/user/1000/gvfs", "fuse.gvfsd-fuse", "gvfsd-fuse"), nullptr, false},
        {"garbage without fields\n", nullptr, false},
        {"1 2 3:4 / /short - ext4\n", nullptr, false},
    };
    for (const Case& c : cases) {
        const QList<MountedVolume> volumes = ParseMountInfo(c.line);
        if (!c.root) {
            EXPECT_TRUE(volumes.isEmpty()) << c.line.toStdString();
            continue;
        }
        ASSERT_EQ(volumes.size(), 1) << c.line.toStdString();
        EXPECT_EQ(volumes[0].Root.toStdString(), c.root);
        EXPECT_EQ(volumes[0].Remote, c.remote) << c.line.toStdString();
    }
    // A mount point mounted over again is listed once, in the order of the table.
    const QList<MountedVolume> twice =
        ParseMountInfo(Line("/data", "ext4", "/dev/sdb1") + Line("/a", "ext4", "/dev/sdc1") +
                       Line("/data", "xfs", "/dev/sdd1"));
    ASSERT_EQ(twice.size(), 2);
    EXPECT_EQ(twice[0].Root, u"/data");
    EXPECT_EQ(twice[0].Device, u"/dev/sdb1");
    EXPECT_EQ(twice[1].Root, u"/a");
}

class VolumesOfATable : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        FOldHome = qgetenv("HOME");
        qputenv("HOME", Home().toLocal8Bit());
        ASSERT_TRUE(QDir().mkpath(Home()));
        ASSERT_TRUE(QDir().mkpath(Volume()));
        QFile hosts(Dir.path() + QStringLiteral("/hosts"));
        ASSERT_TRUE(hosts.open(QIODevice::WriteOnly));
        QFile table(Dir.path() + QStringLiteral("/mountinfo"));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        // The network share's mount point does not exist: were it looked at, it would be left out
        // like the local mount point that does not exist.
        table.write(Line("/", "ext4", "/dev/vda") + Line("/proc", "proc", "proc") +
                    Line(Escaped(Volume()), "ext4", "/dev/sdz1") +
                    Line(Escaped(Dir.path() + QStringLiteral("/hosts")), "ext4", "/dev/vda") +
                    Line(Escaped(Dir.path() + QStringLiteral("/gone")), "ext4", "/dev/sdz2") +
                    Line(Escaped(Share()), "nfs4", "nas:/music") +
                    Line(Escaped(Home()), "ext4", "/dev/sdz3"));
        table.close();
        SetMountTableFileName(table.fileName());
        SetCdImageFileName(QStringLiteral("/nowhere/album.cue"));
    }
    void TearDown() override {
        SetMountTableFileName(QString());
        ResetCdImageFileName();
        qputenv("HOME", FOldHome);
    }
    QString Home() const { return Dir.path() + QStringLiteral("/home/ann"); }
    QString Volume() const { return Dir.path() + QStringLiteral("/media/USB"); }
    QString Share() const { return Dir.path() + QStringLiteral("/net/nas music"); }

    QTemporaryDir Dir;

private:
    QByteArray FOldHome;
};

TEST_F(VolumesOfATable, MyComputerListsRootHomeVolumesSharesAndTheCdDrive) {
    const QStringList folders{QStringLiteral("/"), Home(), Volume(), Share()};
    EXPECT_EQ(ComputerFolders(), folders);
    EXPECT_EQ(ShellMyComputerEntries(), folders);

    const QList<ComputerPlace> places = ComputerPlaces();
    ASSERT_EQ(places.size(), 5);
    const char* names[] = {"/", "ann", "USB", "nas music", "CD Drive (album.cue)"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(places[i].DisplayName.toStdString(), names[i]);
        EXPECT_GT(places[i].IconIndex, 0) << names[i];
        EXPECT_EQ(places[i].CdDrive, i == 4) << names[i];
    }
    EXPECT_EQ(places[4].Path, u"/nowhere/album.cue");
    EXPECT_EQ(places[4].IconIndex, CdDriveIconIndex());
    // Each kind of place has its own picture: disk, home, network share, CD.
    EXPECT_NE(places[0].IconIndex, places[1].IconIndex);
    EXPECT_NE(places[0].IconIndex, places[3].IconIndex);
    EXPECT_NE(places[3].IconIndex, places[4].IconIndex);
}

TEST(Volumes, TheRunningSystemsTableHoldsTheRootAndNoPseudoFileSystems) {
    const QList<MountedVolume> volumes = MountedVolumes();
    for (const MountedVolume& volume : volumes) {
        EXPECT_FALSE(volume.Root.startsWith(u"/proc") || volume.Root.startsWith(u"/sys"))
            << volume.Root.toStdString();
        EXPECT_FALSE(volume.Device.startsWith(u"/dev/loop")) << volume.Root.toStdString();
        EXPECT_TRUE(volume.Remote || QFileInfo(volume.Root).isDir()) << volume.Root.toStdString();
    }
    EXPECT_EQ(ComputerFolders().value(0), u"/");
}

} // namespace

#pragma once
// The places of "My Computer": the file-system root, the home folder, the mounted volumes a user
// would open and the CD drive.
//
// Volumes are read from the kernel's mount table alone. A network share is listed without being
// touched: asking anything of a mount whose server is gone can hang the caller, so its name comes
// from its path and its icon from the theme. Local volumes on block devices are listed unless they
// are loop devices (snaps, opened disc images) or a container's bind of a single file; pseudo and
// kernel file systems (proc, sysfs, tmpfs, cgroup, overlay, ...) never are.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One line of the mount table that names a volume a user would open.
struct MountedVolume {
    QString Root;       // the mount point, without a trailing "/" (but "/" itself)
    QString Device;     // "/dev/sda1", "server:/export", "//host/share"
    QString FileSystem; // "ext4", "nfs4", "fuse.sshfs"
    bool Remote = false;
};

// The volumes a mount table in the kernel's "mountinfo" form names, in its order, each mount
// point once. Nothing on disk is looked at.
QList<MountedVolume> ParseMountInfo(const QByteArray& Text);

// The volumes of the running system (ParseMountInfo of the mount table, local mount points that
// are not folders left out): what a volume watch keeps, else read from the table now.
QList<MountedVolume> MountedVolumes();

// The volumes My Computer lists from a mount table read elsewhere (as MountedVolumes does with
// the kernel's).
QList<MountedVolume> ListedVolumes(const QByteArray& Table);

// Reads the mount table from FileName instead of the kernel's (tests); an empty name goes back
// to the kernel's.
void SetMountTableFileName(const QString& FileName);

// A running volume watch (Owner) that reads the table TableFileName keeps what it last listed
// (ListedVolumes) here: while it is kept for the table in use, MountedVolumes answers from it
// and reads nothing. A later watch's keeping takes the place of an earlier one's.
void KeepMountedVolumes(const void* Owner, const QString& TableFileName,
                        const QList<MountedVolume>& Volumes);
void ForgetMountedVolumes(const void* Owner);

// One place of My Computer.
struct ComputerPlace {
    // A folder without a trailing "/" ("/" itself for the root), or the device path or disc image
    // of a CD drive whose disc is not mounted as a folder.
    QString Path;
    QString DisplayName;
    int IconIndex = 0; // in the IconCache
    // An unmounted CD drive: its disc is read as audio tracks, not as a folder.
    bool CdDrive = false;
};

// The folders of My Computer: "/", the home folder, then every mounted volume, each once.
QStringList ComputerFolders();

// "/", the home folder, every mounted volume, then the first CD drive unless its disc is mounted
// (a mounted disc is listed as its volume, with the CD drive's icon). Each folder once.
QList<ComputerPlace> ComputerPlaces();

// The icon of a CD drive.
int CdDriveIconIndex();

#include "platform/desktop/Volumes.h"

#include "platform/app/KeptByWatch.h"
#include "platform/cd/CdDrives.h"
#include "platform/desktop/IconIndexes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

namespace {

QMutex gTableMutex;
QString gTableFileName;

const QString kKernelMountTable = QStringLiteral("/proc/self/mountinfo");

// File systems whose data lives on another machine.
const QSet<QString> kNetworkFileSystems{
    QStringLiteral("nfs"),       QStringLiteral("nfs4"),  QStringLiteral("cifs"),
    QStringLiteral("smb3"),      QStringLiteral("smbfs"), QStringLiteral("ncpfs"),
    QStringLiteral("afs"),       QStringLiteral("coda"),  QStringLiteral("ceph"),
    QStringLiteral("glusterfs"), QStringLiteral("9p"),    QStringLiteral("lustre"),
    QStringLiteral("davfs"),
};

// Mount-table fields escape space, tab, newline and backslash as "\ooo".
QString Unescape(const QByteArray& field) {
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int code = digits.toInt(&ok, 8);
            if (ok && code < 256) {
                out.append(static_cast<char>(code));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QFile::decodeName(out);
}

// A FUSE mount of a remote source names it as "host:path" or by a URL.
bool IsRemoteFuse(const QString& type, const QString& source) {
    return type.startsWith(QStringLiteral("fuse")) && !source.startsWith(u'/') &&
           source.contains(u':');
}

bool IsLocalVolume(const QString& type, const QString& source) {
    if (type == QStringLiteral("zfs")) return true; // names its pool, not a device
    return source.startsWith(QStringLiteral("/dev/")) &&
           !source.startsWith(QStringLiteral("/dev/loop"));
}

QString MountTableFileName() {
    QMutexLocker lock(&gTableMutex);
    return gTableFileName.isEmpty() ? kKernelMountTable : gTableFileName;
}

int ThemeIconIndex(const QString& name, StyleIcon fallback) {
    return IconIndexes::Instance().IndexOfThemeIcon(name, fallback);
}

QString NameOfPath(const QString& path) {
    if (path == u"/") return path;
    return path.mid(path.lastIndexOf(u'/') + 1);
}

bool IsRemovableMountPoint(const QString& root) {
    return root.startsWith(QStringLiteral("/media/")) ||
           root.startsWith(QStringLiteral("/run/media/"));
}

// The device behind Path with symbolic links resolved (/dev/cdrom -> /dev/sr0).
QString CanonicalDevice(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

} // namespace

QList<MountedVolume> ParseMountInfo(const QByteArray& Text) {
    QList<MountedVolume> volumes;
    QSet<QString> seen;
    for (const QByteArray& line : Text.split('\n')) {
        // id parent major:minor root mount-point options [optional fields...] - type source super
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf(QByteArrayLiteral("-"), 6);
        if (fields.size() < 6 || dash < 0 || dash + 2 >= fields.size()) continue;
        MountedVolume volume;
        volume.Root = Unescape(fields[4]);
        volume.FileSystem = Unescape(fields[dash + 1]);
        volume.Device = Unescape(fields[dash + 2]);
        if (!volume.Root.startsWith(u'/')) continue;
        if (volume.Root.size() > 1 && volume.Root.endsWith(u'/')) volume.Root.chop(1);
        volume.Remote = kNetworkFileSystems.contains(volume.FileSystem) ||
                        IsRemoteFuse(volume.FileSystem, volume.Device);
        if (!volume.Remote && !IsLocalVolume(volume.FileSystem, volume.Device)) continue;
        if (seen.contains(volume.Root)) continue;
        seen.insert(volume.Root);
        volumes.append(volume);
    }
    return volumes;
}

void SetMountTableFileName(const QString& FileName) {
    QMutexLocker lock(&gTableMutex);
    gTableFileName = FileName;
}

namespace {

// The table a watch reads and the volumes it listed from it.
KeptByWatch<std::pair<QString, QList<MountedVolume>>> gKeptVolumes;

} // namespace

void KeepMountedVolumes(const void* Owner, const QString& TableFileName,
                        const QList<MountedVolume>& Volumes) {
    gKeptVolumes.Keep(Owner, {TableFileName, Volumes});
}

void ForgetMountedVolumes(const void* Owner) {
    gKeptVolumes.Forget(Owner);
}

QList<MountedVolume> MountedVolumes() {
    const QString tableFileName = MountTableFileName();
    // Every list of places is rebuilt on every play-list load: the table is read on the watch's
    // thread when it changes, not each time here.
    if (const auto kept = gKeptVolumes.Get(); kept && kept->first == tableFileName)
        return kept->second;
    QFile table(tableFileName);
    if (!table.open(QIODevice::ReadOnly)) return {};
    // The kernel's table is a pseudo file of unknown size: read it to its end.
    return ListedVolumes(table.readAll());
}

QList<MountedVolume> ListedVolumes(const QByteArray& Table) {
    QList<MountedVolume> volumes = ParseMountInfo(Table);
    // A container binds single files (/etc/hosts) from the host's disks; only local mount points
    // are looked at, never a network share's.
    volumes.removeIf([](const MountedVolume& volume) {
        return !volume.Remote && !QFileInfo(volume.Root).isDir();
    });
    return volumes;
}

int CdDriveIconIndex() {
    // CD tracks show this picture too, so its stand-in is a disc of our own.
    return IconIndexes::Instance().IndexOfThemeIcon(QStringLiteral("media-optical"),
                                                    FallbackIconKind::CdTrack);
}

namespace {

enum class PlaceKind { Root, Home, Local, Removable, Remote, MountedCd, CdDrive };

struct Place {
    QString Path;
    PlaceKind Kind;
};

// The places of My Computer without names and icons, so that asking for the folders alone costs
// no icon look-ups.
QList<Place> ListPlaces(bool withCdDrive) {
    QList<Place> places;
    QSet<QString> seen;
    auto add = [&](const QString& path, PlaceKind kind) {
        if (path.isEmpty() || seen.contains(path)) return;
        seen.insert(path);
        places.append({path, kind});
    };
    add(QStringLiteral("/"), PlaceKind::Root);
    add(QDir::homePath(), PlaceKind::Home);

    const QString cdDrive = withCdDrive ? CdDriveDevices().value(0) : QString();
    const QString cdDevice =
        cdDrive.startsWith(QStringLiteral("/dev/")) ? CanonicalDevice(cdDrive) : QString();
    bool cdMounted = false;
    for (const MountedVolume& volume : MountedVolumes()) {
        PlaceKind kind = PlaceKind::Local;
        if (volume.Remote) {
            kind = PlaceKind::Remote;
        } else if (!cdDevice.isEmpty() && volume.Device.startsWith(QStringLiteral("/dev/")) &&
                   CanonicalDevice(volume.Device) == cdDevice) {
            kind = PlaceKind::MountedCd;
            cdMounted = true;
        } else if (IsRemovableMountPoint(volume.Root)) {
            kind = PlaceKind::Removable;
        }
        add(volume.Root, kind);
    }
    if (!cdDrive.isEmpty() && !cdMounted) places.append({cdDrive, PlaceKind::CdDrive});
    return places;
}

int PlaceIconIndex(PlaceKind kind) {
    switch (kind) {
    case PlaceKind::Home:
        return ThemeIconIndex(QStringLiteral("user-home"), StyleIcon::Home);
    case PlaceKind::Remote:
        return ThemeIconIndex(QStringLiteral("folder-remote"), StyleIcon::NetworkDrive);
    case PlaceKind::MountedCd:
    case PlaceKind::CdDrive:
        return CdDriveIconIndex();
    case PlaceKind::Removable:
        return ThemeIconIndex(QStringLiteral("drive-removable-media"), StyleIcon::HardDrive);
    case PlaceKind::Root:
    case PlaceKind::Local:
        break;
    }
    return ThemeIconIndex(QStringLiteral("drive-harddisk"), StyleIcon::HardDrive);
}

} // namespace

QStringList ComputerFolders() {
    QStringList folders;
    for (const Place& place : ListPlaces(false))
        folders.append(place.Path);
    return folders;
}

QList<ComputerPlace> ComputerPlaces() {
    QList<ComputerPlace> places;
    for (const Place& place : ListPlaces(true)) {
        const bool cdDrive = place.Kind == PlaceKind::CdDrive;
        const QString name = cdDrive ? QStringLiteral("CD Drive (%1)")
                                           .arg(place.Path.mid(place.Path.lastIndexOf(u'/') + 1))
                                     : NameOfPath(place.Path);
        places.append({place.Path, name, PlaceIconIndex(place.Kind), cdDrive});
    }
    return places;
}

#include "platform/desktop/VolumeMonitor.h"

#include "platform/app/SysUtils.h"
#include "platform/cd/CdDrive.h"
#include "platform/cd/CdDrives.h"
#include "platform/cd/CdioHandle.h"
#include "platform/desktop/Volumes.h"
#include "platform/network/Descriptor.h"

#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QSet>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

const QString kOwnMountTable = QStringLiteral("/proc/self/mountinfo");

// A line of the mount table as far as arrivals and removals go: the same mount point with
// another device or file system is another volume.
QString VolumeKey(const MountedVolume& volume) {
    return volume.Root + u'\n' + volume.Device + u'\n' + volume.FileSystem;
}

// The listed volumes of a table, by key, with their mount points; in the table's order.
using VolumeSet = std::vector<std::pair<QString, QString>>;

VolumeSet Volumes(const QList<MountedVolume>& listed) {
    VolumeSet set;
    for (const MountedVolume& volume : listed)
        set.emplace_back(VolumeKey(volume), volume.Root);
    return set;
}

// The whole table from the start of an open descriptor; nullopt when it cannot be read (the
// process whose table it is has ended).
std::optional<QByteArray> ReadTable(int fd) {
    QByteArray table;
    char buffer[16 * 1024];
    off_t at = 0;
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        table.append(buffer, got);
        at += got;
    }
    // Every mount namespace has a root; an empty table is a process that went away.
    if (table.isEmpty()) return std::nullopt;
    return table;
}

// Whether anything happened in the watched folder since the last call (events are drained);
// false without a watch.
bool FolderChanged(int inotifyFd) {
    if (inotifyFd < 0) return false;
    bool changed = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(inotifyFd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return changed;
        changed = true;
    }
}

} // namespace

struct VolumeMonitor::Impl {
    QString MountTable = kOwnMountTable;
    int CdPollIntervalMs = DefaultCdPollIntervalMs;
    bool Active = false;

    std::atomic<quint64> CdRounds{0};
    std::atomic<quint64> TableReads{0};
    // The mount table changed since the drives were last searched for.
    std::atomic<bool> DrivesStale{false};

    int TableFd = -1;
    // Readable once the watches are to end; nobody reads it, so it wakes both.
    int StopFd = -1;
    VolumeSet Mounted;
    std::thread MountThread;
    std::thread CdThread;
};

VolumeMonitor::VolumeMonitor(QObject* Parent) : QObject(Parent), FImpl(std::make_unique<Impl>()) {}

VolumeMonitor::~VolumeMonitor() {
    Stop();
}

void VolumeMonitor::SetMountTable(const QString& FileName) {
    FImpl->MountTable = FileName.isEmpty() ? kOwnMountTable : FileName;
}

void VolumeMonitor::SetCdPollInterval(int Milliseconds) {
    FImpl->CdPollIntervalMs = std::max(10, Milliseconds);
}

bool VolumeMonitor::Active() const {
    return FImpl->Active;
}

quint64 VolumeMonitor::CdPollRounds() const {
    return FImpl->CdRounds.load();
}

quint64 VolumeMonitor::MountTableReads() const {
    return FImpl->TableReads.load();
}

void VolumeMonitor::Deliver(quint64 Generation, const VolumeChange& Change) {
    FGate.Post(Generation, [this, Change] {
        if (const auto handler = OnVolumeChange) handler(Change);
    });
}

void VolumeMonitor::Inject(const VolumeChange& Change) {
    Deliver(FGate.Generation(), Change);
}

namespace {

// Reports what differs between two states of the mount table: removals first, then arrivals,
// each in the table's order.
void ReportDifferences(const VolumeSet& before, const VolumeSet& after,
                       const std::function<void(const VolumeChange&)>& report) {
    QSet<QString> old;
    QSet<QString> now;
    for (const auto& [key, root] : before)
        old.insert(key);
    for (const auto& [key, root] : after)
        now.insert(key);
    for (const auto& [key, root] : before)
        if (!now.contains(key)) report({VolumeChange::Kind::Removal, root, false});
    for (const auto& [key, root] : after)
        if (!old.contains(key)) report({VolumeChange::Kind::Arrival, root, false});
}

// What the drives' watch knows about one drive.
struct DriveState {
    std::optional<CdToc> Disc;
    CdioHandle Handle; // a real drive kept open for its media-changed test
    bool Seen = false;
};

} // namespace

void VolumeMonitor::Start() {
    Impl& d = *FImpl;
    if (d.Active) return;
    const quint64 generation = FGate.NextGeneration();
    d.CdRounds = 0;
    d.TableReads = 0;
    const auto report = [this, generation](const VolumeChange& change) {
        Deliver(generation, change);
    };

    d.StopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (d.StopFd < 0)
        throw Exception(QStringLiteral("Volume changes cannot be watched: %1")
                            .arg(QString::fromLocal8Bit(std::strerror(errno))));
    // A table that cannot be read leaves the drives' watch alone.
    d.TableFd = ::open(QFile::encodeName(d.MountTable).constData(), O_RDONLY | O_CLOEXEC);
    std::optional<QByteArray> table;
    if (d.TableFd >= 0) table = ReadTable(d.TableFd);
    if (table) {
        // What My Computer lists comes from here, so that no list of places reads the table.
        const QList<MountedVolume> listed = ListedVolumes(*table);
        KeepMountedVolumes(&d, d.MountTable, listed);
        d.Mounted = Volumes(listed);
        d.MountThread = std::thread([&d, report] {
            for (;;) {
                // The kernel marks the table with an error and priority event when it changed.
                pollfd fds[2] = {{d.TableFd, POLLPRI, 0}, {d.StopFd, POLLIN, 0}};
                if (::poll(fds, 2, -1) < 0) {
                    if (errno == EINTR) continue;
                    ForgetMountedVolumes(&d);
                    return;
                }
                if (fds[1].revents) return;
                if (!(fds[0].revents & (POLLPRI | POLLERR))) continue;
                const std::optional<QByteArray> now = ReadTable(d.TableFd);
                if (!now) {
                    // Nothing follows the table any more: the lists read it themselves.
                    ForgetMountedVolumes(&d);
                    return;
                }
                ++d.TableReads;
                const QList<MountedVolume> listed = ListedVolumes(*now);
                // Kept before the reports, so that whoever rebuilds on one sees the change.
                KeepMountedVolumes(&d, d.MountTable, listed);
                d.DrivesStale = true;
                VolumeSet after = Volumes(listed);
                ReportDifferences(d.Mounted, after, report);
                d.Mounted = std::move(after);
            }
        });
    }

    d.CdThread = std::thread([&d, report] {
        std::map<QString, DriveState> drives;
        // Searching for drives looks at every device name a drive may have and reads the mount
        // tables: it is done once, then again only when a device node comes or goes (a drive
        // plugged in) or the mount table changed. Everyone else asks for the drives found here.
        const int devFolder = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (devFolder >= 0)
            ::inotify_add_watch(devFolder, "/dev", IN_CREATE | IN_DELETE | IN_MOVED_TO |
                                                     IN_MOVED_FROM | IN_ONLYDIR);
        const auto closeWatch = qScopeGuard([devFolder] {
            if (devFolder >= 0) ::close(devFolder);
        });
        for (bool first = true;; first = false) {
            if (FolderChanged(devFolder) || d.DrivesStale.exchange(false) || first)
                KeepCdDriveDevices(&d, SearchCdDriveDevices());
            for (auto& [source, state] : drives)
                state.Seen = false;
            for (const QString& source : CdDriveDevices()) {
                DriveState& state = drives[source];
                state.Seen = true;
                const CdDrive drive(source);
                std::optional<CdToc> disc;
                if (drive.IsImage()) {
                    disc = drive.ReadToc();
                } else {
                    if (!state.Handle) state.Handle = OpenCdio(source);
                    // 0: the same disc (or none) as at the last question; read it only when the
                    // drive cannot tell or says it changed.
                    const int changed =
                        state.Handle ? cdio_get_media_changed(state.Handle.get()) : -1;
                    disc = changed == 0 && !first ? state.Disc : drive.ReadToc();
                }
                if (!first && disc != state.Disc) {
                    if (state.Disc) report({VolumeChange::Kind::Removal, source, true});
                    if (disc) report({VolumeChange::Kind::Arrival, source, true});
                }
                state.Disc = std::move(disc);
            }
            // A drive that went away with its disc.
            for (auto it = drives.begin(); it != drives.end();) {
                if (it->second.Seen) {
                    ++it;
                    continue;
                }
                if (it->second.Disc && !first)
                    report({VolumeChange::Kind::Removal, it->first, true});
                it = drives.erase(it);
            }
            ++d.CdRounds;
            if (WaitForDescriptor(d.StopFd, POLLIN,
                                  std::chrono::steady_clock::now() +
                                      std::chrono::milliseconds(d.CdPollIntervalMs)) !=
                DescriptorWait::TimedOut)
                return;
        }
    });
    d.Active = true;
}

void VolumeMonitor::Stop() {
    Impl& d = *FImpl;
    if (!d.Active) return;
    FGate.NextGeneration();
    const std::uint64_t one = 1;
    (void)!::write(d.StopFd, &one, sizeof one);
    if (d.MountThread.joinable()) d.MountThread.join();
    if (d.CdThread.joinable()) d.CdThread.join();
    ForgetMountedVolumes(&d);
    ForgetCdDriveDevices(&d);
    if (d.TableFd >= 0) ::close(d.TableFd);
    if (d.StopFd >= 0) ::close(d.StopFd);
    d.TableFd = d.StopFd = -1;
    d.Mounted.clear();
    d.Active = false;
}

#pragma once
// Volumes arriving and leaving, reported on the GUI thread.
//
// Two sources, each watched on a thread of its own:
//  - the mount table: a volume that My Computer lists (see Volumes.h) appearing in it is an
//    arrival, one gone from it a removal. The kernel wakes the watch when the table changes.
//  - the CD drives (CdDriveDevices, a disc image standing for the first one included): a disc
//    coming into a drive is an arrival, one leaving it a removal, another disc in its place both.
//    Drives are asked about once a second (a real drive through its media-changed test, so the
//    disc is read only when it changed); a disc image's disc leaves when its simulated door
//    opens or its file goes away, and comes back when the door closes or the file is back.
// While it runs, the volumes it read and the drives it found are what MountedVolumes and
// CdDriveDevices answer (kept before each report), so that nobody else reads the table or
// searches for drives; the drives are searched for again only when a device node comes or goes
// or the mount table changes.
// Every volume counts: the report says which one, and whether it is a disc, for callers that
// care; callers that do not just react to every report.

#include "platform/app/GuiThread.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

struct VolumeChange {
    enum class Kind { Arrival, Removal };
    Kind What = Kind::Arrival;
    QString Path; // the mount point, or the CD drive's device or disc image
    bool Disc = false;

    bool operator==(const VolumeChange&) const = default;
};

class VolumeMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultCdPollIntervalMs = 1000;

    // Made on the GUI thread; not watching.
    explicit VolumeMonitor(QObject* Parent = nullptr);
    // Stops.
    ~VolumeMonitor() override;

    // Before Start: the mount table to watch, by default this process's
    // ("/proc/self/mountinfo"); another process's ("/proc/PID/mountinfo") watches its mount
    // namespace. And how often the CD drives are asked.
    void SetMountTable(const QString& FileName);
    void SetCdPollInterval(int Milliseconds);

    // Takes the mount table as it stands and starts watching; what changes from now on is
    // reported. The drives' state is taken in the first round of their watch (a real drive may
    // take a while to answer), so a disc that comes or goes before that round ends is not
    // reported. Starting a monitor that runs does nothing. Raises Exception when the system
    // gives no means to watch at all.
    void Start();
    // Ends both watches and joins their threads; reports not yet delivered are dropped.
    void Stop();
    bool Active() const;

    // Runs on the GUI thread for every change, in the order they were seen.
    std::function<void(const VolumeChange& Change)> OnVolumeChange;

    // Reports Change as if it had been seen (any thread; tests).
    void Inject(const VolumeChange& Change);

    // Rounds the drives' watch has finished since Start, and times the mount table was read
    // since Start (any thread; tests wait on them).
    quint64 CdPollRounds() const;
    quint64 MountTableReads() const;

    struct Impl;

private:
    void Deliver(quint64 Generation, const VolumeChange& Change);
    std::unique_ptr<Impl> FImpl;
    GuiCallGate FGate{this};
};

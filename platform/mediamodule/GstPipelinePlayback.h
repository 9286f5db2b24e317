#pragma once
// The media module's playback of one local file through GStreamer's playbin (the interface and
// what it promises: platform/media/GstPlayback.h). No call waits on GStreamer's threads without
// end (PipelineRunner.h).

#include "platform/media/GstPlayback.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <memory>
#include <vector>

class GuiCallGate;
class PipelineRunner;

class GstPipelinePlayback final : public GstPlayback {
public:
    explicit GstPipelinePlayback(Options options, QObject* parent = nullptr);
    ~GstPipelinePlayback() override;

    bool Load(const QString& FileName, int TimeoutMs, GstProblem* Problem) override;
    void Unload() override;
    bool IsLoaded() const override;
    bool Stuck() const override;
    bool Lagging() const override;
    QString FileName() const override { return FFileName; }
    bool Play() override;
    bool Pause() override;
    bool Seek(qint64 StartMs, qint64 StopMs, double Rate) override;
    bool WaitForState(int TimeoutMs) override;
    qint64 PositionMs() const override;
    qint64 DurationMs() const override;
    bool HasVideo() const override;
    QSize VideoSize() const override;
    QImage LastFrame() const override;
    void SetQueue(const MediaQueue& Files) override;
    quint64 Slot() const override { return FSlot; }

    struct Shared;

private:
    void ScheduleAdvance(quint64 Slot, int DelayMs);
    void SlotFlowing(quint64 Slot);
    void AdvanceTo(quint64 Slot);
    // Hands the files wanted after the one sounding to the streaming threads; true when playbin
    // has to be asked again for the next file.
    struct QueuedEntry;
    bool QueueFollowing(std::vector<QueuedEntry> Wanted);
    // playbin has taken up a file after the one sounding (it may not sound yet).
    bool TakenAhead() const;
    bool Reload();
    // Loads the file afresh at StartMs (to StopMs, at Rate), in the same slot and with the same
    // queue; plays on when Resume.
    bool ReloadAt(qint64 StartMs, qint64 StopMs, double Rate, bool Resume);
    bool Recovered();
    void CheckAnswering() const;
    void WatchLagging();

    Options FOptions;
    QString FFileName;
    int FLoadTimeoutMs = 0;
    std::shared_ptr<GuiCallGate> FGate;
    std::unique_ptr<PipelineRunner> FRunner;
    std::shared_ptr<Shared> FShared; // of the loaded pipeline
    bool FHasVideo = false;
    double FRate = 1.0;
    mutable qint64 FLastPositionMs = 0;
    mutable qint64 FDurationMs = -1;
    mutable bool FStuckReported = false;
    bool FReloadPending = false; // a reload after a failure failed; the next command tries again
    QElapsedTimer FEndedAt;      // since the end of the stream; invalid before it
    quint64 FSlot = 0;           // the slot whose file sounds now
    quint64 FDue = 0;            // the last slot whose file should sound by now
    quint64 FFlowing = 0;        // the last slot whose data has reached the output
    MediaQueue FQueue;           // the last queue named, kept for a reload
    bool FStarted = false;       // played since the load
    bool FWantPlaying = false;   // the last of Play and Pause was Play
    // When the file sounding ends, while the next one is on its way.
    QDeadlineTimer FEndsAt{QDeadlineTimer::Forever};
};

// Makes sure GStreamer is initialised; safe to call from any thread, any number of times.
void EnsureGStreamer();
// True when GStreamer can make the element factory Name here.
bool GstElementFactoryAvailable(const char* Name);

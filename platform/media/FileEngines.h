#pragma once
// The two engines for files (PlayerEngine.h): the MCI file device, which the engine owns, and the
// media player control, which belongs to the window that shows its picture. Both go on to queued
// files without a gap.

#include "platform/media/PlayerEngine.h"
#include "platform/media/TMSMediaPlayer.h"

#include <QPointer>
#include <memory>

class TMediaPlayer;

// How many files ahead the file engines take. GStreamer reads about a second ahead of what is
// heard, so a run of short files is taken up several at once, each before the program has heard
// that the one before it began: the queue must reach a second and more beyond the file playing.
constexpr int kFileQueueDepth = 8;

// The MCI file device (automatic device selection). Play and Stop report their state at once;
// every completion of a command is reported through Completed.
class MCIFileEngine final : public PlayerEngine {
    Q_OBJECT
public:
    MCIFileEngine();
    ~MCIFileEngine() override;

    TMediaPlayer* Device() const { return FDevice.get(); }

    EngineKind Kind() const override { return EngineKind::MCIFile; }
    bool Load(const EngineItem& Item) override;
    void Close() override;
    bool Play() override;
    void Pause() override;
    void Stop() override;
    void Seek(qint64 Ms) override;
    EngineState State() override;
    qint64 PositionMs() override;
    qint64 DurationMs() override;
    int QueueDepth() const override { return kFileQueueDepth; }
    void SetQueue(const MediaQueue& Items) override;
    double Rate() const override { return 1.0; }
    void SetRate(double) override {}
    bool ShowsPictureInControl() override { return false; }
    bool KeepsFileOpen() const override { return false; }
    void ReleaseFile(QString&, double&) override {}
    void RelockFile(const QString&, double) override {}

private:
    std::unique_ptr<TMediaPlayer> FDevice;
};

// The media player control. Its play-state changes are reported as they come; Play reports
// nothing at once (the playing state follows when sound runs), and a Play that raises only
// answers false.
class MediaControlEngine final : public PlayerEngine {
    Q_OBJECT
public:
    explicit MediaControlEngine(TMSMediaPlayer* Control);
    // Detaches from the control: nothing it reports reaches the engine any more.
    ~MediaControlEngine() override;

    TMSMediaPlayer* Control() const { return FControl.data(); }

    EngineKind Kind() const override { return EngineKind::MediaControl; }
    bool Load(const EngineItem& Item) override;
    void Close() override;
    bool Play() override;
    void Pause() override;
    void Stop() override;
    void Seek(qint64 Ms) override;
    EngineState State() override;
    qint64 PositionMs() override;
    qint64 DurationMs() override;
    int QueueDepth() const override { return kFileQueueDepth; }
    void SetQueue(const MediaQueue& Items) override;
    double Rate() const override;
    void SetRate(double Value) override;
    bool ShowsPictureInControl() override;
    bool KeepsFileOpen() const override { return true; }
    void ReleaseFile(QString& FileName, double& Position) override;
    void RelockFile(const QString& FileName, double Position) override;

private:
    QPointer<TMSMediaPlayer> FControl;
};

// The engine state of an MCI mode: stopped and open are stopped, every mode but playing and
// paused is another state.
EngineState EngineStateOfMCIMode(int Mode);
// The engine state of the control's play state (0 stopped, 1 paused, 2 playing, else other).
EngineState EngineStateOfControl(int State);

#pragma once
// The MCI file device (automatic device selection): any local media file GStreamer can decode.
// Video shows in a top-level window of its own while the file is open and playing has begun.

#include "platform/BuildConfig.h"
#include "platform/media/MCIDevice.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class GstPlayback;
struct GstProblem;
class VideoFrameView;

class MCIFileDevice : public MCIDevice {
public:
    MCIFileDevice();
    ~MCIFileDevice() override;

    MCIResult Open(const QString& Element, bool Shareable) override;
    void Close() override;
    MCIResult Play(qint64 FromMs, qint64 ToMs) override;
    MCIResult Pause() override;
    MCIResult Resume() override;
    MCIResult Stop() override;
    MCIResult Seek(qint64 Ms) override;
    qint64 Position() const override;
    qint64 Length() const override;
    TMPModes Mode() const override { return FMode; }
    void SetQueue(const MediaQueue& Files) override;

    // The window that shows the file's video; nullptr for a file without video or while closed.
    QWidget* VideoWindow() const;

    // Longest wait for a file to become ready to play, and for a seek to settle.
    static constexpr int kOpenTimeoutMs = 10000 * TAVELIN_TIMEOUT_SCALE;
    static constexpr int kSeekTimeoutMs = 5000 * TAVELIN_TIMEOUT_SCALE;

private:
    void EndOfStream();
    void Advanced(quint64 Key);
    void Failed(const GstProblem& problem);
    void ShowVideo();

    std::unique_ptr<GstPlayback> FPlayback;
    QPointer<VideoFrameView> FVideo;
    TMPModes FMode = mpNotReady;
    mutable qint64 FLength = 0; // 0 until GStreamer knows it; some parsers learn it late
    qint64 FHeldPosition =
        0; // answered while GStreamer cannot tell (at the end, before a seek settled)
    bool FAtEnd = false;
    bool FStopSet = false; // the last play command had an end position
};

// The MCI error that stands for a GStreamer failure.
MCIResult MCIResultFromProblem(const GstProblem& Problem);

#pragma once
// The MCI CD-audio device: the first CD drive (or the disc image standing for it) played through
// CdAudioEngine. Positions are milliseconds on the disc (CdDrive.h). The device has no paused
// mode of its own: Pause stops it where it is, and a later Play without a start position goes on
// from there. Opening succeeds without a disc; the commands that need one then fail with "not
// ready" and the status commands answer for an empty drive.

#include "platform/media/MCIDevice.h"
#include "platform/mediamodule/CdAudioEngine.h"

#include <memory>

class MCICDAudioDevice : public MCIDevice {
public:
    MCICDAudioDevice() = default;
    ~MCICDAudioDevice() override;

    MCIResult Open(const QString& Element, bool Shareable) override;
    void Close() override;
    MCIResult Play(qint64 FromMs, qint64 ToMs) override;
    MCIResult Pause() override;
    MCIResult Resume() override;
    MCIResult Stop() override;
    MCIResult Seek(qint64 Ms) override;
    qint64 Position() const override;
    qint64 Length() const override;
    // Playing, or stopped (also without a disc: the drive is only asked while a play runs).
    TMPModes Mode() const override;
    int Tracks() const override;
    qint64 TrackLength(int Track) const override;
    qint64 TrackPosition(int Track) const override;

    MCIResult MediaPresent(bool* Present) override;
    MCIResult CurrentTrack(int* Track) override;
    MCIResult SetDoor(bool Open) override;

private:
    std::optional<CdToc> Toc() const;
    std::unique_ptr<CdAudioEngine> FEngine;
};

// The MCI error that stands for a failure of the CD-audio engine.
MCIResult MCIResultFromCdError(CdAudioEngine::TError Error, const QString& Text);

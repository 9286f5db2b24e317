#pragma once
// The engine for CD tracks (PlayerEngine.h): the MCI CD-audio device of the first CD drive, in
// millisecond time format, and what the player asks of the disc in it.
//
// The device has no paused mode of its own: a pause leaves it stopped, and the engine remembers
// that it paused (Paused). A play of a track is a play command from the track's start to its end;
// a play that resumes runs on to the end of the disc, and the player's watch (WatchTrack) stops it
// at the track boundary. Play reports the playing state at once; a stop is reported by the
// device's completion (Completed). The device goes on to no other item: the queue is ignored.
//
// Without a drive, or while its device cannot be opened, the device stays closed and every
// question answers as for an empty drive.

#include "platform/media/PlayerEngine.h"

#include <memory>

class TMediaPlayer;

class CDTrackEngine final : public PlayerEngine {
    Q_OBJECT
public:
    CDTrackEngine();
    ~CDTrackEngine() override;

    TMediaPlayer* Device() const { return FDevice.get(); }

    EngineKind Kind() const override { return EngineKind::CDAudio; }
    // Item.Track is a track in range of the disc in the drive (the player checks first).
    bool Load(const EngineItem& Item) override;
    void Close() override {}
    bool Play() override;
    void Pause() override;
    void Stop() override;
    void Seek(qint64 Ms) override;
    EngineState State() override;
    qint64 PositionMs() override;
    qint64 DurationMs() override;
    int QueueDepth() const override { return 0; }
    void SetQueue(const MediaQueue&) override {}
    double Rate() const override { return 1.0; }
    void SetRate(double) override {}
    bool ShowsPictureInControl() override { return false; }
    bool KeepsFileOpen() const override { return false; }
    void ReleaseFile(QString&, double&) override {}
    void RelockFile(const QString&, double) override {}

    // The track of the item the player holds, also while it could not be loaded (the questions
    // below about "the current track" are about it).
    void SetTrack(int Track) { FTrack = Track; }
    bool Paused() const { return FPaused; }
    // A door opened or closed ends a pause.
    void EndPause() { FPaused = false; }
    // Stops a track that plays on past its end (after a pause, a resume or a seek).
    void WatchTrack();

    // The disc in the drive.
    bool IsCDPresent() const;
    int CurrentTrack() const; // -1 when the device cannot tell
    int Tracks() const;
    qint64 DiscLength() const;
    bool IsTrackWithinRange(int Track) const;
    // The start and length of Track on the disc; -1 without a disc. A track out of range raises
    // ETAVError naming Routine ("TPlayer." + Routine + ": FTAVObject.Track is out of bounds").
    qint64 TrackStart(int Track, const char* Routine) const;
    qint64 TrackLength(int Track, const char* Routine) const;

private:
    std::unique_ptr<TMediaPlayer> FDevice;
    int FTrack = 0;
    bool FPaused = false;
};

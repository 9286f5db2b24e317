#pragma once
// Plays the audio of the disc in one CD drive (or disc image) to the sound server: sectors read
// by CdAudioReader on GStreamer's streaming thread are fed through appsrc to the default audio
// sink. This is what the media-player component's CD-audio device drives.
//
// Positions are milliseconds on the disc (see CdDrive.h). The engine has two modes: playing, and
// stopped at a position. It has no paused mode: to pause, stop, and play again from Position().
// Everything but the reading runs on the thread that created the engine (the GUI thread), and
// the completion handler is called there, from the event loop.

#include "platform/cd/CdDrive.h"

#include <QString>
#include <functional>
#include <memory>

class CdAudioEngine {
public:
    enum class TError {
        None,
        NoMedium,   // no disc in the drive, or the door is open
        OutOfRange, // the start lies outside the disc
        DataTrack,  // the start lies in a data track
        ReadFailed, // the disc cannot be read
        SoundFailed // the sound server cannot play
    };

    // How a play command ended: it reached its end, or it broke off with an error. A play ended
    // by Stop, Seek or another Play reports nothing.
    using TFinishedHandler = std::function<void(TError error, const QString& text)>;

    explicit CdAudioEngine(QString source);
    ~CdAudioEngine();
    CdAudioEngine(const CdAudioEngine&) = delete;
    CdAudioEngine& operator=(const CdAudioEngine&) = delete;

    CdDrive& Drive() { return FDrive; }
    const CdDrive& Drive() const { return FDrive; }

    // Plays from FromMs up to (not including) ToMs; ToMs < 0 plays to the end of the disc (or
    // the end of the audio before a data track). A play already running stops first. On an error
    // nothing plays, the position is kept and Text says why. A start at or after the end plays
    // nothing and completes at once.
    TError Play(int fromMs, int toMs, QString* text = nullptr);
    // Stops where the sound is; Position() stays there.
    void Stop();
    // Moves the position while stopped (stops a play first).
    void Seek(int ms);
    // Closes the door or opens it, stopping a play; the position goes back to the start.
    bool OpenDoor(QString* error = nullptr);
    bool CloseDoor(QString* error = nullptr);

    bool IsPlaying() const;
    int Position() const;
    // The track at Position(); while a play runs, the track of the last sector it plays at most
    // (so that the end of a play does not count as the next track). -1 without a disc.
    int CurrentTrack() const;

    void SetOnFinished(TFinishedHandler handler);

    static QString ErrorText(TError error);

private:
    struct Impl;
    CdDrive FDrive;
    std::unique_ptr<Impl> FImpl;
};

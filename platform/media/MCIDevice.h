#pragma once
// The device behind TMediaPlayer. TMediaPlayer keeps what every MCI device shares (the open
// state, the error number and text, the one-command start and end positions, the completion
// notifications); an MCIDevice does the device's own work. Two devices exist: the file device
// over GStreamer (automatic device selection) and the CD-audio device. CreateMCIDevice is the
// one place that maps a device type to its implementation.
//
// Every call runs on the GUI thread. Times are milliseconds. A command answers an MCI error
// number (0 for success) and may add a detail that the error text then carries.

#include "platform/media/MediaQueue.h"

#include <QString>
#include <functional>
#include <memory>

// The MCI modes; the numbers are the ones callers store and compare.
enum TMPModes {
    mpNotReady = 0,
    mpStopped = 1,
    mpPlaying = 2,
    mpRecording = 3,
    mpSeeking = 4,
    mpPaused = 5,
    mpOpen = 6,
};

enum TMPDeviceTypes { dtAutoSelect, dtCDAudio };

// MCI error numbers used by the devices (the values MCI gives them).
enum : int {
    MCIERR_INVALID_DEVICE_ID = 257,
    MCIERR_HARDWARE = 262,
    MCIERR_INVALID_DEVICE_NAME = 263,
    MCIERR_UNSUPPORTED_FUNCTION = 274,
    MCIERR_FILE_NOT_FOUND = 275,
    MCIERR_DEVICE_NOT_READY = 276,
    MCIERR_INTERNAL = 277,
    MCIERR_DRIVER = 278,
    MCIERR_OUTOFRANGE = 282,
    MCIERR_INVALID_FILE = 296,
    MCIERR_DEVICE_NOT_INSTALLED = 306,
};

// The text of an MCI error number; a detail, when given, follows in parentheses.
QString MCIErrorText(int Code, const QString& Detail = QString());

struct MCIResult {
    int Code = 0;
    QString Detail;
    explicit operator bool() const { return Code == 0; }
    static MCIResult Ok() { return {}; }
    static MCIResult Fail(int code, QString detail = QString()) {
        return {code, std::move(detail)};
    }
};

class MCIDevice {
public:
    virtual ~MCIDevice() = default;

    // Opens the element: a file's path for the file device, a drive's device path for CD audio.
    // An opened device is stopped at its start.
    virtual MCIResult Open(const QString& Element, bool Shareable) = 0;
    virtual void Close() = 0;

    // Plays from FromMs (-1: the current position) to ToMs (-1: the end of the media). Reaching
    // ToMs or the end calls OnPlayCompleted; a play that fails on the way calls OnPlayFailed.
    virtual MCIResult Play(qint64 FromMs, qint64 ToMs) = 0;
    // Holds the position; the mode becomes paused.
    virtual MCIResult Pause() = 0;
    // Continues a paused play command toward its end position.
    virtual MCIResult Resume() = 0;
    // Stops where it is; the media stays open at that position.
    virtual MCIResult Stop() = 0;
    // Moves to Ms and stops there.
    virtual MCIResult Seek(qint64 Ms) = 0;

    virtual qint64 Position() const = 0;
    virtual qint64 Length() const = 0;
    virtual TMPModes Mode() const = 0;

    // Tracks, numbered from 1. The file device has one track, the whole file.
    virtual int Tracks() const { return 1; }
    virtual qint64 TrackLength(int Track) const { return Track == 1 ? Length() : 0; }
    virtual qint64 TrackPosition(int Track) const {
        (void)Track;
        return 0;
    }

    // The direct status and set commands of the CD device; others do not support them.
    virtual MCIResult MediaPresent(bool* Present) {
        (void)Present;
        return MCIResult::Fail(MCIERR_UNSUPPORTED_FUNCTION);
    }
    virtual MCIResult CurrentTrack(int* Track) {
        (void)Track;
        return MCIResult::Fail(MCIERR_UNSUPPORTED_FUNCTION);
    }
    virtual MCIResult SetDoor(bool Open) {
        (void)Open;
        return MCIResult::Fail(MCIERR_UNSUPPORTED_FUNCTION);
    }

    // The files that should follow the one open, without a gap, while a play command without an
    // end position runs (GstPlayback.h); a device that cannot go on to another file ignores it.
    // When a queued file begins to sound it is the open file, the play command runs on into it,
    // and OnAdvanced reports its key.
    virtual void SetQueue(const MediaQueue& Files) { (void)Files; }

    // Set by TMediaPlayer; called on the GUI thread.
    std::function<void()> OnPlayCompleted;
    std::function<void(quint64 Key)> OnAdvanced;
    std::function<void(const MCIResult&)> OnPlayFailed;
};

// The device for Type from the media module (MediaLibrary.h), loaded first if need be; nullptr
// when the module cannot be loaded.
std::unique_ptr<MCIDevice> CreateMCIDevice(TMPDeviceTypes Type);

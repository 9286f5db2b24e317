#pragma once
// One CD drive: a CD-ROM device ("/dev/sr0") or a disc image file that stands for one. A device,
// and an image without a sheet of ours (an .nrg file), is read through libcdio; an image with a
// cue sheet or a cdrdao toc file is read from its sheet (CdImageSheet.h). Only the door differs
// otherwise: a drive's door is moved by libcdio (eject, close tray); an image has a simulated
// door, shared by every CdDrive of the process that names the same file: opening it removes the
// medium, closing it brings it back.
//
// Times on the disc are milliseconds from the start of the program area (sector 0). A sector
// (frame) is 1/75 s; FramesToMs rounds down, MsToFrame rounds up, so MsToFrame(FramesToMs(f)) == f
// and a track's start plus its length is exactly the next track's start.

#include <QString>
#include <optional>
#include <vector>

struct CdTrackInfo {
    int Number = 0;     // as written on the disc, normally from 1
    int StartFrame = 0; // first sector
    int Frames = 0;     // up to the next track or the lead-out
    bool Audio = true;  // false for a data track
};

// The table of contents of the disc in a drive.
class CdToc {
public:
    static constexpr int FramesPerSecond = 75;
    static constexpr int BytesPerFrame = 2352;

    static int FramesToMs(int frames) {
        return static_cast<int>(frames * 1000LL / FramesPerSecond);
    }
    static int MsToFrame(int ms) {
        return static_cast<int>((ms * static_cast<long long>(FramesPerSecond) + 999) / 1000);
    }

    std::vector<CdTrackInfo> Tracks;
    int LeadOutFrame = 0;

    int TrackCount() const { return static_cast<int>(Tracks.size()); }
    int FirstFrame() const { return Tracks.empty() ? 0 : Tracks.front().StartFrame; }
    // The track with that number, or nullptr.
    const CdTrackInfo* Track(int number) const;
    // The number of the track that holds Frame (the last track for the lead-out and beyond, the
    // first before the first track), or -1 without tracks.
    int TrackAtFrame(int frame) const;

    int LengthMs() const { return FramesToMs(LeadOutFrame) - FramesToMs(FirstFrame()); }
    // -1 for a track that does not exist.
    int TrackStartMs(int number) const;
    int TrackLengthMs(int number) const;

    bool operator==(const CdToc&) const;
};
bool operator==(const CdTrackInfo& a, const CdTrackInfo& b);

class CdDrive {
public:
    // Source: a device path or a disc image file.
    explicit CdDrive(QString source);

    const QString& Source() const { return FSource; }
    bool IsImage() const { return FImage; }

    // The disc's table of contents; empty without a medium (door open, empty drive, unreadable
    // disc, missing image file, a sheet that cannot be read), with the reason in Error where
    // there is one beyond an empty drive.
    std::optional<CdToc> ReadToc(QString* error = nullptr) const;
    bool MediaPresent() const { return ReadToc().has_value(); }

    // Opens or closes the door. False with a reason in Error when the drive refuses.
    bool OpenDoor(QString* error = nullptr);
    bool CloseDoor(QString* error = nullptr);

    // Whether a source names an image file rather than a device.
    static bool IsImageSource(const QString& source);
    // The table of contents as libcdio's drivers read it, for a device or any image, door aside;
    // the reason libcdio gave in Error when it cannot open the source.
    static std::optional<CdToc> ReadDriverToc(const QString& source, QString* error = nullptr);

private:
    QString FSource;
    bool FImage;
};

/*
 * Reads a disc's table of contents from a real drive through libcdio or from a disc image through
 * its sheet, and opens or closes the door. An image's door is only a process-wide set of absolute
 * paths under a mutex, so every CdDrive naming the same file shares one door, and while that door
 * is open ReadToc reports no disc. CdToc lookups walk the track list in order and give -1 for a
 * track it lacks.
 */
#include "platform/cd/CdDrive.h"

#include "platform/cd/CdImageSheet.h"
#include "platform/cd/CdioHandle.h"

#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include <filesystem>
#include <utility>

namespace {

// Image files whose simulated door is open, by absolute path.
QMutex gDoorMutex;
QSet<QString> gOpenImageDoors;

// Absolute paths let a relative and an absolute name of one file share one door.
QString DoorKey(const QString& source) {
    return QFileInfo(source).absoluteFilePath();
}

bool ImageDoorOpen(const QString& source) {
    QMutexLocker lock(&gDoorMutex);
    return gOpenImageDoors.contains(DoorKey(source));
}

void SetImageDoorOpen(const QString& source, bool open) {
    QMutexLocker lock(&gDoorMutex);
    if (open)
        gOpenImageDoors.insert(DoorKey(source));
    else
        gOpenImageDoors.remove(DoorKey(source));
}

QString DriverError(driver_return_code_t code) {
    return QString::fromUtf8(cdio_driver_errmsg(code));
}

} // namespace

bool operator==(const CdTrackInfo& a, const CdTrackInfo& b) {
    return a.Number == b.Number && a.StartFrame == b.StartFrame && a.Frames == b.Frames &&
           a.Audio == b.Audio;
}

bool CdToc::operator==(const CdToc& other) const {
    return LeadOutFrame == other.LeadOutFrame && Tracks == other.Tracks;
}

const CdTrackInfo* CdToc::Track(int number) const {
    for (const CdTrackInfo& track : Tracks)
        if (track.Number == number) return &track;
    return nullptr;
}

// With tracks in ascending start order this keeps the last one starting at or before frame: starts
// 0 and 15000 give track 2 for frame 20000, and a frame before the first track gives the first
// track.
int CdToc::TrackAtFrame(int frame) const {
    if (Tracks.empty()) return -1;
    int number = Tracks.front().Number;
    for (const CdTrackInfo& track : Tracks)
        if (frame >= track.StartFrame) number = track.Number;
    return number;
}

int CdToc::TrackStartMs(int number) const {
    const CdTrackInfo* track = Track(number);
    return track ? FramesToMs(track->StartFrame) : -1;
}

int CdToc::TrackLengthMs(int number) const {
    const CdTrackInfo* track = Track(number);
    // Taking the difference of two converted ends makes a track's start plus its length equal the
    // next track's start in milliseconds, with no rounding gap.
    return track ? FramesToMs(track->StartFrame + track->Frames) - FramesToMs(track->StartFrame)
                 : -1;
}

// Whether the source is an image is decided once here; a file appearing or vanishing later does
// not change it.
CdDrive::CdDrive(QString source) : FSource(std::move(source)), FImage(IsImageSource(FSource)) {}

bool CdDrive::IsImageSource(const QString& source) {
    // A device is a block device; a missing file still counts as an image by its name, so that
    // it reads as an empty drive rather than as a device.
    static const QStringList kImageSuffixes{QStringLiteral("cue"), QStringLiteral("toc"),
                                            QStringLiteral("bin"), QStringLiteral("nrg")};
    std::error_code error;
    // The error_code form never throws; a device node is not a regular file, so only the suffix
    // can make it an image.
    return std::filesystem::is_regular_file(QFile::encodeName(source).toStdString(), error) ||
           kImageSuffixes.contains(QFileInfo(source).suffix(), Qt::CaseInsensitive);
}

std::optional<CdToc> CdDrive::ReadToc(QString* error) const {
    // An open door or a missing file reads as an empty drive: no table and no error.
    if (FImage && (ImageDoorOpen(FSource) || !QFileInfo::exists(FSource))) return std::nullopt;
    // Without a sheet, even an image is read through libcdio.
    const QString sheet = FImage ? CdImageSheetFor(FSource) : QString();
    if (sheet.isEmpty()) return ReadDriverToc(FSource, error);
    std::optional<CdImageLayout> layout = ReadCdImageSheet(sheet, error);
    if (!layout) return std::nullopt;
    return std::move(layout->Toc);
}

std::optional<CdToc> CdDrive::ReadDriverToc(const QString& source, QString* error) {
    CdioHandle handle = OpenCdio(source);
    if (!handle) {
        // An empty drive logs no error; an image libcdio cannot make sense of does.
        const QString why = TakeCdioError();
        if (error && !why.isEmpty()) *error = why;
        return std::nullopt;
    }
    const track_t first = cdio_get_first_track_num(handle.get());
    const track_t count = cdio_get_num_tracks(handle.get());
    // A drive with no readable tracks reports no disc, and no error.
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0)
        return std::nullopt;
    CdToc toc;
    // The lead-out's start marks the end of the last track.
    toc.LeadOutFrame = cdio_get_track_lsn(handle.get(), CDIO_CDROM_LEADOUT_TRACK);
    if (toc.LeadOutFrame == CDIO_INVALID_LSN) return std::nullopt;
    for (int number = first; number < first + count; ++number) {
        const lsn_t start = cdio_get_track_lsn(handle.get(), static_cast<track_t>(number));
        if (start == CDIO_INVALID_LSN) return std::nullopt;
        CdTrackInfo track;
        track.Number = number;
        track.StartFrame = start;
        track.Audio =
            cdio_get_track_format(handle.get(), static_cast<track_t>(number)) == TRACK_FORMAT_AUDIO;
        toc.Tracks.push_back(track);
    }
    for (std::size_t i = 0; i < toc.Tracks.size(); ++i) {
        // Each track runs to the next one's start or to the lead-out: starts 0 and 15000 with the
        // lead-out at 30000 give 15000 frames each. A negative length means the starts are out of
        // order, and the table is rejected.
        const int end = i + 1 < toc.Tracks.size() ? toc.Tracks[i + 1].StartFrame : toc.LeadOutFrame;
        toc.Tracks[i].Frames = end - toc.Tracks[i].StartFrame;
        if (toc.Tracks[i].Frames < 0) return std::nullopt;
    }
    return toc;
}

bool CdDrive::OpenDoor(QString* error) {
    // An image never touches a device: the door state is only recorded, so opening and closing an
    // image always succeed.
    if (FImage) {
        SetImageDoorOpen(FSource, true);
        return true;
    }
    QuietCdioLog();
    const driver_return_code_t code =
        cdio_eject_media_drive(QFile::encodeName(FSource).constData());
    if (code == DRIVER_OP_SUCCESS) return true;
    if (error) *error = DriverError(code);
    return false;
}

bool CdDrive::CloseDoor(QString* error) {
    if (FImage) {
        SetImageDoorOpen(FSource, false);
        return true;
    }
    QuietCdioLog();
    driver_id_t driver = DRIVER_DEVICE;
    const driver_return_code_t code =
        cdio_close_tray(QFile::encodeName(FSource).constData(), &driver);
    if (code == DRIVER_OP_SUCCESS) return true;
    if (error) *error = DriverError(code);
    return false;
}

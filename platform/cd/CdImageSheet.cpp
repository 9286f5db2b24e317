/*
 * Turns a cue or toc sheet into a CdImageLayout and reads sound from that layout. ReadCdImageSheet
 * picks the reader by the sheet's suffix. The reader gets the sheet's text from
 * ReadCdImageSheetText, measures each file the sheet names with OpenCdImageFile (which reads a
 * WAVE header when asked), and lays the disc out through a CdImageLayoutBuilder. The builder keeps
 * one running byte position, so extents lie back to back, and Finish pads to a whole sector and
 * derives each track's length. ReadCdImageAudio then walks the extents from a given sector on,
 * reopening the files on each call.
 */
#include "platform/cd/CdImageSheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace {

// Every disc position and extent length below counts in these 2352-byte sectors, whatever a
// track's mode stores in its file.
constexpr qint64 kSectorBytes = CdToc::BytesPerFrame;
// A sheet is a few kilobytes; anything much larger is not one (a bin file named .cue, say).
constexpr qint64 kMaxSheetBytes = 1 << 20;

// Sets Error only when the caller passed one, and always returns false, so a check can end with
// return Fail(...).
bool Fail(QString* error, const QString& reason) {
    if (error) *error = reason;
    return false;
}

// Messages name only the file itself, without its folder, in double quotes.
QString Quoted(const QString& fileName) {
    return u'"' + QFileInfo(fileName).fileName() + u'"';
}

quint32 Le32(const char* bytes) {
    return qFromLittleEndian<quint32>(bytes);
}

quint16 Le16(const char* bytes) {
    return qFromLittleEndian<quint16>(bytes);
}

// Finds the samples of a WAVE file holding CD audio: after the "fmt " chunk, the "data" chunk.
bool ReadWaveHeader(QFile& file, CdImageSoundFile& sound, QString* error) {
    const QString name = Quoted(sound.FileName);
    char riff[12];
    // The 12-byte RIFF header is "RIFF", a size this reader does not use, then "WAVE".
    if (file.read(riff, 12) != 12 || memcmp(riff, "RIFF", 4) != 0 || memcmp(riff + 8, "WAVE", 4))
        return Fail(error, QStringLiteral("%1 is not a WAVE file.").arg(name));
    bool formatSeen = false;
    // Walks the chunks one by one. Each has an 8-byte header of four letters and a little-endian
    // 32-bit size, and a chunk of odd size is followed by one pad byte, hence the size & 1 when
    // skipping.
    for (;;) {
        char header[8];
        if (file.read(header, 8) != 8)
            return Fail(error, QStringLiteral("The WAVE file %1 holds no sound.").arg(name));
        // The size is widened to 64 bits, so size - 16 and the added pad byte cannot overflow.
        const qint64 size = Le32(header + 4);
        if (memcmp(header, "fmt ", 4) == 0) {
            char format[16];
            if (size < 16 || file.read(format, 16) != 16)
                return Fail(error, QStringLiteral("The WAVE file %1 is damaged.").arg(name));
            // The fmt fields as read are the format tag at byte 0, channels at 2, sample rate at 4
            // and bits per sample at 14.
            const quint16 tag = Le16(format);
            // 1 is plain PCM; 0xFFFE the extensible header, used for the same samples.
            if ((tag != 1 && tag != 0xFFFE) || Le16(format + 2) != 2 || Le32(format + 4) != 44100 ||
                Le16(format + 14) != 16)
                return Fail(error, QStringLiteral("The WAVE file %1 does not hold CD audio "
                                                  "(16-bit stereo at 44.1 kHz).")
                                       .arg(name));
            formatSeen = true;
            // Skips whatever a fmt chunk holds beyond 16 bytes, plus its pad byte; a plain 16-byte
            // chunk moves nowhere.
            if (!file.seek(file.pos() + size - 16 + (size & 1)))
                return Fail(error, QStringLiteral("The WAVE file %1 is damaged.").arg(name));
        } else if (memcmp(header, "data", 4) == 0) {
            // Samples met before their format could not be checked, so data before fmt is refused.
            if (!formatSeen)
                return Fail(error, QStringLiteral("The WAVE file %1 is damaged.").arg(name));
            sound.DataOffset = file.pos();
            // A file written as a stream may leave the size open: its samples run to the end.
            sound.DataBytes = std::min(size, file.size() - sound.DataOffset);
            return true;
        } else if (!file.seek(file.pos() + size + (size & 1))) {
            // Any other chunk, such as a list of tags, is skipped whole with its pad byte.
            return Fail(error, QStringLiteral("The WAVE file %1 holds no sound.").arg(name));
        }
    }
}

// A sheet written on Windows may name its files with backslashes, or by a full path on the
// machine that wrote it: the file is then looked for beside the sheet.
QString ResolveSheetFile(const QString& sheet, QString name) {
    // Makes "Disc\01.wav" become "Disc/01.wav".
    name.replace(u'\\', u'/');
    const QDir folder = QFileInfo(sheet).absoluteDir();
    // First the name as written, taken relative to the sheet's folder: "Disc/01.wav" beside
    // /music/a.cue gives /music/Disc/01.wav.
    const QString path = QDir::cleanPath(folder.absoluteFilePath(name));
    if (QFileInfo::exists(path)) return path;
    // Then only the last part of the name, in the sheet's folder: "/rips/01.wav" is looked for as
    // /music/01.wav.
    const QString beside = folder.absoluteFilePath(QFileInfo(name).fileName());
    // When neither exists, the first path comes back, and the caller reports the file missing.
    return QFileInfo::exists(beside) ? beside : path;
}

// Converts Bytes bytes of samples to host order and appends them.
void AppendSamples(const char* bytes, qint64 count, bool bigEndian, std::vector<int16_t>& samples) {
    const std::size_t first = samples.size();
    // Count is in bytes; two bytes make one sample, so an odd last byte is left out.
    samples.resize(first + static_cast<std::size_t>(count / 2));
    for (std::size_t i = 0; i < static_cast<std::size_t>(count / 2); ++i) {
        const char* sample = bytes + 2 * i;
        samples[first + i] =
            bigEndian ? qFromBigEndian<qint16>(sample) : qFromLittleEndian<qint16>(sample);
    }
}

// An extent of a kind and a length only; Append sets where it lies on the disc.
CdImageExtent Stretch(CdImageExtent::Kind kind, qint64 bytes) {
    CdImageExtent extent;
    extent.What = kind;
    extent.Bytes = bytes;
    return extent;
}

} // namespace

void CdImageLayoutBuilder::Append(CdImageExtent extent) {
    // Nothing of zero or negative length is kept, so every extent covers at least one byte and the
    // position does not move.
    if (extent.Bytes <= 0) return;
    // Each extent starts where the one before it ended.
    extent.DiscByte = FPosition;
    FPosition += extent.Bytes;
    std::vector<CdImageExtent>& extents = FLayout.Extents;
    // Neighbouring silence, or neighbouring data, merges into one extent; audio never does, since
    // each audio extent keeps its own file and offset. For example, 1352 bytes of padding followed
    // by 2352 bytes of gap make one silence extent of 3704 bytes.
    if (extent.What != CdImageExtent::Kind::Audio && !extents.empty() &&
        extents.back().What == extent.What)
        extents.back().Bytes += extent.Bytes;
    else
        extents.push_back(std::move(extent));
}

void CdImageLayoutBuilder::AddSilence(qint64 bytes) {
    Append(Stretch(CdImageExtent::Kind::Silence, bytes));
}

void CdImageLayoutBuilder::AddAudio(const QString& fileName, qint64 fileOffset, qint64 bytes,
                                    bool bigEndian, int fileSectorBytes) {
    CdImageExtent extent = Stretch(CdImageExtent::Kind::Audio, bytes);
    extent.FileName = fileName;
    extent.FileOffset = fileOffset;
    extent.FileSectorBytes = fileSectorBytes;
    extent.BigEndian = bigEndian;
    Append(std::move(extent));
}

void CdImageLayoutBuilder::AddData(qint64 frames) {
    // Padding first means data always starts on a sector boundary.
    PadToSector();
    Append(Stretch(CdImageExtent::Kind::Data, frames * kSectorBytes));
}

void CdImageLayoutBuilder::PadToSector() {
    // The bytes up to the next sector boundary. At 1000 bytes this is (2352 - 1000) % 2352 = 1352;
    // at 4704 it is 0 and nothing is added.
    AddSilence((kSectorBytes - FPosition % kSectorBytes) % kSectorBytes);
}

int CdImageLayoutBuilder::Frame() const {
    // Rounds up. At 2353 bytes, one byte into sector 1, (2353 + 2351) / 2352 = 2.
    return static_cast<int>((FPosition + kSectorBytes - 1) / kSectorBytes);
}

bool CdImageLayoutBuilder::AddTrack(int number, bool audio, int startFrame, QString* error) {
    std::vector<CdTrackInfo>& tracks = FLayout.Toc.Tracks;
    // The first track may carry any number from 1 to 99; each later one must be the last number
    // plus one.
    if (number < 1 || number > 99 || (!tracks.empty() && number != tracks.back().Number + 1))
        return Fail(error, QStringLiteral("Track %1 does not follow track %2.")
                               .arg(number)
                               .arg(tracks.empty() ? 0 : tracks.back().Number));
    // Start frames must rise strictly. Frames is left at 0 here and filled in only by Finish.
    if (!tracks.empty() && startFrame <= tracks.back().StartFrame)
        return Fail(error, QStringLiteral("Track %1 is empty.").arg(tracks.back().Number));
    CdTrackInfo track;
    track.Number = number;
    track.StartFrame = startFrame;
    track.Audio = audio;
    tracks.push_back(track);
    return true;
}

std::optional<CdImageLayout> CdImageLayoutBuilder::Finish(QString* error) {
    // A last audio stretch that ends inside a sector is padded with silence, so the lead-out falls
    // on a sector boundary and the division below is exact.
    PadToSector();
    CdToc& toc = FLayout.Toc;
    if (toc.Tracks.empty()) {
        Fail(error, QStringLiteral("The sheet names no tracks."));
        return std::nullopt;
    }
    toc.LeadOutFrame = static_cast<int>(FPosition / kSectorBytes);
    for (std::size_t i = 0; i < toc.Tracks.size(); ++i) {
        // Each track runs up to the next track's start, and the last one to the lead-out. Tracks
        // at 0 and 150 with the lead-out at 900 get 150 and 750 frames. A last track starting at
        // or past the lead-out is refused.
        const int end = i + 1 < toc.Tracks.size() ? toc.Tracks[i + 1].StartFrame : toc.LeadOutFrame;
        toc.Tracks[i].Frames = end - toc.Tracks[i].StartFrame;
        if (toc.Tracks[i].Frames <= 0) {
            Fail(error, QStringLiteral("Track %1 is empty.").arg(toc.Tracks[i].Number));
            return std::nullopt;
        }
    }
    return std::move(FLayout);
}

std::optional<CdImageSoundFile> OpenCdImageFile(const QString& sheet, const QString& name,
                                                bool wave, QString* error) {
    CdImageSoundFile sound;
    // The returned FileName is the resolved path, while the messages below quote the name as the
    // sheet wrote it.
    sound.FileName = ResolveSheetFile(sheet, name);
    const QFileInfo info(sound.FileName);
    if (!info.exists()) {
        Fail(error, QStringLiteral("The disc image file %1 is missing.").arg(Quoted(name)));
        return std::nullopt;
    }
    // Only a regular file: a named pipe would block the reader for ever.
    if (!info.isFile()) {
        Fail(error,
             QStringLiteral("The disc image file %1 is not a regular file.").arg(Quoted(name)));
        return std::nullopt;
    }
    QFile file(sound.FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Fail(error, QStringLiteral("The disc image file %1 cannot be read: %2")
                        .arg(Quoted(name), file.errorString()));
        return std::nullopt;
    }
    if (!wave) {
        // A raw file's samples are the whole file, from offset 0; the file is only measured and
        // closes on return.
        sound.DataBytes = file.size();
    } else if (!ReadWaveHeader(file, sound, error)) {
        return std::nullopt;
    }
    return sound;
}

std::optional<QString> ReadCdImageSheetText(const QString& sheet, QString* error) {
    QFile file(sheet);
    // The sheet is checked as a regular file before it is opened, like the files it names.
    if (!QFileInfo(sheet).isFile() || !file.open(QIODevice::ReadOnly)) {
        Fail(error, QStringLiteral("The sheet %1 cannot be read.").arg(Quoted(sheet)));
        return std::nullopt;
    }
    if (file.size() > kMaxSheetBytes) {
        Fail(error, QStringLiteral("%1 is too large to be a sheet.").arg(Quoted(sheet)));
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    // A UTF-8 byte order mark is dropped so that it does not join the first keyword.
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    // Sheets written on Windows are often in its code page rather than UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Text that is not valid UTF-8 is taken as Latin-1, where every byte is one character, so
    // decoding never fails.
    if (utf8.hasError()) text = QString::fromLatin1(bytes);
    return text;
}

QString CdImageSheetFor(const QString& source) {
    const QFileInfo info(source);
    const QString suffix = info.suffix().toLower();
    // A sheet given directly is its own sheet, whether or not it exists.
    if (suffix == QLatin1String("cue") || suffix == QLatin1String("toc")) return source;
    if (suffix != QLatin1String("bin") && suffix != QLatin1String("img")) return QString();
    // completeBaseName keeps all but the last suffix, so /cd/a.b.bin looks for /cd/a.b.cue and
    // then /cd/a.b.toc; only lower-case sheet suffixes are tried.
    const QString stem = info.absolutePath() + u'/' + info.completeBaseName();
    for (const char* sheetSuffix : {".cue", ".toc"}) {
        const QString sheet = stem + QLatin1String(sheetSuffix);
        if (QFileInfo(sheet).isFile()) return sheet;
    }
    return QString();
}

std::optional<CdImageLayout> ReadCdImageSheet(const QString& sheet, QString* error) {
    // Any suffix other than toc, in any case, goes to the cue reader.
    if (QFileInfo(sheet).suffix().compare(QLatin1String("toc"), Qt::CaseInsensitive) == 0)
        return ReadTocSheet(sheet, error);
    return ReadCueSheet(sheet, error);
}

bool ReadCdImageAudio(const CdImageLayout& layout, int frame, int frames,
                      std::vector<int16_t>& samples, QString* error) {
    if (frame < 0 || frames < 0)
        return Fail(error, QStringLiteral("The position lies outside the disc."));
    // Files opened for this call only, so that a file replaced or removed is seen at once.
    std::map<QString, std::unique_ptr<QFile>> files;
    QByteArray buffer;
    // Two bytes make one sample, so a sector adds 1176 samples.
    samples.reserve(samples.size() + static_cast<std::size_t>(frames) * kSectorBytes / 2);
    // Byte positions count from sector 0. Frame 75 starts at 176400 bytes, and 2 frames end 4704
    // bytes later.
    qint64 position = static_cast<qint64>(frame) * kSectorBytes;
    const qint64 end = position + static_cast<qint64>(frames) * kSectorBytes;
    // upper_bound finds the first extent starting after Position; one step back gives the extent
    // that holds it.
    auto extent = std::upper_bound(
        layout.Extents.begin(), layout.Extents.end(), position,
        [](qint64 byte, const CdImageExtent& next) { return byte < next.DiscByte; });
    if (extent != layout.Extents.begin()) --extent;
    while (position < end) {
        // Checked at every step, so a read that runs into the lead-out fails with the samples
        // before it already appended.
        if (position >= static_cast<qint64>(layout.Toc.LeadOutFrame) * kSectorBytes ||
            extent == layout.Extents.end() || position < extent->DiscByte)
            return Fail(error, QStringLiteral("The position lies past the end of the disc."));
        // Moves to the next extent, and the loop checks again before reading.
        if (position >= extent->EndByte()) {
            ++extent;
            continue;
        }
        // Only the part of the request that lies within this extent.
        const qint64 count = std::min(end, extent->EndByte()) - position;
        switch (extent->What) {
        case CdImageExtent::Kind::Silence:
            // Every two bytes of silence become one zero sample.
            samples.insert(samples.end(), static_cast<std::size_t>(count / 2), 0);
            break;
        case CdImageExtent::Kind::Data:
            return Fail(error, QStringLiteral("The position lies in a data track."));
        case CdImageExtent::Kind::Audio: {
            // Each name gets one open file for the whole call; the map entry starts empty and is
            // opened on first use.
            std::unique_ptr<QFile>& file = files[extent->FileName];
            const QString name = Quoted(extent->FileName);
            if (!file) {
                file = std::make_unique<QFile>(extent->FileName);
                if (!QFileInfo(extent->FileName).isFile() || !file->open(QIODevice::ReadOnly))
                    return Fail(error,
                                QStringLiteral("The disc image file %1 cannot be read any more.")
                                    .arg(name));
            }
            // Sector by sector where the file stores sub-codes after each sector's samples.
            qint64 done = 0;
            while (done < count) {
                const qint64 offset = position + done - extent->DiscByte;
                // With sub-codes (FileSectorBytes 2448), each sector's 2352 bytes of samples lie
                // at the start of its 2448 bytes in the file, so a run stops at the sector's end.
                // Offset 3000 into the extent is sector 1, byte 648, read from FileOffset + 2448 +
                // 648 for at most 1704 bytes.
                const qint64 inSector = offset % kSectorBytes;
                const qint64 run = extent->FileSectorBytes == kSectorBytes
                                       ? count - done
                                       : std::min(count - done, kSectorBytes - inSector);
                const qint64 at =
                    extent->FileOffset + offset / kSectorBytes * extent->FileSectorBytes + inSector;
                buffer.resize(run);
                // A short read means the file was cut after it was measured. That fails the call,
                // and the samples appended before stay.
                if (!file->seek(at) || file->read(buffer.data(), run) != run)
                    return Fail(error,
                                QStringLiteral("The disc image file %1 ends early.").arg(name));
                AppendSamples(buffer.constData(), run, extent->BigEndian, samples);
                done += run;
            }
            break;
        }
        }
        position += count;
    }
    return true;
}

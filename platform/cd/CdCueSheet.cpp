// Cue sheets: FILE lines name the files in disc order, INDEX positions count sectors from the
// start of the current file, PREGAP and POSTGAP add silence that no file holds. A track may begin
// (INDEX 00) in one file and start (INDEX 01) in the next, as rippers write one file per track
// with the gaps appended to the previous track.

#include "platform/cd/CdImageSheet.h"

#include <QRegularExpression>

namespace {

constexpr qint64 kSectorBytes = CdToc::BytesPerFrame;

struct CueLine {
    int Number = 0;
    QString Keyword; // upper case
    QString Rest;    // what follows the keyword, trimmed
};

struct TrackMode {
    bool Audio = true;
    int SectorBytes = CdToc::BytesPerFrame;
};

std::optional<TrackMode> ParseTrackMode(const QString& mode) {
    if (mode == QLatin1String("AUDIO")) return TrackMode{};
    if (mode == QLatin1String("CDG")) return TrackMode{true, kSectorBytes + 96};
    static const QRegularExpression data(QStringLiteral("^(MODE1|MODE2|CDI)/(\\d{4})$"));
    const QRegularExpressionMatch match = data.match(mode);
    if (!match.hasMatch()) return std::nullopt;
    const int size = match.captured(2).toInt();
    if (size != 2048 && size != 2324 && size != 2336 && size != 2352) return std::nullopt;
    return TrackMode{false, size};
}

QStringList Words(const QString& text) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.split(space, Qt::SkipEmptyParts);
}

// "mm:ss:ff" in sectors; minutes may pass 99.
std::optional<qint64> ParseMsf(const QString& text) {
    static const QRegularExpression msf(QStringLiteral("^(\\d{1,4}):(\\d{1,2}):(\\d{1,2})$"));
    const QRegularExpressionMatch match = msf.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const qint64 seconds = match.captured(2).toInt();
    const qint64 frames = match.captured(3).toInt();
    if (seconds >= 60 || frames >= CdToc::FramesPerSecond) return std::nullopt;
    return (match.captured(1).toLongLong() * 60 + seconds) * CdToc::FramesPerSecond + frames;
}

class CueReader {
public:
    explicit CueReader(const QString& sheet) : FSheet(sheet) {}

    std::optional<CdImageLayout> Read(const QString& text, QString* error) {
        const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
        for (int i = 0; i < lines.size(); ++i) {
            CueLine line;
            line.Number = i + 1;
            const QString trimmed = lines[i].trimmed();
            static const QRegularExpression blank(QStringLiteral("\\s"));
            const qsizetype space = trimmed.indexOf(blank);
            line.Keyword = trimmed.left(space).toUpper();
            line.Rest = space < 0 ? QString() : trimmed.mid(space).trimmed();
            if (!line.Keyword.isEmpty() && !Take(line)) {
                if (error)
                    *error = QStringLiteral("Cue sheet line %1: %2").arg(line.Number).arg(FError);
                return std::nullopt;
            }
        }
        if (!EndTrack()) {
            if (error) *error = FError;
            return std::nullopt;
        }
        FlushToEnd();
        FBuilder.AddSilence(FPostgap * kSectorBytes);
        return FBuilder.Finish(error);
    }

private:
    bool Fail(const QString& reason) {
        FError = reason;
        return false;
    }

    bool Take(const CueLine& line) {
        if (line.Keyword == QLatin1String("FILE")) return TakeFile(line.Rest);
        if (line.Keyword == QLatin1String("TRACK")) return TakeTrack(line.Rest);
        if (line.Keyword == QLatin1String("INDEX")) return TakeIndex(line.Rest);
        if (line.Keyword == QLatin1String("PREGAP") || line.Keyword == QLatin1String("POSTGAP")) {
            const std::optional<qint64> frames = ParseMsf(line.Rest);
            if (!frames) return Fail(QStringLiteral("\"%1\" is not a time.").arg(line.Rest));
            if (FTrack == 0)
                return Fail(QStringLiteral("%1 comes before TRACK.").arg(line.Keyword));
            if (line.Keyword == QLatin1String("POSTGAP")) {
                FPostgap = *frames;
            } else if (FTrackStarted) {
                return Fail(QStringLiteral("PREGAP comes after INDEX 01."));
            } else {
                FPregap = *frames;
            }
        }
        // Titles, performers, flags, ISRC, CATALOG, REM and the like do not change the layout.
        return true;
    }

    bool TakeFile(const QString& rest) {
        QString name;
        QString type;
        if (rest.startsWith(u'"')) {
            const qsizetype close = rest.indexOf(u'"', 1);
            if (close < 0) return Fail(QStringLiteral("The file name has no closing quote."));
            name = rest.mid(1, close - 1);
            type = rest.mid(close + 1).trimmed().toUpper();
        } else {
            // Unquoted names may hold spaces: the type is the last word.
            const QStringList words = Words(rest);
            type = words.size() > 1 ? words.last().toUpper() : QString();
            name = rest.left(rest.size() - type.size()).trimmed();
        }
        if (name.isEmpty()) return Fail(QStringLiteral("FILE names no file."));
        const bool wave = type == QLatin1String("WAVE");
        if (!wave && type != QLatin1String("BINARY") && type != QLatin1String("MOTOROLA"))
            return Fail(QStringLiteral("Files of type \"%1\" cannot be read.").arg(type));
        FlushToEnd();
        QString reason;
        FFile = OpenCdImageFile(FSheet, name, wave, &reason);
        if (!FFile) return Fail(reason);
        FBigEndian = type == QLatin1String("MOTOROLA");
        FFileFrame = 0;
        FFileByte = 0;
        return true;
    }

    bool TakeTrack(const QString& rest) {
        const QStringList words = Words(rest);
        bool numbered = false;
        const int number = words.value(0).toInt(&numbered);
        const std::optional<TrackMode> mode = ParseTrackMode(words.value(1).toUpper());
        if (words.size() != 2 || !numbered || !mode)
            return Fail(QStringLiteral("\"TRACK %1\" is not a track of a known kind.").arg(rest));
        if (!FFile) return Fail(QStringLiteral("TRACK comes before FILE."));
        if (!EndTrack()) return false;
        FTrack = number;
        FMode = *mode;
        FTrackIndexed = FTrackStarted = false;
        FPregap = 0;
        // Until a track's first index, the sectors belong to the track before it.
        if (!FAnyIndex) FSegment = FMode;
        return true;
    }

    bool TakeIndex(const QString& rest) {
        const QStringList words = Words(rest);
        bool numbered = false;
        const int number = words.value(0).toInt(&numbered);
        const std::optional<qint64> position = ParseMsf(words.value(1));
        if (words.size() != 2 || !numbered || number < 0 || number > 99 || !position)
            return Fail(QStringLiteral("\"INDEX %1\" is not an index.").arg(rest));
        if (FTrack == 0) return Fail(QStringLiteral("INDEX comes before TRACK."));
        if (*position < FFileFrame)
            return Fail(QStringLiteral("INDEX %1 lies before the index above it.").arg(rest));
        if (!Flush(*position)) return false;
        FAnyIndex = true;
        if (!FTrackIndexed) {
            FBuilder.AddSilence(FPostgap * kSectorBytes); // the previous track's
            FPostgap = 0;
            FSegment = FMode;
            FTrackIndexed = true;
        }
        if (number == 1) {
            if (FTrackStarted)
                return Fail(QStringLiteral("Track %1 has two INDEX 01.").arg(FTrack));
            FBuilder.AddSilence(FPregap * kSectorBytes);
            QString reason;
            if (!FBuilder.AddTrack(FTrack, FMode.Audio, FBuilder.Frame(), &reason))
                return Fail(reason);
            FTrackStarted = true;
        }
        return true;
    }

    bool EndTrack() {
        if (FTrack != 0 && !FTrackStarted)
            return Fail(QStringLiteral("Track %1 has no INDEX 01.").arg(FTrack));
        return true;
    }

    // Lays out the sectors of the current file up to ToFrame.
    bool Flush(qint64 toFrame) {
        const qint64 frames = toFrame - FFileFrame;
        if (FFileByte + frames * FSegment.SectorBytes > FFile->DataBytes)
            return Fail(QStringLiteral("Track %1 lies past the end of its file.").arg(FTrack));
        Lay(frames * FSegment.SectorBytes);
        FFileFrame = toFrame;
        return true;
    }

    // Lays out the rest of the current file; a last sector cut short is filled with silence.
    void FlushToEnd() {
        if (!FFile) return;
        const qint64 rest = FFile->DataBytes - FFileByte;
        Lay(FSegment.Audio && FSegment.SectorBytes == kSectorBytes ? rest & ~qint64(3) : rest);
        FBuilder.PadToSector();
        FFile.reset();
    }

    void Lay(qint64 bytes) {
        if (bytes <= 0) return;
        const qint64 sectorBytes = FSegment.SectorBytes;
        if (!FSegment.Audio) {
            FBuilder.AddData((bytes + sectorBytes - 1) / sectorBytes);
        } else if (sectorBytes == kSectorBytes) {
            FBuilder.AddAudio(FFile->FileName, FFile->DataOffset + FFileByte, bytes, FBigEndian);
        } else {
            // Sub-codes follow each sector's samples: only whole sectors hold sound.
            FBuilder.AddAudio(FFile->FileName, FFile->DataOffset + FFileByte,
                              bytes / sectorBytes * kSectorBytes, FBigEndian, FSegment.SectorBytes);
        }
        FFileByte += bytes;
    }

    const QString& FSheet;
    QString FError;
    CdImageLayoutBuilder FBuilder;

    std::optional<CdImageSoundFile> FFile;
    bool FBigEndian = false;
    qint64 FFileFrame = 0; // the sector of the file laid out next
    qint64 FFileByte = 0;  // and its byte in the file's samples

    // The kind of sectors now being laid out: those of the track whose first index came last.
    TrackMode FSegment;
    bool FAnyIndex = false;

    int FTrack = 0; // 0 before the first TRACK
    TrackMode FMode;
    bool FTrackIndexed = false;
    bool FTrackStarted = false;
    qint64 FPregap = 0;
    qint64 FPostgap = 0; // of the last track, added before the next one's first index
};

} // namespace

std::optional<CdImageLayout> ReadCueSheet(const QString& sheet, QString* error) {
    const std::optional<QString> text = ReadCdImageSheetText(sheet, error);
    if (!text) return std::nullopt;
    return CueReader(sheet).Read(*text, error);
}

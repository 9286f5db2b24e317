// cdrdao's toc files: a track is its statements' data laid end to end, padded to whole sectors;
// START marks where the pre-gap ends. Audio amounts are sectors ("mm:ss:ff") or samples of 4
// bytes, data amounts sectors or bytes. Raw audio files hold big-endian samples, .wav files
// little-endian ones; SWAP turns either round.

#include "platform/cd/CdImageSheet.h"

#include <QFileInfo>

namespace {

constexpr qint64 kSectorBytes = CdToc::BytesPerFrame;
// A plain audio amount counts samples of two 16-bit channels, so 588 samples fill a 2352-byte
// sector.
constexpr qint64 kSampleBytes = 4;

// One unit of a toc file, with the line it began on for messages.
struct Token {
    enum class Kind { Word, Number, Msf, String, Symbol, End };
    Kind What = Kind::End;
    QString Text;
    qint64 Value = 0; // Number: the number; Msf: sectors
    int Line = 0;
};

// Splits a toc file's text into tokens and counts lines. It keeps a reference to the text, which
// must outlive it.
class TocLexer {
public:
    explicit TocLexer(const QString& text) : FText(text) {}

    // The next token; an unclosed string comes as a Symbol with an empty text, which the reader
    // refuses.
    Token Next() {
        SkipBlanks();
        Token token;
        token.Line = FLine;
        // At the end of the text, the default token of kind End comes back, again on every later
        // call.
        if (FPos >= FText.size()) return token;
        const QChar c = FText[FPos];
        if (c == u'"') return ReadString(token);
        if (c.isDigit()) return ReadNumber(token);
        if (c.isLetter() || c == u'_') {
            token.What = Token::Kind::Word;
            while (FPos < FText.size() && (FText[FPos].isLetterOrNumber() || FText[FPos] == u'_'))
                token.Text += FText[FPos++];
            // Upper-cased, so "track" and "TRACK" are the same keyword; file names come as strings
            // and keep their case.
            token.Text = token.Text.toUpper();
            return token;
        }
        // Any other character, such as #, { or }, is a one-character symbol.
        token.What = Token::Kind::Symbol;
        token.Text = c;
        ++FPos;
        return token;
    }

private:
    void SkipBlanks() {
        while (FPos < FText.size()) {
            // Lines are counted only here, so a message can name the line of its token.
            if (FText[FPos] == u'\n') {
                ++FLine;
                ++FPos;
            } else if (FText[FPos].isSpace()) {
                ++FPos;
            } else if (FText.mid(FPos, 2) == QLatin1String("//")) {
                while (FPos < FText.size() && FText[FPos] != u'\n')
                    ++FPos;
            } else {
                return;
            }
        }
    }

    Token ReadString(Token& token) {
        token.What = Token::Kind::String;
        ++FPos;
        while (FPos < FText.size() && FText[FPos] != u'"') {
            QChar c = FText[FPos++];
            if (c == u'\\' && FPos < FText.size()) {
                // \" and \\ stand for themselves; \ooo is an octal byte.
                int digits = 0;
                int code = 0;
                // Takes up to three octal digits: \101 gives code 65. A backslash before any other
                // character keeps just that character.
                while (digits < 3 && FPos < FText.size() && FText[FPos] >= u'0' &&
                       FText[FPos] <= u'7')
                    code = code * 8 + (FText[FPos++].unicode() - u'0'), ++digits;
                c = digits > 0 ? QChar(code) : FText[FPos++];
            }
            token.Text += c;
        }
        // Reached the end of the text without a closing quote.
        if (FPos >= FText.size()) {
            token.What = Token::Kind::Symbol; // unclosed
            token.Text.clear();
            return token;
        }
        ++FPos;
        return token;
    }

    Token ReadNumber(Token& token) {
        qint64 parts[3] = {0, 0, 0};
        int count = 0;
        for (;;) {
            // Digits are taken only while the part is below 10^12, so a part cannot overflow.
            while (FPos < FText.size() && FText[FPos].isDigit() && parts[count] < 1'000'000'000'000)
                parts[count] = parts[count] * 10 + FText[FPos++].digitValue();
            // A colon continues the number only when a digit follows it, so "1:" is the number 1
            // followed by a ":" symbol; a third part ends the number.
            if (count == 2 || FPos + 1 >= FText.size() || FText[FPos] != u':' ||
                !FText[FPos + 1].isDigit())
                break;
            ++FPos;
            ++count;
        }
        if (count == 0) {
            token.What = Token::Kind::Number;
            token.Value = parts[0];
        } else {
            token.What = Token::Kind::Msf;
            // Converts mm:ss:ff to sectors: 1:02:03 is (1 * 60 + 2) * 75 + 3 = 4653. A time needs
            // all three parts, with seconds below 60 and frames below 75, so "1:02" and "0:60:00"
            // both give -1.
            token.Value = count == 2 && parts[1] < 60 && parts[2] < CdToc::FramesPerSecond
                              ? (parts[0] * 60 + parts[1]) * CdToc::FramesPerSecond + parts[2]
                              : -1; // not a time: refused by the reader
        }
        return token;
    }

    // A reference to the caller's text, which must outlive the lexer.
    const QString& FText;
    qsizetype FPos = 0;
    int FLine = 1;
};

// Bytes of one sector of a track mode as stored in the image files; 0 for an unknown mode.
int ModeSectorBytes(const QString& mode) {
    static const std::pair<const char*, int> modes[] = {
        {"AUDIO", 2352},       {"MODE0", 2336},          {"MODE1", 2048},
        {"MODE1_RAW", 2352},   {"MODE2", 2336},          {"MODE2_FORM1", 2048},
        {"MODE2_FORM2", 2324}, {"MODE2_FORM_MIX", 2336}, {"MODE2_RAW", 2352}};
    for (const auto& [name, bytes] : modes)
        if (mode == QLatin1String(name)) return bytes;
    return 0;
}

// The sub-channel word that may follow a track's mode; it adds 96 bytes to each sector stored in
// the file.
bool IsSubChannelMode(const Token& token) {
    return token.What == Token::Kind::Word &&
           (token.Text == QLatin1String("RW") || token.Text == QLatin1String("RW_RAW"));
}

// Reads a toc file statement by statement with one token of look-ahead in FToken. It gathers each
// track's bytes and lays the track out when the next TRACK, or the end of the file, closes it.
class TocReader {
public:
    TocReader(const QString& sheet, const QString& text) : FSheet(sheet), FLexer(text) {
        // Fills the look-ahead before the first statement.
        FToken = FLexer.Next();
    }

    std::optional<CdImageLayout> Read(QString* error) {
        while (FToken.What != Token::Kind::End) {
            if (!TakeStatement()) {
                // FLine is the line of the last token taken, that is, of the statement that
                // failed.
                if (error) *error = QStringLiteral("Toc file line %1: %2").arg(FLine).arg(FError);
                return std::nullopt;
            }
        }
        // The last track is closed only here, once the file has ended.
        if (!EndTrack()) {
            if (error) *error = FError;
            return std::nullopt;
        }
        // Finish still fails for a file with no TRACK at all.
        return FBuilder.Finish(error);
    }

private:
    bool Fail(const QString& reason) {
        FError = reason;
        return false;
    }
    // Returns the look-ahead and reads the next token, moving FLine to the token taken.
    Token Take() {
        Token token = FToken;
        FLine = token.Line;
        FToken = FLexer.Next();
        return token;
    }
    bool IsWord(const char* word) const {
        return FToken.What == Token::Kind::Word && FToken.Text == QLatin1String(word);
    }
    bool IsAmount() const {
        return FToken.What == Token::Kind::Number || FToken.What == Token::Kind::Msf;
    }
    // An unclosed string arrives here as a Symbol with empty text, hence the closing-quote
    // message.
    bool Unexpected(const Token& token) {
        if (token.What == Token::Kind::End) return Fail(QStringLiteral("The file ends too early."));
        if (token.Text.isEmpty()) return Fail(QStringLiteral("A text has no closing quote."));
        return Fail(QStringLiteral("\"%1\" is not expected here.").arg(token.Text));
    }

    // An amount in bytes: a time counts sectors of SectorBytes, a plain number units of UnitBytes.
    bool TakeAmount(qint64 sectorBytes, qint64 unitBytes, qint64* bytes) {
        const Token token = Take();
        // In an audio track, 0:02:00 is 150 sectors or 352800 bytes, and 44100 is 44100 samples or
        // 176400 bytes. A data track counts plain numbers in bytes.
        if (token.What == Token::Kind::Msf && token.Value >= 0) {
            *bytes = token.Value * sectorBytes;
        } else if (token.What == Token::Kind::Number) {
            *bytes = token.Value * unitBytes;
        } else {
            // A time whose parts were out of range was given Value -1 by the lexer.
            return token.What == Token::Kind::Msf ? Fail(QStringLiteral("Not a time."))
                                                  : Unexpected(token);
        }
        return true;
    }
    // Skips a CD-TEXT block, braces nested.
    bool SkipBlock() {
        if (FToken.Text != QLatin1String("{")) return Unexpected(FToken);
        // Depth starts at 0 and the opening brace is taken inside the loop, so the loop ends at
        // the brace that matches it, skipping nested pairs.
        int depth = 0;
        do {
            const Token token = Take();
            if (token.What == Token::Kind::End) return Unexpected(token);
            if (token.What == Token::Kind::Symbol && token.Text == QLatin1String("{")) ++depth;
            if (token.What == Token::Kind::Symbol && token.Text == QLatin1String("}")) --depth;
        } while (depth > 0);
        return true;
    }

    bool TakeStatement() {
        const Token token = Take();
        if (token.What != Token::Kind::Word) return Unexpected(token);
        const QString& word = token.Text;
        if (word == QLatin1String("TRACK")) return TakeTrack();
        if (word == QLatin1String("CD_TEXT")) return SkipBlock();
        // The value must be a string, and is then left unused.
        if (word == QLatin1String("CATALOG") || word == QLatin1String("ISRC")) {
            const Token value = Take();
            return value.What == Token::Kind::String || Unexpected(value);
        }
        // Disc types and track flags change nothing here. Each word is a statement of its own, so
        // "NO COPY" is two.
        for (const char* flag : {"CD_DA", "CD_ROM", "CD_ROM_XA", "CD_I", "NO", "COPY",
                                 "PRE_EMPHASIS", "TWO_CHANNEL_AUDIO", "FOUR_CHANNEL_AUDIO"})
            if (word == QLatin1String(flag)) return true;
        // Every statement below belongs to a track.
        if (FTrack == 0) return Fail(QStringLiteral("%1 comes before TRACK.").arg(word));
        if (word == QLatin1String("SILENCE") || word == QLatin1String("ZERO")) {
            while (FToken.What == Token::Kind::Word) // ZERO may name a mode and a sub-channel
                Take();
            qint64 bytes = 0;
            if (!TakeAmount(FSectorBytes, FAudio ? kSampleBytes : 1, &bytes)) return false;
            Add(bytes);
            return true;
        }
        if (word == QLatin1String("FILE") || word == QLatin1String("AUDIOFILE"))
            return TakeAudioFile();
        if (word == QLatin1String("DATAFILE")) return TakeDataFile();
        // Without an amount, the pre-gap is everything the track holds so far: SILENCE 0:02:00
        // followed by START marks a 150-sector pre-gap.
        if (word == QLatin1String("START")) {
            qint64 bytes = FTrackBytes;
            if (IsAmount() && !TakeAmount(FSectorBytes, FAudio ? kSampleBytes : 1, &bytes))
                return false;
            return MarkStart(bytes);
        }
        // Adds zeros and marks the start right after them, so PREGAP counts as a START and a track
        // with both fails.
        if (word == QLatin1String("PREGAP")) {
            qint64 bytes = 0;
            if (!TakeAmount(FSectorBytes, FAudio ? kSampleBytes : 1, &bytes)) return false;
            Add(bytes);
            return MarkStart(FTrackBytes);
        }
        // An index is read and checked for its form, but not kept.
        if (word == QLatin1String("INDEX")) {
            qint64 bytes = 0;
            return TakeAmount(FSectorBytes, FAudio ? kSampleBytes : 1, &bytes);
        }
        if (word == QLatin1String("FIFO"))
            return Fail(QStringLiteral("Tracks read from a pipe cannot be played."));
        return Unexpected(token);
    }

    bool TakeTrack() {
        // Closes the previous track first, laying it out at the builder's current position.
        if (!EndTrack()) return false;
        const Token mode = Take();
        FSectorBytes = mode.What == Token::Kind::Word ? ModeSectorBytes(mode.Text) : 0;
        if (FSectorBytes == 0)
            return Fail(QStringLiteral("\"%1\" is not a track mode.").arg(mode.Text));
        // Only AUDIO tracks are audio; every other mode is a data track.
        FAudio = mode.Text == QLatin1String("AUDIO");
        if (IsSubChannelMode(FToken)) {
            Take();
            // Sub-channel data stored with every audio sector is not read here.
            if (FAudio)
                return Fail(QStringLiteral("Audio tracks with sub-channel data cannot be played."));
            // RW or RW_RAW adds 96 bytes to each stored data sector, so MODE1 becomes 2144.
            FSectorBytes += 96;
        }
        ++FTrack;
        // The track's data begins at the builder's current sector; EndTrack adds the pre-gap to
        // this to find the track's start.
        FTrackFrame = FBuilder.Frame();
        FTrackBytes = 0;
        FStartBytes.reset();
        FDataRanges.clear();
        return true;
    }

    bool TakeAudioFile() {
        const Token name = Take();
        if (name.What != Token::Kind::String) return Unexpected(name);
        if (!FAudio) return Fail(QStringLiteral("An audio file in a data track."));
        bool swap = false;
        if (IsWord("SWAP")) {
            Take();
            swap = true;
        }
        qint64 offset = 0;
        // An optional # and a byte count of the file to skip before the start.
        if (!TakeByteOffset(&offset)) return false;
        qint64 start = 0;
        if (!TakeAmount(kSectorBytes, kSampleBytes, &start)) return false;
        qint64 length = 0;
        if (IsAmount() && !TakeAmount(kSectorBytes, kSampleBytes, &length)) return false;
        const bool wave = name.Text.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive);
        QString reason;
        const std::optional<CdImageSoundFile> file =
            OpenCdImageFile(FSheet, name.Text, wave, &reason);
        if (!file) return Fail(reason);
        // For a 1000000-byte raw file with offset 0 and start 0:01:00 (176400 bytes), 823600 bytes
        // remain.
        const qint64 available = file->DataBytes - offset - start;
        if (available < 0 || length > available)
            return Fail(QStringLiteral("The audio file \"%1\" is shorter than the toc file says.")
                            .arg(name.Text));
        // Without a length (or with 0) the rest of the file, in whole samples.
        if (length == 0) length = available / kSampleBytes * kSampleBytes;
        // A raw file is big-endian and a WAVE file little-endian, and SWAP turns either round. So
        // wave == swap is true exactly for a raw file without SWAP or a WAVE file with it.
        FBuilder.AddAudio(file->FileName, file->DataOffset + offset + start, length, wave == swap);
        FTrackBytes += length;
        return true;
    }

    bool TakeDataFile() {
        const Token name = Take();
        if (name.What != Token::Kind::String) return Unexpected(name);
        if (FAudio) return Fail(QStringLiteral("A data file in an audio track."));
        qint64 offset = 0;
        if (!TakeByteOffset(&offset)) return false;
        QString reason;
        const std::optional<CdImageSoundFile> file =
            OpenCdImageFile(FSheet, name.Text, false, &reason);
        if (!file) return Fail(reason);
        const qint64 available = file->DataBytes - offset;
        qint64 length = available;
        // A time counts sectors of the track's mode as stored in the file; a plain number counts
        // bytes.
        if (IsAmount() && !TakeAmount(FSectorBytes, 1, &length)) return false;
        if (available < 0 || length > available)
            return Fail(QStringLiteral("The data file \"%1\" is shorter than the toc file says.")
                            .arg(name.Text));
        // Kept as a byte range within the track, for LayDataTrack to turn into data sectors.
        FDataRanges.emplace_back(FTrackBytes, FTrackBytes + length);
        FTrackBytes += length;
        return true;
    }

    bool TakeByteOffset(qint64* offset) {
        // Without a # the offset stays 0.
        if (FToken.What != Token::Kind::Symbol || FToken.Text != QLatin1String("#")) return true;
        Take();
        const Token value = Take();
        if (value.What != Token::Kind::Number) return Unexpected(value);
        *offset = value.Value;
        return true;
    }

    // Zeros that no file holds: silence in an audio track; in a data track they are laid out
    // with the track's data, as silence too.
    void Add(qint64 bytes) {
        // In a data track, zeros are only counted here; LayDataTrack lays them out as silence
        // around the data ranges.
        if (FAudio) FBuilder.AddSilence(bytes);
        FTrackBytes += bytes;
    }

    bool MarkStart(qint64 bytes) {
        if (FStartBytes) return Fail(QStringLiteral("A track has two starts."));
        FStartBytes = bytes;
        return true;
    }

    // A track's data fills whole sectors; it starts after its pre-gap, rounded up to a sector.
    bool EndTrack() {
        if (FTrack == 0) return true;
        // Bytes become sectors of the track's mode, rounded up: a MODE1 track of 5000 bytes takes
        // 3 sectors.
        const qint64 frames = (FTrackBytes + FSectorBytes - 1) / FSectorBytes;
        const qint64 pregap = (FStartBytes.value_or(0) + FSectorBytes - 1) / FSectorBytes;
        if (frames == 0) return Fail(QStringLiteral("Track %1 holds no data.").arg(FTrack));
        // An audio track's extents were added as they were read, so only its last sector needs
        // padding. A data track is laid out now, one disc sector for each sector of its mode.
        if (FAudio)
            FBuilder.PadToSector();
        else
            LayDataTrack(frames);
        QString reason;
        // The pre-gap must leave at least one sector, so 150 frames of pre-gap in a 150-frame
        // track fail. An AddTrack failure brings its own reason.
        if (pregap >= frames ||
            !FBuilder.AddTrack(FTrack, FAudio, FTrackFrame + static_cast<int>(pregap), &reason))
            return Fail(reason.isEmpty() ? QStringLiteral("Track %1 is all pre-gap.").arg(FTrack)
                                         : reason);
        return true;
    }

    // The sectors that hold data files' bytes are data; the zeros of a data track's pre-gap or
    // post-gap read as silence, so that the audio track before it plays to its end.
    void LayDataTrack(qint64 frames) {
        qint64 next = 0; // the track's first sector not yet laid out
        for (const auto& [from, to] : FDataRanges) {
            // A range's sectors are rounded outward. A range that starts in a sector already laid
            // out begins after it.
            const qint64 first = std::max(from / FSectorBytes, next);
            const qint64 last = (to + FSectorBytes - 1) / FSectorBytes;
            // In MODE1, a 4096-byte pre-gap followed by 6144 bytes of data gives 2 sectors of
            // silence and then data in sectors 2 to 4.
            FBuilder.AddSilence((first - next) * kSectorBytes);
            FBuilder.AddData(last - first);
            next = std::max(next, last);
        }
        // Whatever remains of the track after its last data range is silence.
        FBuilder.AddSilence((frames - next) * kSectorBytes);
    }

    // A reference to the caller's path; ReadTocSheet keeps it alive for the whole read.
    const QString& FSheet;
    TocLexer FLexer;
    Token FToken;
    int FLine = 1;
    QString FError;
    CdImageLayoutBuilder FBuilder;

    int FTrack = 0; // 0 before the first TRACK
    bool FAudio = true;
    qint64 FSectorBytes = kSectorBytes;
    int FTrackFrame = 0;    // where the track's data begins
    qint64 FTrackBytes = 0; // its data so far
    // Bytes into the track where its pre-gap ends, once START or PREGAP has marked it.
    std::optional<qint64> FStartBytes;
    std::vector<std::pair<qint64, qint64>> FDataRanges; // bytes of the track from data files
};

} // namespace

std::optional<CdImageLayout> ReadTocSheet(const QString& sheet, QString* error) {
    const std::optional<QString> text = ReadCdImageSheetText(sheet, error);
    if (!text) return std::nullopt;
    // The reader holds references to the sheet path and the text, so it lives only for this call.
    return TocReader(sheet, *text).Read(error);
}

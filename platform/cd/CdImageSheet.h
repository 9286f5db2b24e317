#pragma once
// Disc images described by a sheet: a cue sheet (.cue) or a cdrdao toc file (.toc) naming one or
// more files that hold the disc's sectors. The sheet is read into the disc's table of contents
// and a map of where each stretch of the disc comes from, and the sound is read straight from
// those files. Read here rather than through libcdio's image drivers, which lose or misplace the
// tracks of sheets with one file per track, pre-gaps or data tracks.
//
// Supported: cue FILE types BINARY (little-endian samples), MOTOROLA (big-endian) and WAVE, every
// TRACK mode (AUDIO, CDG, MODEx/size, CDI/size), INDEX, PREGAP and POSTGAP; toc tracks of every
// mode with SILENCE, ZERO, FILE/AUDIOFILE (raw big-endian samples unless SWAP, or a .wav file),
// DATAFILE, START, PREGAP and INDEX. WAVE files must hold CD audio (16-bit stereo, 44.1 kHz).
// File names are taken relative to the sheet's folder.

#include "platform/cd/CdDrive.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// A stretch of the disc and where its bytes come from. Positions on the disc count 2352 bytes a
// sector from the start of sector 0.
struct CdImageExtent {
    enum class Kind {
        Silence, // zeros: gaps no file holds, padding
        Audio,   // samples from a file
        Data     // sectors of a data track, which hold no sound
    };
    Kind What = Kind::Silence;
    qint64 DiscByte = 0;
    qint64 Bytes = 0;
    QString FileName;           // Audio: absolute path of the file
    qint64 FileOffset = 0;      // Audio: where DiscByte lies in the file
    int FileSectorBytes = 2352; // Audio: bytes a sector takes in the file (2448 with sub-codes)
    bool BigEndian = false;     // Audio: samples stored most significant byte first

    qint64 EndByte() const { return DiscByte + Bytes; }
};

struct CdImageLayout {
    CdToc Toc;
    // Back to back from sector 0 up to the lead-out.
    std::vector<CdImageExtent> Extents;
};

// The sheet that describes Source: Source itself for a .cue or .toc file, the .cue (or .toc) of
// the same name beside a .bin or .img file; empty when there is none (an .nrg image, say).
QString CdImageSheetFor(const QString& source);

// Reads a sheet and measures the files it names; nothing, with the reason in Error, for a sheet
// that cannot be read, names a missing file or places a track outside its file.
std::optional<CdImageLayout> ReadCdImageSheet(const QString& sheet, QString* error = nullptr);

// Reads Frames sectors of sound from Frame on into Samples (16-bit, stereo interleaved, host byte
// order), opening the files anew on each call so that a file removed or cut short while the disc
// plays is seen at once. False with the reason in Error for sectors at or past the lead-out, in
// a data track, or whose file is missing or shorter than it was; what was read before stays.
bool ReadCdImageAudio(const CdImageLayout& layout, int frame, int frames,
                      std::vector<int16_t>& samples, QString* error = nullptr);

// For the sheet readers: lays the disc out extent after extent and marks the tracks.
class CdImageLayoutBuilder {
public:
    void AddSilence(qint64 bytes);
    void AddAudio(const QString& fileName, qint64 fileOffset, qint64 bytes, bool bigEndian,
                  int fileSectorBytes = CdToc::BytesPerFrame);
    void AddData(qint64 frames);
    // Pads with silence up to the next sector.
    void PadToSector();
    // The sector at the position, or the next one when the position lies inside a sector.
    int Frame() const;
    // Adds a track that starts at StartFrame. False with a reason when its number does not follow
    // the last track's or it starts before it.
    bool AddTrack(int number, bool audio, int startFrame, QString* error);
    // The finished layout, the lead-out at the end of the last sector; nothing without tracks.
    std::optional<CdImageLayout> Finish(QString* error);

private:
    // Adds a stretch at the position; silence or data joins a stretch of its kind before it.
    void Append(CdImageExtent extent);

    CdImageLayout FLayout;
    qint64 FPosition = 0;
};

// A file that holds the sound of a sheet's tracks: where its samples start and how many bytes of
// them there are (after a WAVE file's header; the whole of a raw file).
struct CdImageSoundFile {
    QString FileName;
    qint64 DataOffset = 0;
    qint64 DataBytes = 0;
};

// The file Name of a sheet in the folder of the sheet Sheet, measured; Wave reads its header.
std::optional<CdImageSoundFile> OpenCdImageFile(const QString& sheet, const QString& name,
                                                bool wave, QString* error);

// The sheet's text, or nothing when it cannot be read (or is too large to be a sheet).
std::optional<QString> ReadCdImageSheetText(const QString& sheet, QString* error);

// Readers of the two kinds of sheet, given the sheet's path.
std::optional<CdImageLayout> ReadCueSheet(const QString& sheet, QString* error);
std::optional<CdImageLayout> ReadTocSheet(const QString& sheet, QString* error);

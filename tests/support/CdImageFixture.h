#pragma once
// Audio disc images made by the tests: each audio track a sine tone of its own pitch, made with
// sox, laid out on disc as ripping and burning programs write them (cue sheets with one file or
// one file per track, cdrdao toc files with pre-gaps and data tracks).

#include "platform/cd/CdDrive.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <ostream>
#include <vector>

namespace tavtest {

struct ImageTrack {
    int Hz;
    int Frames; // 1/75 s each
};

struct CdImage {
    QString Cue;
    QString Toc;
    QString Bin;
    std::vector<ImageTrack> Tracks;
    // Start sector of track N (from 1), and the lead-out for N = track count + 1.
    int StartFrame(int track) const;
};

// The three-track disc of the CD tests: 2.0 s at 440 Hz, 2.4 s at 880 Hz, 2.0 s at 1760 Hz.
std::vector<ImageTrack> ThreeToneTracks();

// The three-tone disc, made once per test program in a temporary folder that lives to its end.
const CdImage& ThreeToneDisc();

// Writes the image into Folder: "disc.bin" (little-endian samples) with its cue sheet
// "disc.cue", and the toc file "disc.toc" over "disc.cdr" (the same samples big-endian, as
// cdrdao keeps raw audio). Fails the running test when sox is missing or fails.
CdImage MakeCdImage(const QString& folder, const std::vector<ImageTrack>& tracks);

// A track of a disc: a tone, or data when Hz is 0 (sectors of 2048 bytes), after a pre-gap.
struct DiscTrack {
    int Hz = 0;
    int PregapFrames = 0; // silence (zeros before a data track) before the track starts
    int Frames = 0;       // from the track's start to the next track's pre-gap
    bool Audio() const { return Hz != 0; }
};

// How a disc is written as an image.
enum class ImageLayout {
    CueOneBin,       // one bin file; pre-gaps as PREGAP, kept in no file
    CueBinPerTrack,  // a bin file per track, beginning with its pre-gap (INDEX 00)
    CueWavePerTrack, // a WAVE file per track ending with the next track's pre-gap, the
                     // next track's INDEX 00 in it (rippers' default)
    TocOneFile,      // cdrdao: one raw file of big-endian samples, PREGAP for the gaps, a
                     // DATAFILE per data track after ZERO and START
};

struct DiscImage {
    QString Sheet;
    std::vector<DiscTrack> Tracks;
    QByteArray Pcm; // the whole disc as little-endian samples, zeros in gaps and data tracks

    int StartFrame(int track) const; // from 1; the lead-out for track count + 1
    // The table of contents the image must read as.
    CdToc Toc() const;
    // The samples of Frames sectors from Frame on, as the disc holds them (0 in pre-gaps).
    std::vector<int16_t> Samples(int frame, int frames) const;
};

// The disc with 2-second pre-gaps: 1.6 s at 440 Hz, then 1.6 s at 880 Hz and 1.6 s at 1760 Hz,
// each after 2 s of silence.
std::vector<DiscTrack> PregapDisc();
// A mixed-mode disc: a data track first, then two tones, the first after a 2-second pre-gap.
std::vector<DiscTrack> DataFirstDisc();
// An enhanced disc: two tones, then a data track after a 2-second pre-gap.
std::vector<DiscTrack> DataLastDisc();

// The disc layouts the tests read, each with a name fit for a test name.
struct LayoutCase {
    const char* Name;
    std::vector<DiscTrack> (*Disc)();
    ImageLayout Layout;
};
const std::vector<LayoutCase>& LayoutCases();
// Shows a case by its name in test names and messages.
void PrintTo(const LayoutCase& layout, std::ostream* out);

// Writes Tracks into Folder in Layout; fails the running test when sox is missing or fails.
DiscImage MakeDiscImage(const QString& folder, const std::vector<DiscTrack>& tracks,
                        ImageLayout layout);

} // namespace tavtest

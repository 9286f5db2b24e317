#pragma once
// Audio disc images made by the tests: each track a sine tone of its own pitch, made with sox,
// written as one raw little-endian bin file with a cue sheet and a cdrdao toc file beside it.

#include <QString>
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

// Writes the image into Folder (files "disc.bin", "disc.cue", "disc.toc"); fails the running
// test when sox is missing or fails.
CdImage MakeCdImage(const QString& folder, const std::vector<ImageTrack>& tracks);

} // namespace tavtest

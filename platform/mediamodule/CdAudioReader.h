#pragma once
// Reads the audio sectors of the disc in a CD drive (or a disc image). A drive is read through
// libcdio with cdparanoia's error correction; an image with a cue sheet or toc file is read
// straight from the files its sheet names (CdImageSheet.h). Samples are 16-bit signed, stereo
// interleaved, 44.1 kHz, in host byte order. Every read is bounded: a sector at or past the
// lead-out, or one that stays unreadable, ends the read with an error instead of waiting.
// Not thread-safe: one thread uses a reader at a time.

#include "platform/cd/CdDrive.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CdAudioReader {
public:
    // How an image with a sheet is read: from its files, or through libcdio's image drivers and
    // cdparanoia as a drive is (which keeps that path exercised on machines without a drive).
    enum class Route { Auto, Driver };

    CdAudioReader();
    ~CdAudioReader();
    CdAudioReader(const CdAudioReader&) = delete;
    CdAudioReader& operator=(const CdAudioReader&) = delete;

    // Opens the source for reading; false with a reason in Error when it holds no readable
    // audio disc. An open reader is closed first.
    bool Open(const QString& source, QString* error = nullptr, Route route = Route::Auto);
    void Close();
    bool IsOpen() const;
    // The table of contents read when the reader was opened.
    const std::optional<CdToc>& Toc() const { return FToc; }

    // Positions the reader at a sector; the next Read starts there.
    void Seek(int frame);
    // Appends Frames sectors of samples to Samples and moves on past them; false with a reason
    // when the disc cannot be read (what was read before the fault stays appended).
    bool Read(int frames, std::vector<int16_t>& samples, QString* error = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> FImpl;
    std::optional<CdToc> FToc;
    int FFrame = 0;
};

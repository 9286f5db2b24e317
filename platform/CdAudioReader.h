#pragma once
// Reads the audio sectors of the disc in a CD drive (or a disc image) with cdparanoia's error
// correction: the same libcdio and paranoia calls serve a real drive and an image, only the
// device differs. Samples are 16-bit signed, stereo interleaved, 44.1 kHz, in host byte order.
// Not thread-safe: one thread uses a reader at a time.

#include "platform/CdDrive.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CdAudioReader {
public:
    CdAudioReader();
    ~CdAudioReader();
    CdAudioReader(const CdAudioReader&) = delete;
    CdAudioReader& operator=(const CdAudioReader&) = delete;

    // Opens the source for reading; false with a reason in Error when it holds no readable
    // audio disc. An open reader is closed first.
    bool Open(const QString& source, QString* error = nullptr);
    void Close();
    bool IsOpen() const;
    // The table of contents read when the reader was opened.
    const std::optional<TCdToc>& Toc() const { return FToc; }

    // Positions the reader at a sector; the next Read starts there.
    void Seek(int frame);
    // Appends Frames sectors of samples to Samples; false with a reason when the disc cannot be
    // read (what was read before the fault stays appended).
    bool Read(int frames, std::vector<int16_t>& samples, QString* error = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> FImpl;
    std::optional<TCdToc> FToc;
};

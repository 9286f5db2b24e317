#include "platform/mediamodule/CdAudioReader.h"

#include "platform/cd/CdImageSheet.h"
#include "platform/cd/CdioHandle.h"

#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

namespace {

struct DriveCloser {
    // The drive object borrows the libcdio handle, which CdioHandle frees.
    void operator()(cdrom_drive_t* drive) const noexcept { cdio_cddap_close_no_free_cdio(drive); }
};
struct ParanoiaCloser {
    void operator()(cdrom_paranoia_t* paranoia) const noexcept { cdio_paranoia_free(paranoia); }
};

// A sector that stays unreadable after this many attempts is given up as a read error, so that
// a scratched disc stops the play instead of hanging it.
constexpr int kReadRetries = 5;

constexpr int kSamplesPerFrame = CdToc::BytesPerFrame / static_cast<int>(sizeof(int16_t));

bool Fail(QString* error, const char* reason) {
    if (error) *error = QString::fromUtf8(reason);
    return false;
}

} // namespace

struct CdAudioReader::Impl {
    // An image read from the files of its sheet.
    std::optional<CdImageLayout> Layout;

    // A drive read with cdparanoia; declared in this order so that they are freed in the
    // reverse order.
    CdioHandle Cdio;
    std::unique_ptr<cdrom_drive_t, DriveCloser> Drive;
    std::unique_ptr<cdrom_paranoia_t, ParanoiaCloser> Paranoia;
    int ParanoiaFrame = -1; // the sector cdparanoia reads next
};

CdAudioReader::CdAudioReader() = default;
CdAudioReader::~CdAudioReader() = default;

bool CdAudioReader::IsOpen() const {
    return FImpl != nullptr;
}

void CdAudioReader::Close() {
    FImpl.reset();
    FToc.reset();
    FFrame = 0;
}

bool CdAudioReader::Open(const QString& source, QString* error, Route route) {
    Close();
    const CdDrive drive(source);
    QString reason;
    std::optional<CdToc> toc = drive.ReadToc(&reason);
    if (!toc) {
        if (reason.isEmpty()) return Fail(error, "There is no disc in the drive.");
        if (error) *error = reason;
        return false;
    }
    auto impl = std::make_unique<Impl>();
    const QString sheet = drive.IsImage() ? CdImageSheetFor(source) : QString();
    if (route == Route::Auto && !sheet.isEmpty()) {
        impl->Layout = ReadCdImageSheet(sheet, &reason);
        if (!impl->Layout) {
            if (error) *error = reason;
            return false;
        }
        toc = impl->Layout->Toc; // the files may have changed since the look above
    } else {
        if (!sheet.isEmpty()) toc = CdDrive::ReadDriverToc(source);
        if (!toc) return Fail(error, "The disc cannot be read.");
        impl->Cdio = OpenCdio(source);
        if (!impl->Cdio) return Fail(error, "The drive cannot be opened.");
        impl->Drive.reset(
            cdio_cddap_identify_cdio(impl->Cdio.get(), CDDA_MESSAGE_FORGETIT, nullptr));
        if (!impl->Drive) return Fail(error, "The drive cannot read audio.");
        if (cdio_cddap_open(impl->Drive.get()) != 0)
            return Fail(error, "The disc holds no audio tracks.");
        impl->Paranoia.reset(cdio_paranoia_init(impl->Drive.get()));
        if (!impl->Paranoia) return Fail(error, "The drive cannot read audio.");
        // Full correction, but a sector that cannot be verified is skipped rather than retried
        // for ever: playback must go on.
        cdio_paranoia_modeset(impl->Paranoia.get(), PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
    }
    FImpl = std::move(impl);
    FToc = std::move(toc);
    return true;
}

void CdAudioReader::Seek(int frame) {
    FFrame = frame;
}

bool CdAudioReader::Read(int frames, std::vector<int16_t>& samples, QString* error) {
    if (!FImpl) return Fail(error, "The drive is not open.");
    if (FImpl->Layout) {
        const bool read = ReadCdImageAudio(*FImpl->Layout, FFrame, frames, samples, error);
        if (read) FFrame += frames;
        return read;
    }
    samples.reserve(samples.size() + static_cast<std::size_t>(frames) * kSamplesPerFrame);
    for (int i = 0; i < frames; ++i) {
        // cdparanoia keeps retrying a read past the end of the disc however few retries it is
        // allowed, so it is never asked for one.
        if (FFrame < 0 || FFrame >= FToc->LeadOutFrame)
            return Fail(error, "The position lies past the end of the disc.");
        if (FImpl->ParanoiaFrame != FFrame) {
            cdio_paranoia_seek(FImpl->Paranoia.get(), FFrame, SEEK_SET);
            FImpl->ParanoiaFrame = FFrame;
        }
        const int16_t* sector =
            cdio_paranoia_read_limited(FImpl->Paranoia.get(), nullptr, kReadRetries);
        if (!sector) return Fail(error, "The disc cannot be read.");
        samples.insert(samples.end(), sector, sector + kSamplesPerFrame);
        ++FImpl->ParanoiaFrame;
        ++FFrame;
    }
    return true;
}

#include "platform/CdAudioReader.h"

#include "platform/CdioHandle.h"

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

constexpr int kSamplesPerFrame = TCdToc::BytesPerFrame / static_cast<int>(sizeof(int16_t));

} // namespace

struct CdAudioReader::Impl {
    // Declared in this order so that they are freed in the reverse order.
    CdioHandle Cdio;
    std::unique_ptr<cdrom_drive_t, DriveCloser> Drive;
    std::unique_ptr<cdrom_paranoia_t, ParanoiaCloser> Paranoia;
};

CdAudioReader::CdAudioReader() = default;
CdAudioReader::~CdAudioReader() = default;

bool CdAudioReader::IsOpen() const {
    return FImpl != nullptr;
}

void CdAudioReader::Close() {
    FImpl.reset();
    FToc.reset();
}

bool CdAudioReader::Open(const QString& source, QString* error) {
    Close();
    auto fail = [error](const char* reason) {
        if (error) *error = QString::fromUtf8(reason);
        return false;
    };
    std::optional<TCdToc> toc = CdDrive(source).ReadToc();
    if (!toc) return fail("There is no disc in the drive.");
    auto impl = std::make_unique<Impl>();
    impl->Cdio = OpenCdio(source);
    if (!impl->Cdio) return fail("The drive cannot be opened.");
    impl->Drive.reset(cdio_cddap_identify_cdio(impl->Cdio.get(), CDDA_MESSAGE_FORGETIT, nullptr));
    if (!impl->Drive) return fail("The drive cannot read audio.");
    if (cdio_cddap_open(impl->Drive.get()) != 0) return fail("The disc holds no audio tracks.");
    impl->Paranoia.reset(cdio_paranoia_init(impl->Drive.get()));
    if (!impl->Paranoia) return fail("The drive cannot read audio.");
    // Full correction, but a sector that cannot be verified is skipped rather than retried for
    // ever: playback must go on.
    cdio_paranoia_modeset(impl->Paranoia.get(), PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
    FImpl = std::move(impl);
    FToc = std::move(toc);
    return true;
}

void CdAudioReader::Seek(int frame) {
    if (FImpl) cdio_paranoia_seek(FImpl->Paranoia.get(), frame, SEEK_SET);
}

bool CdAudioReader::Read(int frames, std::vector<int16_t>& samples, QString* error) {
    if (!FImpl) {
        if (error) *error = QStringLiteral("The drive is not open.");
        return false;
    }
    samples.reserve(samples.size() + static_cast<std::size_t>(frames) * kSamplesPerFrame);
    for (int i = 0; i < frames; ++i) {
        const int16_t* sector =
            cdio_paranoia_read_limited(FImpl->Paranoia.get(), nullptr, kReadRetries);
        if (!sector) {
            if (error) *error = QStringLiteral("The disc cannot be read.");
            return false;
        }
        samples.insert(samples.end(), sector, sector + kSamplesPerFrame);
    }
    return true;
}

#pragma once
// Owning handles over libcdio for the CD classes of this folder. Internal to platform/: this
// header includes libcdio and must not be included from the other layers.

#include <QString>
#include <memory>

#include <cdio/cdio.h>

struct CdioCloser {
    void operator()(CdIo_t* handle) const noexcept { cdio_destroy(handle); }
};
using CdioHandle = std::unique_ptr<CdIo_t, CdioCloser>;

// Opens a drive or a disc image through the same libcdio call, letting libcdio pick the driver
// (the operating system's for a device, the image drivers for cue/bin, toc and nrg files).
// Empty when the source cannot be opened.
CdioHandle OpenCdio(const QString& source);

// Puts the program's own libcdio log handler in place: libcdio logs every probe that finds
// nothing, and only real errors are worth standard error; no message ever ends the process.
void QuietCdioLog();

// The last error-level message libcdio logged on this thread since OpenCdio (empty when none),
// and forgets it.
QString TakeCdioError();

#include "platform/cd/CdDrives.h"

#include "platform/app/KeptByWatch.h"
#include "platform/cd/CdioHandle.h"

#include <QFileInfo>
#include <QMutex>

#include <cdio/logging.h>
#include <cstdio>
#include <optional>
#include <utility>

namespace {

QMutex gImageMutex;
QString gImageOverride;
bool gImageOverridden = false;

// The last error libcdio reported on this thread, for the caller's error text.
thread_local QString tLastCdioError;

// libcdio's own handler ends the whole process on every error-level message, and an image
// without its cue sheet, a damaged sheet or a failing drive produces one. This one never ends
// anything: an error goes to standard error as before and is kept as the reason the caller gives;
// the probes below error level, which find nothing on most sources, are dropped.
void CdioLogHandler(cdio_log_level_t level, const char* message) {
    if (level < CDIO_LOG_ERROR || !message) return;
    tLastCdioError = QString::fromLocal8Bit(message).trimmed();
    std::fprintf(stderr, "Tavelin: CD: %s\n", message);
}

// In place when the library is loaded, before any call into libcdio can log.
const bool gCdioHandlerInstalled = [] {
    cdio_loglevel_default = CDIO_LOG_ERROR;
    cdio_log_set_handler(CdioLogHandler);
    return true;
}();

} // namespace

void QuietCdioLog() {
    // A library loaded later cannot have put its own handler back; installing again is harmless.
    (void)gCdioHandlerInstalled;
    cdio_log_set_handler(CdioLogHandler);
}

QString TakeCdioError() {
    return std::exchange(tLastCdioError, QString());
}

CdioHandle OpenCdio(const QString& source) {
    QuietCdioLog();
    tLastCdioError.clear();
    if (source.isEmpty()) return {};
    return CdioHandle(cdio_open(QFile::encodeName(source).constData(), DRIVER_UNKNOWN));
}

void SetCdImageFileName(const QString& fileName) {
    QMutexLocker lock(&gImageMutex);
    gImageOverride = fileName;
    gImageOverridden = true;
}

void ResetCdImageFileName() {
    QMutexLocker lock(&gImageMutex);
    gImageOverride.clear();
    gImageOverridden = false;
}

QString CdImageFileName() {
    QString image;
    {
        QMutexLocker lock(&gImageMutex);
        image = gImageOverridden ? gImageOverride : qEnvironmentVariable("TAVELIN_CD_IMAGE");
    }
    return !image.isEmpty() && QFileInfo(image).isAbsolute() ? image : QString();
}

QStringList SearchCdDriveDevices() {
    QuietCdioLog();
    QStringList drives;
    if (char** devices = cdio_get_devices(DRIVER_DEVICE)) {
        for (char** device = devices; *device; ++device) {
            const QString path = QString::fromLocal8Bit(*device);
            if (!drives.contains(path)) drives.append(path);
        }
        cdio_free_device_list(devices);
    }
    return drives;
}

namespace {

KeptByWatch<QStringList> gKeptDrives;

} // namespace

void KeepCdDriveDevices(const void* Owner, const QStringList& Devices) {
    gKeptDrives.Keep(Owner, Devices);
}

void ForgetCdDriveDevices(const void* Owner) {
    gKeptDrives.Forget(Owner);
}

QStringList CdDriveDevices() {
    QStringList drives;
    const QString image = CdImageFileName();
    if (!image.isEmpty()) drives.append(image);
    const std::optional<QStringList> kept = gKeptDrives.Get();
    for (const QString& path : kept ? *kept : SearchCdDriveDevices())
        if (!drives.contains(path)) drives.append(path);
    return drives;
}

/*
 * Lists the CD drive device paths that libcdio reports and puts a disc image first when one is
 * set. The image name comes from a process-wide override, set and cleared under a mutex, or else
 * from an environment variable, and only an absolute path counts. The functions here that call
 * into libcdio first lower its default log level, once per process, so that only errors are
 * printed.
 */
#include "platform/CdDrives.h"

#include "platform/CdioHandle.h"

#include <QFileInfo>
#include <QMutex>

#include <cdio/logging.h>

namespace {

QMutex gImageMutex;
QString gImageOverride;
bool gImageOverridden = false;

} // namespace

void QuietCdioLog() {
    // The lambda runs once, through the static local's initialisation, which the language makes
    // thread-safe for concurrent callers.
    static const bool once = [] {
        cdio_loglevel_default = CDIO_LOG_ERROR;
        return true;
    }();
    (void)once;
}

CdioHandle OpenCdio(const QString& source) {
    QuietCdioLog();
    // An empty source gives an empty handle, with no call into libcdio.
    if (source.isEmpty()) return {};
    return CdioHandle(cdio_open(QFile::encodeName(source).constData(), DRIVER_UNKNOWN));
}

void SetCdImageFileName(const QString& fileName) {
    QMutexLocker lock(&gImageMutex);
    gImageOverride = fileName;
    // The flag, not the text, marks the override. Setting an empty name therefore hides the
    // environment variable and yields no image.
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
    // A relative name such as "disc.cue" is dropped and gives an empty string.
    return !image.isEmpty() && QFileInfo(image).isAbsolute() ? image : QString();
}

QStringList CdDriveDevices() {
    QuietCdioLog();
    QStringList drives;
    const QString image = CdImageFileName();
    if (!image.isEmpty()) drives.append(image);
    if (char** devices = cdio_get_devices(DRIVER_DEVICE)) {
        for (char** device = devices; *device; ++device) {
            const QString path = QString::fromLocal8Bit(*device);
            // This keeps a device that equals the image path from being listed twice.
            if (!drives.contains(path)) drives.append(path);
        }
        cdio_free_device_list(devices);
    }
    return drives;
}

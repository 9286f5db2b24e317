#include "platform/CdDrives.h"

#include <QFileInfo>

#include <cdio/cdio.h>
#include <cdio/logging.h>

namespace {

// libcdio logs every probe that finds nothing; only real errors are worth standard error.
void QuietCdioLog() {
    static const bool once = [] {
        cdio_loglevel_default = CDIO_LOG_ERROR;
        return true;
    }();
    (void)once;
}

} // namespace

QString CdImageFileName() {
    const QString image = qEnvironmentVariable("TAVELIN_CD_IMAGE");
    return !image.isEmpty() && QFileInfo(image).isAbsolute() ? image : QString();
}

QStringList CdDriveDevices() {
    QuietCdioLog();
    QStringList drives;
    const QString image = CdImageFileName();
    if (!image.isEmpty())
        drives.append(image);
    if (char** devices = cdio_get_devices(DRIVER_DEVICE)) {
        for (char** device = devices; *device; ++device) {
            const QString path = QString::fromLocal8Bit(*device);
            if (!drives.contains(path))
                drives.append(path);
        }
        cdio_free_device_list(devices);
    }
    return drives;
}

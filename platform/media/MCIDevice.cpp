/*
 * Turns an MCI error number into the text shown to the user: each known number has a fixed
 * sentence, and the detail a device added is appended so its cause stays visible.
 */
#include "platform/media/MCIDevice.h"

QString MCIErrorText(int Code, const QString& Detail) {
    QString text;
    switch (Code) {
    // Success has no text, and any Detail is dropped with it.
    case 0:
        return QString();
    case MCIERR_INVALID_DEVICE_ID:
        text = QStringLiteral("No media device is open.");
        break;
    case MCIERR_HARDWARE:
        text = QStringLiteral("The sound or video output cannot be used. Make sure it is working "
                              "and not in use by another program.");
        break;
    case MCIERR_INVALID_DEVICE_NAME:
        text = QStringLiteral("The media device is not open or is not recognized.");
        break;
    case MCIERR_UNSUPPORTED_FUNCTION:
        text = QStringLiteral("The media device does not support this command.");
        break;
    case MCIERR_FILE_NOT_FOUND:
        text = QStringLiteral("The specified file cannot be found.");
        break;
    case MCIERR_DEVICE_NOT_READY:
        text = QStringLiteral("The media device is not ready; it did not answer in time.");
        break;
    case MCIERR_INTERNAL:
        text = QStringLiteral("The media device met an internal error.");
        break;
    case MCIERR_DRIVER:
        text = QStringLiteral("The media device's driver failed.");
        break;
    case MCIERR_OUTOFRANGE:
        text = QStringLiteral("The position is out of range.");
        break;
    case MCIERR_INVALID_FILE:
        text = QStringLiteral("The file cannot be played. It may be damaged or in a format that "
                              "no installed decoder handles.");
        break;
    case MCIERR_DEVICE_NOT_INSTALLED:
        text = QStringLiteral("The media device is not installed.");
        break;
    default:
        // A number without a text of its own is shown as the number, for example 999 gives
        // "Unknown media device error 999.".
        text = QStringLiteral("Unknown media device error %1.").arg(Code);
        break;
    }
    // For example MCIERR_FILE_NOT_FOUND with Detail "a.wav" gives "The specified file cannot be
    // found. (a.wav)".
    if (!Detail.isEmpty()) text += QStringLiteral(" (") + Detail + u')';
    return text;
}

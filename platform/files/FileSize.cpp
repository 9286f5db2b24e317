/*
 * Formats a byte count as whole kilobytes; 1 to 1023 bytes show "1 kB".
 */
#include "platform/files/FileSize.h"

QString FormatKilobytes(qint64 Size) {
    const qint64 kilobytes = Size > 0 && Size < 1024 ? 1 : Size / 1024;
    return QString::number(kilobytes) + QStringLiteral(" kB");
}

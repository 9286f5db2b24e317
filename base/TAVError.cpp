/*
 * Builds the program's internal-error exception by putting a fixed request to report the error by
 * e-mail, with the address from the build configuration, in front of the message.
 */
#include "base/TAVError.h"

#include "platform/BuildConfig.h"

QString ETAVError::Preamble() {
    return QStringLiteral("Tavelin has encountered an internal error. Please send an e-mail to ") +
           QStringLiteral(TAVELIN_SUPPORT_EMAIL) +
           QStringLiteral(
               " which includes the descriptive error message found below. It would also be "
               "helpful if you could tell us what you did to trigger the error message. "
               "Thank you.\r\n\r\n");
}

// The message follows the preamble after a blank line, written as two CR-LF pairs.
ETAVError::ETAVError(const QString& msg) : Exception(Preamble() + msg) {}

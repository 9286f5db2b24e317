/*
 * Settles what happens before any application object exists. AlreadyRunning turns the instance
 * channel's claim into an exit status, and CommonControlsTooOld checks the widget library's
 * version. The remaining functions build and show the warning, whose download address is read from
 * program settings.
 */
#include "shell/startup/StartUp.h"

#include "base/ZRTools.h"
#include "platform/app/Dialogs.h"
#include "platform/network/InstanceChannel.h"
#include "shell/mainwindow/MainWindow.h"
#include "shell/startup/CommandLine.h"

#include <QVersionNumber>
#include <cstdio>

namespace {

// The widget library's version below which the program cannot work.
const QVersionNumber kRequiredControlsVersion(4, 71);

} // namespace

int AlreadyRunning(InstanceChannel& Channel, const QStringList& Params,
                   const QString& WorkingFolder) {
    QString error;
    // First answers -1, so the start continues; HandedOver answers 0; Failed falls through to
    // print the text left in error.
    switch (Channel.ClaimOrHandOver(HandOverItems(Params, WorkingFolder), &error)) {
    case InstanceChannel::Claim::First:
        return -1;
    case InstanceChannel::Claim::HandedOver:
        return 0;
    case InstanceChannel::Claim::Failed:
        break;
    }
    std::fprintf(stderr, "tavelin: %s\n", error.toLocal8Bit().constData());
    return 1;
}

bool CommonControlsTooOld() {
    const QByteArray stated = qgetenv("TAVELIN_CONTROLS_VERSION");
    const QVersionNumber version = QVersionNumber::fromString(
        stated.isEmpty() ? QString::fromLatin1(qVersion()) : QString::fromLatin1(stated));
    // Only major and minor count. "6.5.3" gives 6.5, which is not below 4.71; "4.70" is below;
    // "4.71.9" gives 4.71, which is not below. Text that fromString cannot read yields 0.0, which
    // is below.
    return QVersionNumber(version.majorVersion(), version.minorVersion()) <
           kRequiredControlsVersion;
}

QString CommonControlsText(const QString& Address) {
    // Paragraphs are parted by a blank line, and the whole text, address included, is wrapped by
    // WrapTextAt.
    const QString paragraph = QStringLiteral("\r\n\r\n");
    return WrapTextAt(
        QStringLiteral("Tavelin has determined that it needs a newer version of the common "
                       "control library to work correctly. This library is part of the desktop "
                       "system and is required by all applications that use it.") +
            paragraph +
            QStringLiteral("If you have access to the Internet, simply go to this page and follow "
                           "the instructions on your screen:") +
            paragraph + Address + paragraph +
            QStringLiteral("Note that the library is very small; thus, you will be able to "
                           "download it in a very short period of time.") +
            paragraph +
            QStringLiteral("We apologize for any inconvenience this may cause and hope that you "
                           "will enjoy using Tavelin when you have updated your common control "
                           "library. This program will now be closed. Simply run the executable "
                           "file available from the address above and then start Tavelin again.") +
            paragraph + QStringLiteral("Would you like to go to the download site now?"),
        85);
}

QString CommonControlsUpdateAddress() {
    // The third argument is what the lookup answers when the setting is absent.
    return ReadProgramSetting(QStringLiteral("Startup"), QStringLiteral("ControlsUpdateAddress"),
                              QStringLiteral("https://packages.debian.org/stable/libqt6widgets6"));
}

void ShowCommonControlsWarning() {
    const QString address = CommonControlsUpdateAddress();
    // Only Yes opens the address; No or closing the box does nothing more.
    if (MessageDlg(CommonControlsText(address), mtWarning, mbYes | mbNo) == mrYes)
        OpenURL(nullptr, address);
}

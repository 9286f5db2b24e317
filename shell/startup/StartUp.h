#pragma once
// What a start of the program decides before its application object exists: whether another
// instance takes the command line, and whether the widget library is new enough.

#include <QString>
#include <QStringList>

class InstanceChannel;

// A running instance takes Params (file names made absolute against WorkingFolder) and this
// start ends: answers the exit status, 0 once every item was treated. -1: this process is the
// instance. A running instance that cannot be reached is named on standard error (status 1).
int AlreadyRunning(InstanceChannel& Channel, const QStringList& Params,
                   const QString& WorkingFolder);

// The widget library is older than the program needs. TAVELIN_CONTROLS_VERSION ("4.70") stands
// in for the library's version, so that the warning can be seen and tested.
bool CommonControlsTooOld();
// The warning's text, wrapped at 85 characters, with the address of the download page.
QString CommonControlsText(const QString& Address);
// The download page: the setting "ControlsUpdateAddress" of the section "Startup", else the
// system's package page of the library.
QString CommonControlsUpdateAddress();
// Shows the warning (an application object must exist); Yes opens the download page.
void ShowCommonControlsWarning();

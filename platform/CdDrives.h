#pragma once
// The machine's CD-ROM drives, as device paths ("/dev/sr0"), in the order the system lists them.
// A disc image named by the environment variable TAVELIN_CD_IMAGE (a .cue, .toc or .bin file)
// stands for the first drive, for users without a drive and for tests.

#include <QStringList>

QStringList CdDriveDevices();

// The disc image that stands for the first drive, or an empty text.
QString CdImageFileName();

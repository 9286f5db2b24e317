#pragma once
// The machine's CD-ROM drives, as device paths ("/dev/sr0"), in the order the system lists them.
// A disc image (a .cue, .toc or .bin file) can stand for the first drive, for users without a
// drive and for tests: the environment variable TAVELIN_CD_IMAGE names it, and a setting may
// name it instead through SetCdImageFileName. Only absolute paths count.

#include <QStringList>

QStringList CdDriveDevices();

// The disc image that stands for the first drive, or an empty text.
QString CdImageFileName();

// Names the disc image from a setting; it takes the place of TAVELIN_CD_IMAGE (an empty name
// means no image) until ResetCdImageFileName goes back to the environment variable.
void SetCdImageFileName(const QString& fileName);
void ResetCdImageFileName();

#pragma once
// The machine's CD-ROM drives, as device paths ("/dev/sr0"), in the order the system lists them.
// A disc image (a .cue, .toc or .bin file) can stand for the first drive, for users without a
// drive and for tests: the environment variable TAVELIN_CD_IMAGE names it, and a setting may
// name it instead through SetCdImageFileName. Only absolute paths count.

#include <QStringList>

// The drives (a disc image standing for the first one first). While a volume watch keeps the
// drives it found (KeepCdDriveDevices), those are the answer and nothing is searched.
QStringList CdDriveDevices();

// The system's drives, searched for now: every device name a drive may have is looked at, and
// the mount tables are read. For the volume watch's own thread; others ask CdDriveDevices.
QStringList SearchCdDriveDevices();
// The drives a running watch (Owner) last found, kept until it forgets them; a later watch's
// keeping takes the place of an earlier one's.
void KeepCdDriveDevices(const void* Owner, const QStringList& Devices);
void ForgetCdDriveDevices(const void* Owner);

// The disc image that stands for the first drive, or an empty text.
QString CdImageFileName();

// Names the disc image from a setting; it takes the place of TAVELIN_CD_IMAGE (an empty name
// means no image) until ResetCdImageFileName goes back to the environment variable.
void SetCdImageFileName(const QString& fileName);
void ResetCdImageFileName();

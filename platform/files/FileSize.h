#pragma once
// File sizes as every list of the program shows them.

#include <QString>
#include <QtGlobal>

// Whole kilobytes of 1024 bytes with " kB"; a file of a few bytes is "1 kB", not empty.
QString FormatKilobytes(qint64 Size);

#pragma once
// The rules every line-based text file of the program follows (the CD text database, play lists,
// logs): each line is read as UTF-8, or as Windows-1252 when that line's bytes are not valid UTF-8
// (files written by older versions and other programs). The choice is made line by line, not for
// the whole file: a file that mixes both (an old file that we have since saved names into, or one
// edited by hand) must not lose its UTF-8 lines to one stray byte, since the next save would then
// corrupt every one of them for good. A UTF-8 byte-order mark is skipped; CR LF, LF and a lone CR
// all end a line. Written as UTF-8 without a byte-order mark, every line ended by CR LF, through a
// temporary file that replaces the old one only when everything was written, so a failure never
// leaves half a file.

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text of a file's bytes by the rules above.
QString DecodeText(const QByteArray& Bytes);
// The lines of Text. A line break at the very end starts no further line, so "a\r\nb\r\n" and
// "a\r\nb" both give two lines and an empty text gives none; empty lines inside are kept.
QStringList SplitTextLines(const QString& Text);
// Every line followed by CR LF, in UTF-8.
QByteArray EncodeTextLines(const QStringList& Lines);

// The lines of the file FileName. Raises EFOpenError when the file cannot be opened or read.
QStringList LoadTextFile(const QString& FileName);
// Replaces FileName with Lines, atomically; an existing file keeps its permissions. Raises
// EFCreateError when the file cannot be written; the old file is then unchanged.
void SaveTextFile(const QString& FileName, const QStringList& Lines);

#pragma once
// The rules every line-based text file of the program follows (the CD text database, play lists,
// logs): each line is read as UTF-8, or as Windows-1252 when that line's bytes are not valid UTF-8
// (files written by older versions and other programs). The choice is made line by line, not for
// the whole file: a file that mixes both (an old file that we have since saved names into, or one
// edited by hand) must not lose its UTF-8 lines to one stray byte, since the next save would then
// corrupt every one of them for good. A UTF-8 byte-order mark at the start of the file is skipped
// (a U+FEFF that begins any later line is kept); CR LF, LF and a lone CR all end a line. Written
// as UTF-8, every line ended by CR LF, without a byte-order mark unless the first line itself
// begins with U+FEFF, through a temporary file that replaces the old one only when everything was
// written, so a failure never leaves half a file.

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text of a file's bytes by the rules above.
QString DecodeText(const QByteArray& Bytes);
// The lines of Text. A line break at the very end starts no further line, so "a\r\nb\r\n" and
// "a\r\nb" both give two lines and an empty text gives none; empty lines inside are kept.
QStringList SplitTextLines(const QString& Text);
// Every line followed by CR LF, in UTF-8 (after a byte-order mark when the first line begins with
// U+FEFF).
QByteArray EncodeTextLines(const QStringList& Lines);

// The lines of the file FileName. Raises EFOpenError when the file cannot be opened or read, or
// is not a regular file (a folder, a named pipe or a device is refused at once, never waited on).
QStringList LoadTextFile(const QString& FileName);
// The whole text of the file FileName with its line breaks, for readers that show it as one
// text; raises as LoadTextFile.
QString ReadTextFile(const QString& FileName);
// Replaces FileName with Lines, atomically; an existing file keeps its permissions. Raises
// EFCreateError when the file cannot be written; the old file is then unchanged.
void SaveTextFile(const QString& FileName, const QStringList& Lines);
// Adds Lines to the end of FileName, each followed by CR LF, in one write that never cuts or
// rewrites what the file holds (logs grow this way). A file that does not exist yet is created
// with HeaderWhenNew before Lines. Raises EInOutError when the file cannot be created or written,
// or is not a regular file; the file then holds nothing of Lines.
void AppendTextFile(const QString& FileName, const QStringList& Lines,
                    const QStringList& HeaderWhenNew = QStringList());

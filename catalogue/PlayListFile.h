#pragma once
// Play-list files: the program's own line format (".tav" and any other name) and M3U (".m3u" and
// ".m3u8", in any letter case), read and written as text files (base/TextFile: UTF-8, read with a
// Windows-1252 fallback, any line ending, replaced atomically on writing).
//
// Reading turns every entry into a line of the own format (catalogue/Entry.h), in file order, so
// that a loader adds each with TTAVList::AddLine whatever the file's format:
// - own format: each line as it stands, a bare absolute path made into the file form; lines that
//   name no kind stay and are skipped by the loader;
// - M3U: "#" lines are comments, except that "#EXTINF:<seconds>,<title>" gives the length of the
//   entry that follows it (the title belongs to the file's tag and is not kept); blank lines are
//   skipped; a path that does not start with "/" is relative to the play list's folder; a
//   "file://" address is its local path; an address of any other scheme is skipped, since
//   nothing is ever fetched from the network.
//
// Writing gives each item its own line in list order: the own format's MakeLine, or for M3U the
// bare path of each file (CD tracks and folders are left out: M3U cannot name them). An item
// whose path no line can hold (a line break) stops the save with EConvertError before anything is
// written.

#include "catalogue/TAVList.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Whether FileName's extension asks for M3U.
bool IsM3UFileName(const QString& FileName);

// Told every thousand lines how many of the Total lines are parsed; false stops the parsing.
using PlayListLinesStep = std::function<bool(qsizetype Done, qsizetype Total)>;

// The entries of the text lines of a play-list file as lines of the own format. Folder is the
// play list's folder, against which M3U's relative paths resolve. Step, when given, follows the
// parsing and may stop it: the lines parsed until then come back.
QStringList PlayListLines(const QStringList& FileLines, bool M3U, const QString& Folder,
                          const PlayListLinesStep& Step = {});

// The entries of the play-list file FileName as lines of the own format. Raises EFOpenError when
// the file cannot be read.
QStringList ReadPlayListFile(const QString& FileName);

// The line of Item in a file of the given format, or a null string when that format leaves the
// item out. Raises EConvertError for a path the format cannot hold.
QString PlayListFileLine(TTAVObject* Item, bool M3U);

// Writes Items to FileName in the format its name asks for, replacing the file atomically. Raises
// EConvertError (nothing written) for an item no line can hold, EFCreateError when the file
// cannot be written; an old file is left as it was in both cases.
void WritePlayListFile(const QString& FileName, const QList<TTAVObject*>& Items);

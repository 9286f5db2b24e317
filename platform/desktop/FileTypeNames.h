#pragma once
// The desktop's type names of files ("MP3 audio", "folder"): the comment of the MIME type the
// desktop's MIME database gives each file, as QMimeDatabase finds it by its name (and, for what
// is not a regular file, by its kind). Never by content: lists ask on the window's thread, and
// reading a file there (a hung network mount, /proc/kmsg) would freeze the window for good.
//
// Finding the type from a name costs the database a walk over all its name patterns, several
// microseconds a name, which a folder or play list of thousands of files feels. So the answer is
// kept per extension wherever the name alone decides it and the extension decides the name's
// matches: exactly one type has a plain "*.<extension>" pattern for the extension (letter case
// aside), and no other pattern of the database (such as "*.tar.gz", "README*" or "*.[1-9]")
// could match the name. The patterns are read once from the database's "globs2" files; when a
// folder of the database has none (or holds something else), nothing is kept and every name is
// looked up in full.

#include <QString>

enum class FileTypeKind { Folder, RegularFile, OtherFile };

// The type name of the existing entry Path, whose last name is FileName; Kind says what it is
// (an "other" file is a pipe, a device or a socket).
QString FileTypeName(const QString& Path, const QString& FileName, FileTypeKind Kind);

// Reads the patterns and opens the database ahead of the first name, which would otherwise wait
// for both: a program calls it on a thread of its own once its window shows, so that the first
// folder or play list of thousands of files does not. Safe on any thread, as FileTypeName is.
void PrepareFileTypeNames();

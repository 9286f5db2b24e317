#pragma once
// Paths and strings: the plain text routines of ZRTools that need nothing but Qt Core.
//
// Paths use "/": the "Backslash" routines keep their names and add or remove "/". Positions in
// the comments are 0-based.

#include <QString>
#include <QStringList>

QString IncludeTrailingBackslash(const QString& S);
QString ExcludeTrailingBackslash(const QString& S);
// S up to its last "." (a "." in a folder name counts); S when it holds none.
QString StripExtension(const QString& S);
// The extension of the last name of FileName with its "." (".tav"); "" when it has none.
QString ExtractFileExt(const QString& FileName);
// FileName with the extension of its last name replaced by Extension (".tvl"), or Extension
// added when it has none; folder names are never cut.
QString ChangeFileExt(const QString& FileName, const QString& Extension);
// The folder above Path with a trailing "/": "/a/b" and "/a/b/" give "/a/", "/" gives "".
QString ParentFolder(const QString& Path);
// The last name of Path; "/" gives "/".
QString LastFolderName(const QString& Path);
// Path made absolute against Folder and clean, as the system resolves it: no ".", ".." or empty
// names left, a ".." at the root stays at the root ("/a/../../etc" is "/etc"), no "/" at the end.
// Names are not looked up, so a link is not followed. Empty when Path is empty, or relative while
// Folder is not absolute: a path that enters the program never depends on its working folder.
QString AbsolutePath(const QString& Path, const QString& Folder = QString());
// Path with every component spelled as the file system spells it: a component that differs only
// in letter case from exactly one entry of its folder takes that entry's spelling. Path unchanged
// when a component is not found.
QString TrueCasePath(const QString& Path);
// List receives the non-empty runs of S between Delimiter characters.
void SplitString(const QString& S, QChar Delimiter, QStringList* List);
// The non-empty lines of S; lines end at CR LF, a lone CR or LF is dropped.
QStringList SplitLines(const QString& S);
bool ReplaceFirst(const QString& Old, const QString& New, QString& S);
QString StripAmpersands(const QString& S);
QString DoubleAmpersands(const QString& S);
QString BoolToYesNo(bool B);
QString ByteToStr(int N);
// "0" when the decimal text of N has one character, else "".
QString ZeroPad(qint64 N);
// "H:MM:SS" with each part two digits at least; hours are not limited to 24.
QString MSecsToHMS(qint64 Milliseconds);
// S with CR LF inserted so that lines keep to MaxCol columns where a break is possible.
QString WrapTextAt(const QString& S, int MaxCol);

#pragma once
// Plain routines every unit calls: paths and captions, CD-ROM drives, web and mail addresses,
// time formatting, shortening and wrapping text, numbered registry lists, message pumping and
// waiting, tool-bar and menu helpers.
//
// Paths use "/": the "Backslash" routines keep their names and add or remove "/". CD-ROM drives
// are device paths ("/dev/sr0"). Strings are QStrings; positions in the comments are 0-based.

#include <QPoint>
#include <QString>
#include <QStringList>
#include <memory>

class QFontMetrics;

class QMenuBar;
class QToolBar;
class QWidget;
class QAction;
class TImageList;

// --- Paths and strings -------------------------------------------------------------------------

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
// S shortened with "..." to fit MaxWidth pixels in the font of Metrics.
QString EllipsizeText(int MaxWidth, const QFontMetrics& Metrics, QString S);
// S with CR LF inserted so that lines keep to MaxCol columns where a break is possible.
QString WrapTextAt(const QString& S, int MaxCol);

// --- CD-ROM drives -----------------------------------------------------------------------------

bool HasCDROMDrive();
// The first CD-ROM drive's device path ("/dev/sr0", with "/" when WithBackslash); "" when the
// machine has none.
QString GetFirstCDROMDrive(bool WithBackslash);
// Appends every CD-ROM drive's device path to List.
void ListCDROMDrives(QStringList* List);

// --- System ------------------------------------------------------------------------------------

// The folder of the program's own executable, with a trailing "/".
QString GetSystemDir();
// Opens a web address in the browser or a mail address in the mail client; a text without a
// scheme that holds "@" is a mail address. Tells the user in a box when that fails.
void OpenURL(QWidget* ParentWindow, const QString& Address);
// Starts a program given as a command line, its arguments split as a shell would but never through
// a shell. False when it cannot be started; Pid, when given, receives its process id.
bool ExecuteFile(const QString& FileName, int ShowCommand = 1, qint64* Pid = nullptr);

// --- Registry lists ----------------------------------------------------------------------------

// Number of values in the key KeyPath (created when missing); raises ERegistryException
// "Invalid key" when the key cannot be queried.
int GetRegKeyValueCount(const QString& KeyPath);
// Appends the values "0", "1", ... of KeyPath\Section to List, as many as the key has values.
void ReadRegistryList(const QString& KeyPath, const QString& Section, QStringList* List);

// --- Messages ----------------------------------------------------------------------------------

// Processes pending events unless the application is terminating. The one message pump of the
// program: every handler may run inside it.
void ProcessMessagesSafe();
bool IsDebugging();

// --- Application window ------------------------------------------------------------------------

void SetAppTopMost(bool OnTop);
void HideAppWindow();
void ShowAppWindow();
// An image list that shares the program's icon cache.
void CreateSystemImageList(std::unique_ptr<TImageList>& List, bool Small);

// --- Tool bars and menus -----------------------------------------------------------------------

// A menu item or action's tag: 0 for design-time items, non-zero for items built at run time.
int ActionTag(const QAction* action);
void SetActionTag(QAction* action, int tag);
// The hint of a control or action: a short part, "|", and a long part.
QString GetShortHint(const QString& hint);
QString GetLongHint(const QString& hint);

int ToolBarButtonsWidth(QToolBar* ToolBar);
void FitToolBarWidth(QToolBar* ToolBar);
// Each button of an action with a caption gets the hint "caption without &|".
void SetToolButtonHints(QToolBar* ToolBar);
int CountMenuItems(QMenuBar* MainMenu);
// The innermost widget under ScreenPoint, searched from Control downward.
QWidget* GetWinControlFromScreenPoint(QWidget* Control, QPoint ScreenPoint);

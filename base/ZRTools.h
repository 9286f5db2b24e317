#pragma once
// Plain routines every unit calls: paths and captions, CD-ROM drives, web and mail addresses,
// time formatting, shortening and wrapping text, numbered registry lists, message pumping and
// waiting, tool-bar and menu helpers.
//
// Paths use "/": the "Backslash" routines keep their names and add or remove "/". CD-ROM drives
// are device paths ("/dev/sr0"). Strings are QStrings; positions in the comments are 0-based.

#include "base/PathsAndStrings.h"
#include "base/RegistryLists.h"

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

// --- Paths and strings (base/PathsAndStrings.h) ------------------------------------------------

// S shortened with "..." to fit MaxWidth pixels in the font of Metrics.
QString EllipsizeText(int MaxWidth, const QFontMetrics& Metrics, QString S);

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

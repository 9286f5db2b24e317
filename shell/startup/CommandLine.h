#pragma once
// The command line: which items are switches and what each asks for, the usage text, the splash
// decision, and how a later start prepares its items for the instance that runs.
//
// An item is a switch when it begins with "/", holds no other "/" and names no existing file;
// anything else is a file name. A path also begins with "/", so a file "/play" in the root folder
// stays a file. Switches are compared in lower case.

#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class TPlayList;

enum class CommandLineSwitch { Play, Pause, Stop, Rewind, Eject, Next, Previous, PlayCD, Unknown };

bool IsSwitchItem(const QString& Text);
// The switch Text names; Unknown for any other text.
CommandLineSwitch SwitchOf(const QString& Text);

// The text of the box that an unknown switch shows.
QString UsageText();

// False exactly when the only parameter is "/playcd" (in these letters: the desktop's audio-CD
// handler starts the program so).
bool ShowSplashScreen(const QStringList& Params);

// A ".tav" or ".m3u" file, the extension in any case.
bool IsPlayListFileName(const QString& FileName);

// Params as the instance takes them, from its own start or handed over by a later one: file names
// made absolute against WorkingFolder and clean (the instance that runs has another working
// folder, and keeps the names it is given), switches as they are.
QStringList HandOverItems(const QStringList& Params, const QString& WorkingFolder);

// Treats items First to Count - 1 in turn with Treat. An item that leaves List reading a play-list
// file holds the rest until List has its items (TreatItemsAfterLoad), so that a switch after a
// play list ("/play") acts on what the list holds.
void TreatItemsInTurn(QObject* Context, TPlayList* List, int First, int Count,
                      const std::function<void(int)>& Treat);
// Treats items First to Count - 1 in turn once List's load has ended (Loaded: its items landed,
// or Esc stopped it), or from the event loop once List went. The rest is dropped when Context
// goes.
void TreatItemsAfterLoad(QObject* Context, TPlayList* List, int First, int Count,
                         const std::function<void(int)>& Treat);

// The help file: the program's file name with the extension ".HLP".
QString GetHelpFileName(const QString& ProgramFileName);

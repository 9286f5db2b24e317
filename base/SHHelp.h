#pragma once
// Shell helpers: what the desktop says about a path or a special folder (display name, type
// name, icon index) and file operations with the desktop's confirmations and progress (the Find
// Files window is in base/SHHelpFindFiles.h). All routines run on the GUI thread and keep no
// state.
//
// Special folders are named by CSIDL numbers (platform/desktop/ShellInfo.h); kinds that have no
// folder here answer empty names and icon 0, and the caller's fallback applies. File operations
// take absolute paths only; deleting with AllowUndo moves to the trash.

#include "platform/desktop/ShellInfo.h"
#include "platform/files/FileOperations.h"

#include <QString>
#include <QStringList>

// The root-folder kinds of the folder tree, in their stored order; the index is what
// ShowFindFiles takes.
enum TGXRootFolder {
    rDesktop,
    rPrograms,
    rControlPanel,
    rPrinters,
    rPersonal,
    rFavorites,
    rStartup,
    rRecent,
    rSendTo,
    rBitBucket,
    rStartMenu,
    rDesktopDirectory,
    rDrives,
    rNetwork,
    rNetworkNeighborhood,
    rFonts,
    rTemplates,
    rCommonStartMenu,
    rCommonPrograms,
    rCommonStartup,
    rCommonDesktopDirectory,
    rAppData,
    rPrinterNeighborhood,
    rHistory,
    rCustom,
};

// The CSIDL number of a root-folder kind; -1 for rCustom or a value outside the table.
int RootFolderToCSIDL(int RootKind);

// --- Shell information -------------------------------------------------------------------------

// Fills Info for Path (its open icon when Open); Info stays cleared when Path does not exist.
void GetShellFileInfo(const QString& Path, bool Open, ShellFileInfo& Info);
// The display name of Path; "" when it does not exist.
QString GetShellDisplayName(const QString& Path);
// The type name of Path ("MP3 audio", "folder"); "" when it does not exist or the desktop has
// no name for its type.
QString GetShellTypeName(const QString& Path);
// The icon index of Path in the program's image list; 0 when it does not exist.
int GetShellIconIndex(const QString& Path, bool Open);
// Display name and type name in one look-up; both "" when Path does not exist.
void GetShellNames(const QString& Path, QString& DisplayName, QString& TypeName);

void GetSpecialFolderInfo(int CSIDL, bool Open, ShellFileInfo& Info);
QString GetSpecialFolderDisplayName(int CSIDL);
int GetSpecialFolderIconIndex(int CSIDL, bool Open);
// The icon index of the theme's icon Name; the icon of index FallbackIndex when the theme has
// none by that name.
int GetThemeIconIndex(const QString& Name, int FallbackIndex);

// --- File operations ---------------------------------------------------------------------------
// Each answers true only when everything asked was done and the user cancelled nothing.
// A source shorter than two characters, a destination shorter than two characters (all but
// delete) or a relative name raises Exception "SHHelp -> PerformFileOpGeneric was passed invalid
// parameters" before anything happens on disk.

// Copies From to the name To (into To when it is an existing folder).
bool ShellCopyFile(const QString& From, const QString& To, bool AllowUndo, bool NoConfirmation);
bool ShellRenameFile(const QString& From, const QString& To, bool AllowUndo, bool NoConfirmation);
// To the trash when AllowUndo; otherwise permanently, after the user confirms.
bool ShellDeleteFile(const QString& Name, bool AllowUndo, bool NoConfirmation);
// The list forms: false without doing anything for an empty list.
bool ShellCopyFiles(const QStringList& List, const QString& DestFolder, bool AllowUndo,
                    bool NoConfirmation);
bool ShellMoveFiles(const QStringList& List, const QString& DestFolder, bool AllowUndo,
                    bool NoConfirmation);
bool ShellDeleteFiles(const QStringList& List, bool AllowUndo, bool NoConfirmation);

// The common step behind the six: checks the names, then runs the operation. IntoFolder tells
// whether To receives the sources (list forms) or names the target (single forms).
bool PerformFileOpGeneric(FileOpKind Operation, const QStringList& From, const QString& To,
                          bool IntoFolder, bool AllowUndo, bool NoConfirmation);

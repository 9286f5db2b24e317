/*
 * Wraps the platform shell layer for the rest of the program. Root-folder kinds map to CSIDL
 * numbers through a fixed table. The name, type and icon helpers each fill a ShellFileInfo through
 * ShellGetFileInfo or ShellGetSpecialFolderInfo and answer one field of it. The copy, move, rename
 * and delete helpers all funnel into PerformFileOpGeneric, which checks the paths, throws
 * Exception on bad ones and hands a FileOpRequest to RunFileOperation.
 */
#include "base/SHHelp.h"

#include "platform/app/SysUtils.h"
#include "platform/desktop/IconIndexes.h"

#include <QDir>
#include <array>

namespace {

// CSIDL number of each root-folder kind, in the kinds' order.
constexpr std::array<int, 25> kRootFolderCSIDL{
    CSIDL_DESKTOP,
    CSIDL_PROGRAMS,
    CSIDL_CONTROLS,
    CSIDL_PRINTERS,
    CSIDL_PERSONAL,
    CSIDL_FAVORITES,
    CSIDL_STARTUP,
    CSIDL_RECENT,
    CSIDL_SENDTO,
    CSIDL_BITBUCKET,
    CSIDL_STARTMENU,
    CSIDL_DESKTOPDIRECTORY,
    CSIDL_DRIVES,
    CSIDL_NETWORK,
    CSIDL_NETHOOD,
    CSIDL_FONTS,
    CSIDL_TEMPLATES,
    CSIDL_COMMON_STARTMENU,
    CSIDL_COMMON_PROGRAMS,
    CSIDL_COMMON_STARTUP,
    CSIDL_COMMON_DESKTOPDIRECTORY,
    CSIDL_APPDATA,
    CSIDL_PRINTHOOD,
    CSIDL_HISTORY,
    -1,
};

// Every parameter check of PerformFileOpGeneric ends here, so bad input reaches the caller as an
// exception rather than a false result.
[[noreturn]] void InvalidParameters() {
    throw Exception(QStringLiteral("SHHelp -> PerformFileOpGeneric was passed invalid parameters"));
}

} // namespace

// Kind 0 gives CSIDL_DESKTOP and kind 24 the -1 entry; a kind below 0 or from 25 up also gives -1,
// so the last kind and an unknown one look alike.
int RootFolderToCSIDL(int RootKind) {
    if (RootKind < 0 || RootKind >= static_cast<int>(kRootFolderCSIDL.size())) return -1;
    return kRootFolderCSIDL[static_cast<size_t>(RootKind)];
}

void GetShellFileInfo(const QString& Path, bool Open, ShellFileInfo& Info) {
    ShellGetFileInfo(Path, Open, &Info);
}

// The name and type helpers pass false as the last argument; GetShellFileInfo, behind the icon
// helper, leaves it at its default.
QString GetShellDisplayName(const QString& Path) {
    ShellFileInfo info;
    ShellGetFileInfo(Path, false, &info, false);
    return info.DisplayName;
}

QString GetShellTypeName(const QString& Path) {
    ShellFileInfo info;
    ShellGetFileInfo(Path, false, &info, false);
    return info.TypeName;
}

int GetShellIconIndex(const QString& Path, bool Open) {
    ShellFileInfo info;
    GetShellFileInfo(Path, Open, info);
    return info.IconIndex;
}

// One lookup fills both outputs.
void GetShellNames(const QString& Path, QString& DisplayName, QString& TypeName) {
    ShellFileInfo info;
    ShellGetFileInfo(Path, false, &info, false);
    DisplayName = info.DisplayName;
    TypeName = info.TypeName;
}

void GetSpecialFolderInfo(int CSIDL, bool Open, ShellFileInfo& Info) {
    ShellGetSpecialFolderInfo(CSIDL, Open, &Info);
}

QString GetSpecialFolderDisplayName(int CSIDL) {
    ShellFileInfo info;
    GetSpecialFolderInfo(CSIDL, false, info);
    return info.DisplayName;
}

int GetSpecialFolderIconIndex(int CSIDL, bool Open) {
    ShellFileInfo info;
    GetSpecialFolderInfo(CSIDL, Open, info);
    return info.IconIndex;
}

int GetThemeIconIndex(const QString& Name, int FallbackIndex) {
    IconIndexes& icons = IconIndexes::Instance();
    // An index out of range stands for the icon of unknown things, as it does everywhere.
    const bool known = FallbackIndex >= 0 && FallbackIndex < icons.Count();
    // With 10 icons, a FallbackIndex of 3 is passed on as it is, while 10 or -1 becomes 0 before
    // IndexOfThemeIcon sees it.
    return icons.IndexOfThemeIcon(Name, known ? FallbackIndex : 0);
}

bool PerformFileOpGeneric(FileOpKind Operation, const QStringList& From, const QString& To,
                          bool IntoFolder, bool AllowUndo, bool NoConfirmation) {
    // From needs at least one name; its first is checked for length here and again, with every
    // other name, by the loop below.
    if (From.isEmpty() || From.first().size() < 2) InvalidParameters();
    // Only deletion goes without a destination; every other kind needs an absolute To of two
    // characters or more.
    if (Operation != foDelete && (To.size() < 2 || !QDir::isAbsolutePath(To))) InvalidParameters();
    // A relative name would be resolved against whatever the current folder happens to be.
    for (const QString& name : From)
        if (name.size() < 2 || !QDir::isAbsolutePath(name)) InvalidParameters();
    // Only checked arguments reach the request; RunFileOperation's answer is the result.
    FileOpRequest request;
    request.Kind = Operation;
    request.Sources = From;
    request.Destination = To;
    request.IntoFolder = IntoFolder;
    request.AllowUndo = AllowUndo;
    request.NoConfirmation = NoConfirmation;
    return RunFileOperation(request);
}

// The single-file helpers wrap the name in a one-entry list and pass IntoFolder as false.
bool ShellCopyFile(const QString& From, const QString& To, bool AllowUndo, bool NoConfirmation) {
    return PerformFileOpGeneric(foCopy, {From}, To, false, AllowUndo, NoConfirmation);
}

bool ShellRenameFile(const QString& From, const QString& To, bool AllowUndo, bool NoConfirmation) {
    return PerformFileOpGeneric(foRename, {From}, To, false, AllowUndo, NoConfirmation);
}

// Deletion passes an empty To, which the destination check lets through for foDelete alone.
bool ShellDeleteFile(const QString& Name, bool AllowUndo, bool NoConfirmation) {
    return PerformFileOpGeneric(foDelete, {Name}, QString(), false, AllowUndo, NoConfirmation);
}

bool ShellCopyFiles(const QStringList& List, const QString& DestFolder, bool AllowUndo,
                    bool NoConfirmation) {
    // An empty list answers false here; passed on, it would make PerformFileOpGeneric throw
    // instead.
    if (List.isEmpty()) return false;
    return PerformFileOpGeneric(foCopy, List, DestFolder, true, AllowUndo, NoConfirmation);
}

bool ShellMoveFiles(const QStringList& List, const QString& DestFolder, bool AllowUndo,
                    bool NoConfirmation) {
    if (List.isEmpty()) return false;
    return PerformFileOpGeneric(foMove, List, DestFolder, true, AllowUndo, NoConfirmation);
}

bool ShellDeleteFiles(const QStringList& List, bool AllowUndo, bool NoConfirmation) {
    if (List.isEmpty()) return false;
    return PerformFileOpGeneric(foDelete, List, QString(), false, AllowUndo, NoConfirmation);
}

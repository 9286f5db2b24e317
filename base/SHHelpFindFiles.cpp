/*
 * Opens the Find Files window in the special folder of a root kind, or the home folder when that
 * folder is missing.
 */
#include "base/SHHelpFindFiles.h"

#include "platform/files/FindFiles.h"

#include <QDir>

void ShowFindFiles(int RootKind) {
    const int csidl = RootFolderToCSIDL(RootKind);
    QString folder = csidl < 0 ? QString() : ShellSpecialFolderPath(csidl);
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    ShowFindFilesWindow(folder);
}

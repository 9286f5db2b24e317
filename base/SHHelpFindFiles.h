#pragma once
// The Find Files window of the shell helpers, started in a root folder of the folder tree.

#include "base/SHHelp.h"

// Opens the Find Files window, starting in the folder of RootKind (an index of TGXRootFolder);
// the home folder when the kind has none here.
void ShowFindFiles(int RootKind);

// The preferences dialog's page of menu shortcuts. The page (tsShortCuts) is built here, once,
// when the dialog is created; its edits reach the settings record only when storing.
#include "shell/Pref.h"

void TfrmPref::BuildShortCutTree() {
    // The shortcut editor is not built yet: its page stays empty.
}

void TfrmPref::ProcessShortCuts(bool Save) {
    // Showing changes nothing here: the editor shows what the menu items carry.
    (void)Save;
}

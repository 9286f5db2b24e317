// The preferences dialog's page of menu shortcuts: the shortcut editor over the main menu. Its
// edits reach the settings record only when the dialog stores.
#include "shell/preferences/PreferencesDialog.h"

#include "shell/preferences/ShortCutEditor.h"

void TfrmPref::BuildShortCutTree() {
    ShortCutEdit->BuildShortCutTree(FHost.MenuItems(), FHost.DefaultShortCuts());
}

void TfrmPref::ProcessShortCuts(bool Save) {
    ShortCutEdit->ProcessShortCuts(Save, FHost.Prefs().ShortCuts);
}

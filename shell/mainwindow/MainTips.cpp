/*
 * Opens the tips window docked at the window's bottom, storing each shown tip's index in the
 * preferences and passing a tip's page link on as PreferencesPageAsked.
 */
#include "shell/mainwindow/MainTips.h"

#include "shell/dialogs/TipViewer.h"
#include "shell/dialogs/TipsWindow.h"
#include "shell/mainwindow/MainDocking.h"
#include "shell/preferences/Preferences.h"

#include <QMainWindow>

MainTips::MainTips(QMainWindow& Window, MainDocking& Docking, TPreferences& Prefs)
    : FWindow(Window), FDocking(Docking), FPrefs(Prefs) {}

void MainTips::ShowTips() {
    // A tips window that already exists is neither made again nor re-docked.
    if (frmTips) return;
    frmTips =
        new TfrmTips(&FWindow, {[this](int Index) { FPrefs.CurrentTip = Index; },
                                [this](const QString& Page) { emit PreferencesPageAsked(Page); }});
    // Starts from the stored index, so any advance below continues from the last tip seen.
    frmTips->TipControl->SetTipIndex(FPrefs.CurrentTip);
    if (!FAdvanced && !FPrefs.FirstRun) {
        frmTips->ShowNextTip();
        FAdvanced = true;
    }
    frmTips->ShowDocked(&FWindow);
    FDocking.PanelDockDrop(frmTips, Qt::BottomDockWidgetArea);
}

void MainTips::HideTips() {
    if (frmTips && frmTips->isVisible()) frmTips->close();
}

// What the settings reach beyond their record: the panes, the pictures, the bars, the tips and the
// remote-control server.
#include "shell/commands/MenuShortCuts.h"
#include "shell/mainwindow/MainWindow.h"

#include "base/GrapChg.h"
#include "base/Tilemap.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "shell/dialogs/TipViewer.h"
#include "shell/dialogs/TipsWindow.h"
#include "shell/mainwindow/MainStatus.h"
#include "shell/playlists/FloatingPalette.h"
#include "shell/remote/RemoteServer.h"

#include <QMenuBar>
#include <QToolBar>

// Answers the lists that the pane roles hold; this window's own panes are not looked up here.
std::vector<TPlayList*> TfrmMain::PaneLists() {
    return FRoles.Panes().Lists();
}

TTiledBitmap* TfrmMain::MainBackground() {
    return Background;
}

TTiledBitmap* TfrmMain::FloatingPaletteBackground() {
    // Answers nullptr until the floating palette has been created, so a caller must check before
    // using the picture.
    return frmFloatingPal ? frmFloatingPal->TiledBitmap : nullptr;
}

void TfrmMain::RepaintPanes() {
    // Either pane may not exist yet. update() only schedules a repaint, so several calls in a row
    // paint once.
    for (TCompoundPL* pane : {CompoundPlayList, CompoundBrowser})
        if (pane) pane->update();
}

void TfrmMain::SetDividerTint(int Red, int Green, int Blue) {
    Divider->SetColorRed(Red);
    Divider->SetColorGreen(Green);
    Divider->SetColorBlue(Blue);
}

void TfrmMain::SetMainToolBarFlat(bool Flat) {
    // An empty style sheet gives back the style's own flat buttons; the other look draws an outset
    // border in the palette's mid colour around each tool button. Only the standard bar and the
    // volume bar are styled.
    for (QToolBar* bar : {StandardBar, VolumeBar})
        if (bar)
            bar->setStyleSheet(
                Flat ? QString()
                     : QStringLiteral("QToolButton { border: 1px outset palette(mid); }"));
}

// View > Mixer, which comes with the list commands, is enabled from this.
void TfrmMain::SetMixerActionEnabled(bool Enabled) {
    FMixerActionEnabled = Enabled;
}

void TfrmMain::ShowTips() {
    // A second call while the tips window exists changes nothing.
    if (frmTips) return;
    frmTips = new TfrmTips(this, {[this](int Index) { Prefs.CurrentTip = Index; },
                                  [this](const QString& Page) { ShowPreferencesPage(Page); }});
    frmTips->TipControl->SetTipIndex(Prefs.CurrentTip);
    // The tip advances at most once per run and never on the first run, so the first tip shown is
    // the stored one. Hiding and showing again does not skip a tip.
    if (!TipAdvanced && !Prefs.FirstRun) {
        frmTips->ShowNextTip();
        TipAdvanced = true;
    }
    frmTips->ShowDocked(this);
    PanelDockDrop(frmTips, Qt::BottomDockWidgetArea);
}

void TfrmMain::HideTips() {
    if (frmTips && frmTips->isVisible()) frmTips->close();
}

bool TfrmMain::HasServer() {
    return HTTPAutoServer != nullptr;
}
// These setters dereference HTTPAutoServer without a check, so callers must first see HasServer
// answer true.
void TfrmMain::SetServerPort(int Port) {
    HTTPAutoServer->SetPort(Port);
}
void TfrmMain::SetServerPassword(const QString& Password) {
    HTTPAutoServer->SetPassword(Password);
}
void TfrmMain::SetServerActive(bool Active) {
    HTTPAutoServer->SetActive(Active);
}

void TfrmMain::UpdateCaption() {
    if (Status) Status->UpdateCaption();
}

void TfrmMain::ApplyShortCuts(const std::vector<TKeyboardShortCut>& ShortCuts) {
    ForEachMenuItem([&](QAction* Item, int Number) {
        // Items numbered past the end of the vector keep their shortcut. An item gets its shortcut
        // only when the element's name matches the item's name, so a shifted menu never gives a
        // shortcut to the wrong action.
        if (Number >= static_cast<int>(ShortCuts.size())) return;
        const TKeyboardShortCut& element = ShortCuts[static_cast<std::size_t>(Number)];
        if (element.Name == MenuItemName(Item))
            Item->setShortcut(ShortCutToKeySequence(element.ShortCut));
    });
}

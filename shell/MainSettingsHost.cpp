// What the settings reach beyond their record: the panes, the pictures, the bars, the tips and the
// remote-control server.
#include "shell/Main.h"

#include "base/Tilemap.h"
#include "catalogue/PlayList.h"
#include "platform/ActionList.h"
#include "shell/HTTPAuto.h"
#include "shell/TipCtrl.h"
#include "shell/Tips.h"

#include <QMenuBar>
#include <QSplitter>
#include <QToolBar>

std::vector<TPlayList*> TfrmMain::PaneLists() {
    return CPLList.Lists();
}

TTiledBitmap* TfrmMain::MainBackground() {
    return Background;
}

// The floating palette comes with its own window; until then there is none.
TTiledBitmap* TfrmMain::FloatingPaletteBackground() {
    return nullptr;
}

void TfrmMain::RepaintPanes() {
    for (TCompoundPL* pane : {CompoundPlayList, CompoundBrowser})
        if (pane) pane->update();
}

void TfrmMain::SetDividerTint(int Red, int Green, int Blue) {
    // The divider between the panes takes the tint as its colour.
    Container->setStyleSheet(
        QStringLiteral("QSplitter::handle { background-color: rgb(%1, %2, %3); }")
            .arg(Red)
            .arg(Green)
            .arg(Blue));
}

void TfrmMain::SetMainToolBarFlat(bool Flat) {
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

// The tray icon and the play-list windows come with their own parts of the window.
void TfrmMain::SetTrayIconActive(bool) {}
void TfrmMain::SetPlayListWindowsFlat(bool) {}

void TfrmMain::SetBarsVisible(bool Standard, bool, bool Volume, bool) {
    StandardBar->setVisible(Standard);
    VolumeBar->setVisible(Volume);
}

// The layout buttons come with the docking layout of the panes.
void TfrmMain::UpdateLayoutButtons() {}

void TfrmMain::UpdatePaneVisibility() {
    CompoundPlayList->setVisible(Prefs.PlayListVisible);
    CompoundBrowser->setVisible(Prefs.BrowserVisible);
    Container->setOrientation(Prefs.StackHorisontally ? Qt::Vertical : Qt::Horizontal);
}

void TfrmMain::ShowTips() {
    if (frmTips) return;
    // A tip's link to a page of the preferences does nothing until the preferences dialog exists.
    frmTips = new TfrmTips(
        this, {[this](int Index) { Prefs.CurrentTip = Index; }, [](const QString&) {}});
    frmTips->TipControl->SetTipIndex(Prefs.CurrentTip);
    if (!TipAdvanced && !Prefs.FirstRun) {
        frmTips->ShowNextTip();
        TipAdvanced = true;
    }
    frmTips->ShowDocked(this);
}

void TfrmMain::HideTips() {
    if (frmTips && frmTips->isVisible()) frmTips->close();
}

bool TfrmMain::HasServer() {
    return HTTPAutoServer != nullptr;
}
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
    if (Play)
        Play->UpdateCaption();
    else
        setWindowTitle(QStringLiteral("Tavelin"));
}

// The display text's template and the tray's hint come with the status bar and the tray.
void TfrmMain::ShowCaption(const QString& Caption, const QString& Text) {
    DisplayText = Text;
    setWindowTitle(Caption);
}

void TfrmMain::ApplyShortCuts(const std::vector<TKeyboardShortCut>& ShortCuts) {
    ForEachMenuItem([&](QAction* Item, int Number) {
        if (Number >= static_cast<int>(ShortCuts.size())) return;
        const TKeyboardShortCut& element = ShortCuts[static_cast<std::size_t>(Number)];
        if (element.Name == Item->objectName())
            Item->setShortcut(ShortCutToKeySequence(element.ShortCut));
    });
}

QPoint TfrmMain::BarPosition(ControlBar Bar) {
    QToolBar* bar = Bar == ControlBar::Volume ? VolumeBar : StandardBar;
    return bar ? bar->pos() : QPoint(-1, -1);
}

// The bars stand where the window's tool-bar area puts them until they can be docked freely.
void TfrmMain::MoveBar(ControlBar, QPoint) {}

void TfrmMain::ContainerResize() {
    // The divider stands at its ratio of the panes' whole extent.
    const int total =
        Container->orientation() == Qt::Horizontal ? Container->width() : Container->height();
    const int first = static_cast<int>(static_cast<qint64>(total) * DividerRatio / 33554431);
    Container->setSizes({first, total - first});
}

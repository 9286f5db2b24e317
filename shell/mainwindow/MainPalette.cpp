// The floating palette as the main window sees it: opening it in the window's place, keeping it
// up to date from the play coordination and the status display, and giving it back the windows
// it hid.
#include "shell/mainwindow/MainWindow.h"

#include "base/Tilemap.h"
#include "base/ZRTools.h"
#include "base/ZRTrackB.h"
#include "catalogue/PlayList.h"
#include "platform/app/ActionList.h"
#include "shell/commands/ListCommands.h"
#include "shell/playlists/FloatingPalette.h"
#include "shell/playlists/PaletteGeometry.h"
#include "shell/playlists/PlayListWindow.h"

#include <QLabel>

void TfrmMain::BindFloatingPalette() {
    FRoutes.ShowFloatingPalette = [this] { ViewFloatingPaletteExecute(); };
}

void TfrmMain::ViewFloatingPaletteExecute() {
    if (frmFloatingPal) return;
    if (Status && !Status->GetPalette)
        Status->GetPalette = []() -> PaletteStatusView* { return frmFloatingPal.data(); };
    // Hidden, the window keeps its place and size for its return.
    hide();
    SetPlayListWindowsVisible(false);
    auto* palette = new TfrmFloatingPal(*this);
    frmFloatingPal = palette;
    FloatingPalette = palette;
    palette->show();
}

std::vector<TPlayList*> TfrmMain::PlayListWindowLists() {
    std::vector<TPlayList*> lists;
    for (int i = 0; i < FormList.Count(); ++i)
        if (TfrmPlayList* window = FormList.GetForm(i))
            if (TPlayList* list = window->GetPlayList()) lists.push_back(list);
    return lists;
}

bool TfrmMain::RestoreFloatingPalette() {
    TfrmFloatingPal* palette = frmFloatingPal;
    if (!palette) return false;
    palette->showNormal();
    palette->raise();
    return true;
}

// --- What the play coordination tells the palette ------------------------------------------------

void TfrmMain::PaletteShowControls(bool Show) {
    if (frmFloatingPal) frmFloatingPal->ShowControls(Show);
}

void TfrmMain::PalettePauseDown(bool Down) {
    if (frmFloatingPal && frmFloatingPal->sbPause->isCheckable())
        frmFloatingPal->sbPause->setChecked(Down);
}

void TfrmMain::PaletteStateChanged(bool StopEnabled) {
    if (frmFloatingPal) frmFloatingPal->StateChanged(StopEnabled);
}

void TfrmMain::PaletteSetProgress(int Percent, const QString& PercentText) {
    TfrmFloatingPal* palette = frmFloatingPal;
    if (!palette) return;
    palette->SetProgressPosition(Percent);
    if (palette->ProgressType() == 0) palette->SetProgressText(PercentText);
}

void TfrmMain::PaletteSetTimes(qint64 Length, qint64 Position, qint64 Remaining) {
    TfrmFloatingPal* palette = frmFloatingPal;
    if (!palette) return;
    // -1 leaves a reading as it is, as it does the status panels.
    const qint64 times[] = {-1, Length, Position, Remaining};
    const int type = palette->ProgressType();
    if (type >= 1 && type <= 3 && times[type] != -1)
        palette->SetProgressText(MSecsToHMS(times[type]));
}

void TfrmMain::PaletteEnableProgress(bool Enabled) {
    TfrmFloatingPal* palette = frmFloatingPal;
    if (!palette) return;
    // Without an item every reading is unknown, whichever the label shows.
    if (!Enabled) {
        palette->SetProgressPosition(0);
        palette->SetProgressText(QStringLiteral("N / A"));
    }
    palette->SetProgressEnabled(Enabled);
}

void TfrmMain::PaletteHintsChanged() {
    if (frmFloatingPal) frmFloatingPal->UpdateButtonHints();
}

// --- What the palette asks of the window --------------------------------------------------------

void TfrmMain::PaletteClosed(QWidget* Palette, bool Restore) {
    if (FloatingPalette == Palette) FloatingPalette = nullptr;
    if (!Restore || Destroying()) return;
    show();
    raise();
    activateWindow();
    SetPlayListWindowsVisible(true);
}

TfrmPlayList* TfrmMain::NewPopupPlayList() {
    return new TfrmPlayList(this, true, nullptr);
}

void TfrmMain::SetPlayingPL(TPlayList* List) {
    if (Play) Play->SetPlayingPL(List);
}

void TfrmMain::UpdateAudioActions() {
    if (Play) Play->UpdateAudioActions();
}

int TfrmMain::PositionPercent() {
    return Play ? Play->tbrPosition->value() : -1;
}

QString TfrmMain::PositionPercentText() {
    return Play && Play->lblPosition ? Play->lblPosition->text() : QString();
}

void TfrmMain::SeekToPercent(int Percent) {
    if (!Play) return;
    Play->tbrPosition->setValue(Percent);
    Play->tbrPositionEndScroll();
}

QString TfrmMain::StatusTimeText(int Panel) {
    return Status ? StatusValueText(Status->StatusBar->PanelText(Panel)) : QString();
}

QString TfrmMain::PlayingItemText() {
    return Status ? Status->DisplayText : DisplayText;
}

QObject* TfrmMain::StatusTimeButton(int ProgressType) {
    if (!Status) return nullptr;
    switch (ProgressType) {
    case ptLength:
        return Status->mpcLength;
    case ptPosition:
        return Status->mpcPosition;
    case ptRemaining:
        return Status->mpcRemaining;
    default:
        return Status->mpcPercent;
    }
}

void TfrmMain::GetStatusTimeChecked(QObject* Sender, bool& Checked) {
    if (Status) Status->GetPLChecked(Sender, Checked);
}

void TfrmMain::SetStatusTimeChecked(QObject* Sender, bool Checked) {
    if (Status) Status->SetPLChecked(Sender, Checked);
}

int TfrmMain::PlayListWindowCount() {
    return FormList.Count();
}

TfrmPlayList* TfrmMain::PlayListWindow(int Index) {
    return FormList.GetForm(Index);
}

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
    // The palette follows the play state as the window's own controls do.
    if (MainPlay* play = Play.get()) {
        connect(play, &MainPlay::PausedChanged, palette, &TfrmFloatingPal::PauseDown);
        connect(play, &MainPlay::StateChanged, palette, &TfrmFloatingPal::StateChanged);
        connect(play, &MainPlay::PlayingListStopped, palette,
                [palette] { palette->ShowControls(true); });
        connect(play, &MainPlay::ProgressChanged, palette, &TfrmFloatingPal::ShowProgress);
        connect(play, &MainPlay::TimesChanged, palette, &TfrmFloatingPal::ShowTimes);
        connect(play, &MainPlay::ProgressEnabledChanged, palette, &TfrmFloatingPal::EnableProgress);
        connect(play, &MainPlay::HintsChanged, palette, &TfrmFloatingPal::UpdateButtonHints);
    }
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
    return Status ? Status->DisplayText : QString();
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

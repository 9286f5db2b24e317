/*
 * Opens the floating palette in the main window's stead and answers its questions by forwarding
 * them to the play coordination, the status display, the open play-list windows and the
 * preferences. ViewFloatingPaletteExecute makes the palette, records it in both frmFloatingPal and
 * FPalette and wires the play signals to it. PaletteClosed forgets it and gives the window back.
 * Answers that need the status display fall back to empty text, nullptr or no action when FStatus
 * is null. The TfrmMain section builds the WindowLinks and routes the menu command to this part.
 */
#include "shell/mainwindow/MainPalette.h"

#include "base/ZRTools.h"
#include "base/ZRTrackB.h"
#include "catalogue/views/PlayList.h"
#include "shell/mainwindow/MainWindow.h"
#include "shell/play/MainPlay.h"
#include "shell/playlists/PaletteGeometry.h"
#include "shell/playlists/PlayListWindow.h"
#include "shell/preferences/Preferences.h"

#include <QLabel>

MainPalette::MainPalette(QWidget& Window, PlayListWindowHost& WindowHost, PlayListRolesHost& Roles,
                         MainPlay& Play, TPlayer& Player, MainStatus* Status, TPreferences& Prefs,
                         CommandControl& Commands, TFormList& Windows, WindowLinks Links)
    : FWindow(Window), FWindowHost(WindowHost), FRoles(Roles), FPlay(Play), FPlayer(Player),
      FStatus(Status), FPrefs(Prefs), FCommands(Commands), FWindows(Windows),
      FLinks(std::move(Links)) {}

void MainPalette::ViewFloatingPaletteExecute() {
    // One palette at a time: while frmFloatingPal is set, the command does nothing.
    if (frmFloatingPal) return;
    // The status display's getter is installed only once. It reads frmFloatingPal at each call, so
    // it follows whichever palette exists then.
    if (FStatus && !FStatus->GetPalette)
        FStatus->GetPalette = []() -> PaletteStatusView* { return frmFloatingPal.data(); };
    // Hidden, the window keeps its place and size for its return.
    FWindow.hide();
    FLinks.SetPlayListWindowsVisible(false);
    auto* palette = new TfrmFloatingPal(*this);
    frmFloatingPal = palette;
    FPalette = palette;
    // The palette follows the play state as the window's own controls do.
    QObject::connect(&FPlay, &MainPlay::PausedChanged, palette, &TfrmFloatingPal::PauseDown);
    // Each connection has the palette as its context object, so Qt drops it when the palette is
    // destroyed, and the lambda's captured pointer is never called after that.
    QObject::connect(&FPlay, &MainPlay::StateChanged, palette, &TfrmFloatingPal::StateChanged);
    QObject::connect(&FPlay, &MainPlay::PlayingListStopped, palette,
                     [palette] { palette->ShowControls(true); });
    QObject::connect(&FPlay.Position(), &PlayPosition::ProgressChanged, palette,
                     &TfrmFloatingPal::ShowProgress);
    QObject::connect(&FPlay.Position(), &PlayPosition::TimesChanged, palette,
                     &TfrmFloatingPal::ShowTimes);
    QObject::connect(&FPlay.Position(), &PlayPosition::ProgressEnabledChanged, palette,
                     &TfrmFloatingPal::EnableProgress);
    QObject::connect(&FPlay.Transport(), &PlayTransport::HintsChanged, palette,
                     &TfrmFloatingPal::UpdateButtonHints);
    palette->show();
}

bool MainPalette::RestoreFloatingPalette() {
    TfrmFloatingPal* palette = frmFloatingPal;
    if (!palette) return false;
    // showNormal brings back a minimised palette before it is raised.
    palette->showNormal();
    palette->raise();
    return true;
}

TTiledBitmap* MainPalette::FloatingPaletteBackground() {
    return FPalette ? FPalette->TiledBitmap : nullptr;
}

void MainPalette::PaletteClosed(QWidget* Palette, bool Restore) {
    // Only the palette this object opened is forgotten.
    if (FPalette == Palette) FPalette = nullptr;
    // A close with Restore false, or one during the window's destruction, leaves the window
    // hidden.
    if (!Restore || FLinks.Destroying()) return;
    FWindow.show();
    FWindow.raise();
    FWindow.activateWindow();
    // The floating play-list windows come back only after the main window shows again.
    FLinks.SetPlayListWindowsVisible(true);
}

TfrmPlayList* MainPalette::NewPopupPlayList() {
    return new TfrmPlayList(&FWindowHost, &FRoles, true, nullptr);
}

void MainPalette::UpdateAudioActions() {
    FPlay.Transport().UpdateAudioActions();
}

int MainPalette::PositionPercent() {
    return FPlay.Position().tbrPosition->value();
}

QString MainPalette::PositionPercentText() {
    return FPlay.Position().lblPosition ? FPlay.Position().lblPosition->text() : QString();
}

// The bar's value is set first, so that tbrPositionEndScroll acts on the new position.
void MainPalette::SeekToPercent(int Percent) {
    FPlay.Position().tbrPosition->setValue(Percent);
    FPlay.Position().tbrPositionEndScroll();
}

QString MainPalette::StatusTimeText(int Panel) {
    // Without a status display every time text is empty.
    return FStatus ? StatusValueText(FStatus->StatusBar->PanelText(Panel)) : QString();
}

QString MainPalette::PlayingItemText() {
    return FStatus ? FStatus->DisplayText : QString();
}

// Any progress type other than length, position or remaining maps to the percent button.
QObject* MainPalette::StatusTimeButton(int ProgressType) {
    if (!FStatus) return nullptr;
    switch (ProgressType) {
    case ptLength:
        return FStatus->mpcLength;
    case ptPosition:
        return FStatus->mpcPosition;
    case ptRemaining:
        return FStatus->mpcRemaining;
    default:
        return FStatus->mpcPercent;
    }
}

void MainPalette::GetStatusTimeChecked(QObject* Sender, bool& Checked) {
    if (FStatus) FStatus->GetPLChecked(Sender, Checked);
}

void MainPalette::SetStatusTimeChecked(QObject* Sender, bool Checked) {
    if (FStatus) FStatus->SetPLChecked(Sender, Checked);
}

TPlayList* MainPalette::PlayingPL() const {
    return FPlay.PlayingPL();
}

void MainPalette::SetPlayingPL(TPlayList* List) {
    FPlay.SetPlayingPL(List);
}

std::vector<TPlayList*> MainPalette::PlayListWindowLists() {
    // Entries whose form or list is null are skipped, so the result can be shorter than
    // PlayListWindowCount.
    std::vector<TPlayList*> lists;
    for (int i = 0; i < FWindows.Count(); ++i)
        if (TfrmPlayList* window = FWindows.GetForm(i))
            if (TPlayList* list = window->GetPlayList()) lists.push_back(list);
    return lists;
}

int MainPalette::StoredProgressType() {
    return FPrefs.FloatingPalProgressType;
}

void MainPalette::StoreProgressType(int Type) {
    // Stored as quint8, the preference field's type.
    FPrefs.FloatingPalProgressType = static_cast<quint8>(Type);
}

QString MainPalette::PaletteBackgroundFile() {
    return FPrefs.FloatingPaletteBackground;
}

// --- The window's side -----------------------------------------------------------------------

void TfrmMain::CreatePalette() {
    // The links capture this, and FDestroying lets PaletteClosed skip giving the window back
    // during teardown.
    MainPalette::WindowLinks links;
    links.PlayListPL = [this] { return GetPlayListPL(); };
    links.BrowserPL = [this] { return GetBrowserPL(); };
    links.SetActivePL = [this](TPlayList* List) { FRoles.SetActivePL(List); };
    links.SetActiveCompound = [this](TCompoundPL* Pane) { FRoles.SetActiveCompound(Pane); };
    links.SetPlayListWindowsVisible = [this](bool Visible) { SetPlayListWindowsVisible(Visible); };
    links.Destroying = [this] { return FDestroying; };
    // Play is dereferenced here, so it must exist before this call. The part keeps FRoles, Prefs,
    // FCommands and FormList by reference.
    FPalette = std::make_unique<MainPalette>(*this, FPlayListWindows, FRoles, *Play, *FPlayer,
                                             Status, Prefs, FCommands, FormList, std::move(links));
}

void TfrmMain::BindFloatingPalette() {
    FRoutes.ShowFloatingPalette = [this] { ViewFloatingPaletteExecute(); };
}

void TfrmMain::ViewFloatingPaletteExecute() {
    // Does nothing until CreatePalette has run.
    if (FPalette) FPalette->ViewFloatingPaletteExecute();
}

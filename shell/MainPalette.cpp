// The floating palette as the main window sees it: opening it in the window's place, keeping it
// up to date from the play coordination and the status display, and giving it back the windows
// it hid.
#include "shell/Main.h"

#include "base/Tilemap.h"
#include "base/ZRTools.h"
#include "catalogue/PlayList.h"
#include "platform/ActionList.h"
#include "shell/FloatPal.h"
#include "shell/ListCommands.h"
#include "shell/PLWnd.h"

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

// The palette's list buttons and its pop-up play list. The pop-up is a play-list window of its
// own, which comes with the play-list windows; until then there is none, and the list buttons
// stay disabled.
#include "shell/FloatPal.h"

#include "base/SpeedButton.h"
#include "base/TAVError.h"
#include "shell/Main.h"

void TfrmFloatingPal::CreatePopupWindow() {
    for (SpeedButton* button : {sbPlayList, sbBrowser, sbExternal})
        button->setEnabled(false);
}

void TfrmFloatingPal::ReleasePopupWindow() {}

bool TfrmFloatingPal::IsPopupWindow(const QObject*) const {
    return false;
}

void TfrmFloatingPal::SetPopupQuickSelect(bool) {}

bool TfrmFloatingPal::PopupShowing() const {
    return false;
}

TPlayList* TfrmFloatingPal::GetPLFromSB(const QWidget* Button) {
    if (Button && Button == sbPlayList) return FMain.GetPlayListPL();
    if (Button && Button == sbBrowser) return FMain.GetBrowserPL();
    throw ETAVError(QStringLiteral("TfrmFloatingPal.GetPLFromSB: An invalid TSpeedButton called "
                                   "this routine, namely ") +
                    (Button ? Button->objectName() : QString()) + QStringLiteral("."));
}

void TfrmFloatingPal::DisplayPL(SpeedButton*) {}
void TfrmFloatingPal::ExtPLPopupMenuPopup() {}
int TfrmFloatingPal::PopupHeightNeeded() {
    return 0;
}
int TfrmFloatingPal::PopupWidthNeeded(TPlayList*) {
    return 0;
}
void TfrmFloatingPal::ShowPlayListPopup(TPlayList*, int, int) {}
void TfrmFloatingPal::HandBack(TPlayList*) {}

/*
 * Decides which pane and list the main window's commands act on. The two main panes are read
 * through references to the window's own pointers, so every call checks them for null afresh. The
 * recorded active and other panes and lists are QPointers, so a destroyed one reads as null.
 * CPLEnter is the focus path into SetActivePL and SetActiveCompound, which derive the other pane
 * and list from the chosen one.
 */
#include "shell/mainwindow/MainListRoles.h"

#include "base/TAVError.h"
#include "catalogue/views/CompoundPL.h"
#include "catalogue/views/PlayList.h"

MainListRoles::MainListRoles(TCompoundPL* const& PlayListPane, TCompoundPL* const& BrowserPane)
    : FPlayListPane(PlayListPane), FBrowserPane(BrowserPane) {}

MainListRoles::~MainListRoles() = default;

TPlayList* MainListRoles::GetPlayListPL() const {
    return FPlayListPane ? FPlayListPane->PlayList() : nullptr;
}

TPlayList* MainListRoles::GetBrowserPL() const {
    return FBrowserPane ? FBrowserPane->PlayList() : nullptr;
}

TPlayList* MainListRoles::GetActivePL() {
    // The fallback is stored, so RecordedActivePL reports it from then on; a destroyed list reads
    // as null and falls back again.
    if (!FActivePL) FActivePL = GetPlayListPL();
    if (!FActivePL)
        throw ETAVError(QStringLiteral("TfrmMain.GetActivePL: There is no active Play List"));
    return FActivePL;
}

TPlayList* MainListRoles::DefaultListOrNull() {
    // Both of GetActivePL's sources are tested first, so the default lookup below never raises for
    // want of a list.
    return FActivePL || GetPlayListPL() ? GetDefaultListPL() : nullptr;
}

TPlayList* MainListRoles::DefaultFolderOrNull() {
    return FActivePL || GetPlayListPL() ? GetDefaultFolderPL() : nullptr;
}

bool MainListRoles::IsMainPaneList(TPlayList* List) const {
    return List && (List == GetPlayListPL() || List == GetBrowserPL());
}

TCompoundPL* MainListRoles::PaneOf(TPlayList* List) const {
    for (int i = 0; i < FPanes.Count(); ++i)
        if (TCompoundPL* pane = FPanes.GetItem(i); pane && pane->PlayList() == List) return pane;
    return nullptr;
}

bool MainListRoles::PlayListPaneActive() const {
    return FActivePL && FActivePL == GetPlayListPL();
}

bool MainListRoles::PanesMade() {
    return FPlayListPane && FBrowserPane;
}

TPlayList* MainListRoles::GetDefaultPL(bool ForPlayList) {
    TPlayList* active = GetActivePL();
    // A play-list window's list serves every command while it is the active one.
    if (!IsMainPaneList(active)) return active;
    const auto qualifies = [ForPlayList](TCompoundPL* Pane) {
        // isVisibleTo the parent judges the pane within the window, so a hidden or minimised
        // window does not disqualify it.
        if (!Pane || !Pane->isVisibleTo(Pane->parentWidget()) || !Pane->PlayList()) return false;
        const TLocationKind kind = Pane->PlayList()->GetLocation();
        return ForPlayList ? IsPlayListLocation(kind) : IsFolderLocation(kind);
    };
    const bool playList = qualifies(FPlayListPane), browser = qualifies(FBrowserPane);
    // When both panes qualify or neither does (say both show folders for a folder command), the
    // choice is ambiguous and the active list wins.
    if (playList == browser) return active;
    TPlayList* found = playList ? GetPlayListPL() : GetBrowserPL();
    if (!found)
        throw ETAVError(QStringLiteral(
            "TfrmMain.GetDefaultPL -> GetPlayList: IsCorrectPL failed on all TPlayList controls in "
            "frmMain"));
    return found;
}

TPlayList* MainListRoles::GetDefaultCDBrowser() {
    TPlayList* active = GetActivePL();
    const auto showsCD = [](TPlayList* List) { return List && List->GetLocation() == lkCD; };
    // A play-list window's active list, or no main pane showing the CD, sends CD commands to the
    // default folder list.
    if (!IsMainPaneList(active) || (!showsCD(GetPlayListPL()) && !showsCD(GetBrowserPL())))
        return GetDefaultFolderPL();
    // When both panes show the CD, the play-list pane's list is taken.
    TPlayList* found = showsCD(GetPlayListPL()) ? GetPlayListPL() : GetBrowserPL();
    if (!found)
        throw ETAVError(QStringLiteral(
            "TfrmMain.GetDefaultCDBrowser -> GetPlayList: IsCorrectPL failed on all TPlayList "
            "controls in frmMain"));
    return found;
}

void MainListRoles::SetActivePL(TPlayList* List) {
    // Only a main pane's list changes the other list; a play-list window's list leaves the
    // previous one in place.
    if (List && List == GetPlayListPL())
        FOtherPL = GetBrowserPL();
    else if (List && List == GetBrowserPL())
        FOtherPL = GetPlayListPL();
    FActivePL = List;
    emit ActiveListChanged(List);
}

void MainListRoles::SetActiveCompound(TCompoundPL* Pane) {
    if (Pane == FPlayListPane)
        FOtherCompound = FBrowserPane;
    else if (Pane == FBrowserPane)
        FOtherCompound = FPlayListPane;
    else
        FOtherCompound = FActiveCompound;
    FActiveCompound = Pane;
    HighlightActiveCompound(Pane);
}

void MainListRoles::HighlightActiveCompound(TCompoundPL* Pane) {
    for (int i = 0; i < FPanes.Count(); ++i)
        if (TCompoundPL* each = FPanes.GetItem(i)) each->SetActive(each == Pane);
}

void MainListRoles::CPLEnter(TCompoundPL* Sender) {
    if (Sender && Sender->PlayList()) {
        SetActivePL(Sender->PlayList());
        SetActiveCompound(Sender);
    }
    // Runs even when Sender has no list, so the highlight goes back to the pane that stays active.
    HighlightActiveCompound(FActiveCompound);
}

void MainListRoles::ForgetActivePane(TCompoundPL* Pane, TPlayList* List) {
    // The pane falls back first and the list second; SetActivePL then emits ActiveListChanged.
    if (Pane && FActiveCompound == Pane) SetActiveCompound(FPlayListPane);
    if (List && FActivePL == List) SetActivePL(GetPlayListPL());
}

void MainListRoles::ClearPanes() {
    FActiveCompound = nullptr;
    FOtherCompound = nullptr;
    FPanes.Clear();
}

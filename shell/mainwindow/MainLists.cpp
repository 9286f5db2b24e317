// The roles of the lists: which list is active, which is the other main pane's, which a command
// on play lists or folders should use, and which plays.
#include "shell/mainwindow/MainWindow.h"

#include "base/TAVError.h"
#include "catalogue/PlayList.h"
#include "shell/mainwindow/MainStatus.h"

TPlayList* TfrmMain::GetPlayListPL() {
    return CompoundPlayList ? CompoundPlayList->PlayList() : nullptr;
}

TPlayList* TfrmMain::GetBrowserPL() {
    return CompoundBrowser ? CompoundBrowser->PlayList() : nullptr;
}

TPlayList* TfrmMain::GetActivePL() {
    if (!ActivePL) ActivePL = GetPlayListPL();
    if (!ActivePL)
        throw ETAVError(QStringLiteral("TfrmMain.GetActivePL: There is no active Play List"));
    return ActivePL;
}

TPlayList* TfrmMain::GetPlayingOrActivePL() {
    return PlayingPL() ? PlayingPL() : GetActivePL();
}

TPlayList* TfrmMain::PlayingDefaultPL() {
    return PlayingPL() ? PlayingPL() : GetDefaultListPL();
}

bool TfrmMain::IsMainPaneList(TPlayList* List) const {
    return List && ((CompoundPlayList && List == CompoundPlayList->PlayList()) ||
                    (CompoundBrowser && List == CompoundBrowser->PlayList()));
}

TCompoundPL* TfrmMain::PaneOf(TPlayList* List) const {
    for (int i = 0; i < CPLList.Count(); ++i)
        if (TCompoundPL* pane = CPLList.GetItem(i); pane && pane->PlayList() == List) return pane;
    return nullptr;
}

TPlayList* TfrmMain::GetDefaultPL(bool ForPlayList) {
    TPlayList* active = GetActivePL();
    // A play-list window's list serves every command while it is the active one.
    if (!IsMainPaneList(active)) return active;
    const auto qualifies = [ForPlayList](TCompoundPL* Pane) {
        if (!Pane || !Pane->isVisibleTo(Pane->parentWidget()) || !Pane->PlayList()) return false;
        const TLocationKind kind = Pane->PlayList()->GetLocation();
        return ForPlayList ? IsPlayListLocation(kind) : IsFolderLocation(kind);
    };
    const bool playList = qualifies(CompoundPlayList), browser = qualifies(CompoundBrowser);
    if (playList == browser) return active;
    TPlayList* found = playList ? GetPlayListPL() : GetBrowserPL();
    if (!found)
        throw ETAVError(QStringLiteral(
            "TfrmMain.GetDefaultPL -> GetPlayList: IsCorrectPL failed on all TPlayList controls in "
            "frmMain"));
    return found;
}

TPlayList* TfrmMain::GetDefaultCDBrowser() {
    TPlayList* active = GetActivePL();
    const auto showsCD = [](TPlayList* List) { return List && List->GetLocation() == lkCD; };
    if (!IsMainPaneList(active) || (!showsCD(GetPlayListPL()) && !showsCD(GetBrowserPL())))
        return GetDefaultFolderPL();
    TPlayList* found = showsCD(GetPlayListPL()) ? GetPlayListPL() : GetBrowserPL();
    if (!found)
        throw ETAVError(QStringLiteral(
            "TfrmMain.GetDefaultCDBrowser -> GetPlayList: IsCorrectPL failed on all TPlayList "
            "controls in frmMain"));
    return found;
}

void TfrmMain::SetActivePL(TPlayList* List) {
    if (List && List == GetPlayListPL())
        OtherPL = GetBrowserPL();
    else if (List && List == GetBrowserPL())
        OtherPL = GetPlayListPL();
    ActivePL = List;
    UpdateTransportActions();
    // The scope buttons show the options of the list they now act on.
    if (Status) Status->RefreshCounterButtons();
}

void TfrmMain::SetActiveCompound(TCompoundPL* Pane) {
    if (Pane == CompoundPlayList)
        OtherCompound = CompoundBrowser;
    else if (Pane == CompoundBrowser)
        OtherCompound = CompoundPlayList;
    else
        OtherCompound = ActiveCompound;
    ActiveCompound = Pane;
    HighlightActiveCompound(Pane);
}

void TfrmMain::HighlightActiveCompound(TCompoundPL* Pane) {
    for (int i = 0; i < CPLList.Count(); ++i)
        if (TCompoundPL* each = CPLList.GetItem(i)) each->SetActive(each == Pane);
}

void TfrmMain::CPLEnter(TCompoundPL* Sender) {
    if (Sender && Sender->PlayList()) {
        SetActivePL(Sender->PlayList());
        SetActiveCompound(Sender);
    }
    HighlightActiveCompound(ActiveCompound);
    Prefs.PlayListActive = ActivePL && ActivePL == GetPlayListPL();
}

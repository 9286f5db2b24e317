// Loading and saving play-list files, and the question whether to save the changes of a play list
// that is about to be replaced.
#include "catalogue/views/PlayListWidgetHosts.h"

#include "base/ZRTools.h"
#include "catalogue/PlayListFile.h"
#include "catalogue/views/PlayListModel.h"

#include <QScopeGuard>

namespace {

const StatusReport kReady{.Status = stReady, .Info = QString(), .Progress = -1, .ShowMsg = true};

} // namespace

void TPlayList::LoadFromFile(const QString& FileName) {
    if (FileName.isEmpty()) return;
    // A new load of the list replaces the one in progress (and so is not refused as asked while
    // a list is busy); whoever waits for that one waits for this one.
    if (ReadingFile()) DropLoad(false);
    // No list may change while another one's long operation runs (an opening, a search, a total
    // being measured); the request is not lost but waits with the loader until none runs.
    if (AnyListBusy()) {
        FLoader->WaitToOpen(FileName);
        return;
    }
    // The play list being left keeps its focused item; its rows are still there to ask.
    if (IsPlayListLocation(GetLocation())) WritePLIndex();
    FLoader->OpenFile(FileName);
}

bool TPlayList::ReadingFile() const {
    return FLoader->ReadingFile();
}

void TPlayList::DropLoad(bool ShowMsg) {
    FLoader->StopFile();
    // Ready without having opened anything: the host starts no playing for it.
    FStatus = stReady;
    ShowStatus({.Status = stReady, .Info = QString(), .Progress = -1, .ShowMsg = ShowMsg});
}

void TPlayList::LoaderHost::FileOpening() {
    // A favourite opened as one (from the favourites or the location box) stays a favourite, so
    // that the box shows it where it was chosen; any other file is a plain play list. Inside the
    // bracket: neither a refresh nor the save question.
    {
        const bool favorite =
            FList.GetLocation() == lkFavoritePlayList && FList.IsFavorite(sFavoritePlayLists);
        const bool updating = FList.FUpdating;
        FList.FUpdating = true;
        const auto restore = qScopeGuard([this, updating] { FList.FUpdating = updating; });
        FList.GetLocationList()->SetLocation(favorite ? lkFavoritePlayList : lkPlayList);
    }
    FList.WatchFolder(false);
    FList.ShowCount();
    FList.ShowStatus({.Status = stOpening, .Info = QString(), .Progress = -1, .ShowMsg = true});
}

void TPlayList::LoaderHost::FileProgress(int Percent) {
    FList.ShowStatus(
        {.Status = stOpening, .Info = QString(), .Progress = Percent, .ShowMsg = true});
}

void TPlayList::LoaderHost::FileLoadPostponed(const QString&) {
    FList.DropLoad(false);
}

void TPlayList::LoaderHost::OpenWaitingFile(const QString& File) {
    FList.LoadFromFile(File);
}

void TPlayList::LoaderHost::ItemsReplaced() {
    FList.ShowCount();
}

void TPlayList::LoaderHost::FileLanded(const QString& File) {
    FList.SelectNone();
    // The item that had the focus when the list was last left, when it is still there.
    const int remembered = FList.ReadPLIndex(File);
    FList.FocusRow(FList.IsValidIndex(remembered) ? remembered : 0);
    FList.AddToRecent(File);
    if (LocationComboBinding* combo = FList.ComboBox()) {
        combo->Rebuild();
        combo->SyncWithPlayList();
    }
    FList.ShowStatus({.Status = stReady, .Info = QString(), .Progress = -1, .ShowMsg = true});
    FList.DoInfoChange();
    FList.DoChangeButtonStatus();
}

void TPlayList::SaveToFile(const QString& FileName) {
    FSaver->SaveToFile(FileName);
}

bool TPlayList::QuerySave() {
    return QuerySaveFor(GetLocation());
}

bool TPlayList::QuerySaveFor(TLocationKind Kind) {
    return FSaver->QuerySave(Kind);
}

void TPlayList::RenameInRegistryLists(const QString& OldName, const QString& NewName) {
    FSaver->RenameInRegistryLists(OldName, NewName);
}

void TPlayList::SaverHost::ShowSaving(bool Saving) {
    if (Saving)
        FList.ShowStatus({.Status = stSaving, .Info = QString(), .Progress = -1, .ShowMsg = true});
    else
        FList.ShowStatus(kReady);
}

// The favourites, the recent play lists and the remembered focus of a play list: the work is
// PlayListFavoriteActions'; here are the routine names its callers use and what it asks of the
// view.
#include "catalogue/views/PlayListWidgetHosts.h"

void TPlayList::ActionHost::OpenLocationPath(TLocationKind Kind, const QString& Path) {
    // Inside the update bracket no save question is asked and the location is produced once,
    // when the bracket closes.
    FList.BeginUpdate();
    try {
        // SetLocation, not the location list's: leaving a play list remembers its focus, and
        // the folder monitor follows the kind.
        if (Kind != lkNone) FList.SetLocation(Kind);
        FList.SetFileName(Path);
    } catch (...) {
        FList.EndUpdate(true);
        throw;
    }
    FList.EndUpdate(true);
}

void TPlayList::ActionHost::SetPlayListKind(TLocationKind Kind) {
    FList.BeginUpdate();
    try {
        FList.GetLocationList()->SetLocation(Kind);
    } catch (...) {
        FList.EndUpdate(false);
        throw;
    }
    FList.EndUpdate(false);
}

void TPlayList::ActionHost::FavoritesChanged() {
    FList.RefreshComboBox();
}

bool TPlayList::IsFavorite(const QString& Section) {
    return FActions->Favorites().IsFavorite(Section);
}

void TPlayList::ToggleFavorite() {
    FActions->Favorites().ToggleFavorite();
}

void TPlayList::AddToRecent(const QString& Path) {
    FActions->Favorites().AddToRecent(Path);
}

void TPlayList::OpenRecentPlayList(int N) {
    // The first entry of the recently opened play lists is "New Play List".
    FActions->Favorites().OpenListEntry(1, lkRecentlyOpened, N);
}

void TPlayList::OpenFavoritePlayList(int N) {
    FActions->Favorites().OpenListEntry(0, lkFavoritePlayLists, N);
}

void TPlayList::OpenFavoriteFolder(int N) {
    FActions->Favorites().OpenListEntry(0, lkFavoriteFolders, N);
}

void TPlayList::ProcessLocationListContents(int Skip, TLocationKind Kind, int N) {
    FActions->Favorites().OpenListEntry(Skip, Kind, N);
}

void TPlayList::WritePLIndex() {
    FActions->Favorites().WriteIndex(GetItemIndex());
}

int TPlayList::ReadPLIndex(const QString& FileName) const {
    return FActions->Favorites().ReadIndex(FileName);
}

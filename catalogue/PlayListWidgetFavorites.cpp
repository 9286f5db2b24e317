// What a play list does with its favourites, recent play lists and remembered focus; the settings
// themselves are PlayListFavorites'.
#include "catalogue/PlayList.h"

#include <QFileInfo>

namespace {

// Makes Kind the list's location and Path its path inside the list's update bracket, so that no
// save question is asked and the location is produced once, when the bracket closes (also after
// a failure, so the list shows what it holds).
void OpenLocationPath(TPlayList& List, TLocationKind Kind, const QString& Path) {
    List.BeginUpdate();
    try {
        // SetLocation, not the location list's: leaving a play list remembers its focus, and
        // the folder monitor follows the kind.
        if (Kind != lkNone) List.SetLocation(Kind);
        List.SetFileName(Path);
    } catch (...) {
        List.EndUpdate(true);
        throw;
    }
    List.EndUpdate(true);
}

} // namespace

bool TPlayList::IsFavorite(const QString& Section) {
    QString section = Section;
    if (section.isEmpty()) {
        const TLocationKind kind = GetLocation();
        if (IsPlayListLocation(kind))
            section = sFavoritePlayLists;
        else if (IsFolderLocation(kind))
            section = sFavoriteFolders;
        else
            return false;
    }
    return PlayListFavorites(FRegKey).Contains(section, FDoc->FileName());
}

void TPlayList::ToggleFavorite() {
    if (FRegKey.isEmpty() || FDoc->FileName().isEmpty() || !QFileInfo::exists(FDoc->FileName()))
        return;
    const TLocationKind kind = GetLocation();
    const bool playList = IsPlayListLocation(kind);
    if (!playList && !IsFolderLocation(kind)) return;
    const QString& section = playList ? sFavoritePlayLists : sFavoriteFolders;
    const QString path = playList ? FDoc->FileName() : FavoriteFolderPath(FDoc->FileName());
    const bool remove = PlayListFavorites(FRegKey).Toggle(section, path);
    if (playList) {
        // The items stay: only the kind of the shown play list changes.
        BeginUpdate();
        try {
            GetLocationList()->SetLocation(remove ? lkPlayList : lkFavoritePlayList);
        } catch (...) {
            EndUpdate(false);
            throw;
        }
        EndUpdate(false);
    }
    RefreshComboBox();
}

void TPlayList::AddToRecent(const QString& Path) {
    PlayListFavorites(FRegKey).AddToRecent(Path);
}

void TPlayList::OpenRecentPlayList(int N) {
    // The first entry of the recently opened play lists is "New Play List".
    ProcessLocationListContents(1, lkRecentlyOpened, N);
}

void TPlayList::OpenFavoritePlayList(int N) {
    ProcessLocationListContents(0, lkFavoritePlayLists, N);
}

void TPlayList::OpenFavoriteFolder(int N) {
    ProcessLocationListContents(0, lkFavoriteFolders, N);
}

void TPlayList::ProcessLocationListContents(int Skip, TLocationKind Kind, int N) {
    const QString path = PlayListFavorites(FRegKey).EntryPath(Skip, Kind, N);
    TLocationKind kind = lkNone;
    switch (Kind) {
    case lkRecentlyOpened:
        kind = lkPlayList;
        break;
    case lkFavoritePlayLists:
        kind = lkFavoritePlayList;
        break;
    case lkFavoriteFolders:
        kind = lkFolder;
        break;
    default:
        break;
    }
    OpenLocationPath(*this, kind, path);
}

void TPlayList::WritePLIndex() {
    // Only a play-list file has its focus remembered; a folder's contents change on their own.
    if (FRegKey.isEmpty() || FDoc->LoadedFile().isEmpty() || !IsPlayListLocation(GetLocation()))
        return;
    PlayListFavorites(FRegKey).WriteIndex(FDoc->LoadedFile(), GetItemIndex());
}

int TPlayList::ReadPLIndex(const QString& FileName) const {
    return PlayListFavorites(FRegKey).ReadIndex(FileName, GetList()->Count());
}

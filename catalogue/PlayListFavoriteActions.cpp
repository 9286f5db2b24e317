/*
 * Favourite, recent and focus actions, worked out from the document's location kind and file name.
 * Each call builds a PlayListFavorites over the registry key of the document's own location list,
 * so nothing is cached between calls. Changes that affect the screen are passed on to the host.
 */
#include "catalogue/PlayListFavoriteActions.h"

#include "catalogue/PlayListDocument.h"
#include "catalogue/PlayListFavorites.h"

#include <QFileInfo>

QString PlayListFavoriteActions::Key() const {
    return FDoc.OwnLocationList()->RegKey;
}

bool PlayListFavoriteActions::IsFavorite(const QString& Section) const {
    QString section = Section;
    // An empty Section is chosen from the location kind.
    if (section.isEmpty()) {
        const TLocationKind kind = FDoc.Location();
        if (IsPlayListLocation(kind))
            section = sFavoritePlayLists;
        else if (IsFolderLocation(kind))
            section = sFavoriteFolders;
        else
            return false;
    }
    return PlayListFavorites(Key()).Contains(section, FDoc.FileName());
}

bool PlayListFavoriteActions::ToggleFavorite() {
    const QString& file = FDoc.FileName();
    if (Key().isEmpty() || file.isEmpty() || !QFileInfo::exists(file)) return false;
    const TLocationKind kind = FDoc.Location();
    const bool playList = IsPlayListLocation(kind);
    if (!playList && !IsFolderLocation(kind)) return false;
    const QString& section = playList ? sFavoritePlayLists : sFavoriteFolders;
    // A folder is stored by the path FavoriteFolderPath gives; a play list is stored by its file
    // name.
    const QString path = playList ? file : FavoriteFolderPath(file);
    const bool remove = PlayListFavorites(Key()).Toggle(section, path);
    // Toggle returns true when it removed the entry, so the list goes back to a plain play list.
    if (playList) FHost.SetPlayListKind(remove ? lkPlayList : lkFavoritePlayList);
    FHost.FavoritesChanged();
    return true;
}

void PlayListFavoriteActions::AddToRecent(const QString& Path) {
    PlayListFavorites(Key()).AddToRecent(Path);
}

void PlayListFavoriteActions::OpenListEntry(int Skip, TLocationKind Kind, int N) {
    const QString path = PlayListFavorites(Key()).EntryPath(Skip, Kind, N);
    TLocationKind kind = lkNone;
    // Any other Kind opens with lkNone, which keeps the shown kind.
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
    FHost.OpenLocationPath(kind, path);
}

void PlayListFavoriteActions::WriteIndex(int Focused) {
    if (Key().isEmpty() || FDoc.LoadedFile().isEmpty() || !IsPlayListLocation(FDoc.Location()))
        return;
    PlayListFavorites(Key()).WriteIndex(FDoc.LoadedFile(), Focused);
}

int PlayListFavoriteActions::ReadIndex(const QString& FileName) const {
    return PlayListFavorites(Key()).ReadIndex(FileName, FDoc.List()->Count());
}

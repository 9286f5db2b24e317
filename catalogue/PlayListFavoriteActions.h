#pragma once
// What a play list does with its favourites, its recent play lists and the remembered focus of
// its play-list files, worked out on its document: which favourites list the shown location
// belongs to, adding it there or taking it out, and which path an entry of those lists opens.
// The settings themselves are PlayListFavorites'. What must change on the screen (another
// location shown, the kind of the shown play list, the lists that show the favourites) the
// actions ask of the host they are given; they never reach a view.

#include "catalogue/Folders.h"

#include <QString>

class PlayListDocument;

// What the favourite actions ask of the list they work for.
class PlayListFavoritesHost {
public:
    // Shows Path as a location of kind Kind (lkNone: the kind stays) without the save question,
    // producing the location once; also after a failure, so the list shows what it holds.
    virtual void OpenLocationPath(TLocationKind Kind, const QString& Path) = 0;
    // The shown play list becomes a play list of kind Kind in place; its items stay.
    virtual void SetPlayListKind(TLocationKind Kind) = 0;
    // The favourites changed: whatever lists them builds its entries anew.
    virtual void FavoritesChanged() = 0;

protected:
    ~PlayListFavoritesHost() = default;
};

class PlayListFavoriteActions {
public:
    // The favourites live below the key of the document's own location list; without a key
    // there are none.
    PlayListFavoriteActions(PlayListDocument& Doc, PlayListFavoritesHost& Host)
        : FDoc(Doc), FHost(Host) {}

    // Whether the shown folder or play list is in the favourites list Section; an empty Section
    // is chosen from the location (False outside folders and play lists).
    bool IsFavorite(const QString& Section) const;
    // Adds the shown folder or play list to its favourites, or removes it when it is one there.
    // Nothing when the path no longer exists. A play list also becomes a favourite play list
    // (or a plain one) in place. True when the favourites changed.
    bool ToggleFavorite();
    // Puts Path first among the recent play lists, which keep four entries.
    void AddToRecent(const QString& Path);
    // Opens entry Skip + N of the locations Kind lists (lkRecentlyOpened, lkFavoritePlayLists,
    // lkFavoriteFolders), skipping the Skip entries that stand before the registry list, as the
    // kind such an entry is shown as. EPlayListError for an entry there is not.
    void OpenListEntry(int Skip, TLocationKind Kind, int N);
    // Remembers Focused (-1 for none) as the focused item of the loaded play-list file; nothing
    // outside a play-list location, since a folder's contents change on their own.
    void WriteIndex(int Focused);
    // The remembered focused item of the play-list file FileName as an index of the items held
    // now: 0 when none was remembered or it is no longer an index of the list.
    int ReadIndex(const QString& FileName) const;

private:
    QString Key() const;

    PlayListDocument& FDoc;
    PlayListFavoritesHost& FHost;
};

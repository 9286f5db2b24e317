#pragma once
// A play list's favourites, recent play lists and remembered focus, as the settings below its
// registry key hold them: the numbered lists "Favorite Folders", "Favorite Play Lists" and
// "Recent Play Lists" (the location list reads the same lists for the browser's branches and the
// menus) and the section "PLIndexes", which holds the focused item of each play-list file under
// the file's path. Without a key there are none: nothing is read or written.
//
// A numbered list is always rewritten as a whole in one step (TEnhRegIniFile::WriteList), so an
// interruption never leaves it with a gap that would hide its later entries.

#include "catalogue/Folders.h"

#include <QString>

// The form in which a favourite folder is stored and compared: without a trailing "/", except the
// root folder "/" itself.
QString FavoriteFolderPath(const QString& Path);

class PlayListFavorites {
public:
    explicit PlayListFavorites(QString RegKey) : FRegKey(std::move(RegKey)) {}

    // Whether Path, in its favourite form, is in the favourites list Section.
    bool Contains(const QString& Section, const QString& Path) const;
    // Adds Path to the favourites list Section, or removes it when it is there already; true
    // when it was removed.
    bool Toggle(const QString& Section, const QString& Path);
    // Puts Path first among the recent play lists, which keep four entries.
    void AddToRecent(const QString& Path);
    // The path of entry Skip + N of the locations Kind lists (lkRecentlyOpened,
    // lkFavoritePlayLists, lkFavoriteFolders), skipping the Skip entries that stand before the
    // registry list. Raises EPlayListError for an entry there is not.
    QString EntryPath(int Skip, TLocationKind Kind, int N) const;
    // Remembers Index as the focused item of the play-list file File.
    void WriteIndex(const QString& File, int Index);
    // The remembered focused item of the play-list file File as an index of a list of Count
    // items: 0 when none was remembered or it is no index of such a list.
    int ReadIndex(const QString& File, int Count) const;

private:
    QString FRegKey;
};

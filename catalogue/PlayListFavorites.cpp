// A play list's favourites, recent play lists and remembered focus: the settings themselves
// (PlayListFavorites), then what a list does with them.
#include "catalogue/PlayListFavorites.h"

#include "catalogue/PlayList.h"

#include "base/EnhReg.h"
#include "base/ZRTools.h"

#include <QFileInfo>

namespace {

const QString sPLIndexes = QStringLiteral("PLIndexes");

// The most recent play lists kept; a list edited by hand to hold more is left as long as it is.
constexpr int kRecentPlayLists = 4;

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

QString FavoriteFolderPath(const QString& Path) {
    // "/" without its separator would be an empty text, which no search ever finds again.
    return Path == u"/" ? Path : ExcludeTrailingBackslash(Path);
}

// --- The settings ----------------------------------------------------------------------------

bool PlayListFavorites::Contains(const QString& Section, const QString& Path) const {
    if (FRegKey.isEmpty()) return false;
    return TEnhRegIniFile(FRegKey).ListValueExists(Section, FavoriteFolderPath(Path));
}

bool PlayListFavorites::Toggle(const QString& Section, const QString& Path) {
    if (FRegKey.isEmpty()) return false;
    const bool remove = Contains(Section, Path);
    TEnhRegIniFile registry(FRegKey);
    if (remove)
        registry.DeleteListValue(Section, Path);
    else
        registry.WriteList(Section, registry.ReadList(Section) << Path);
    return remove;
}

void PlayListFavorites::AddToRecent(const QString& Path) {
    if (FRegKey.isEmpty() || Path.isEmpty()) return;
    TEnhRegIniFile registry(FRegKey);
    QStringList recent = registry.ReadList(sRecentPlayLists);
    const int index = static_cast<int>(recent.indexOf(Path));
    // Already the newest: nothing to write.
    if (index == 0) return;
    if (index > 0)
        recent.removeAt(index);
    else if (recent.size() == kRecentPlayLists)
        recent.removeLast();
    recent.prepend(Path);
    registry.WriteList(sRecentPlayLists, recent);
}

QString PlayListFavorites::EntryPath(int Skip, TLocationKind Kind, int N) const {
    TLocationList locations;
    locations.RegKey = FRegKey;
    locations.Fill(Kind);
    // A negative N would reach the entries before the list, such as "New Play List".
    if (N < 0 || Skip + N >= locations.Count())
        throw EPlayListError(QStringLiteral(
            "TPlayList.ProcessLocationListContents: Unable to find a matching item"));
    return locations[Skip + N]->Path;
}

void PlayListFavorites::WriteIndex(const QString& File, int Index) {
    if (FRegKey.isEmpty() || File.isEmpty()) return;
    TRegIniFile(FRegKey).WriteInteger(sPLIndexes, File, Index);
}

int PlayListFavorites::ReadIndex(const QString& File, int Count) const {
    if (FRegKey.isEmpty() || File.isEmpty()) return 0;
    const int index = TRegIniFile(FRegKey).ReadInteger(sPLIndexes, File, 0);
    return index >= 0 && index < Count ? index : 0;
}

// --- The list's side -------------------------------------------------------------------------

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
    return PlayListFavorites(FRegKey).Contains(section, FDoc->FileName);
}

void TPlayList::ToggleFavorite() {
    if (FRegKey.isEmpty() || FDoc->FileName.isEmpty() || !QFileInfo::exists(FDoc->FileName)) return;
    const TLocationKind kind = GetLocation();
    const bool playList = IsPlayListLocation(kind);
    if (!playList && !IsFolderLocation(kind)) return;
    const QString& section = playList ? sFavoritePlayLists : sFavoriteFolders;
    const QString path = playList ? FDoc->FileName : FavoriteFolderPath(FDoc->FileName);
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
    if (FRegKey.isEmpty() || FDoc->LoadedFile.isEmpty() || !IsPlayListLocation(GetLocation()))
        return;
    PlayListFavorites(FRegKey).WriteIndex(FDoc->LoadedFile, GetItemIndex());
}

int TPlayList::ReadPLIndex(const QString& FileName) const {
    return PlayListFavorites(FRegKey).ReadIndex(FileName, GetList()->Count());
}

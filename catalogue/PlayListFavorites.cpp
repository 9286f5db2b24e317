// A play list's favourites, recent play lists and remembered focus. They live in the settings
// below the list's RegKey: the numbered lists "Favorite Folders", "Favorite Play Lists" and
// "Recent Play Lists" (the location list reads the same lists for the browser's branches and
// the menus) and the section "PLIndexes", which holds the focused item of each play-list file
// under the file's path.
//
// A numbered list is always rewritten as a whole in one step (TEnhRegIniFile::WriteList), so an
// interruption never leaves it with a gap that would hide its later entries.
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
    if (FRegKey.isEmpty()) return false;
    return TEnhRegIniFile(FRegKey).ListValueExists(section, FavoriteFolderPath(FDoc->FileName));
}

void TPlayList::ToggleFavorite() {
    if (FRegKey.isEmpty() || FDoc->FileName.isEmpty() || !QFileInfo::exists(FDoc->FileName)) return;
    const TLocationKind kind = GetLocation();
    const bool playList = IsPlayListLocation(kind);
    if (!playList && !IsFolderLocation(kind)) return;
    const QString& section = playList ? sFavoritePlayLists : sFavoriteFolders;
    const QString path = playList ? FDoc->FileName : FavoriteFolderPath(FDoc->FileName);
    const bool remove = IsFavorite(section);
    {
        TEnhRegIniFile registry(FRegKey);
        if (remove)
            registry.DeleteListValue(section, path);
        else
            registry.WriteList(section, registry.ReadList(section) << path);
    }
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
    QString path;
    {
        TLocationList locations;
        locations.RegKey = FRegKey;
        locations.Fill(Kind);
        // A negative N would reach the entries before the list, such as "New Play List".
        if (N < 0 || Skip + N >= locations.Count())
            throw EPlayListError(QStringLiteral(
                "TPlayList.ProcessLocationListContents: Unable to find a matching item"));
        path = locations[Skip + N]->Path;
    }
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
    TRegIniFile(FRegKey).WriteInteger(sPLIndexes, FDoc->LoadedFile, GetItemIndex());
}

int TPlayList::ReadPLIndex(const QString& FileName) const {
    if (FRegKey.isEmpty() || FileName.isEmpty()) return 0;
    const int index = TRegIniFile(FRegKey).ReadInteger(sPLIndexes, FileName, 0);
    return IsValidIndex(index) ? index : 0;
}

#include "catalogue/PlayListFavorites.h"

#include "base/EnhReg.h"
#include "base/ZRTools.h"

#include <QFileInfo>

namespace {

const QString sPLIndexes = QStringLiteral("PLIndexes");

// The most recent play lists kept; a list edited by hand to hold more is left as long as it is.
constexpr int kRecentPlayLists = 4;

} // namespace

QString FavoriteFolderPath(const QString& Path) {
    // "/" without its separator would be an empty text, which no search ever finds again.
    return Path == u"/" ? Path : ExcludeTrailingBackslash(Path);
}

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

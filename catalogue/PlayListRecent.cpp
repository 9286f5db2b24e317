// The recently opened play lists and the item each play list had the focus on when it was left,
// kept in the registry under the list's RegKey.
#include "catalogue/PlayList.h"

#include "base/EnhReg.h"
#include "base/ZRTools.h"

namespace {

const QString sPLIndexes = QStringLiteral("PLIndexes");
constexpr int kRecentPlayLists = 4;

// Moves the value numbered From of Section to the number To.
void MoveListValue(TEnhRegIniFile& Registry, const QString& Section, int From, int To) {
    const QString value = Registry.ReadString(Section, QString::number(From), QString());
    Registry.DeleteKey(Section, QString::number(From));
    Registry.WriteString(Section, QString::number(To), value);
}

} // namespace

void TPlayList::AddToRecent(const QString& Path) {
    if (FRegKey.isEmpty() || Path.isEmpty()) return;
    TEnhRegIniFile registry(FRegKey);
    const QString& section = sRecentPlayLists;
    const int index = registry.IndexOfListValue(section, Path);
    if (index != -1) {
        // Already there: it moves to the front and the others keep their order.
        registry.DeleteKey(section, QString::number(index));
        for (int j = index - 1; j >= 0; --j)
            MoveListValue(registry, section, j, j + 1);
    } else {
        // Only a full list loses its oldest entry; a longer one edited by hand is left so.
        const QString key = FRegKey + u'\\' + section;
        if (GetRegKeyValueCount(key) == kRecentPlayLists)
            registry.DeleteKey(section, QString::number(kRecentPlayLists - 1));
        for (int j = GetRegKeyValueCount(key) - 1; j >= 0; --j)
            MoveListValue(registry, section, j, j + 1);
    }
    registry.WriteString(section, QStringLiteral("0"), Path);
}

void TPlayList::WritePLIndex() {
    if (FRegKey.isEmpty() || LoadedFile.isEmpty()) return;
    TEnhRegIniFile(FRegKey).WriteInteger(sPLIndexes, LoadedFile, GetItemIndex());
}

int TPlayList::ReadPLIndex(const QString& FileName) const {
    if (FRegKey.isEmpty() || FileName.isEmpty()) return 0;
    return TEnhRegIniFile(FRegKey).ReadInteger(sPLIndexes, FileName, 0);
}

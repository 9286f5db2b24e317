// Sorting item lists by a column, and the shuffle.
//
// Texts compare as the program's locale orders them, without regard to case, and by the default
// collation rules under a locale that has none (the C locale of services and build machines), so
// "éclair" sorts beside "eclair", not after "zebra" (platform/app/Collation.h). A sort makes each
// item's key for the column once (for a text column, its quick collation key) and then orders the
// keys, so that 5,000 items sort in a few milliseconds; CompareItems gives the same order for one
// pair.
#include "catalogue/TAVList.h"

#include "platform/app/Collation.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

bool IsTextColumn(int column) {
    switch (column) {
    case vcName:
    case vcType:
    case vcMisc:
    case vcTitle:
    case vcArtist:
    case vcAlbum:
    case vcYear:
    case vcGenre:
    case vcComment:
        return true;
    default:
        return false;
    }
}

QString TextKey(int column, const TTAVObject* item) {
    switch (column) {
    case vcName:
        return item->Name;
    case vcType:
        return item->TypeName;
    case vcMisc:
        if (item->Kind == mtFile) return item->FileName;
        if (item->Kind == mtCDTrack) return item->DiscName;
        return QString();
    default:
        return TagText(item, column);
    }
}

// Played items come before unplayed ones: played gives the smaller key.
qint64 NumberKey(int column, TTAVObject* item) {
    switch (column) {
    case vcSize:
        return item->Size;
    case vcDate:
        return item->FileTime;
    case vcPlayed:
        return item->GetPlayed() ? 0 : 1;
    case vcLength:
        return item->Length;
    case vcTrack:
        return item->Track;
    default:
        return 0;
    }
}

// The length of the folder part ("/home/user/Music/") that every text of Texts begins with. Two
// texts that share it order as the rest of them do; comparing it for every pair costs time, and
// all of a sort's time when it holds a letter the quick keys leave to the full rules
// ("/home/jürgen/").
qsizetype SharedFolderPrefix(const std::vector<QString>& texts) {
    if (texts.empty()) return 0;
    qsizetype common = texts.front().size();
    for (const QString& t : texts) {
        common = std::min(common, t.size());
        qsizetype i = 0;
        while (i < common && t.at(i) == texts.front().at(i))
            ++i;
        common = i;
        if (common == 0) return 0;
    }
    return texts.front().lastIndexOf(u'/', common - 1) + 1;
}

int Sign(qint64 v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

int CompareItems(int Column, const TTAVObject* A, const TTAVObject* B) {
    const bool folderA = A->Kind == mtFolder, folderB = B->Kind == mtFolder;
    int result;
    if (folderA != folderB)
        result = folderA ? -1 : 1;
    else if (IsTextColumn(Column))
        result = Sign(
            TextCollation::ForProgramLocale()->Compare(TextKey(Column, A), TextKey(Column, B)));
    else {
        // The played state is asked through the item's callback, which is not const.
        const qint64 a = NumberKey(Column, const_cast<TTAVObject*>(A));
        const qint64 b = NumberKey(Column, const_cast<TTAVObject*>(B));
        result = a < b ? -1 : (a > b ? 1 : 0);
    }
    return SortAscending() ? result : -result;
}

void TTAVList::Sort() {
    if (FSortColumn >= vcTitle && FSortColumn <= vcComment && FOwnerPL) FOwnerPL->LoadAllTags();
    const LayoutChange layout(*this);
    if (FSortColumn == kShuffleColumn) {
        Shuffle();
    } else if (FItems.size() > 1) {
        const int column = FSortColumn;
        const bool text = IsTextColumn(column);
        struct Entry {
            TTAVObject* Item;
            bool Folder;
            qint64 Key; // the number, or the text's index in the collation keys
        };
        std::vector<Entry> entries;
        entries.reserve(static_cast<size_t>(FItems.size()));
        std::vector<QString> texts;
        if (text) texts.reserve(static_cast<size_t>(FItems.size()));
        for (TTAVObject* item : std::as_const(FItems)) {
            if (text) {
                entries.push_back({item, item->Kind == mtFolder, qint64(texts.size())});
                texts.push_back(TextKey(column, item));
            } else {
                entries.push_back({item, item->Kind == mtFolder, NumberKey(column, item)});
            }
        }
        std::optional<CollationKeys> keys;
        if (text) {
            const qsizetype prefix = SharedFolderPrefix(texts);
            keys.emplace(TextCollation::ForProgramLocale(), std::move(texts), prefix);
        }
        const bool ascending = SortAscending();
        // Equal keys keep their order, so sorting by one column after another groups as users
        // expect.
        std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
            int r;
            if (a.Folder != b.Folder)
                r = a.Folder ? -1 : 1;
            else if (keys)
                r = keys->Compare(static_cast<size_t>(a.Key), static_cast<size_t>(b.Key));
            else
                r = a.Key < b.Key ? -1 : (a.Key > b.Key ? 1 : 0);
            return ascending ? r < 0 : r > 0;
        });
        for (qsizetype i = 0; i < FItems.size(); ++i)
            FItems[i] = entries[static_cast<size_t>(i)].Item;
    }
    FollowPlayingObject();
}

// Sorting item lists by a column, and the shuffle.
//
// Texts compare as the user's locale orders them, without regard to case. Under the C locale,
// whose collation orders by code point and would put every capital before every small letter,
// they are case-folded first. A sort computes each
// item's key once (a collation key for text columns) and then orders the keys, so that 5,000
// items sort in a few milliseconds; CompareItems gives the same order for one pair.
#include "catalogue/TAVList.h"

#include <QCollator>
#include <algorithm>
#include <vector>

namespace {

const QCollator& TextCollator() {
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(false);
        return c;
    }();
    return collator;
}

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
    case vcTitle:
        return item->Title;
    case vcArtist:
        return item->Artist;
    case vcAlbum:
        return item->Album;
    case vcYear:
        return item->Year;
    case vcGenre:
        return item->Genre;
    case vcComment:
        return item->Comment;
    default:
        return QString();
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

bool FoldFirst() {
    static const bool fold = TextCollator().locale().language() == QLocale::C;
    return fold;
}

QString Collatable(const QString& text) {
    return FoldFirst() ? text.toCaseFolded() : text;
}

// The length of the folder part ("/home/user/Music/") that every text of Texts begins with. Two
// texts that share it order as the rest of them do, and collation keys of long paths cost most
// of a sort by file name.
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
        result = Sign(TextCollator().compare(TextKey(Column, A).toCaseFolded(),
                                             TextKey(Column, B).toCaseFolded()));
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
            qint64 Number;
            int Text; // index into keys
        };
        std::vector<QString> texts;
        std::vector<QCollatorSortKey> keys;
        std::vector<Entry> entries;
        entries.reserve(static_cast<size_t>(FItems.size()));
        if (text) keys.reserve(static_cast<size_t>(FItems.size()));
        const QCollator& collator = TextCollator();
        for (TTAVObject* item : std::as_const(FItems)) {
            Entry e{item, item->Kind == mtFolder, 0, -1};
            if (text) {
                e.Text = static_cast<int>(texts.size());
                texts.push_back(Collatable(TextKey(column, item)));
            } else {
                e.Number = NumberKey(column, item);
            }
            entries.push_back(e);
        }
        const qsizetype prefix = SharedFolderPrefix(texts);
        for (const QString& t : texts)
            keys.push_back(collator.sortKey(prefix ? t.mid(prefix) : t));
        const bool ascending = SortAscending();
        // Equal keys keep their order, so sorting by one column after another groups as users
        // expect.
        std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
            int r;
            if (a.Folder != b.Folder)
                r = a.Folder ? -1 : 1;
            else if (text)
                r = keys[static_cast<size_t>(a.Text)].compare(keys[static_cast<size_t>(b.Text)]);
            else
                r = a.Number < b.Number ? -1 : (a.Number > b.Number ? 1 : 0);
            return ascending ? r < 0 : r > 0;
        });
        for (qsizetype i = 0; i < FItems.size(); ++i)
            FItems[i] = entries[static_cast<size_t>(i)].Item;
    }
    FollowPlayingObject();
}

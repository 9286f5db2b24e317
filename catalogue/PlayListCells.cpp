/*
 * Works out the cells of a play-list view from the document. Text chooses each column's text from
 * the item's kind and whether it is missing, ImageIndex looks up the shell icon and caches it in
 * the item, and Look and Find serve painting and incremental search. LoadTagInfo reads ID3 tags on
 * demand through one reused TID3Info. In a virtual location Count, Caption, ImageIndex and Find
 * work on the LocationList's entries, while Text and LoadTagInfo always index the List's items.
 */
#include "catalogue/PlayListCells.h"

#include "base/SHHelp.h"
#include "base/ZRTools.h"
#include "catalogue/ID3Info.h"
#include "catalogue/PlayListDocument.h"
#include "catalogue/TagReader.h"
#include "platform/files/FileSize.h"

#include <QDateTime>
#include <QLocale>

namespace {

// The user's time format without its seconds: "HH:mm:ss" gives "HH:mm", "h:mm:ss AP" "h:mm AP".
QString TimeFormatWithoutSeconds(const QLocale& Locale) {
    // Each run of 's' is cut together with the non-letter separators before it, and the search
    // resumes where the cut began. For "h:mm:ss AP" the ss at index 5 walks back over ':' to index
    // 4, and three characters are removed.
    QString format = Locale.timeFormat(QLocale::ShortFormat);
    qsizetype s = format.indexOf(u's');
    while (s >= 0) {
        qsizetype end = s;
        while (end < format.size() && format.at(end) == u's')
            ++end;
        // The separator before the seconds goes with them.
        qsizetype begin = s;
        // A quote character stops the walk back, so a quoted literal before the seconds keeps its
        // closing quote.
        while (begin > 0 && !format.at(begin - 1).isLetter() && format.at(begin - 1) != u'\'')
            --begin;
        format.remove(begin, end - begin);
        s = format.indexOf(u's', begin);
    }
    // Trimming removes spaces left at either end once the seconds are gone.
    return format.trimmed();
}

} // namespace

QString FormatFileSize(qint64 Size, int Attributes) {
    // A folder shows an empty Size cell, whatever its Size holds.
    if (Attributes & faDirectory) return QString();
    return FormatKilobytes(Size);
}

QString FormatFileTime(qint64 FileTime, bool ShortDate, bool WithTime) {
    if (FileTime == 0) return QString();
    // The stored UTC milliseconds are shown in the machine's local time zone, using the system
    // locale's date formats.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(FileTime, Qt::UTC).toLocalTime();
    const QLocale locale = QLocale::system();
    QString text =
        locale.toString(local.date(), ShortDate ? QLocale::ShortFormat : QLocale::LongFormat);
    if (WithTime) text += u' ' + locale.toString(local.time(), TimeFormatWithoutSeconds(locale));
    return text;
}

QString FormatItemLength(qint64 Length) {
    return Length <= 0 ? QStringLiteral("Unknown") : MSecsToHMS(Length);
}

void ReadItemTag(TTAVObject* Item, TID3Info& ID3) {
    TagRead read;
    read.FileName = Item->FileName;
    read.NotOpened = (Item->Attributes & faSysFile) != 0;
    ReadTagInto(read, ID3);
    // Marked read also when it failed: a file whose tag cannot be read shows its error once.
    PutItemTag(Item, read);
    // The error is raised only after PutItemTag has stored the result, so the item stays marked as
    // read even when this throws.
    if (read.Error) std::rethrow_exception(read.Error);
}

PlayListCells::PlayListCells(PlayListDocument& Doc)
    : FDoc(Doc), FID3(std::make_unique<TID3Info>()) {}

PlayListCells::~PlayListCells() = default;

int PlayListCells::Count() const {
    return FDoc.IsVirtual() ? FDoc.LocationList()->Count() : FDoc.List()->Count();
}

QString PlayListCells::Caption(int Row) const {
    if (FDoc.IsVirtual()) return FDoc.LocationList()->GetItem(Row)->Caption;
    return FDoc.List()->GetItem(Row)->Name;
}

QString PlayListCells::Text(int Index, int Column) const {
    TTAVObject* item = FDoc.List()->GetItem(Index);
    // A missing item raises instead of giving an empty cell, and Index is always looked up in
    // List, never in LocationList.
    if (!item)
        throw EPlayListError(
            QStringLiteral("TPlayList.OwnerDataFetch -> GetSubItem: List[Item.Index] is nil"));
    // Files and folders that exist show what the file system says of them.
    const bool entry = (item->Kind == mtFile || item->Kind == mtFolder) && !item->Missing;
    // Played and Length stay empty for folders and for missing items.
    const bool playable = item->Kind != mtFolder && !item->Missing;
    switch (Column) {
    case vcName:
        return item->Name;
    case vcSize:
        return entry ? FormatFileSize(item->Size, item->Attributes) : QString();
    case vcType:
        return item->TypeName;
    case vcDate:
        return entry ? FormatFileTime(item->FileTime, true, true) : QString();
    case vcPlayed:
        return playable ? BoolToYesNo(item->GetPlayed()) : QString();
    case vcLength:
        return playable ? FormatItemLength(item->Length) : QString();
    // Misc shows the path of a present file or folder, and the disc name of a CD track.
    case vcMisc:
        if (entry) return item->FileName;
        return item->Kind == mtCDTrack ? item->DiscName : QString();
    case vcTrack:
        return item->Kind == mtCDTrack ? QString::number(item->Track) : QString();
    default:
        // Columns beyond the fixed ones are tag columns, handled by TagText.
        return TagText(item, Column);
    }
}

int PlayListCells::ImageIndex(int Row) {
    if (FDoc.IsVirtual()) {
        const TLocationObject* location = FDoc.LocationList()->GetItem(Row);
        if (!location)
            throw EPlayListError(QStringLiteral(
                "TPlayList.OwnerDataFetch: LocationList or LocationList[Item.Index] is nil"));
        return location->ImageIndex;
    }
    TTAVObject* item = FDoc.List()->GetItem(Row);
    // Only an index other than -1 is served from the cache; a kind without an icon stores -1 and
    // is looked up again on every paint.
    if (item->ImageIndex != -1) return item->ImageIndex;
    int image = -1;
    if (item->Kind == mtCDTrack)
        image = CDDriveIcon;
    else if (item->Kind == mtFile || (item->Kind == mtFolder && !item->Missing))
        image = GetShellIconIndex(item->FileName, false);
    item->ImageIndex = image;
    return image;
}

RowLook PlayListCells::Look(int Row) const {
    if (FDoc.IsVirtual() || !FDoc.IsValidIndex(Row)) return RowLook::Plain;
    // While the document plays, the row at the list's ItemIndex is Playing, which takes priority
    // over Played.
    if (FDoc.Playing() && Row == FDoc.List()->ItemIndex()) return RowLook::Playing;
    return FDoc.List()->GetItem(Row)->GetPlayed() ? RowLook::Played : RowLook::Plain;
}

int PlayListCells::Find(TItemFind Find, const QString& FindString, int StartIndex,
                        bool Wrap) const {
    // Exact and partial searches both match by prefix; the other kinds find nothing.
    if (Find != ifPartialString && Find != ifExactString) return -1;
    const int count = Count();
    if (count == 0) return -1;
    // A negative start becomes 0, and a start past the end wraps to 0 only with Wrap.
    if (StartIndex < 0) StartIndex = 0;
    if (StartIndex >= count) {
        if (!Wrap) return -1;
        StartIndex = 0;
    }
    // Each row is tried at most once. For example, count 5 and start 3 try 3, 4, 0, 1, 2 with
    // Wrap; without Wrap they stop after 3 and 4.
    for (int step = 0; step < count; ++step) {
        int index = StartIndex + step;
        if (index >= count) {
            if (!Wrap) return -1;
            index -= count;
        }
        if (Caption(index).startsWith(FindString, Qt::CaseInsensitive)) return index;
    }
    return -1;
}

bool PlayListCells::NeedsTag(const TTAVObject* Item) {
    return Item->Kind == mtFile && !Item->Missing && IsMP3File(Item->FileName);
}

void PlayListCells::LoadTagInfo(int Index) {
    TTAVObject* item = FDoc.List()->GetItem(Index);
    // The read marks the tag as loaded even when it fails, so a failing file is not read again on
    // every paint.
    if (!item->TagLoaded) ReadItemTag(item, *FID3);
}

bool PlayListCells::LengthWanted(const TTAVObject* Item) {
    // LengthAsked keeps an item that was already asked from being wanted again, even while its
    // Length is still -1.
    return Item->Length == -1 && !Item->LengthAsked && IsPlayableKind(Item->Kind) && !Item->Missing;
}

bool PlayListCells::CanEdit(int Row) const {
    // Editing is refused while any document is busy, not only this one.
    if (PlayListDocument::AnyBusy()) return false;
    if (FDoc.IsVirtual())
        return Row >= 0 && Row < FDoc.LocationList()->Count() &&
               FDoc.LocationList()->CanRename(Row);
    if (!FDoc.IsValidIndex(Row)) return false;
    const TMediaType kind = FDoc.List()->GetItem(Row)->Kind;
    return kind == mtFile || kind == mtFolder || kind == mtCDTrack;
}

// What a play list's view shows, produced when a row is painted: the column texts and icons of
// items and locations, ID3 tags read once when a tag column needs them, the looks of playing,
// played and hot rows, the incremental search, and the rows' marks.
#include "catalogue/PlayList.h"

#include "base/SHHelp.h"
#include "base/ZRTools.h"
#include "catalogue/ID3Info.h"
#include "catalogue/PlayListModel.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/FileSize.h"
#include "platform/IconCache.h"
#include "platform/ShellInfo.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QFont>
#include <QLocale>
#include <QTimer>

namespace {

// The user's time format without its seconds: "HH:mm:ss" gives "HH:mm", "h:mm:ss AP" "h:mm AP".
QString TimeFormatWithoutSeconds(const QLocale& Locale) {
    // The loop removes one run of 's' at a time, and the search resumes where that run began.
    // Tracing "h:mm:ss AP": the run sits at 5–6, the walk back takes the ':' at 4, and removing
    // 4..6 leaves "h:mm AP".
    QString format = Locale.timeFormat(QLocale::ShortFormat);
    qsizetype s = format.indexOf(u's');
    while (s >= 0) {
        qsizetype end = s;
        while (end < format.size() && format.at(end) == u's')
            ++end;
        // The separator before the seconds goes with them.
        qsizetype begin = s;
        // The walk back stops at a letter or at a quote, so the minutes field and any quoted
        // literal text before the seconds are kept.
        while (begin > 0 && !format.at(begin - 1).isLetter() && format.at(begin - 1) != u'\'')
            --begin;
        format.remove(begin, end - begin);
        s = format.indexOf(u's', begin);
    }
    // Whitespace left at either end by the removals is dropped.
    return format.trimmed();
}

} // namespace

// Folders show no size; every other entry shows its size as formatted by FormatKilobytes.
QString FormatFileSize(qint64 Size, int Attributes) {
    if (Attributes & faDirectory) return QString();
    return FormatKilobytes(Size);
}

// FileTime is read as milliseconds since the epoch in UTC and shown in local time. A value of 0
// counts as unknown and gives an empty text.
QString FormatFileTime(qint64 FileTime, bool ShortDate, bool WithTime) {
    if (FileTime == 0) return QString();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(FileTime, Qt::UTC).toLocalTime();
    const QLocale locale = QLocale::system();
    QString text =
        locale.toString(local.date(), ShortDate ? QLocale::ShortFormat : QLocale::LongFormat);
    if (WithTime) text += u' ' + locale.toString(local.time(), TimeFormatWithoutSeconds(locale));
    return text;
}

// Any length of 0 or less, including the -1 of a length not yet measured, shows as "Unknown".
QString FormatItemLength(TLength Length) {
    return Length <= 0 ? QStringLiteral("Unknown") : MSecsToHMS(Length);
}

// --- Texts and icons -------------------------------------------------------------------------

QString TPlayList::GetSubItem(int Index, int Column) {
    TTAVObject* item = GetList()->GetItem(Index);
    if (!item)
        throw EPlayListError(
            QStringLiteral("TPlayList.OwnerDataFetch -> GetSubItem: List[Item.Index] is nil"));
    // Files and folders that exist show what the file system says of them.
    const bool entry = (item->Kind == mtFile || item->Kind == mtFolder) && !item->Missing;
    // The Played and Length cells stay blank for folders and for missing items.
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
    case vcMisc:
        // The path is shown for existing files and folders, the disc name for CD tracks, and
        // nothing for anything else.
        if (entry) return item->FileName;
        return item->Kind == mtCDTrack ? item->DiscName : QString();
    case vcTrack:
        return item->Kind == mtCDTrack ? QString::number(item->Track) : QString();
    default:
        // Any column past the fixed ones is a tag column, answered by TagText.
        return TagText(item, Column);
    }
}

// ImageIndex on the item caches the lookup, and -1 there means none has been made yet. CD tracks
// get the drive icon; files and existing folders get the shell's icon; anything else gets -1,
// which means no icon.
int TPlayList::GetImageIndex(int Index) {
    TTAVObject* item = GetList()->GetItem(Index);
    if (item->ImageIndex != -1) return item->ImageIndex;
    int image = -1;
    if (item->Kind == mtCDTrack)
        image = CDDriveIcon;
    else if (item->Kind == mtFile || (item->Kind == mtFolder && !item->Missing))
        image = GetShellIconIndex(item->FileName, false);
    item->ImageIndex = image;
    return image;
}

// In a virtual location the row is a location's caption, otherwise the item's name; OwnerDataFind
// matches against this text.
QString TPlayList::Caption(int Index) const {
    if (IsVirtual()) return GetLocationList()->GetItem(Index)->Caption;
    return GetList()->GetItem(Index)->Name;
}

// --- Tags ------------------------------------------------------------------------------------

bool TPlayList::NeedsTag(const TTAVObject* Item) const {
    // A tag is wanted only for an existing MP3 file, and only while some tag column is shown.
    return Item->Kind == mtFile && !Item->Missing && IsMP3File(Item->FileName) &&
           !TagColumnsHidden();
}

void TPlayList::LoadTagInfo(int I) {
    TTAVObject* item = GetList()->GetItem(I);
    // Because the item is marked as loaded, each item's tag is read at most once.
    if (!item->TagLoaded) ReadItemTag(item, *FID3);
}

void ReadItemTag(TTAVObject* Item, TID3Info& ID3) {
    // Marked first: a file whose tag cannot be read shows its error once, not at every paint.
    Item->TagLoaded = true;
    // Opening a named pipe, device or socket could wait for, wake or disturb the program at its
    // other end.
    if (Item->Attributes & faSysFile)
        ID3.SetNoTag(Item->FileName);
    else
        ID3.ReadFromFile(Item->FileName);
    // The tag fields are taken from ID3 as the read, or SetNoTag, left it.
    Item->Title = ID3.Title;
    Item->Artist = ID3.Artist;
    Item->Album = ID3.Album;
    Item->Year = ID3.Year;
    ID3.GetGenreName(Item->Genre);
    Item->GenreIndex = ID3.Genre;
    Item->Comment = ID3.Comment;
}

void TPlayList::LoadAllTags() {
    if (IsVirtual()) return;
    const QPointer<TPlayList> self(this);
    try {
        for (int i = 0; i < GetList()->Count(); ++i) {
            // The status update may run events, during which the list itself can be destroyed;
            // self then turns null.
            SetStatus({.Status = stSorting,
                       .Info = QString(),
                       .Progress = Progress(i, GetList()->Count()),
                       .ShowMsg = true});
            if (!self) Abort();
            // Items may have gone or come during the pump: the count is read again.
            if (i < GetList()->Count()) LoadTagInfo(i);
        }
    } catch (...) {
        // On any failure the status is reset to ready, but only while the list still exists, and
        // the exception goes on to the caller.
        if (self)
            SetStatus({.Status = stReady, .Info = QString(), .Progress = -1, .ShowMsg = true});
        throw;
    }
    SetStatus({.Status = stReady, .Info = QString(), .Progress = -1, .ShowMsg = true});
    // A caller such as a sort goes on with the list's items, which went with the list.
    if (!self) Abort();
}

// --- The view's requests ---------------------------------------------------------------------

QVariant TPlayList::OwnerDataFetch(int Row, int Column, int Role) {
    // While fetches are suspended, or a failure is waiting for its report, every cell is answered
    // empty.
    if (FFetchSuspended || FFetchFailing) return {};
    try {
        if (Row < 0 || Row >= GetCount()) return {};
        if (IsVirtual()) {
            TLocationList* locations = GetLocationList();
            const TLocationObject* location = locations ? locations->GetItem(Row) : nullptr;
            if (!location)
                throw EPlayListError(QStringLiteral(
                    "TPlayList.OwnerDataFetch: LocationList or LocationList[Item.Index] is nil"));
            // A location row has only a name cell, with its caption and icon.
            if (Column != vcName) return {};
            if (Role == Qt::DisplayRole) return location->Caption;
            if (Role == Qt::DecorationRole) return IconCache::Instance().Icon(location->ImageIndex);
            return {};
        }
        switch (Role) {
        case Qt::DisplayRole: {
            TTAVObject* item = GetList()->GetItem(Row);
            if (!item)
                throw EPlayListError(QStringLiteral(
                    "TPlayList.OwnerDataFetch -> GetSubItem: List[Item.Index] is nil"));
            // Tags are loaded and lengths asked for only in report view; other view styles show
            // only the name.
            const bool report = ViewStyle() == vsReport;
            if (report && NeedsTag(item)) LoadTagInfo(Row);
            // A Length cell to show that is not known yet asks the host, once, after painting.
            if (report && Column == vcLength && item->Length == -1 && !item->LengthAsked &&
                IsPlayableKind(item->Kind) && !item->Missing && OnGetLength)
                QueueShownLength(item);
            if (Column == vcName) return item->Name;
            return report ? QVariant(GetSubItem(Row, Column)) : QVariant();
        }
        case Qt::DecorationRole: {
            if (Column != vcName) return {};
            const int image = GetImageIndex(Row);
            return image < 0 ? QVariant() : QVariant(IconCache::Instance().Icon(image));
        }
        case Qt::FontRole:
        case Qt::ForegroundRole: {
            TFontStyles style = 0;
            QColor color;
            // A row without a playing or played look gets no font and no colour, so the view's own
            // are used.
            if (!CustomDrawItem(Row, style, color)) return {};
            if (Role == Qt::ForegroundRole) return color.isValid() ? QVariant(color) : QVariant();
            // Every style is set, so that none is taken over from the view's font.
            QFont font;
            SetFontStyles(font, style);
            return font;
        }
        default:
            return {};
        }
    } catch (...) {
        FetchFailed(std::current_exception());
        return {};
    }
}

void TPlayList::FetchFailed(std::exception_ptr Error) {
    // Only the first failure is reported. FFetchFailing stays set until the queued report has run,
    // so every later fetch is answered empty instead of failing again for each cell.
    if (FFetchFailing) return;
    FFetchFailing = true;
    // Boxes cannot be shown, nor rows removed, while the view paints: both wait until it is done.
    QTimer::singleShot(0, this, [this, Error] {
        const QPointer<TPlayList> self(this);
        FUser->Ask(EPlayListError::Preamble() +
                       QStringLiteral("TPlayList.OwnerDataFetch: This routine failed. A more "
                                      "descriptive error message will be displayed when you press "
                                      "the button."),
                   mtError, mbOK);
        // The question box runs events, so the list may be gone by now. The item count is reset
        // only while it exists, and the exception is still handed to the application either way.
        if (self) {
            FModel->SetItemCount(0);
            FFetchFailing = false;
        }
        try {
            std::rethrow_exception(Error);
        } catch (...) {
            if (TApplication* app = Application()) app->HandleException();
        }
    });
}

int TPlayList::OwnerDataFind(TItemFind Find, const QString& FindString, int StartIndex, bool Wrap) {
    // Both accepted find kinds are matched the same way, as a case-insensitive prefix of the
    // caption.
    if (Find != ifPartialString && Find != ifExactString) return -1;
    const int count = GetCount();
    if (count == 0) return -1;
    if (StartIndex < 0) StartIndex = 0;
    if (StartIndex >= count) {
        if (!Wrap) return -1;
        StartIndex = 0;
    }
    // Each row is visited at most once. For example, with 5 rows and StartIndex 3, the order is 3,
    // 4, 0, 1, 2 with Wrap; without Wrap it stops after 4 and gives -1.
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

bool TPlayList::CustomDrawItem(int Row, TFontStyles& Style, QColor& Color) {
    if (IsVirtual() || !IsValidIndex(Row)) return false;
    TTAVObject* item = GetList()->GetItem(Row);
    // The playing look wins over the played one. The hot row's underline and blue are added only
    // on top of one of these looks.
    if (FDoc->Playing && Row == GetList()->ItemIndex()) {
        Style = PlayingStyle;
        Color = PlayingColor;
    } else if (item->GetPlayed()) {
        Style = PlayedStyle;
        Color = PlayedColor;
    } else {
        return false;
    }
    if (Row == HotItem()) {
        Style |= fsUnderline;
        Color = QColor(0, 0, 255);
    }
    return true;
}

// --- Suspension, repainting and marks ---------------------------------------------------------

void TPlayList::RepaintRow(int Index) {
    FModel->RowChanged(Index);
}

void TPlayList::RepaintView() {
    ActiveView()->viewport()->update();
}

void TPlayList::SetFetchSuspended(bool Value) {
    if (FFetchSuspended == Value) return;
    FFetchSuspended = Value;
    // On resuming, the whole view is repainted, so rows whose fetch was answered empty while
    // suspended are fetched again.
    if (!Value) RepaintView();
}

// The guard suspends fetching and its destructor restores the state found on entry. Nested guards
// therefore unwind correctly: an inner one puts back "suspended", and only the outermost one
// resumes.
TPlayList::FetchSuspension::FetchSuspension(TPlayList* List)
    : FList(List), FWas(List->FetchSuspended()) {
    List->SetFetchSuspended(true);
}

TPlayList::FetchSuspension::~FetchSuspension() {
    if (FList) FList->SetFetchSuspended(FWas);
}

bool TPlayList::ItemCut(int Index) const {
    // The cut and drop marks are kept by the model, per row, not on the items.
    return FModel->HasMark(Index, PlayListModel::rmCut);
}

void TPlayList::SetItemCut(int Index, bool Value) {
    FModel->SetMark(Index, PlayListModel::rmCut, Value);
}

bool TPlayList::ItemDropHilited(int Index) const {
    return FModel->HasMark(Index, PlayListModel::rmDropHilited);
}

void TPlayList::SetItemDropHilited(int Index, bool Value) {
    FModel->SetMark(Index, PlayListModel::rmDropHilited, Value);
}

void TPlayList::ClearItemMarks() {
    FModel->ClearMarks();
}

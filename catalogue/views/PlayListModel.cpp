/*
 * Serves a play-list document's rows to Qt views. Each cell is asked of the document's Cells when
 * the view paints it, and the document's row signals, connected at construction, are passed on as
 * Qt row, move, layout and reset notifications. FMarks keeps per-row cut and drop-highlight bits
 * beside the rows and is shifted with each insert, removal and move, so the marks follow their
 * rows. While FBlank is set the model reports no rows and drops the document's single changes;
 * only the end of a bulk change (RowsReplaced) resets it. Tags are read through ShownTags, whose
 * callback reaches TagsLanded, which repaints the rows concerned.
 */
#include "catalogue/views/PlayListModel.h"

#include "catalogue/PlayListDocument.h"
#include "catalogue/ShownTags.h"
#include "platform/app/Application.h"
#include "platform/app/Controls.h"
#include "platform/desktop/IconCache.h"

#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QSet>
#include <algorithm>

PlayListModel::PlayListModel(PlayListDocument* Doc, PlayListModelView* View, QObject* Parent)
    : ColumnListModel(Parent), FDoc(Doc), FViews{View},
      FTags(std::make_unique<ShownTags>(
          [this](const std::vector<TTAVObject*>& Items, std::exception_ptr Failure) {
              // The reader hands back the items whose tags were read and, when a read failed, the
              // failure; both go on to TagsLanded.
              TagsLanded(Items, std::move(Failure));
          })) {
    // Connected here so every change the document reports after construction reaches the views.
    FollowDocument();
}

PlayListModel::~PlayListModel() = default;

void PlayListModel::AddView(PlayListModelView* View) {
    // Null and already-added views are ignored, so each view counts once in the any_of checks
    // below.
    if (View && std::find(FViews.begin(), FViews.end(), View) == FViews.end())
        FViews.push_back(View);
}

void PlayListModel::RemoveView(PlayListModelView* View) {
    // The owner's view stays as long as the model.
    const auto found = std::find(FViews.begin() + 1, FViews.end(), View);
    if (found != FViews.end()) FViews.erase(found);
}

bool PlayListModel::RowsHidden() const {
    // One view hiding rows empties every cell for all the views, because they share this model.
    return std::any_of(FViews.begin(), FViews.end(),
                       [](const PlayListModelView* View) { return View->RowsHidden(); });
}

bool PlayListModel::ShowsDetails() const {
    return std::any_of(FViews.begin(), FViews.end(),
                       [](const PlayListModelView* View) { return View->ShowsDetails(); });
}

bool PlayListModel::ShowsTags() const {
    return std::any_of(FViews.begin(), FViews.end(),
                       [](const PlayListModelView* View) { return View->ShowsTags(); });
}

void PlayListModel::FollowDocument() {
    PlayListDocument* doc = FDoc;
    connect(doc, &PlayListDocument::RowsChanged, this, &PlayListModel::RowsChanged);
    connect(doc, &PlayListDocument::RowsAboutToBeInserted, this,
            &PlayListModel::RowsAboutToBeInserted);
    connect(doc, &PlayListDocument::RowsInserted, this, &PlayListModel::RowsInserted);
    connect(doc, &PlayListDocument::RowsAboutToBeRemoved, this,
            &PlayListModel::RowsAboutToBeRemoved);
    connect(doc, &PlayListDocument::RowsRemoved, this, &PlayListModel::RowsRemoved);
    connect(doc, &PlayListDocument::RowAboutToBeMoved, this, &PlayListModel::RowAboutToBeMoved);
    connect(doc, &PlayListDocument::RowMoved, this, &PlayListModel::RowMoved);
    connect(doc, &PlayListDocument::LayoutAboutToBeChanged, this,
            &PlayListModel::LayoutAboutToBeChanged);
    connect(doc, &PlayListDocument::LayoutChanged, this, &PlayListModel::LayoutChanged);
    // The end of a bulk change becomes RowsReplaced, which also ends a Blank.
    connect(doc, &PlayListDocument::BulkChangeEnded, this, &PlayListModel::RowsReplaced);
}

int PlayListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: any valid parent has no children. While blank, zero rows are reported whatever
    // the document holds.
    return parent.isValid() || FBlank ? 0 : FDoc->Cells().Count();
}

QVariant PlayListModel::data(const QModelIndex& index, int role) const {
    // Indexes of another model, or past the rows (for instance between the start and end of a bulk
    // change), give nothing.
    if (!(index.isValid() && index.model() == this) || index.row() >= rowCount()) return {};
    const int row = index.row();
    switch (role) {
    case Qt::TextAlignmentRole:
        return ColumnListModel::data(index, role);
    case Qt::BackgroundRole:
        if (HasMark(row, rmDropHilited)) {
            QColor color = QApplication::palette().color(QPalette::Highlight);
            // 96 of 255 leaves the highlight partly transparent over the row.
            color.setAlpha(96);
            return color;
        }
        return {};
    case Qt::DecorationRole: {
        const QVariant icon = Cell(row, index.column(), role);
        // A cut item is drawn faded until it is pasted somewhere.
        if (HasMark(row, rmCut) && icon.canConvert<QIcon>()) {
            const QIcon normal = qvariant_cast<QIcon>(icon);
            QIcon faded;
            // Each available size is redrawn in Disabled mode; an icon with no sizes leaves faded
            // null, and the icon then stays as it was.
            for (const QSize& size : normal.availableSizes())
                faded.addPixmap(normal.pixmap(size, QIcon::Disabled));
            return faded.isNull() ? icon : QVariant(faded);
        }
        return icon;
    }
    case Qt::DisplayRole: {
        // A cell shows at most a long path's worth of text: the view lays out the whole text of
        // every cell it paints, and the name of a play list's entry of a megabyte held the
        // window for a second at each repaint. Editing in place still gets the whole name.
        constexpr qsizetype kLongestShownText = 4096;
        const QVariant text = Cell(row, index.column(), role);
        if (text.typeId() != QMetaType::QString) return text;
        const QString shown = text.toString();
        if (shown.size() <= kLongestShownText) return text;
        // For example, a 5000-character name shows its first 4096 characters plus one ellipsis
        // character, 4097 in all.
        return QString(shown.first(kLongestShownText) + QChar(0x2026));
    }
    case Qt::EditRole:
        // Cell is read directly, bypassing the DisplayRole cut above; setData compares the typed
        // text with this value.
        return Cell(row, index.column(), Qt::DisplayRole);
    default:
        return Cell(row, index.column(), role);
    }
}

QVariant PlayListModel::Cell(int Row, int Column, int Role) const {
    // RowStateRole is emptied too while rows are hidden.
    if (RowsHidden()) return {};
    try {
        PlayListCells& cells = FDoc->Cells();
        // The document's count can differ from what the views hold between the start and end of a
        // bulk change.
        if (Row < 0 || Row >= cells.Count()) return {};
        // A virtual document answers only the name column, with its caption and icon.
        if (FDoc->IsVirtual()) {
            if (Column != vcName) return {};
            if (Role == Qt::DisplayRole) return cells.Caption(Row);
            if (Role == Qt::DecorationRole)
                return IconCache::Instance().Icon(cells.ImageIndex(Row));
            return {};
        }
        switch (Role) {
        case Qt::DisplayRole: {
            TTAVObject* item = FDoc->List()->GetItem(Row);
            // The exception is caught below and reported to the owner's view; the cell shows
            // nothing.
            if (!item)
                throw EPlayListError(QStringLiteral(
                    "TPlayList.OwnerDataFetch -> GetSubItem: List[Item.Index] is nil"));
            const bool details = ShowsDetails();
            // Painting never waits for a file: the row shows its tag once the worker read it.
            if (details && ShowsTags() && PlayListCells::NeedsTag(item) && !item->TagLoaded)
                FTags->Want(item);
            // A Length cell to show that is not known yet asks, once, after painting.
            if (details && Column == vcLength && PlayListCells::LengthWanted(item))
                emit const_cast<PlayListModel*>(this)->UnknownLengthShown(item);
            if (Column == vcName) return item->Name;
            // Outside the report style, only the name column has text.
            return details ? QVariant(cells.Text(Row, Column)) : QVariant();
        }
        case Qt::DecorationRole: {
            if (Column != vcName) return {};
            const int image = cells.ImageIndex(Row);
            return image < 0 ? QVariant() : QVariant(IconCache::Instance().Icon(image));
        }
        case RowStateRole:
            return StateOf(Row);
        default:
            return {};
        }
    } catch (...) {
        FViews.front()->CellFailed(std::current_exception());
        return {};
    }
}

int PlayListModel::StateOf(int Row) const {
    // Marks and looks combine as flags: a cut row that is playing gives rsCut | rsPlaying, 4 | 1 =
    // 5.
    int state = HasMark(Row, rmCut) ? rsCut : 0;
    if (FDoc->IsVirtual()) return state;
    switch (FDoc->Cells().Look(Row)) {
    case RowLook::Playing:
        state |= rsPlaying;
        break;
    case RowLook::Played:
        state |= rsPlayed;
        break;
    case RowLook::Plain:
        break;
    }
    // IsValidIndex guards GetItem against a row the list no longer has.
    if (FDoc->IsValidIndex(Row) && FDoc->List()->GetItem(Row)->Missing) state |= rsMissing;
    return state;
}

Qt::ItemFlags PlayListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = ColumnListModel::flags(index);
    // NoItemFlags from the base means an index the model does not serve, which stays not editable.
    if (flags != Qt::NoItemFlags && index.column() == vcName && index.row() < rowCount() &&
        FDoc->Cells().CanEdit(index.row()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool PlayListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.model() != this ||
        index.column() != vcName || index.row() >= rowCount())
        return false;
    const QString text = value.toString();
    // An edit that leaves the name as it was renames nothing.
    if (text == data(index, Qt::EditRole).toString()) return false;
    // Exceptions stop here: the view that calls this is not written for them.
    const auto typedIn =
        std::find_if(FViews.begin(), FViews.end(),
                     [](const PlayListModelView* View) { return View->EditsName(); });
    // The view where the name is typed in place gets it; when none is typing, the owner's view
    // does.
    PlayListModelView* view = typedIn != FViews.end() ? *typedIn : FViews.front();
    GuardHandler([&] { view->NameEdited(index.row(), text); });
    return true;
}

QStringList PlayListModel::mimeTypes() const {
    return {PlayListDocument::kItemsMimeType, QStringLiteral("text/uri-list")};
}

QMimeData* PlayListModel::mimeData(const QModelIndexList&) const {
    return FDoc->DragData();
}

// Our lists decide themselves what a drop does; a file manager that takes the files only copies
// them, so that dragging items out of a list never takes the files away.
Qt::DropActions PlayListModel::supportedDragActions() const {
    return Qt::CopyAction;
}

QModelIndexList PlayListModel::match(const QModelIndex& start, int role, const QVariant& value,
                                     int hits, Qt::MatchFlags flags) const {
    if (role != Qt::DisplayRole || start.column() != vcName ||
        !(start.isValid() && start.model() == this) || hits == 0)
        return ColumnListModel::match(start, role, value, hits, flags);
    // With the default flags (MatchStartsWith | MatchWrap) the search is ifPartialString and
    // wraps; MatchExactly or MatchFixedString gives ifExactString; any other match type searches
    // ifNearest.
    TItemFind find = ifNearest;
    switch (flags & Qt::MatchTypeMask) {
    case Qt::MatchStartsWith:
        find = ifPartialString;
        break;
    case Qt::MatchExactly:
    case Qt::MatchFixedString:
        find = ifExactString;
        break;
    default:
        break;
    }
    const int row =
        FDoc->Cells().Find(find, value.toString(), start.row(), flags.testFlag(Qt::MatchWrap));
    // A row the document finds but the model does not show (blank, or past the rows) gives no hit.
    if (row < 0 || row >= rowCount()) return {};
    return {index(row, vcName)};
}

void PlayListModel::Blank() {
    // A second Blank would reset the views again for nothing. The marks are dropped because the
    // rows shown after the blank may be other items.
    if (FBlank) return;
    beginResetModel();
    FBlank = true;
    FMarks.clear();
    endResetModel();
}

void PlayListModel::RowsReplaced() {
    // The views of a blank model hold no rows, so only a reset brings the rows back; otherwise a
    // layout change keeps the selection and focus.
    if (FBlank) {
        beginResetModel();
        FBlank = false;
        endResetModel();
    } else {
        // Only the rows change: the header keeps its columns as they are, also when no row is
        // left to remember them by.
        emit layoutAboutToBeChanged({}, VerticalSortHint);
        // The views held the rows as they were: those past the new end go from the selection
        // and the focus; the others stay at their rows, which show other items now.
        const int count = rowCount();
        QModelIndexList gone;
        for (const QModelIndex& held : persistentIndexList())
            if (held.row() >= count) gone.append(held);
        // Default-constructed indexes are invalid, so those held rows are dropped. For example, 10
        // rows shrinking to 6 drops held rows 6 to 9.
        changePersistentIndexList(gone, QModelIndexList(gone.size()));
        emit layoutChanged({}, VerticalSortHint);
    }
    // Marks past the new end are dropped; those of the remaining rows stay where they are.
    if (FMarks.size() > static_cast<size_t>(rowCount())) FMarks.resize(rowCount());
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kPLColumnCount - 1));
}

void PlayListModel::RowsChanged(int First, int Last) {
    // The range is clamped to the rows shown: RowsChanged(-3, 100) over 10 rows repaints 0 to 9.
    // While blank, Last becomes -1 and nothing is emitted.
    First = std::max(First, 0);
    Last = std::min(Last, rowCount() - 1);
    if (First <= Last) emit dataChanged(index(First, 0), index(Last, kPLColumnCount - 1));
}

void PlayListModel::CellChanged(int Row, int Column) {
    if (Row >= 0 && Row < rowCount() && Column >= 0 && Column < kPLColumnCount)
        emit dataChanged(index(Row, Column), index(Row, Column));
}

bool PlayListModel::HasMark(int Row, RowMark Mark) const {
    // Rows past the end of FMarks have no marks.
    return Row >= 0 && Row < static_cast<int>(FMarks.size()) &&
           (FMarks[static_cast<size_t>(Row)] & Mark) != 0;
}

void PlayListModel::SetMark(int Row, RowMark Mark, bool Value) {
    // A repaint is emitted only when a mark really changes on a row that is shown.
    if (Row < 0 || Row >= rowCount() || HasMark(Row, Mark) == Value) return;
    // FMarks grows only up to this row, and the rows added have no marks.
    if (static_cast<size_t>(Row) >= FMarks.size()) FMarks.resize(static_cast<size_t>(Row) + 1, 0);
    std::uint8_t& marks = FMarks[static_cast<size_t>(Row)];
    marks = Value ? (marks | Mark) : (marks & ~Mark);
    RowChanged(Row);
}

void PlayListModel::ClearMarks() {
    // FMarks keeps its size with zeros, and only rows that had a mark are repainted.
    for (int row = 0; row < static_cast<int>(FMarks.size()); ++row)
        if (FMarks[static_cast<size_t>(row)] != 0) {
            FMarks[static_cast<size_t>(row)] = 0;
            RowChanged(row);
        }
}

void PlayListModel::TagsLanded(const std::vector<TTAVObject*>& Items, std::exception_ptr Failure) {
    // A virtual document shows no tags, so nothing is repainted for it.
    const int count = FDoc->IsVirtual() ? 0 : rowCount();
    if (!Items.empty() && count > 0) {
        const QSet<const TTAVObject*> landed(Items.begin(), Items.end());
        const TTAVList* list = FDoc->List();
        // One change for each run of rows that got their tags.
        for (int row = 0; row < count && row < list->Count(); ++row) {
            if (!landed.contains(list->GetItem(row))) continue;
            int last = row;
            while (last + 1 < count && last + 1 < list->Count() &&
                   landed.contains(list->GetItem(last + 1)))
                ++last;
            emit dataChanged(index(row, 0), index(last, kPLColumnCount - 1));
            row = last;
        }
    }
    // The failure is reported even when none of its rows are shown.
    if (Failure) FViews.front()->CellFailed(std::move(Failure));
}

void PlayListModel::RowsAboutToBeInserted(int First, int Last) {
    // Skipped while blank, and RowsInserted skips too, so every begin here is paired with its end.
    if (!FBlank) beginInsertRows(QModelIndex(), First, Last);
}

void PlayListModel::RowsInserted(int First, int Last) {
    if (FBlank) return;
    // Zeros are inserted only where FMarks reaches: with 3 marks, inserting rows 1 to 2 gives 5
    // marks, the old ones at 1 and 2 now at 3 and 4. Rows past FMarks already count as unmarked.
    if (static_cast<size_t>(First) < FMarks.size())
        FMarks.insert(FMarks.begin() + First, static_cast<size_t>(Last - First + 1), 0);
    endInsertRows();
}

void PlayListModel::RowsAboutToBeRemoved(int First, int Last) {
    if (!FBlank) beginRemoveRows(QModelIndex(), First, Last);
}

void PlayListModel::RowsRemoved(int First, int Last) {
    if (FBlank) return;
    const auto end = static_cast<int>(FMarks.size());
    // The erase stops at the end of FMarks: with 4 marks, removing rows 2 to 7 erases marks 2 and
    // 3.
    if (First < end) FMarks.erase(FMarks.begin() + First, FMarks.begin() + std::min(Last + 1, end));
    endRemoveRows();
}

void PlayListModel::RowAboutToBeMoved(int From, int To) {
    if (FBlank) return;
    // Qt names the place before which the row lands, counted before the move. The document
    // reports no move to the same place.
    beginMoveRows(QModelIndex(), From, From, QModelIndex(), To > From ? To + 1 : To);
}

void PlayListModel::RowMoved(int From, int To) {
    if (FBlank) return;
    // FMarks is grown so that both From and To are inside it before the erase and insert move the
    // row's marks with it.
    const auto needed = static_cast<size_t>(std::max(From, To)) + 1;
    if (FMarks.size() < needed) FMarks.resize(needed, 0);
    const std::uint8_t marks = FMarks[static_cast<size_t>(From)];
    FMarks.erase(FMarks.begin() + From);
    FMarks.insert(FMarks.begin() + To, marks);
    endMoveRows();
}

void PlayListModel::LayoutAboutToBeChanged() {
    // This is skipped while blank, as LayoutChanged is, so the pair stays matched.
    if (!FBlank) emit layoutAboutToBeChanged({}, VerticalSortHint);
}

void PlayListModel::LayoutChanged() {
    if (FBlank) return;
    // The selection, the focus and the marks stay at their rows; the rows show other items.
    emit layoutChanged({}, VerticalSortHint);
    // Every cell is repainted because the rows now show other items.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kPLColumnCount - 1));
}

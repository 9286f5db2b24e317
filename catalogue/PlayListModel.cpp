/*
 * Presents a TPlayList's items as rows of a flat Qt model: cell contents come from the owner on
 * demand, while the model keeps its own row count (FRowCount) and one byte of marks per row
 * (FMarks). It observes one TTAVList at a time (Follow), and turns a single insert, removal, move
 * or reordering into Qt's begin/end pair only while InStep finds the list in step with the model.
 * FPending records which change is open, so the matching notice closes it, and a count asked for
 * meanwhile waits for EndChange. SetItemCount catches up after bulk changes by resizing the rows
 * and repainting every cell.
 */
#include "catalogue/PlayListModel.h"

#include "catalogue/PlayList.h"
#include "platform/Application.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>

PlayListModel::PlayListModel(TPlayList* Owner) : ColumnListModel(Owner), FOwner(Owner) {}

PlayListModel::~PlayListModel() {
    // Stops observing the followed list, so that list never calls back into a destroyed model.
    Follow(nullptr);
}

int PlayListModel::rowCount(const QModelIndex& parent) const {
    // FRowCount is used rather than the list's count, which runs ahead of the model while a bulk
    // change is under way.
    return parent.isValid() ? 0 : FRowCount;
}

QVariant PlayListModel::data(const QModelIndex& index, int role) const {
    // An index of another model, or a row past the model's count after it shrank, gives an empty
    // value.
    if (!(index.isValid() && index.model() == this) || index.row() >= FRowCount) return {};
    const int row = index.row();
    switch (role) {
    case Qt::TextAlignmentRole:
        return ColumnListModel::data(index, role);
    case Qt::BackgroundRole:
        if (HasMark(row, rmDropHilited)) {
            QColor color = QApplication::palette().color(QPalette::Highlight);
            // 96 of 255 makes the highlight about 38% opaque, so the row's own text stays readable
            // under it.
            color.setAlpha(96);
            return color;
        }
        return {};
    case Qt::DecorationRole: {
        const QVariant icon = FOwner->OwnerDataFetch(row, index.column(), role);
        // A cut item is drawn faded until it is pasted somewhere.
        if (HasMark(row, rmCut) && icon.canConvert<QIcon>()) {
            const QIcon normal = qvariant_cast<QIcon>(icon);
            QIcon faded;
            for (const QSize& size : normal.availableSizes())
                faded.addPixmap(normal.pixmap(size, QIcon::Disabled));
            // An icon that offers no pixmap sizes yields a null faded icon; the original icon is
            // then shown.
            return faded.isNull() ? icon : QVariant(faded);
        }
        return icon;
    }
    case Qt::EditRole:
        // The editor opens with the text the cell shows.
        return FOwner->OwnerDataFetch(row, index.column(), Qt::DisplayRole);
    default:
        return FOwner->OwnerDataFetch(row, index.column(), role);
    }
}

Qt::ItemFlags PlayListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = ColumnListModel::flags(index);
    // The base class returns NoItemFlags for an index it rejects; only the name column of a row
    // the owner allows becomes editable.
    if (flags != Qt::NoItemFlags && index.column() == vcName && index.row() < FRowCount &&
        FOwner->CanEdit(index.row()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool PlayListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.model() != this ||
        index.column() != vcName || index.row() >= FRowCount)
        return false;
    const QString text = value.toString();
    // An edit that leaves the name as it was renames nothing.
    if (text == data(index, Qt::DisplayRole).toString()) return false;
    // Exceptions stop here: the view that calls this is not written for them.
    GuardHandler([&] { FOwner->Edit(index.row(), text); });
    return true;
}

QStringList PlayListModel::mimeTypes() const {
    return {TPlayList::kItemsMimeType, QStringLiteral("text/uri-list")};
}

QMimeData* PlayListModel::mimeData(const QModelIndexList&) const {
    // The indexes are not used: the owner builds the drag data itself.
    return FOwner->DragData();
}

// Our lists decide themselves what a drop does; a file manager that takes the files only copies
// them, so that dragging items out of a list never takes the files away.
Qt::DropActions PlayListModel::supportedDragActions() const {
    return Qt::CopyAction;
}

QModelIndexList PlayListModel::match(const QModelIndex& start, int role, const QVariant& value,
                                     int hits, Qt::MatchFlags flags) const {
    // Only a name search starting at a valid index of this model, with hits wanted, goes to the
    // owner; every other search uses the base class.
    if (role != Qt::DisplayRole || start.column() != vcName ||
        !(start.isValid() && start.model() == this) || hits == 0)
        return ColumnListModel::match(start, role, value, hits, flags);
    // Prefix searches map to partial, exact and fixed-string searches to exact, and every other
    // match type to nearest.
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
        FOwner->OwnerDataFind(find, value.toString(), start.row(), flags.testFlag(Qt::MatchWrap));
    // The owner's search gives at most one row, so at most one index is returned whatever hits
    // asks for.
    if (row < 0 || row >= FRowCount) return {};
    return {index(row, vcName)};
}

void PlayListModel::Follow(TTAVList* List) {
    // Following the same list again would register the model as an observer twice.
    if (List == FList) return;
    if (FList) FList->RemoveObserver(this);
    FList = List;
    if (FList) FList->AddObserver(this);
}

void PlayListModel::SetItemCount(int Count) {
    Count = std::max(Count, 0);
    if (FPending != Pending::None) {
        // A handler of the change under way asked; the count is set when the change ends.
        FDeferredCount = Count;
        return;
    }
    // Example: FRowCount 3 and Count 5 insert rows 3 to 4, and FMarks grows by two zero bytes.
    if (Count > FRowCount) {
        beginInsertRows(QModelIndex(), FRowCount, Count - 1);
        FRowCount = Count;
        FMarks.resize(static_cast<size_t>(Count), 0);
        endInsertRows();
    } else if (Count < FRowCount) {
        beginRemoveRows(QModelIndex(), Count, FRowCount - 1);
        FRowCount = Count;
        FMarks.resize(static_cast<size_t>(Count));
        endRemoveRows();
    }
    // Rows that stayed may now show other items, so every cell is repainted.
    if (FRowCount > 0) emit dataChanged(index(0, 0), index(FRowCount - 1, kPLColumnCount - 1));
}

void PlayListModel::RowChanged(int Row) {
    if (FPending == Pending::None && Row >= 0 && Row < FRowCount)
        emit dataChanged(index(Row, 0), index(Row, kPLColumnCount - 1));
}

void PlayListModel::CellChanged(int Row, int Column) {
    if (FPending == Pending::None && Row >= 0 && Row < FRowCount && Column >= 0 &&
        Column < kPLColumnCount)
        emit dataChanged(index(Row, Column), index(Row, Column));
}

bool PlayListModel::HasMark(int Row, RowMark Mark) const {
    return Row >= 0 && Row < static_cast<int>(FMarks.size()) &&
           (FMarks[static_cast<size_t>(Row)] & Mark) != 0;
}

void PlayListModel::SetMark(int Row, RowMark Mark, bool Value) {
    if (Row < 0 || Row >= static_cast<int>(FMarks.size()) || HasMark(Row, Mark) == Value) return;
    std::uint8_t& marks = FMarks[static_cast<size_t>(Row)];
    marks = Value ? (marks | Mark) : (marks & ~Mark);
    RowChanged(Row);
}

void PlayListModel::ClearMarks() {
    for (int row = 0; row < static_cast<int>(FMarks.size()); ++row)
        if (FMarks[static_cast<size_t>(row)] != 0) {
            FMarks[static_cast<size_t>(row)] = 0;
            RowChanged(row);
        }
}

bool PlayListModel::InStep(TTAVList* Sender) const {
    // A list inside its update bracket changes in bulk and pumps between the steps: following
    // it would repaint the view at every step. The count set after the bracket catches up.
    return FPending == Pending::None && Sender == FList && !Sender->Updating() &&
           FRowCount == Sender->Count() && !IsVirtualLocation(FOwner->GetLocation());
}

void PlayListModel::EndChange() {
    // FPending is cleared first, or SetItemCount would defer the count once more.
    FPending = Pending::None;
    if (FDeferredCount >= 0) SetItemCount(std::exchange(FDeferredCount, -1));
}

void PlayListModel::RowsAboutToBeInserted(TTAVList* Sender, int First, int Last) {
    if (!InStep(Sender)) return;
    beginInsertRows(QModelIndex(), First, Last);
    // When InStep refused the notice, FPending stays None and the matching end notice is ignored.
    FPending = Pending::Insert;
}

void PlayListModel::RowsInserted(TTAVList*, int First, int Last) {
    if (FPending != Pending::Insert) return;
    FRowCount += Last - First + 1;
    // Example: First 2 and Last 4 add three rows and three cleared marks starting at index 2.
    FMarks.insert(FMarks.begin() + First, static_cast<size_t>(Last - First + 1), 0);
    endInsertRows();
    EndChange();
}

void PlayListModel::RowsAboutToBeRemoved(TTAVList* Sender, int First, int Last) {
    if (!InStep(Sender)) return;
    beginRemoveRows(QModelIndex(), First, Last);
    FPending = Pending::Remove;
}

void PlayListModel::RowsRemoved(TTAVList*, int First, int Last) {
    if (FPending != Pending::Remove) return;
    FRowCount -= Last - First + 1;
    // The erase end is exclusive, so Last + 1 removes rows First to Last inclusive.
    FMarks.erase(FMarks.begin() + First, FMarks.begin() + Last + 1);
    endRemoveRows();
    EndChange();
}

void PlayListModel::RowAboutToBeMoved(TTAVList* Sender, int From, int To) {
    if (!InStep(Sender)) return;
    // Qt names the place before which the row lands, counted before the move.
    if (beginMoveRows(QModelIndex(), From, From, QModelIndex(), To > From ? To + 1 : To))
        FPending = Pending::Move;
}

void PlayListModel::RowMoved(TTAVList*, int From, int To) {
    if (FPending != Pending::Move) return;
    // The marks travel with the item to its new row.
    const std::uint8_t marks = FMarks[static_cast<size_t>(From)];
    FMarks.erase(FMarks.begin() + From);
    FMarks.insert(FMarks.begin() + To, marks);
    endMoveRows();
    EndChange();
}

void PlayListModel::LayoutAboutToBeChanged(TTAVList* Sender) {
    if (!InStep(Sender)) return;
    emit layoutAboutToBeChanged();
    FPending = Pending::Layout;
}

void PlayListModel::LayoutChanged(TTAVList*) {
    if (FPending != Pending::Layout) return;
    // The selection, the focus and the marks stay at their rows; the rows show other items.
    emit layoutChanged();
    EndChange();
    // The layout change moves no rows, so every cell is repainted to show its new item.
    if (FRowCount > 0) emit dataChanged(index(0, 0), index(FRowCount - 1, kPLColumnCount - 1));
}

void PlayListModel::ListDestroyed(TTAVList* Sender) {
    // The list is going away: it is forgotten without RemoveObserver being called on it.
    if (Sender == FList) FList = nullptr;
}

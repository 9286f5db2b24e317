/*
 * Answers which play-list rows are selected and focused from the selection model's own state,
 * counting rows and building per-row flags through the SelectedRows helpers.
 */
#include "catalogue/PlayListSelection.h"

#include "base/SelectedRows.h"

PlayListSelection::PlayListSelection(QObject* Parent) : QItemSelectionModel(nullptr, Parent) {}

int PlayListSelection::Count() const {
    return SelectedRowCount(selection());
}

std::vector<bool> PlayListSelection::Rows(int RowCount) const {
    return SelectedRowFlags(selection(), RowCount);
}

int PlayListSelection::Focused() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void PlayListSelection::SelectChosen(int Row) {
    // With fewer than two rows selected, the old selection is cleared even when Row then turns out
    // to be invalid.
    if (Count() < 2) clearSelection();
    const QAbstractItemModel* rows = model();
    if (!rows || Row < 0 || Row >= rows->rowCount()) return;
    const QModelIndex index = rows->index(Row, 0);
    select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

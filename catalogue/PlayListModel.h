#pragma once
// The item model of a play list's view: the fourteen columns over the rows its list shows, with
// every cell asked of the list when the view paints it (TPlayList::OwnerDataFetch).
//
// Rows. The model keeps the view's item count, which the list sets as a whole (SetItemCount:
// rows inserted or removed at the end, every row repainted). Between two such settings it
// follows one item list (Follow) row by row while the count agrees with that list, the list is
// outside its update bracket and the play list shows items: each insert, removal and move of the
// item list becomes the same row change, and a sort or shuffle a layout change that keeps the
// selection and focus at their rows. Changes made inside the list's update bracket come in bulk,
// with events pumped between them; the view keeps its rows until the count is set afterwards,
// as the engine does at the end of every such bracket. The model stops following a list when
// the list is destroyed.
//
// Each row also carries the cut and drop-highlight marks, which move with it.

#include "catalogue/ColumnPlayList.h"
#include "catalogue/TAVList.h"

#include <cstdint>
#include <vector>

class TPlayList;

class PlayListModel : public ColumnListModel, private ItemListObserver {
    Q_OBJECT
public:
    enum RowMark : std::uint8_t { rmCut = 1, rmDropHilited = 2 };

    explicit PlayListModel(TPlayList* Owner);
    ~PlayListModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The name of a row can be edited in place where the list allows it (TPlayList::CanEdit);
    // the new text goes to the list, which renames what the row stands for.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // A drag carries the list's selection (TPlayList::DragData), whichever rows are asked for.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    // The view's incremental search: a case-insensitive prefix search of the captions from
    // Start on, through the list (TPlayList::OwnerDataFind); at most one hit.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith |
                                                                Qt::MatchWrap)) const override;

    // The list whose row changes the model follows; nullptr for none.
    void Follow(TTAVList* List);
    TTAVList* Followed() const { return FList; }

    int ItemCount() const { return FRowCount; }
    void SetItemCount(int Count);
    // Every cell of Row, or one cell, is to be painted again.
    void RowChanged(int Row);
    void CellChanged(int Row, int Column);

    bool HasMark(int Row, RowMark Mark) const;
    void SetMark(int Row, RowMark Mark, bool Value);
    void ClearMarks();

private:
    // The item list and the rows agree, so a change of the list is the same change of rows.
    bool InStep(TTAVList* Sender) const;
    // Ends the change of rows under way and sets a count asked for meanwhile.
    void EndChange();

    void RowsAboutToBeInserted(TTAVList* Sender, int First, int Last) override;
    void RowsInserted(TTAVList* Sender, int First, int Last) override;
    void RowsAboutToBeRemoved(TTAVList* Sender, int First, int Last) override;
    void RowsRemoved(TTAVList* Sender, int First, int Last) override;
    void RowAboutToBeMoved(TTAVList* Sender, int From, int To) override;
    void RowMoved(TTAVList* Sender, int From, int To) override;
    void LayoutAboutToBeChanged(TTAVList* Sender) override;
    void LayoutChanged(TTAVList* Sender) override;
    void ListDestroyed(TTAVList* Sender) override;

    TPlayList* FOwner;
    TTAVList* FList = nullptr;
    int FRowCount = 0;
    // The marks of each row; as many as rows.
    std::vector<std::uint8_t> FMarks;
    // The change of rows begun by an "about to" report, which the report after it ends.
    enum class Pending { None, Insert, Remove, Move, Layout } FPending = Pending::None;
    int FDeferredCount = -1;
};

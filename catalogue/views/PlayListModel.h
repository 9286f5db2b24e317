#pragma once
// The item model of a play list's view: the fourteen columns over the rows a play-list document
// shows, with every cell read from the document (PlayListDocument::Cells) when the view paints
// it. How the views show rows (their style, their columns) the model asks them through
// PlayListModelView; what rows hold it never asks a view. One model serves every list that shows
// the document's rows: the list that owns the document first, then each list that borrows them
// (AddView), each list's views with its own document's selection. How a row stands (playing,
// played, cut, missing) is data of the row (RowStateRole); the view's delegate draws it
// (PlayListRowDelegate).
//
// Rows. The rows are the document's (PlayListDocument::Cells): the model holds no count of its
// own, so every model over one list (a lender's and a borrower's) shows the same rows at every
// moment. Each insert, removal and move the document reports becomes the same row change, a sort
// or shuffle a layout change that keeps the selection and focus at their rows; a change made in
// bulk (the end of the list's update bracket, another list or location shown) becomes a layout
// change too, after which the rows past the new end are gone from the selection, and every row is
// painted again. Between the start of a bulk change and its end the views keep the rows they
// had, and a row past the list's end shows nothing.
//
// Each row also carries the cut and drop-highlight marks, which move with it.

#include "catalogue/views/ColumnPlayList.h"
#include "catalogue/PlayListCells.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

class PlayListDocument;
class ShownTags;

// What the model asks of the view it serves: how the view shows rows, never what they hold.
class PlayListModelView {
public:
    // Rows show nothing meanwhile (the view reads its selection row by row, or a failure waits
    // for its box).
    virtual bool RowsHidden() const = 0;
    // The columns past the name show (the report style).
    virtual bool ShowsDetails() const = 0;
    // A tag column shows, so the tags of the rows painted are read (on a worker: a row shows its
    // tag once it is read).
    virtual bool ShowsTags() const = 0;
    // Working out a cell failed; the view reports it once painting is done.
    virtual void CellFailed(std::exception_ptr Error) = 0;
    // The user typed Name as the new name of row Row.
    virtual void NameEdited(int Row, const QString& Name) = 0;
    // A name is being typed in place in this view.
    virtual bool EditsName() const = 0;

protected:
    ~PlayListModelView() = default;
};

class PlayListModel : public ColumnListModel {
    Q_OBJECT
public:
    enum RowMark : std::uint8_t { rmCut = 1, rmDropHilited = 2 };
    // The standing of a row, as the flags of RowStateRole.
    enum RowState : int { rsPlaying = 1, rsPlayed = 2, rsCut = 4, rsMissing = 8 };
    // Every column of a row answers the row's RowState flags under this role.
    static constexpr int RowStateRole = Qt::UserRole + 1;

    // Follows Doc's rows from the start; View (the owner's) and Doc outlive the model's use by
    // the views.
    PlayListModel(PlayListDocument* Doc, PlayListModelView* View, QObject* Parent);
    ~PlayListModel() override;

    // Another list's views show the rows too, from AddView until RemoveView. A row is hidden while
    // any of them hides rows, the details and tags are worked out while any shows them, the row
    // under the pointer is the one of the view that has one, and a name typed in place goes to the
    // view it was typed in; the looks and a cell's failure are the owner's.
    void AddView(PlayListModelView* View);
    void RemoveView(PlayListModelView* View);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The name of a row can be edited in place where the document allows it
    // (PlayListCells::CanEdit); the new text goes to the view, which renames what the row stands
    // for.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // A drag carries the document's selection (PlayListDocument::DragData), whichever rows are
    // asked for.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    // The view's incremental search: a case-insensitive prefix search of the captions from
    // Start on, through the document's captions (PlayListCells::Find); at most one hit.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith |
                                                                Qt::MatchWrap)) const override;

    // The view shows no rows, whatever the document holds, until the document next reports a
    // change of every row (its bulk changes, ObserveShownList): a failure to show them waits for
    // its box.
    void Blank();
    // Every cell of rows First..Last, or one cell, is to be painted again.
    void RowsChanged(int First, int Last);
    void RowChanged(int Row) { RowsChanged(Row, Row); }
    void CellChanged(int Row, int Column);

    bool HasMark(int Row, RowMark Mark) const;
    void SetMark(int Row, RowMark Mark, bool Value);
    void ClearMarks();

signals:
    // A Length cell showed a length not measured yet: whoever measures has it measured after
    // painting.
    void UnknownLengthShown(TTAVObject* Item);

private:
    // What the view shows in a cell: Role of column Column of row Row.
    QVariant Cell(int Row, int Column, int Role) const;
    int StateOf(int Row) const;
    void FollowDocument();
    // Every row changed in bulk: the views count them again.
    void RowsReplaced();

    // The tags of Items were read: their rows show them. Failure, when a read failed, is reported
    // as a cell's failure.
    void TagsLanded(const std::vector<TTAVObject*>& Items, std::exception_ptr Failure);

    void RowsAboutToBeInserted(int First, int Last);
    void RowsInserted(int First, int Last);
    void RowsAboutToBeRemoved(int First, int Last);
    void RowsRemoved(int First, int Last);
    void RowAboutToBeMoved(int From, int To);
    void RowMoved(int From, int To);
    void LayoutAboutToBeChanged();
    void LayoutChanged();

    bool RowsHidden() const;
    bool ShowsDetails() const;
    bool ShowsTags() const;

    PlayListDocument* FDoc;
    // The owner's view first.
    std::vector<PlayListModelView*> FViews;
    // Blank shows no rows until the next change of every row; the document's single changes are
    // not passed on meanwhile.
    bool FBlank = false;
    // The tags wanted by the rows painted, read on a worker.
    std::unique_ptr<ShownTags> FTags;
    // The marks of the rows that have one; shorter than the rows when the last ones have none.
    std::vector<std::uint8_t> FMarks;
};

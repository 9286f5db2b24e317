#pragma once
// The rows of a play list the user selected and the row that has the focus (the current index):
// the selection model a document owns and the views over it share, so that the document answers
// what is selected and focused without asking a view. Its rows are the document's rows, numbered
// as the model it is set over numbers them: the model the views show (TZRCustomListView sets it
// there, whichever model that is). Over no model nothing is selected and no row has the focus.

#include <QItemSelectionModel>
#include <vector>

class PlayListSelection : public QItemSelectionModel {
    Q_OBJECT
public:
    explicit PlayListSelection(QObject* Parent = nullptr);

    // The number of selected rows.
    int Count() const;
    // Entry i tells whether row i is selected, for rows 0..RowCount-1.
    std::vector<bool> Rows(int RowCount) const;
    // The focused row; -1 for none.
    int Focused() const;
    // Row becomes focused and selected (an invalid row: nothing becomes either); the rest of the
    // selection goes unless two or more rows are selected, since those choose what plays.
    void SelectChosen(int Row);
};

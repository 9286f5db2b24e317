#pragma once
// The rows a selection covers, counted by row: a selection's ranges may overlap or cover one row
// once per column, and a list of thousands of rows is often selected as a whole, so both work
// over the ranges' spans, never row by row through the model. Qt Core alone.

#include <QItemSelection>
#include <vector>

// The number of rows Selection covers.
int SelectedRowCount(const QItemSelection& Selection);
// Entry i tells whether row i is covered, for rows 0..Count-1.
std::vector<bool> SelectedRowFlags(const QItemSelection& Selection, int Count);

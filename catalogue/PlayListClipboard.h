#pragma once
// The clipboard text of play-list items: one own-format line an item (catalogue/Entry.h), each
// ending in CR LF, after the line "%FileOp=Cut%" for a cut from a folder view. Reading it back
// gives the lines and whether they were cut; the system clipboard itself is the view's.

#include "catalogue/TAVList.h"

#include <QString>
#include <QStringList>
#include <vector>

// The clipboard text of the items of List whose entry in Selected is true.
QString PlayListClipboardText(const TTAVList& List, const std::vector<bool>& Selected, bool Cut);

struct PlayListClipboardLines {
    // The text began with the cut line.
    bool Cut = false;
    // The lines after it, empty ones left out.
    QStringList Lines;
};
PlayListClipboardLines ParsePlayListClipboard(const QString& Text);

// Inserts an item for each of Lines into List before Index (-1 or past the end: at the end), in
// their order. False when a line named nothing; the other lines are added all the same.
bool PastePlayListLines(TTAVList& List, const QStringList& Lines, int Index);

// The absolute paths of the file and folder lines among Lines, in order; CD tracks, relative
// paths and lines that name nothing are passed over.
QStringList PlayListClipboardPaths(const QStringList& Lines);

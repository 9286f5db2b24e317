#pragma once
// The clipboard text of play-list items: one own-format line an item (catalogue/Entry.h), each
// ending in CR LF, after the line "%FileOp=Cut%" for a cut from a folder view. Reading it back
// gives the lines and whether they were cut; the system clipboard itself is the view's.

#include "catalogue/TAVList.h"

#include <QString>
#include <QStringList>
#include <memory>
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

// The MIME type that marks a clipboard text as this program's own cut: only such a cut may move
// files on a paste, whatever a text alone says.
inline constexpr char kPlayListCutMimeType[] = "application/x-tavelin-cut";

class PlayListDocument;
class PlayListFileOps;
class PlayListFileOpsHost;
class QMimeData;

// The clipboard commands of a list, worked out on its document: what a copy of the selected
// items puts on the clipboard, and what a paste does with what the clipboard holds. The system
// clipboard itself is the caller's; the user is asked and told through the host.
class PlayListClipboardActions {
public:
    PlayListClipboardActions(PlayListDocument& Doc, PlayListFileOps& FileOps,
                             PlayListFileOpsHost& Host)
        : FDoc(Doc), FFileOps(FileOps), FHost(Host) {}

    // What a copy of the selected items puts on the clipboard, marked as our own cut with Cut;
    // nullptr in a virtual location.
    std::unique_ptr<QMimeData> Copy(bool Cut) const;
    // Pastes Data: into a play list, the items its lines name before row At (-1: at the end);
    // into a folder, a copy of the files and folders they name, or after our own cut that the
    // user confirmed, a move. "does not appear to be valid data" for lines that name nothing.
    // True when the files of the shown folder changed.
    bool Paste(const QMimeData* Data, int At);

private:
    PlayListDocument& FDoc;
    PlayListFileOps& FFileOps;
    PlayListFileOpsHost& FHost;
};

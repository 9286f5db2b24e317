/*
 * Turns a play list's selected items into clipboard text and carries out a paste. Copy writes one
 * entry line for each selected item, and a cut adds a marker line and a private MIME entry. Paste
 * either adds the lines as items to a play list or, in a folder location, takes the absolute file
 * and folder paths from them and hands those to PlayListFileOps to copy or move.
 */
#include "catalogue/PlayListClipboard.h"

#include "base/UserHost.h"
#include "base/ZRTools.h"
#include "catalogue/Entry.h"
#include "catalogue/PlayListDocument.h"
#include "catalogue/PlayListFileOps.h"

#include <QDir>
#include <QMimeData>

namespace {

// This is the first line of a cut; ParsePlayListClipboard removes it and sets Cut.
const QString kCutLine = QStringLiteral("%FileOp=Cut%");
const QString kCRLF = QStringLiteral("\r\n");

void InvalidClipboardData(TUserHost& User) {
    User.Ask(QStringLiteral("The information contained in the clipboard\r\ndoes not appear to "
                            "be valid data."),
             mtInformation, mbOK);
}

} // namespace

QString PlayListClipboardText(const TTAVList& List, const std::vector<bool>& Selected, bool Cut) {
    QString text = Cut ? kCutLine + kCRLF : QString();
    // The loop stops at the shorter of the list and the selection vector, so rows beyond a short
    // vector count as unselected.
    for (int i = 0; i < List.Count() && i < static_cast<int>(Selected.size()); ++i)
        if (Selected[static_cast<size_t>(i)]) text += TTAVEntry::MakeLine(List.GetItem(i)) + kCRLF;
    return text;
}

PlayListClipboardLines ParsePlayListClipboard(const QString& Text) {
    PlayListClipboardLines result;
    result.Lines = SplitLines(Text);
    // Only an exact, case-sensitive first line marks a cut; any other text is taken as a copy.
    result.Cut = !result.Lines.isEmpty() && result.Lines.first() == kCutLine;
    if (result.Cut) result.Lines.removeFirst();
    return result;
}

bool PastePlayListLines(TTAVList& List, const QStringList& Lines, int Index) {
    // An index outside the list appends. Otherwise each line goes right after the one inserted
    // before it, which keeps the clipboard's order.
    int at = Index >= 0 && Index < List.Count() ? Index : -1;
    bool valid = true;
    for (const QString& line : Lines) {
        // A line the list rejects marks the paste as invalid, but the other lines still go in.
        if (!List.AddLine(line, at)) {
            valid = false;
            continue;
        }
        if (at >= 0) ++at;
    }
    return valid;
}

QStringList PlayListClipboardPaths(const QStringList& Lines) {
    QStringList paths;
    for (const QString& line : Lines) {
        const QString normal = TTAVEntry::NormalizeLine(line);
        const TMediaType kind = TTAVEntry::GetKind(normal);
        // Only file and folder entries name a path; other kinds are skipped.
        if (kind != mtFile && kind != mtFolder) continue;
        const QString path = TTAVEntry::GetNormalizedValue(
            normal, kind == mtFile ? QStringLiteral("FILE") : QStringLiteral("DIR"));
        // A path relative to wherever the program happens to run names nothing the user chose.
        if (QDir::isAbsolutePath(path)) paths.append(path);
    }
    return paths;
}

std::unique_ptr<QMimeData> PlayListClipboardActions::Copy(bool Cut) const {
    if (FDoc.IsVirtual()) return nullptr;
    const TTAVList* list = FDoc.List();
    const QString text = PlayListClipboardText(*list, FDoc.SelectedRows(list->Count()), Cut);
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    // Only our own cut may move files on a paste: text alone that says "cut" is copied.
    if (Cut) data->setData(QString::fromLatin1(kPlayListCutMimeType), text.toUtf8());
    return data;
}

bool PlayListClipboardActions::Paste(const QMimeData* Data, int At) {
    const TLocationKind kind = FDoc.Location();
    if (!(IsPlayListLocation(kind) || IsFolderLocation(kind))) return false;
    if (!Data || !Data->hasText()) return false;
    const QString text = Data->text();
    if (text.isEmpty()) return false;
    const PlayListClipboardLines pasted = ParsePlayListClipboard(text);
    if (IsPlayListLocation(kind)) {
        const bool valid = PastePlayListLines(*FDoc.List(), pasted.Lines, At);
        FHost.ItemsAdded();
        if (!valid || pasted.Lines.isEmpty()) InvalidClipboardData(FHost.User());
        // A play-list paste returns false whatever it added; only PutIntoFolder in a folder
        // location can give true.
        return false;
    }
    const QStringList paths = PlayListClipboardPaths(pasted.Lines);
    if (paths.isEmpty()) {
        InvalidClipboardData(FHost.User());
        return false;
    }
    // A move needs both the cut marker line and the private MIME data matching the text byte for
    // byte; otherwise the files are copied.
    const bool move =
        pasted.Cut && Data->data(QString::fromLatin1(kPlayListCutMimeType)) == text.toUtf8();
    return FFileOps.PutIntoFolder(paths, move);
}

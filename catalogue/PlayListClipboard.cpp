#include "catalogue/PlayListClipboard.h"

#include "base/ZRTools.h"
#include "catalogue/Entry.h"

#include <QDir>

namespace {

const QString kCutLine = QStringLiteral("%FileOp=Cut%");
const QString kCRLF = QStringLiteral("\r\n");

} // namespace

QString PlayListClipboardText(const TTAVList& List, const std::vector<bool>& Selected, bool Cut) {
    QString text = Cut ? kCutLine + kCRLF : QString();
    for (int i = 0; i < List.Count() && i < static_cast<int>(Selected.size()); ++i)
        if (Selected[static_cast<size_t>(i)]) text += TTAVEntry::MakeLine(List.GetItem(i)) + kCRLF;
    return text;
}

PlayListClipboardLines ParsePlayListClipboard(const QString& Text) {
    PlayListClipboardLines result;
    result.Lines = SplitLines(Text);
    result.Cut = !result.Lines.isEmpty() && result.Lines.first() == kCutLine;
    if (result.Cut) result.Lines.removeFirst();
    return result;
}

bool PastePlayListLines(TTAVList& List, const QStringList& Lines, int Index) {
    int at = Index >= 0 && Index < List.Count() ? Index : -1;
    bool valid = true;
    for (const QString& line : Lines) {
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
        if (kind != mtFile && kind != mtFolder) continue;
        const QString path = TTAVEntry::GetNormalizedValue(
            normal, kind == mtFile ? QStringLiteral("FILE") : QStringLiteral("DIR"));
        // A path relative to wherever the program happens to run names nothing the user chose.
        if (QDir::isAbsolutePath(path)) paths.append(path);
    }
    return paths;
}

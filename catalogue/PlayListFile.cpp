#include "catalogue/PlayListFile.h"

#include "catalogue/Entry.h"

#include "base/TextFile.h"
#include "base/ZRTools.h"
#include "platform/app/SysUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <limits>

namespace {

// The length in milliseconds that an "#EXTINF:<seconds>[ attributes],<title>" line gives, or -1
// when it gives none: writers put -1 or 0 there for an unknown length, and some give fractions.
qint64 ExtInfLength(QStringView Info) {
    Info = Info.sliced(QStringView(u"#EXTINF:").size());
    const qsizetype comma = Info.indexOf(u',');
    if (comma >= 0) Info = Info.first(comma);
    Info = Info.trimmed();
    qsizetype end = 0;
    while (end < Info.size() && !Info.at(end).isSpace())
        ++end;
    bool ok = false;
    const double seconds = Info.first(end).toDouble(&ok);
    if (!ok || !(seconds > 0)) return -1;
    const double ms = seconds * 1000.0 + 0.5;
    if (ms >= double(std::numeric_limits<int>::max())) return -1;
    return qint64(ms);
}

// Whether Line starts with an address scheme ("http://", "file://"): two or more letters, digits,
// "+", "-" or "." from a letter on, then "://". A drive letter ("C:\") is no scheme.
bool HasScheme(const QString& Line) {
    const qsizetype colon = Line.indexOf(QStringLiteral("://"));
    if (colon < 2 || !Line.at(0).isLetter() || Line.at(0).unicode() > 0x7F) return false;
    for (qsizetype i = 1; i < colon; ++i) {
        const char16_t c = Line.at(i).unicode();
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                        (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
        if (!ok) return false;
    }
    return true;
}

// The local path an M3U entry names, or a null string for one that names no local file.
QString M3UEntryPath(const QString& Line, const QString& Folder) {
    if (Line.startsWith(u'/')) return AbsolutePath(Line);
    if (HasScheme(Line)) {
        const QUrl url(Line);
        const QString host = url.host();
        if (!url.isValid() || !url.isLocalFile() ||
            !(host.isEmpty() || host == QStringLiteral("localhost")))
            return QString();
        // "file://localhost/x" is the same file as "file:///x".
        QUrl local = url;
        local.setHost(QString());
        return AbsolutePath(local.toLocalFile());
    }
    // Empty without a folder: the name would depend on the program's working folder.
    return AbsolutePath(Line, Folder);
}

// Whether the parsing goes on after line I of FileLines: Step is asked every thousand lines.
bool GoesOn(const PlayListLinesStep& Step, qsizetype I, const QStringList& FileLines) {
    constexpr qsizetype kLinesPerStep = 1024;
    return !Step || I % kLinesPerStep != 0 || Step(I, FileLines.size());
}

QStringList M3ULines(const QStringList& FileLines, const QString& Folder,
                     const PlayListLinesStep& Step) {
    QStringList lines;
    lines.reserve(FileLines.size());
    qint64 length = -1;
    for (qsizetype i = 0; i < FileLines.size(); ++i) {
        if (!GoesOn(Step, i, FileLines)) break;
        const QString& line = FileLines[i];
        if (line.startsWith(u'#')) {
            if (line.startsWith(QStringLiteral("#EXTINF:"), Qt::CaseInsensitive))
                length = ExtInfLength(line);
            continue;
        }
        if (line.trimmed().isEmpty()) continue;
        const QString path = M3UEntryPath(line, Folder);
        // A path that cannot travel in a line names no file this program can keep.
        if (!path.isEmpty() && TTAVEntry::CanWritePath(path))
            lines.append(TTAVEntry::MakeFileLine(path, length, false));
        length = -1;
    }
    return lines;
}

// An own-format line whose file or folder is named relative to the play list's folder, or with
// "." or ".." in it, as the line of the absolute, clean name; any other line as it stands.
QString AbsoluteLine(const QString& Line, const QString& Folder) {
    const TMediaType kind = TTAVEntry::GetKind(Line);
    if (kind != mtFile && kind != mtFolder) return Line;
    const QString name =
        TTAVEntry::GetValue(Line, kind == mtFile ? QStringLiteral("FILE") : QStringLiteral("DIR"));
    // The whole line comes back when the line holds no value.
    if (name.isEmpty() || name == Line) return Line;
    const QString path = AbsolutePath(name, Folder);
    if (path == name) return Line;
    // A relative name without a folder to complete it names nothing this program can keep.
    if (path.isEmpty()) return QString();
    if (!TTAVEntry::CanWritePath(path)) return Line;
    const TTAVObjectRef item = TTAVEntry::ParseLine(Line);
    item->FileName = path;
    const QString line = TTAVEntry::MakeLine(item.get());
    // The line of a file, with the kind the folder's line had.
    return kind == mtFolder ? QStringLiteral("[DIR=") + line.sliced(QStringView(u"[FILE=").size())
                            : line;
}

} // namespace

bool IsM3UFileName(const QString& FileName) {
    const QString ext = ExtractFileExt(FileName);
    return ext.compare(QStringLiteral(".m3u"), Qt::CaseInsensitive) == 0 ||
           ext.compare(QStringLiteral(".m3u8"), Qt::CaseInsensitive) == 0;
}

QStringList PlayListLines(const QStringList& FileLines, bool M3U, const QString& Folder,
                          const PlayListLinesStep& Step) {
    if (M3U) return M3ULines(FileLines, Folder, Step);
    QStringList lines;
    lines.reserve(FileLines.size());
    for (qsizetype i = 0; i < FileLines.size() && GoesOn(Step, i, FileLines); ++i)
        lines.append(AbsoluteLine(TTAVEntry::NormalizeLine(FileLines[i]), Folder));
    return lines;
}

QStringList ReadPlayListFile(const QString& FileName) {
    const QStringList fileLines = LoadTextFile(FileName);
    return PlayListLines(fileLines, IsM3UFileName(FileName), QFileInfo(FileName).absolutePath());
}

QString PlayListFileLine(TTAVObject* Item, bool M3U) {
    if (!Item) return QString();
    if (!M3U) return TTAVEntry::MakeLine(Item);
    if (Item->Kind != mtFile || Item->FileName.isEmpty()) return QString();
    if (Item->FileName.contains(u'\r') || Item->FileName.contains(u'\n'))
        throw EConvertError(QStringLiteral("The file \"%1\" cannot be kept in an M3U play list: "
                                           "its name holds a line break. Rename it and try "
                                           "again.")
                                .arg(Item->FileName));
    return Item->FileName;
}

void WritePlayListFile(const QString& FileName, const QList<TTAVObject*>& Items) {
    const bool m3u = IsM3UFileName(FileName);
    QStringList lines;
    lines.reserve(Items.size());
    for (TTAVObject* item : Items) {
        const QString line = PlayListFileLine(item, m3u);
        if (!line.isNull()) lines.append(line);
    }
    SaveTextFile(FileName, lines);
}

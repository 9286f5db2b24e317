#include "base/PathsAndStrings.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QChar kSep = u'/';
} // namespace

QString IncludeTrailingBackslash(const QString& S) {
    return S.endsWith(kSep) ? S : S + kSep;
}

QString ExcludeTrailingBackslash(const QString& S) {
    return S.endsWith(kSep) ? S.left(S.size() - 1) : S;
}

QString StripExtension(const QString& S) {
    const qsizetype dot = S.lastIndexOf(u'.');
    return dot < 0 ? S : S.left(dot);
}

namespace {
// The position of the "." that starts the extension of the last name of FileName; -1 for none.
qsizetype ExtensionDot(const QString& FileName) {
    const qsizetype dot = FileName.lastIndexOf(u'.');
    return dot > FileName.lastIndexOf(kSep) ? dot : -1;
}
} // namespace

QString ExtractFileExt(const QString& FileName) {
    const qsizetype dot = ExtensionDot(FileName);
    return dot < 0 ? QString() : FileName.mid(dot);
}

QString ChangeFileExt(const QString& FileName, const QString& Extension) {
    const qsizetype dot = ExtensionDot(FileName);
    return (dot < 0 ? FileName : FileName.left(dot)) + Extension;
}

QString ParentFolder(const QString& Path) {
    QString result = ExcludeTrailingBackslash(Path);
    while (!result.isEmpty() && !result.endsWith(kSep))
        result.chop(1);
    return result;
}

QString LastFolderName(const QString& Path) {
    if (Path == QStringLiteral("/")) return Path;
    const QString path = ExcludeTrailingBackslash(Path);
    return path.mid(path.lastIndexOf(kSep) + 1);
}

namespace {

// Whether Path is absolute and already in the form AbsolutePath gives: no empty name, "." or
// ".." in it, and no "/" at the end but for the root.
bool IsCleanAbsolutePath(QStringView Path) {
    if (!Path.startsWith(kSep)) return false;
    if (Path.size() == 1) return true;
    qsizetype start = 1;
    for (;;) {
        qsizetype end = Path.indexOf(kSep, start);
        if (end < 0) end = Path.size();
        const QStringView name = Path.sliced(start, end - start);
        if (name.isEmpty() || name == u"." || name == u"..") return false;
        if (end == Path.size()) return true;
        start = end + 1;
    }
}

} // namespace

QString AbsolutePath(const QString& Path, const QString& Folder) {
    if (Path.isEmpty()) return QString();
    // Play lists name thousands of files this way; they need no new text.
    if (IsCleanAbsolutePath(Path)) return Path;
    QString joined = Path;
    if (!QDir::isAbsolutePath(Path)) {
        if (!QDir::isAbsolutePath(Folder)) return QString();
        joined = Folder + kSep + Path;
    }
    QStringList names;
    for (const QString& name : joined.split(kSep, Qt::SkipEmptyParts)) {
        if (name == u".") continue;
        if (name == u"..") {
            if (!names.isEmpty()) names.removeLast();
            continue;
        }
        names.append(name);
    }
    return kSep + names.join(kSep);
}

QString TrueCasePath(const QString& Path) {
    if (!QDir::isAbsolutePath(Path)) return Path;
    const QStringList components = Path.split(kSep, Qt::SkipEmptyParts);
    QString rebuilt = QStringLiteral("/");
    for (qsizetype i = 0; i < components.size(); ++i) {
        const QString& name = components[i];
        QString spelled;
        if (QFileInfo::exists(rebuilt + name)) {
            spelled = name;
        } else {
            // The one entry of the folder that differs only in letter case, if there is exactly
            // one.
            const QStringList entries = QDir(rebuilt).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& entry : entries)
                if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                    if (!spelled.isEmpty()) return Path; // ambiguous
                    spelled = entry;
                }
            if (spelled.isEmpty()) return Path;
        }
        rebuilt += spelled;
        if (i + 1 < components.size() || Path.endsWith(kSep)) rebuilt += kSep;
    }
    return rebuilt;
}

void SplitString(const QString& S, QChar Delimiter, QStringList* List) {
    if (!List) return;
    *List = S.split(Delimiter, Qt::SkipEmptyParts);
}

QStringList SplitLines(const QString& S) {
    QStringList lines;
    QString line;
    const qsizetype n = S.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = S[i];
        if (c == u'\r' && i + 1 < n && S[i + 1] == u'\n') {
            if (!line.isEmpty()) lines.append(line);
            line.clear();
            ++i;
        } else if (c != u'\r' && c != u'\n') {
            line += c;
        }
    }
    if (!line.isEmpty()) lines.append(line);
    return lines;
}

bool ReplaceFirst(const QString& Old, const QString& New, QString& S) {
    const qsizetype at = S.indexOf(Old, 0, Qt::CaseSensitive);
    if (at < 0 || Old.isEmpty()) return false;
    S.replace(at, Old.size(), New);
    return true;
}

QString StripAmpersands(const QString& S) {
    QString result = S;
    result.remove(u'&');
    return result;
}

QString DoubleAmpersands(const QString& S) {
    QString result = S;
    result.replace(QStringLiteral("&"), QStringLiteral("&&"));
    return result;
}

QString BoolToYesNo(bool B) {
    return B ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString ByteToStr(int N) {
    return QString::number(N & 0xFF);
}

QString ZeroPad(qint64 N) {
    return QString::number(N).size() == 1 ? QStringLiteral("0") : QString();
}

QString MSecsToHMS(qint64 Milliseconds) {
    // -1 means "not measured": it shows as the zero time.
    if (Milliseconds < 0) Milliseconds = 0;
    const qint64 s = (Milliseconds / 1000) % 60;
    const qint64 m = (Milliseconds / 60000) % 60;
    const qint64 h = Milliseconds / 3600000;
    return ZeroPad(h) + QString::number(h) + u':' + ZeroPad(m) + QString::number(m) + u':' +
           ZeroPad(s) + QString::number(s);
}

QString WrapTextAt(const QString& S, int MaxCol) {
    const auto isBreak = [](QChar c) { return c == u'\t' || c == u' ' || c == u'-' || c == u'.'; };
    const auto isQuote = [](QChar c) { return c == u'\'' || c == u'"'; };
    const QString crlf = QStringLiteral("\r\n");
    const qsizetype len = S.size();
    QString result;
    qsizetype pos = 0;       // next character to scan
    qsizetype lineStart = 0; // first character of the current line
    qsizetype breakPos = -1; // last break character of the current line
    qsizetype col = 0;       // columns scanned on the current line
    QChar quote;             // the quote that opened the current quoted run, if any
    while (pos < len) {
        const QChar c = S[pos];
        bool existingBreak = false;
        if (c == u'\r' && pos + 1 < len && S[pos + 1] == u'\n') {
            if (quote.isNull()) {
                existingBreak = true;
                ++pos; // onto the LF
                breakPos = pos;
            }
        } else if (isBreak(c)) {
            if (quote.isNull()) breakPos = pos;
        } else if (isQuote(c)) {
            if (c == quote)
                quote = QChar();
            else if (quote.isNull())
                quote = c;
        }
        ++pos;
        ++col;
        if (quote.isNull() && (existingBreak || (col > MaxCol && breakPos > lineStart))) {
            result += S.mid(lineStart, breakPos - lineStart + 1);
            qsizetype next = breakPos + 1;
            if (!existingBreak) {
                // Blanks and line ends right after an inserted break do not begin the next line;
                // after a break the text already had, the next line is kept as written.
                while (next < len && (isBreak(S[next]) || S[next] == u'\r' || S[next] == u'\n'))
                    ++next;
                if (len - next > 1) result += crlf;
            }
            lineStart = next;
            pos = std::max(pos, next);
            col = pos - lineStart;
            breakPos = -1;
        }
    }
    return result + S.mid(lineStart);
}

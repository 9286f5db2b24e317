#include "platform/FileTypeNames.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMimeDatabase>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>

namespace {

// Whether all of Name matches the shell pattern Pattern ("*", "?", "[a-z]", "[!a-z]"). Only the
// last "*" seen can have to grow on a mismatch, so no recursion is needed.
bool GlobMatch(QStringView Name, QStringView Pattern) {
    // The length of the one-character item at Pattern[p], and whether it takes C.
    const auto item = [&](qsizetype p, QChar c, qsizetype& length) {
        if (Pattern[p] != u'[') {
            length = 1;
            return Pattern[p] == u'?' || Pattern[p] == c;
        }
        qsizetype q = p + 1;
        const bool negated = q < Pattern.size() && (Pattern[q] == u'!' || Pattern[q] == u'^');
        if (negated) ++q;
        bool found = false;
        const qsizetype first = q;
        for (; q < Pattern.size() && (Pattern[q] != u']' || q == first); ++q) {
            if (q + 2 < Pattern.size() && Pattern[q + 1] == u'-' && Pattern[q + 2] != u']') {
                found = found || (Pattern[q] <= c && c <= Pattern[q + 2]);
                q += 2;
            } else {
                found = found || Pattern[q] == c;
            }
        }
        if (q >= Pattern.size()) { // no closing "]": a plain "["
            length = 1;
            return c == u'[';
        }
        length = q + 1 - p;
        return found != negated;
    };
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < Name.size()) {
        qsizetype length = 0;
        if (p < Pattern.size() && Pattern[p] == u'*') {
            starP = ++p;
            starN = n;
        } else if (p < Pattern.size() && item(p, Name[n], length)) {
            p += length;
            ++n;
        } else if (starP >= 0) {
            p = starP;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < Pattern.size() && Pattern[p] == u'*')
        ++p;
    return p == Pattern.size();
}

// The name patterns of the MIME database, in lower case, sorted by how a name is checked.
struct PatternTable {
    bool Usable = false;
    // The types with a plain "*.<extension>" pattern, by extension.
    QHash<QString, QSet<QString>> TypesByExtension;
    // Types whose patterns a later folder of the database takes away.
    QSet<QString> TypesWithoutPatterns;
    // Every other pattern: whole names, "*<text>" endings by their last character, and the rest.
    QSet<QString> Names;
    QHash<QChar, QStringList> Endings;
    QStringList Wildcards;

    bool OtherPatternMatches(const QString& LowerName) const {
        if (LowerName.isEmpty()) return false;
        if (Names.contains(LowerName)) return true;
        for (const QString& ending : Endings.value(LowerName.back()))
            if (LowerName.endsWith(ending)) return true;
        for (const QString& pattern : Wildcards)
            if (GlobMatch(LowerName, pattern)) return true;
        return false;
    }
};

bool HasWildcard(QStringView Text) {
    return Text.contains(u'*') || Text.contains(u'?') || Text.contains(u'[');
}

// Adds the lines "weight:type:pattern[:flags]" of one globs2 file; false when a line does not
// have that form.
bool AddGlobs(PatternTable& Table, const QByteArray& Text) {
    for (const QByteArray& raw : Text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList parts = line.split(u':');
        if (parts.size() < 3 || parts.size() > 4) return false;
        const QString& type = parts[1];
        const QString pattern = parts[2].toLower();
        if (pattern == u"__noglobs__") {
            Table.TypesWithoutPatterns.insert(type);
            continue;
        }
        const QStringView rest =
            QStringView(pattern).sliced(std::min<qsizetype>(2, pattern.size()));
        if (pattern.startsWith(u"*.") && !rest.isEmpty() && !HasWildcard(rest) &&
            !rest.contains(u'.')) {
            Table.TypesByExtension[rest.toString()].insert(type);
        } else if (!HasWildcard(pattern)) {
            Table.Names.insert(pattern);
        } else if (pattern.size() > 1 && pattern.startsWith(u'*') &&
                   !HasWildcard(QStringView(pattern).sliced(1))) {
            Table.Endings[pattern.back()].append(pattern.sliced(1));
        } else {
            Table.Wildcards.append(pattern);
        }
    }
    return true;
}

// The database's folders are those QMimeDatabase reads; each must have its globs2 file beside
// the compiled cache it is made with, or the table would miss patterns the database knows.
PatternTable LoadPatternTable() {
    PatternTable table;
    const QStringList folders =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("mime"),
                                  QStandardPaths::LocateDirectory);
    if (folders.isEmpty()) return table;
    for (const QString& folder : folders) {
        QFile globs(folder + QStringLiteral("/globs2"));
        if (!QFileInfo::exists(folder + QStringLiteral("/mime.cache")) ||
            !globs.open(QIODevice::ReadOnly) || !AddGlobs(table, globs.readAll()))
            return PatternTable();
    }
    table.Usable = true;
    return table;
}

class TypeNames {
public:
    QString Lookup(const QString& Path, const QString& FileName, FileTypeKind Kind) {
        if (Kind == FileTypeKind::Folder)
            return Comment(FDatabase.mimeTypeForName(QStringLiteral("inode/directory")));
        const QString key = Kind == FileTypeKind::RegularFile ? CacheKey(FileName) : QString();
        if (!key.isEmpty()) {
            const QMutexLocker lock(&FMutex);
            const auto found = FByExtension.constFind(key);
            if (found != FByExtension.cend()) return *found;
        }
        const QString name = Comment(FDatabase.mimeTypeForFile(QFileInfo(Path)));
        if (!key.isEmpty()) {
            const QMutexLocker lock(&FMutex);
            FByExtension.insert(key, name);
        }
        return name;
    }

private:
    // The extension under which the name's type is kept, or "" when the name must be looked up.
    QString CacheKey(const QString& FileName) {
        const qsizetype dot = FileName.lastIndexOf(u'.');
        if (dot < 0 || dot == FileName.size() - 1) return QString();
        const QString lower = FileName.toLower();
        const QString extension = lower.sliced(dot + 1);
        const QMutexLocker lock(&FMutex);
        if (!FTableLoaded) {
            FTable = LoadPatternTable();
            FTableLoaded = true;
        }
        if (!FTable.Usable) return QString();
        const auto types = FTable.TypesByExtension.constFind(extension);
        if (types == FTable.TypesByExtension.cend() || types->size() != 1 ||
            FTable.TypesWithoutPatterns.contains(*types->cbegin()))
            return QString();
        if (FTable.OtherPatternMatches(lower)) return QString();
        return extension;
    }

    QString Comment(const QMimeType& Type) {
        const QMutexLocker lock(&FMutex);
        const auto found = FComments.constFind(Type.name());
        if (found != FComments.cend()) return *found;
        return *FComments.insert(Type.name(), Type.comment());
    }

    QMimeDatabase FDatabase;
    QMutex FMutex;
    bool FTableLoaded = false;
    PatternTable FTable;
    QHash<QString, QString> FByExtension;
    QHash<QString, QString> FComments;
};

} // namespace

QString FileTypeName(const QString& Path, const QString& FileName, FileTypeKind Kind) {
    static TypeNames names;
    return names.Lookup(Path, FileName, Kind);
}

#include "platform/desktop/FileTypeNames.h"

#include "platform/files/FileMask.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMimeDatabase>
#include <QMutex>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>
#include <memory>
#include <unordered_map>

namespace {

QChar Lower(QChar C) {
    return C.toLower();
}

// Whether all of Name, taken in lower case, matches the lower-case shell pattern Pattern.
bool GlobMatch(QStringView Name, QStringView Pattern) {
    return WildcardMatch(Name, Pattern, true, Lower);
}

bool HasWildcard(QStringView Text) {
    return Text.contains(u'*') || Text.contains(u'?') || Text.contains(u'[');
}

// The text after the last "." of Text; null when it has none.
QStringView AfterLastDot(QStringView Text) {
    const qsizetype dot = Text.lastIndexOf(u'.');
    return dot < 0 ? QStringView() : Text.sliced(dot + 1);
}

// The name patterns of the MIME database, in lower case, sorted by how a name is checked.
struct PatternTable {
    bool Usable = false;
    // The types with a plain "*.<extension>" pattern, by extension.
    QHash<QString, QSet<QString>> TypesByExtension;
    // Types whose patterns a later folder of the database takes away.
    QSet<QString> TypesWithoutPatterns;
    // Every other pattern: whole names, "*<text>" endings, and the rest.
    QStringList Names;
    QStringList Endings;
    QStringList Wildcards;
};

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
            Table.Names.append(pattern);
        } else if (pattern.size() > 1 && pattern.startsWith(u'*') &&
                   !HasWildcard(QStringView(pattern).sliced(1))) {
            Table.Endings.append(pattern.sliced(1));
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

// What the patterns say about the names with one extension (the text after their last ".").
struct Extension {
    // Exactly one type has a plain pattern for it, and none is taken away.
    bool OneType = false;
    // The whole names and endings that a name with it may match.
    QStringList Names;
    QStringList Endings;
    // The other patterns that a name with it may match.
    QStringList Wildcards;
    // The type name of its names that match nothing else; null until it is known.
    QString TypeName;
};

Extension Describe(const PatternTable& Table, const QString& Ext) {
    Extension info;
    const auto types = Table.TypesByExtension.constFind(Ext);
    info.OneType = types != Table.TypesByExtension.cend() && types->size() == 1 &&
                   !Table.TypesWithoutPatterns.contains(*types->cbegin());
    // A name ends with its extension: a whole name or an ending with a "." can match only names
    // whose extension is its text after its last "."; an ending without one only names whose
    // extension ends with it.
    for (const QString& name : Table.Names)
        if (AfterLastDot(name) == Ext) info.Names.append(name);
    for (const QString& ending : Table.Endings) {
        const QStringView last = AfterLastDot(ending);
        if (last.isNull() ? Ext.endsWith(ending) : last == Ext) info.Endings.append(ending);
    }
    // Likewise a pattern whose part after its last "*" holds a "." followed by characters that
    // cannot stand for a "." needs that text to match the extension.
    for (const QString& wildcard : Table.Wildcards) {
        const QStringView tail = QStringView(wildcard).sliced(wildcard.lastIndexOf(u'*') + 1);
        const QStringView last = AfterLastDot(tail);
        const bool decided = !last.isNull() && !last.contains(u'?') && !last.contains(u'!') &&
                             !last.contains(u'^') && !last.contains(u'.');
        if (!decided || GlobMatch(Ext, last)) info.Wildcards.append(wildcard);
    }
    return info;
}

class TypeNames {
public:
    void Prepare() {
        {
            const QMutexLocker lock(&FMutex);
            LoadTable();
        }
        Comment(FDatabase.mimeTypeForName(QStringLiteral("inode/directory")));
    }

    QString Lookup(const QString& Path, const QString& FileName, FileTypeKind Kind) {
        if (Kind == FileTypeKind::Folder)
            return Comment(FDatabase.mimeTypeForName(QStringLiteral("inode/directory")));
        Extension* kept = Kind == FileTypeKind::RegularFile ? KeptFor(FileName) : nullptr;
        if (kept) {
            const QMutexLocker lock(&FMutex);
            if (!kept->TypeName.isNull()) return kept->TypeName;
        }
        const QString name =
            Comment(FDatabase.mimeTypeForFile(QFileInfo(Path), QMimeDatabase::MatchExtension));
        if (kept) {
            const QMutexLocker lock(&FMutex);
            kept->TypeName = name;
        }
        return name;
    }

private:
    // What is kept for the extension of FileName when the name alone decides its type and the
    // extension decides the name's matches; nullptr when the name must be looked up in full.
    // Entries are never removed, so the pointer stays valid.
    Extension* KeptFor(const QString& FileName) {
        const qsizetype dot = FileName.lastIndexOf(u'.');
        if (dot < 0 || dot == FileName.size() - 1) return nullptr;
        const QString ext = FileName.sliced(dot + 1).toLower();
        const QMutexLocker lock(&FMutex);
        LoadTable();
        if (!FTable.Usable) return nullptr;
        auto found = FExtensions.find(ext);
        if (found == FExtensions.end())
            found =
                FExtensions.emplace(ext, std::make_unique<Extension>(Describe(FTable, ext))).first;
        Extension* info = found->second.get();
        if (!info->OneType) return nullptr;
        if (!info->Names.isEmpty() || !info->Endings.isEmpty()) {
            const QString lower = FileName.toLower();
            if (info->Names.contains(lower)) return nullptr;
            for (const QString& ending : std::as_const(info->Endings))
                if (lower.endsWith(ending)) return nullptr;
        }
        for (const QString& wildcard : std::as_const(info->Wildcards))
            if (GlobMatch(FileName, wildcard)) return nullptr;
        return info;
    }

    // Under FMutex.
    void LoadTable() {
        if (FTableLoaded) return;
        FTable = LoadPatternTable();
        FTableLoaded = true;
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
    std::unordered_map<QString, std::unique_ptr<Extension>> FExtensions;
    QHash<QString, QString> FComments;
};

TypeNames& Names() {
    static TypeNames names;
    return names;
}

} // namespace

QString FileTypeName(const QString& Path, const QString& FileName, FileTypeKind Kind) {
    return Names().Lookup(Path, FileName, Kind);
}

void PrepareFileTypeNames() {
    Names().Prepare();
}

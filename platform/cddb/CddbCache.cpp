/*
 * Keeps disc records as xmcd text files in one folder per category, each file named by the disc
 * ID. Find reads the same-named file in each accepted category folder and takes the first whose
 * offsets and whole-second length match the asked table. Store writes the record atomically, then
 * deletes same-ID files in other categories that carry the same offsets. CategoryFolders passes
 * subfolders through IsValidCddbCategory, so stray folders are ignored by Find, Store and Count
 * alike.
 */
#include "platform/cddb/CddbCache.h"

#include "platform/files/RegularFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringDecoder>

namespace {

// A record is a few kilobytes; anything far larger is not ours.
constexpr qint64 kMaxRecordBytes = 1 << 20;

// The size is checked before opening, and a file that is not strict UTF-8 is refused whole rather
// than read in part, so an oversized or damaged file reads the same as a missing one.
std::optional<CddbDisc> ReadRecord(const QString& fileName) {
    QFile file(fileName);
    if (file.size() > kMaxRecordBytes || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(file.readAll());
    if (utf8.hasError()) return std::nullopt;
    return ParseXmcd(text.split(u'\n'));
}

} // namespace

CddbCache::CddbCache(QString folder) : FFolder(std::move(folder)) {}

// An empty or relative XDG_CACHE_HOME is ignored in favour of ~/.cache, as the XDG base directory
// rules require.
QString CddbCache::DefaultFolder() {
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    return cache + QStringLiteral("/Orsvik/Tavelin/cddb");
}

QString CddbCache::FileName(const QString& category, const QString& discId) const {
    return FFolder + u'/' + category + u'/' + discId;
}

QStringList CddbCache::CategoryFolders() const {
    QStringList names;
    for (const QString& name : QDir(FFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (IsValidCddbCategory(name)) names << name;
    return names;
}

// An empty table returns nullptr before a disc ID is even computed; categories are tried in
// listing order and the first matching file wins.
CddbDiscRef CddbCache::Find(const CddbToc& toc) const {
    if (toc.IsEmpty()) return nullptr;
    const QString discId = toc.DiscId();
    for (const QString& category : CategoryFolders()) {
        std::optional<CddbDisc> disc = ReadRecord(FileName(category, discId));
        // The record names the length in whole seconds only.
        if (!disc || disc->Toc.Offsets != toc.Offsets ||
            disc->Toc.LengthSeconds() != toc.LengthSeconds())
            continue;
        // The asked table replaces the read one so the exact frame count survives, and the track
        // list is resized to the table's count so titles line up one to one with tracks.
        disc->Toc = toc;
        disc->Category = category;
        disc->DiscId = discId;
        disc->Tracks.resize(static_cast<size_t>(toc.TrackCount()));
        return std::make_shared<CddbDisc>(std::move(*disc));
    }
    return nullptr;
}

// The disc ID is recomputed from the table so the file name and the ID written inside agree, and
// the category folder is made on demand.
bool CddbCache::Store(const CddbDisc& disc, const QString& submittedVia) {
    if (!IsValidCddbCategory(disc.Category) || disc.Toc.IsEmpty()) return false;
    const QString discId = disc.Toc.DiscId();
    const QString fileName = FileName(disc.Category, discId);
    if (!QDir().mkpath(FFolder + u'/' + disc.Category)) return false;
    CddbDisc stored = disc;
    stored.DiscId = discId;
    QByteArray text;
    for (const QString& line : WriteXmcd(stored, submittedVia))
        text += (line + u'\n').toUtf8();
    if (!SaveFileAtomically(fileName, text)) return false;
    // Runs only after a successful write; a file in another category with different offsets is a
    // different disc sharing the ID and stays, and a failed removal is not reported.
    for (const QString& category : CategoryFolders())
        if (category != disc.Category) {
            const QString other = FileName(category, discId);
            const std::optional<CddbDisc> old = ReadRecord(other);
            if (old && old->Toc.Offsets == disc.Toc.Offsets) QFile::remove(other);
        }
    return true;
}

// A cache folder that does not exist counts as already emptied.
bool CddbCache::Flush() {
    QDir folder(FFolder);
    return !folder.exists() || folder.removeRecursively();
}

// Walks the folders on every call; files whose names fail IsValidCddbDiscId, such as leftovers of
// an interrupted atomic save, are not counted.
int CddbCache::Count() const {
    int count = 0;
    for (const QString& category : CategoryFolders()) {
        QDirIterator it(FFolder + u'/' + category, QDir::Files);
        while (it.hasNext()) {
            it.next();
            if (IsValidCddbDiscId(it.fileName())) ++count;
        }
    }
    return count;
}

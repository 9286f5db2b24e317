#pragma once
// The CD-database control's local cache: one xmcd file per disc, laid out as the service files
// its records, "<folder>/<category>/<disc ID>", under $XDG_CACHE_HOME/Orsvik/Tavelin/cddb. A
// disc is found by its table of contents: the disc ID names the file and the offsets and length
// written in it must match, so two discs that share an ID are told apart. Files are written
// through a temporary file and a rename; a damaged file reads as not cached.

#include "platform/cddb/CddbProtocol.h"

#include <QString>

class CddbCache {
public:
    explicit CddbCache(QString folder = DefaultFolder());

    static QString DefaultFolder();
    const QString& Folder() const { return FFolder; }

    // The record kept for the disc Toc, with Toc as its table; nullptr when none is kept.
    CddbDiscRef Find(const CddbToc& toc) const;
    // Keeps the record (it needs a valid category and a table of contents); a record of the same
    // disc in another category goes. False when it could not be written.
    bool Store(const CddbDisc& disc, const QString& submittedVia);
    // Removes every record. False when some could not be removed.
    bool Flush();
    // The number of records kept.
    int Count() const;

private:
    QString FileName(const QString& category, const QString& discId) const;
    QStringList CategoryFolders() const;

    QString FFolder;
};

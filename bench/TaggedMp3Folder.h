#pragma once
// A folder of short MP3s for the benchmarks, made from one sox tone: "Artist N - Title N.mp3",
// each with a tag of its own (artist and title from the name, an album per twelve files, a year
// and a genre).

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TaggedMp3Folder {
public:
    explicit TaggedMp3Folder(int Count);
    QString Folder() const { return FDir.filePath(QStringLiteral("music")); }
    // Every file, in the order made; fewer than Count when sox or a write failed.
    const QStringList& Files() const { return FFiles; }

private:
    QTemporaryDir FDir;
    QStringList FFiles;
};

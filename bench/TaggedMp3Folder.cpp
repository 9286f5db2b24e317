/*
 * Builds the benchmarks' music folder. sox renders one short stereo sine tone into the temporary
 * folder, and its bytes are copied under each numbered name. Each copy then gets a tag from its
 * name, plus an album, a year and a genre.
 */
#include "bench/TaggedMp3Folder.h"

#include "catalogue/ID3Info.h"

#include <QDir>
#include <QFile>
#include <QProcess>

TaggedMp3Folder::TaggedMp3Folder(int Count) {
    const QString tone = FDir.filePath(QStringLiteral("tone.mp3"));
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
               QStringLiteral("-c"), QStringLiteral("2"), tone, QStringLiteral("synth"),
               QStringLiteral("0.2"), QStringLiteral("sine"), QStringLiteral("440")});
    // A failure here leaves Files empty. Waiting more than a minute for sox counts as a failure
    // too.
    if (!sox.waitForFinished(60000) || sox.exitCode() != 0) return;
    QFile toneFile(tone);
    if (!toneFile.open(QIODevice::ReadOnly)) return;
    const QByteArray audio = toneFile.readAll();
    toneFile.close();
    QFile::remove(tone);
    QDir().mkpath(Folder());
    TID3Info info;
    for (int i = 0; i < Count; ++i) {
        const QString path = Folder() + QStringLiteral("/Artist %1 - Title %1.mp3").arg(i);
        QFile file(path);
        // A failed open or short write ends the loop, and Files keeps only the files already made.
        if (!file.open(QIODevice::WriteOnly) || file.write(audio) != audio.size()) return;
        file.close();
        info.ReadFromFile(path);
        info.GuessFromFileName();
        // Twelve files share each album: files 0 to 11 get "Album 0", 12 to 23 get "Album 1".
        info.Album = QStringLiteral("Album %1").arg(i / 12);
        info.Year = QStringLiteral("1999");
        // Genres cycle through 0 to 115, so file 117 gets genre 1.
        info.Genre = static_cast<quint8>(i % 116);
        info.WriteTag();
        FFiles.append(path);
    }
}

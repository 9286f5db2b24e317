// A play list that shows a folder reads the tag of every MP3 in it to fill the tag columns: these
// measure 5,000 files (the item limit of a list) with the files in the page cache.
#include "catalogue/ID3Info.h"
#include "catalogue/TAVList.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kFiles = 5000;

// A folder of kFiles short MP3s made from one sox tone, each with its own tag.
class TaggedFolder {
public:
    TaggedFolder() {
        const QString tone = FDir.filePath(QStringLiteral("tone.mp3"));
        QProcess sox;
        sox.start(QStringLiteral("sox"),
                  {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                   QStringLiteral("-c"), QStringLiteral("2"), tone, QStringLiteral("synth"),
                   QStringLiteral("0.2"), QStringLiteral("sine"), QStringLiteral("440")});
        if (!sox.waitForFinished(60000) || sox.exitCode() != 0) return;
        QFile toneFile(tone);
        if (!toneFile.open(QIODevice::ReadOnly)) return;
        const QByteArray audio = toneFile.readAll();
        toneFile.close();
        QFile::remove(tone);
        QDir().mkpath(Folder());
        TID3Info info;
        for (int i = 0; i < kFiles; ++i) {
            const QString path = Folder() + QStringLiteral("/Artist %1 - Title %1.mp3").arg(i);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(audio) != audio.size()) return;
            file.close();
            info.ReadFromFile(path);
            info.GuessFromFileName();
            info.Album = QStringLiteral("Album %1").arg(i / 12);
            info.Year = QStringLiteral("1999");
            info.Genre = static_cast<quint8>(i % 116);
            info.WriteTag();
            FFiles.append(path);
        }
    }
    QString Folder() const { return FDir.filePath(QStringLiteral("music")); }
    const QStringList& Files() const { return FFiles; }

private:
    QTemporaryDir FDir;
    QStringList FFiles;
};

const TaggedFolder& Folder() {
    static const TaggedFolder folder;
    return folder;
}

// Reading the tags of the folder's files by name, one TID3Info reused as a play list does.
void BM_ReadTags5000(benchmark::State& state) {
    const QStringList& files = Folder().Files();
    if (files.size() != kFiles) {
        state.SkipWithError("could not make the MP3 files");
        return;
    }
    TID3Info info;
    for (auto _ : state) {
        int tagged = 0;
        for (const QString& path : files) {
            info.ReadFromFile(path);
            tagged += info.HasTag;
        }
        if (tagged != kFiles) state.SkipWithError("a tag was not read");
        benchmark::DoNotOptimize(tagged);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_ReadTags5000)->Unit(benchmark::kMillisecond);

// What a user waits for when a folder of MP3s opens with tag columns shown: the folder listed,
// an item made for every file (name, type, size, date), and every item's tag read into it.
void BM_FillListWithTags5000(benchmark::State& state) {
    if (Folder().Files().size() != kFiles) {
        state.SkipWithError("could not make the MP3 files");
        return;
    }
    TID3Info info;
    for (auto _ : state) {
        TTAVList list(nullptr, true, false, false, true);
        const QDir dir(Folder().Folder());
        for (const QString& name : dir.entryList({QStringLiteral("*.mp3")}, QDir::Files))
            list.AddObject(mtFile, -1, false, dir.filePath(name), 0, 0);
        int tagged = 0;
        for (TTAVObject* item : list.Items()) {
            info.ReadFromFile(item->FileName);
            item->Title = info.Title;
            item->Artist = info.Artist;
            item->Album = info.Album;
            item->Year = info.Year;
            item->Comment = info.Comment;
            item->GenreIndex = info.Genre;
            info.GetGenreName(item->Genre);
            item->TagLoaded = true;
            tagged += info.HasTag;
        }
        if (list.Count() != kFiles || tagged != kFiles) state.SkipWithError("a file was left out");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_FillListWithTags5000)->Unit(benchmark::kMillisecond);

} // namespace

// A play list that shows a folder reads the tag of every MP3 in it to fill the tag columns: these
// measure 5,000 files (the item limit of a list) with the files in the page cache.
#include "bench/TaggedMp3Folder.h"
#include "catalogue/ID3Info.h"
#include "catalogue/views/PlayList.h"
#include "catalogue/TAVList.h"

#include <QDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kFiles = 5000;

const TaggedMp3Folder& Folder() {
    static const TaggedMp3Folder folder(kFiles);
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
            ReadItemTag(item, info);
            tagged += info.HasTag;
        }
        if (list.Count() != kFiles || tagged != kFiles) state.SkipWithError("a file was left out");
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_FillListWithTags5000)->Unit(benchmark::kMillisecond);

} // namespace

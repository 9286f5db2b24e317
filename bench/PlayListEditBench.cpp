// Editing lists: searching a folder tree of 5,000 files for the masks of a drop, and removing the
// duplicates of a full play list (5,000 items of which half are duplicates).
#include "catalogue/views/PlayList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// 5,000 files in 50 folders of 100, two levels deep, with a text file among them that no mask
// takes; made once for the whole run.
const QString& Tree() {
    static QTemporaryDir dir;
    static const QString root = [] {
        const QString top = dir.filePath(QStringLiteral("Tree"));
        for (int folder = 0; folder < 50; ++folder) {
            const QString path =
                QStringLiteral("%1/Group %2/Album %3").arg(top).arg(folder / 10).arg(folder);
            QDir().mkpath(path);
            for (int n = 0; n < 100; ++n) {
                const QString extension = n % 2 ? QStringLiteral("mp3") : QStringLiteral("wav");
                QFile(QStringLiteral("%1/Track %2.%3").arg(path).arg(n).arg(extension))
                    .open(QIODevice::WriteOnly);
            }
            QFile(path + QStringLiteral("/notes.txt")).open(QIODevice::WriteOnly);
        }
        return top;
    }();
    return root;
}

void BM_FindFiles(benchmark::State& state) {
    TPlayList list;
    const QString path = Tree() + QStringLiteral("/*.mp3;*.wav");
    QStringList files;
    for (auto _ : state) {
        list.FindFiles(path, &files);
        benchmark::DoNotOptimize(files);
    }
    if (files.size() != kMaxCreatedItems) state.SkipWithError("the tree is not whole");
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_FindFiles)->Unit(benchmark::kMillisecond);

void BM_RemoveDuplicates(benchmark::State& state) {
    TPlayList list;
    list.GetLocationList()->SetLocation(lkPlayList);
    list.resize(1000, 700);
    list.show();
    const QString folder = Tree() + QStringLiteral("/Group 0/Album 0/");
    for (auto _ : state) {
        state.PauseTiming();
        TTAVList* items = list.GetList();
        items->Clear();
        items->BeginUpdate();
        // Every name twice, the second half repeating the first.
        for (int n = 0; n < kMaxCreatedItems; ++n)
            items->AddObject(
                mtFile, -1, false,
                folder + QStringLiteral("Track %1.wav").arg(n % (kMaxCreatedItems / 2)), -1, -1);
        items->EndUpdate();
        list.UpdateItems();
        state.ResumeTiming();
        list.RemoveDuplicates();
    }
    if (list.GetCount() != kMaxCreatedItems / 2) state.SkipWithError("duplicates are left");
}
BENCHMARK(BM_RemoveDuplicates)->Unit(benchmark::kMillisecond);

} // namespace

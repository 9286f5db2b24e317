// A full play list (5,000 files) coming into view: the view's rows are made for every item and the
// first screen is painted, each visible row's texts, icon and ID3 tag fetched from the files as
// on the first showing. The goal is under 50 ms. Argument 0 shows the tag columns, 1 hides them.
// Also: filling a shown list while pumping, and painting the rows of a full list once more.
#include "catalogue/views/PlayList.h"

#include "catalogue/views/PlayListModel.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// An MP3 file's last bytes: some audio, then an ID3v1 tag.
QByteArray TaggedFile(int n) {
    QByteArray bytes(3000 + n % 500, '\xff');
    QByteArray tag(128, '\0');
    tag.replace(0, 3, "TAG");
    const QByteArray title = "Title " + QByteArray::number(n);
    tag.replace(3, title.size(), title);
    tag.replace(33, 8, "Artist A");
    tag.replace(63, 7, "Album B");
    tag.replace(93, 4, "1999");
    tag[127] = 17;
    return bytes + tag;
}

// The files, made once for the whole run.
const QStringList& Files() {
    static QTemporaryDir dir;
    static const QStringList files = [] {
        QStringList paths;
        for (int n = 0; n < kMaxCreatedItems; ++n) {
            const QString path =
                dir.filePath(QStringLiteral("Track %1.mp3").arg(n, 4, 10, QChar(u'0')));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(TaggedFile(n)) < 0) break;
            paths << path;
        }
        return paths;
    }();
    return files;
}

// A play list of the files on the screen, without rows until its count is set.
void ShowFullList(TPlayList& list) {
    list.GetLocationList()->SetLocation(lkPlayList);
    for (const QString& path : Files())
        list.GetList()->AddObject(mtFile, -1, false, path, -1, -1);
    list.resize(1000, 700);
    list.show();
}

void BM_PlayListModelAndFirstScreen(benchmark::State& state) {
    TPlayList list;
    ShowFullList(list);
    list.SetVisibleColumns(state.range(0) == 0 ? AllPLColumns()
                                               : PLColumns({vcName, vcSize, vcType, vcDate,
                                                            vcPlayed, vcLength, vcMisc}));
    for (auto _ : state) {
        state.PauseTiming();
        // As on a first showing: no rows, nothing fetched or cached in the items yet.
        list.ListModel()->Blank();
        for (TTAVObject* item : list.GetList()->Items()) {
            item->ImageIndex = -1;
            item->TagLoaded = false;
        }
        state.ResumeTiming();
        list.UpdateItems();
        benchmark::DoNotOptimize(list.grab());
    }
    if (list.ListModel()->rowCount() != kMaxCreatedItems) state.SkipWithError("the list is short");
    state.counters["rows"] = list.ListModel()->rowCount();
    // The rows the first screen fetched: their icons are cached now.
    int fetched = 0;
    for (const TTAVObject* item : list.GetList()->Items())
        fetched += item->ImageIndex != -1;
    state.counters["painted"] = fetched;
}
BENCHMARK(BM_PlayListModelAndFirstScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A shown list filled item by item inside the item list's update bracket, with events processed
// after each, as a folder is read: the view is not repainted at every step.
void BM_PlayListFillWhileShown(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TPlayList list;
        list.GetLocationList()->SetLocation(lkPlayList);
        list.resize(1000, 700);
        list.show();
        list.UpdateItems();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        list.GetList()->BeginUpdate();
        for (const QString& path : Files()) {
            list.GetList()->AddObject(mtFile, -1, false, path, -1, -1);
            QCoreApplication::processEvents();
        }
        list.GetList()->EndUpdate();
        list.UpdateItems();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_PlayListFillWhileShown)->Unit(benchmark::kMillisecond)->Iterations(1);

// Painting the first screen again, as every pump does after a change of the rows.
void BM_PlayListRepaint(benchmark::State& state) {
    TPlayList list;
    ShowFullList(list);
    list.UpdateItems();
    benchmark::DoNotOptimize(list.grab());
    for (auto _ : state)
        benchmark::DoNotOptimize(list.ActiveView()->viewport()->grab());
}
BENCHMARK(BM_PlayListRepaint)->Unit(benchmark::kMillisecond);

} // namespace

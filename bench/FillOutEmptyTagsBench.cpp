// Fill Out Empty Tags over a play list of 5,000 MP3s without tags, named "Artist N - Title N.mp3":
// every file is read on the worker, gets a tag from its name, and its progress lands on this
// thread. Goal: under 0.5 s.
#include "catalogue/EmptyTagFiller.h"
#include "catalogue/views/PlayList.h"
#include "shell/commands/MainListCommands.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kFiles = 5000;
// Bytes of each file before its tag: a few MPEG frames' worth.
constexpr qint64 kAudioBytes = 4096;

void BM_FillOutEmptyTags5000(benchmark::State& state) {
    QTemporaryDir dir;
    QStringList files;
    const QByteArray audio(kAudioBytes, '\x55');
    for (int i = 0; i < kFiles; ++i) {
        const QString path = dir.filePath(QStringLiteral("Artist %1 - Title %1.mp3").arg(i));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(audio) != kAudioBytes) {
            state.SkipWithError("could not make the files");
            return;
        }
        files << path;
    }
    TPlayList list;
    list.NewPlayList(false);
    for (const QString& path : files)
        list.GetList()->AddObject(mtFile, -1, false, path, 0, 0);
    list.UpdateItems();
    for (auto _ : state) {
        // Every run starts from files without tags.
        state.PauseTiming();
        for (const QString& path : files)
            QFile::resize(path, kAudioBytes);
        state.ResumeTiming();
        // The walk runs on a worker; the run ends when its end lands here.
        EmptyTagFiller* filler = FillOutEmptyTags(&list);
        if (!filler) {
            state.SkipWithError("the walk did not start");
            return;
        }
        QEventLoop wait;
        QObject::connect(filler, &EmptyTagFiller::Finished, &wait, &QEventLoop::quit);
        wait.exec();
    }
    if (QFileInfo(files.constLast()).size() != kAudioBytes + 128)
        state.SkipWithError("the tags were not written");
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_FillOutEmptyTags5000)->Unit(benchmark::kMillisecond);

} // namespace

// The log viewer opened on a long play log: 100,000 lines, about 10 MB, as years of playing
// leave it. Measured from the command to the first paint of the log's text: the file read and
// decoded, the window made and shown. Goal: under 150 ms. For comparison, the same text in a
// plain text editor widget, which lays every line out before it paints the first.
// Run as build/test/bench/tavelin_bench --benchmark_filter=Log
#include "shell/dialogs/LogWindow.h"

#include "base/TextFile.h"
#include "base/TextLinesView.h"
#include "catalogue/views/PlayList.h"

#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLines = 100000;

// A saved play list with a play log of kLines entries beside it, made once for the whole run.
struct LongLog {
    QTemporaryDir Dir;
    QString PlayList;
    QString Log;
    LongLog() {
        PlayList = Dir.filePath(QStringLiteral("Evening.tav"));
        Log = Dir.filePath(QStringLiteral("Evening.tvl"));
        QFile list(PlayList);
        if (!list.open(QIODevice::WriteOnly)) return;
        QFile log(Log);
        if (!log.open(QIODevice::WriteOnly)) return;
        QByteArray text = "Tavelin 5.0 play log file for Evening.tav\r\n"
                          "Log created: 03/01/2021 19:02:11\r\n\r\nList of played items:\r\n";
        for (int n = 0; n < kLines; ++n)
            text += QStringLiteral("%1/01/2024 %2:%3:07: /home/ann/Music/Artist %4/Album %5/"
                                   "%6 - A Song With A Title.mp3\r\n")
                        .arg(n % 28 + 1, 2, 10, QChar(u'0'))
                        .arg(n % 24, 2, 10, QChar(u'0'))
                        .arg(n % 60, 2, 10, QChar(u'0'))
                        .arg(n % 997, 4, 10, QChar(u'0'))
                        .arg(n % 89, 3, 10, QChar(u'0'))
                        .arg(n, 6, 10, QChar(u'0'))
                        .toUtf8();
        log.write(text);
    }
};

const LongLog& Log() {
    static const LongLog log;
    return log;
}

// Sees the first paint of a widget.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* Widget) { Widget->installEventFilter(this); }
    bool Painted = false;
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) Painted = true;
        return false;
    }
};

void BM_LogViewerFirstPaint(benchmark::State& state) {
    TPlayList list;
    list.GetLocationList()->SetLocation(lkPlayList);
    list.SetFileName(Log().PlayList);
    for (auto _ : state) {
        TfrmLog viewer(&list);
        PaintWatch watch(viewer.Memo->viewport());
        viewer.show();
        while (!watch.Painted)
            QCoreApplication::processEvents();
        state.PauseTiming();
        if (viewer.Memo->Lines().Count() != kLines + 4) state.SkipWithError("not the whole log");
        viewer.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LogViewerFirstPaint)->Unit(benchmark::kMillisecond);

void BM_LogReadAndDecode(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadTextFile(Log().Log));
}
BENCHMARK(BM_LogReadAndDecode)->Unit(benchmark::kMillisecond);

void BM_PlainTextEditFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        QPlainTextEdit edit;
        edit.setReadOnly(true);
        edit.resize(518, 324);
        PaintWatch watch(edit.viewport());
        edit.setPlainText(ReadTextFile(Log().Log));
        edit.show();
        while (!watch.Painted)
            QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_PlainTextEditFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

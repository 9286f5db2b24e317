// How long the shown main window leaves the user without an answer while it loads something long,
// each load through the road a user takes:
//   M3U100000      File > Open of an M3U play list of 100,000 entries, in the play-list pane.
//                  The list shows the first 5,000 (as many as a play list shows), warns once
//                  about the rest (the box is answered OK) and keeps them for the next save.
//   LineOf1MB      File > Open of a play list of our own format holding one line of 1 MB (an
//                  entry whose file name is that long, so it cannot exist) between six ordinary
//                  entries.
//   FolderOf20000  A double click on the row of a folder of 20,000 files in the browser pane,
//                  which shows the first 5,000 of them.
//   DropOf20000    A drop of that folder from a file manager on the play-list pane, which adds
//                  the first 5,000 of its files.
// The entries the lists show name real files (short WAVs on a memory file system where there is
// one), so that after each load the program does what it does by default: it paints the rows,
// fetches the icons and types of the rows in view and measures their lengths. A missing file
// would be kept as a row too, but nothing would be fetched or measured for it, which would leave
// that part of a load out. The M3U names the folder's 20,000 files five times over.
//
// While a load runs, a thread of its own posts a stamped event to the GUI thread every 5 ms
// (bench/AnswerTime.h); how long each waited is how long a click or a key would have waited.
// Each iteration measures from just before the command to the end of what the load set off: the
// rows painted, then the lengths of the rows in view known. Counters: answer_max_ms (the longest
// wait over all iterations: the window's answer time), answer_p99_ms, load_ms (the command to
// the first paint that shows every row of the load; also the benchmark's time) and settled_ms
// (the command to the lengths in view known), both means over the iterations. One untimed load
// before the timed ones warms the caches (the media module, the icons, the page cache).
//
// Run with the sound server (bench/ShownMainWindow.h), from the top of the checkout, as:
//   bash -c 'source scripts/pulse-env && pulse_start && trap pulse_stop EXIT &&
//            build/test/bench/tavelin_bench --benchmark_filter=AnswerDuringLoad'

#include "base/TextFile.h"
#include "bench/AnswerTime.h"
#include "bench/ShownMainWindow.h"
#include "catalogue/Entry.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "platform/app/Dialogs.h"
#include "shell/mainwindow/MainWindow.h"
#include "tests/support/FileDrops.h"
#include "tests/support/PlayListLoads.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <numeric>

namespace {

constexpr int kFolderFiles = 20000;
constexpr int kListEntries = 100000;
constexpr int kLongLineChars = 1 << 20;
// Ordinary entries before and after the long line.
constexpr int kEntriesAround = 3;
// The longest a load may take before the run counts as failed.
constexpr int kLoadTimeoutMs = 60000;

// The files of the three loads, made once for the whole run: the folder "music" of short WAVs,
// and in "lists" the two play lists, which name files of that folder.
class LoadFiles {
public:
    // Null when the files could not be made.
    static const LoadFiles* Get() {
        static const std::unique_ptr<LoadFiles> files = [] {
            auto made = std::make_unique<LoadFiles>();
            return made->Make() ? std::move(made) : nullptr;
        }();
        return files.get();
    }

    QString Root() const { return FDir.path(); }
    QString Folder() const { return FDir.filePath(QStringLiteral("music")); }
    QString LongList() const { return FDir.filePath(QStringLiteral("lists/long.m3u")); }
    QString LongLineList() const { return FDir.filePath(QStringLiteral("lists/long-line.tav")); }

private:
    static QString Base() {
        // A memory file system keeps the disk out of the figures.
        const QString shm = QStringLiteral("/dev/shm");
        const QString parent = QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
        return parent + QStringLiteral("/tavelin-bench-XXXXXX");
    }

    QString File(int N) const {
        return Folder() + QStringLiteral("/Track %1.wav").arg(N, 5, 10, QChar(u'0'));
    }

    bool Make() {
        if (!FDir.isValid() || !QDir().mkpath(Folder()) ||
            !QDir().mkpath(FDir.filePath(QStringLiteral("lists"))))
            return false;
        const QString tone = FDir.filePath(QStringLiteral("tone.wav"));
        if (QProcess::execute(QStringLiteral("sox"), {"-n", "-r", "8000", "-c", "1", "-b", "16",
                                                      tone, "synth", "0.2", "sine", "440"}) != 0)
            return false;
        QFile toneFile(tone);
        if (!toneFile.open(QIODevice::ReadOnly)) return false;
        const QByteArray audio = toneFile.readAll();
        toneFile.close();
        QFile::remove(tone);
        for (int i = 0; i < kFolderFiles; ++i) {
            QFile file(File(i));
            if (!file.open(QIODevice::WriteOnly) || file.write(audio) != audio.size()) return false;
        }
        try {
            // As other programs write M3U: bare absolute paths, no lengths.
            QStringList m3u;
            m3u.reserve(kListEntries);
            for (int i = 0; i < kListEntries; ++i)
                m3u << File(i % kFolderFiles);
            SaveTextFile(LongList(), m3u);
            QStringList own;
            for (int i = 0; i < kEntriesAround; ++i)
                own << TTAVEntry::MakeFileLine(File(i), -1, false);
            const QString prefix = Folder() + u'/';
            const QString suffix = QStringLiteral(".wav");
            const qsizetype frame = TTAVEntry::MakeFileLine(prefix + suffix, -1, false).size();
            own << TTAVEntry::MakeFileLine(prefix + QString(kLongLineChars - frame, u'x') + suffix,
                                           -1, false);
            for (int i = 0; i < kEntriesAround; ++i)
                own << TTAVEntry::MakeFileLine(File(kEntriesAround + i), -1, false);
            SaveTextFile(LongLineList(), own);
        } catch (const Exception&) {
            return false;
        }
        return true;
    }

    QTemporaryDir FDir{Base()};
};

// One load: how it starts and what it ends with.
struct Load {
    TPlayList* List = nullptr;
    // The rows the list shows once loaded.
    int Rows = 0;
    // The boxes the load shows.
    int Boxes = 0;
    // Untimed: the list back where the load starts.
    std::function<void()> Reset;
    // The user's command.
    std::function<void()> Command;
};

// Whether the Length column of View is shown within its viewport: only a length painted there is
// measured.
bool LengthColumnInView(QAbstractItemView* View) {
    const auto* tree = qobject_cast<QTreeView*>(View);
    if (!tree || tree->isColumnHidden(vcLength)) return false;
    const QHeaderView* header = tree->header();
    const int left = header->sectionViewportPosition(vcLength);
    return header->sectionSize(vcLength) > 0 && left < tree->viewport()->width() &&
           left + header->sectionSize(vcLength) > 0;
}

// Whether the rows in view that name a file to play have their lengths, as far as the list
// measures them after a load.
bool LengthsInViewKnown(TPlayList& List) {
    QAbstractItemView* view = List.ActiveView();
    const QAbstractItemModel* model = view->model();
    const QModelIndex first = view->indexAt(QPoint(1, 1));
    if (!first.isValid()) return true;
    const bool shown = LengthColumnInView(view);
    const int height = view->viewport()->height();
    for (int row = first.row(); row < model->rowCount() && row < List.GetCount(); ++row) {
        if (view->visualRect(model->index(row, 0)).top() >= height) break;
        const TTAVObject* item = List.GetList()->GetItem(row);
        if (IsPlayableKind(item->Kind) && !item->Missing && item->Length == -1 &&
            (shown || item->LengthAsked))
            return false;
    }
    return true;
}

// Lets what the last step set off run out, with no answer time measured.
void Settle() {
    bench::RunUntil([] { return false; }, 300);
}

// Runs Run's load once untimed, then once per iteration under the answer-time probe.
void MeasureLoad(benchmark::State& State, const Load& Run) {
    QStringList boxes;
    const MessageBoxHandler before = SetMessageBoxHandler([&](const MessageBoxRequest& Request) {
        boxes << Request.Text;
        return int((Request.Buttons & mbNo) ? mrNo : mrOk);
    });
    bench::AnswerTime answer;
    bench::PaintWatch paints(Run.List->ActiveView());
    std::vector<double> loadMs;
    std::vector<double> settledMs;
    // False (and State skipped) when the load did not end as it should.
    const auto once = [&](bool Measured) {
        Run.Reset();
        Settle();
        boxes.clear();
        paints.Expect(Run.Rows);
        if (Measured) answer.Start();
        const qint64 start = bench::NowNs();
        Run.Command();
        const bool painted =
            bench::RunUntil([&] { return paints.PaintedAtNs() != 0; }, kLoadTimeoutMs);
        const bool settled =
            painted &&
            bench::RunUntil([&] { return LengthsInViewKnown(*Run.List); }, kLoadTimeoutMs);
        const qint64 end = bench::NowNs();
        answer.Stop();
        if (!painted || !settled) {
            State.SkipWithError(painted ? "the lengths in view were not measured"
                                        : "the loaded rows were never painted");
            return false;
        }
        if (Run.List->GetCount() != Run.Rows || boxes.size() != Run.Boxes) {
            const QString what = QStringLiteral("the load ended with %1 rows and %2 boxes: %3")
                                     .arg(Run.List->GetCount())
                                     .arg(boxes.size())
                                     .arg(boxes.join(u'|').left(300));
            State.SkipWithError(what.toStdString().c_str());
            return false;
        }
        if (Measured) {
            loadMs.push_back(double(paints.PaintedAtNs() - start) / 1e6);
            settledMs.push_back(double(end - start) / 1e6);
            State.SetIterationTime(loadMs.back() / 1e3);
        }
        return true;
    };
    bool ok = once(false);
    for (auto _ : State)
        if (ok) ok = once(true);
    SetMessageBoxHandler(before);
    if (!ok || loadMs.empty()) return;
    const auto mean = [](const std::vector<double>& Values) {
        return std::accumulate(Values.begin(), Values.end(), 0.0) / double(Values.size());
    };
    answer.Report(State);
    State.counters["load_ms"] = mean(loadMs);
    State.counters["settled_ms"] = mean(settledMs);
}

// File > Open, the file chosen in the dialog and opened in the active window.
void OpenThroughFileOpen(TfrmMain& Main, const QString& File) {
    const TDialogHandler before = SetDialogHandler([&](QDialog& Dialog) {
        static_cast<QFileDialog&>(Dialog).selectFile(File);
        Dialog.accept();
        return Dialog.result();
    });
    RunAction(*Main.Action(Command::FileOpen));
    SetDialogHandler(before);
}

// The play-list pane opening File through File > Open, from an empty play list.
Load OpenedPlayList(TfrmMain& Main, const QString& File, int Rows, int Boxes) {
    TPlayList* list = Main.GetPlayListPL();
    return {.List = list,
            .Rows = Rows,
            .Boxes = Boxes,
            .Reset = [list] { list->NewPlayList(false); },
            .Command = [main = &Main, File] { OpenThroughFileOpen(*main, File); }};
}

Load LongM3U(TfrmMain& Main, const LoadFiles& Files) {
    return OpenedPlayList(Main, Files.LongList(), kMaxCreatedItems, 1);
}

Load LongLine(TfrmMain& Main, const LoadFiles& Files) {
    return OpenedPlayList(Main, Files.LongLineList(), 2 * kEntriesAround + 1, 0);
}

// The browser pane showing the folder's parent, whose rows are the folder and the play lists'
// folder; the folder opened with a double click on its row.
Load LargeFolder(TfrmMain& Main, const LoadFiles& Files) {
    TPlayList* browser = Main.GetBrowserPL();
    const QString root = Files.Root();
    const QString folder = Files.Folder();
    return {.List = browser,
            .Rows = kMaxCreatedItems,
            .Boxes = 0,
            .Reset =
                [browser, root] {
                    browser->OpenFolder(root);
                    tavtest::WaitForLoad(*browser);
                },
            .Command =
                [browser, folder] {
                    int row = -1;
                    for (int i = 0; i < browser->GetCount(); ++i)
                        if (QDir(browser->GetList()->GetItem(i)->FileName) == QDir(folder)) row = i;
                    if (row < 0) return;
                    QAbstractItemView* view = browser->ActiveView();
                    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
                    // What the window system delivers for a double click: a click, the double
                    // click and its release.
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
                    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
                    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
                }};
}

// The play-list pane, from an empty play list, taking a drop of the folder from a file manager.
Load DroppedFolder(TfrmMain& Main, const LoadFiles& Files) {
    TPlayList* list = Main.GetPlayListPL();
    return {.List = list,
            .Rows = kMaxCreatedItems,
            .Boxes = 0,
            .Reset =
                [list] {
                    list->GetList()->Modified = false;
                    list->NewPlayList(false);
                },
            .Command =
                [list, folder = Files.Folder()] {
                    tavtest::DropUrls(list->ActiveView()->viewport(),
                                      {QUrl::fromLocalFile(folder)});
                }};
}

void BM_AnswerDuringLoad(benchmark::State& State, Load (*Make)(TfrmMain&, const LoadFiles&)) {
    const LoadFiles* files = LoadFiles::Get();
    if (!files) {
        State.SkipWithError("the files to load could not be made (is sox installed?)");
        return;
    }
    const std::unique_ptr<TfrmMain> main = bench::ShowMainWindow();
    if (!main) {
        State.SkipWithError("the main window did not show");
        return;
    }
    MeasureLoad(State, Make(*main, *files));
}
BENCHMARK_CAPTURE(BM_AnswerDuringLoad, M3U100000, &LongM3U)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnswerDuringLoad, LineOf1MB, &LongLine)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnswerDuringLoad, FolderOf20000, &LargeFolder)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnswerDuringLoad, DropOf20000, &DroppedFolder)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

// Loading and saving a full play list (5,000 items) in the own line format; the goal is under
// 20 ms for each. Also an M3U of 5,000 files loaded into a shown play list, as a later start
// hands one over. Loading reads the file and adds every line to a list, which makes each item
// with its file information: the argument says whether the files exist (a list of real files,
// whose names and types are looked up) or not (a list whose files have gone). The same through a
// play list (status reports, the view's rows, the recent list), and reading a folder of 5,000
// files into a play list, and a play list with one entry of a megabyte.
#include "catalogue/Entry.h"
#include "catalogue/views/PlayList.h"
#include "catalogue/PlayListFile.h"
#include "tests/support/PlayListLoads.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

namespace {

// A folder of kMaxCreatedItems media files (when Exist is false, only named) and a
// play list of them, every seventh line a CD track and every third item played.
class FullPlayList {
public:
    explicit FullPlayList(bool exist) {
        QStringList lines;
        for (int i = 0; i < kMaxCreatedItems; ++i) {
            if (i % 7 == 0) {
                lines.append(QStringLiteral("[CDID=%1, T=%2, L=%3, P=0]")
                                 .arg(-123456 - i / 20)
                                 .arg(i % 20 + 1)
                                 .arg(180000 + i));
                continue;
            }
            const QString path =
                FDir.filePath(QStringLiteral("Artist %1 - Song \"%2\", take %3.mp3")
                                  .arg(i / 12)
                                  .arg(i)
                                  .arg(i % 3));
            if (exist) {
                // Not empty: the type of an empty file is looked up differently.
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly) || file.write("ID3") != 3) return;
            }
            lines.append(TTAVEntry::MakeFileLine(path, i % 5 == 0 ? -1 : 200000 + i, i % 3 == 0));
        }
        FFile = FDir.filePath(QStringLiteral("full.tav"));
        QFile file(FFile);
        if (!file.open(QIODevice::WriteOnly)) return;
        file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }
    const QString& File() const { return FFile; }
    QString Path(const char* name) const { return FDir.filePath(QString::fromLatin1(name)); }

private:
    QTemporaryDir FDir;
    QString FFile;
};

// A main list that keeps its played marks, as a play list does.
std::unique_ptr<TTAVList> MakeList(QSet<const TTAVObject*>* played) {
    auto list = std::make_unique<TTAVList>(nullptr, true, true, true, true);
    list->OnGetPlayed = [played](TTAVObject* item, bool& value) { value = played->contains(item); };
    list->OnSetPlayed = [played](TTAVObject* item, bool value) {
        if (value) played->insert(item);
    };
    return list;
}

void BM_LoadTav(benchmark::State& state) {
    const FullPlayList playList(state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        QSet<const TTAVObject*> played;
        auto list = MakeList(&played);
        state.ResumeTiming();
        for (const QString& line : ReadPlayListFile(playList.File()))
            list->AddLine(line);
        if (list->Count() != kMaxCreatedItems) state.SkipWithError("lines were not added");
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) ? "files exist" : "files missing");
}
BENCHMARK(BM_LoadTav)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_SaveTav(benchmark::State& state) {
    const FullPlayList playList(false);
    QSet<const TTAVObject*> played;
    auto list = MakeList(&played);
    for (const QString& line : ReadPlayListFile(playList.File()))
        list->AddLine(line);
    const QString file = playList.Path("saved.tav");
    for (auto _ : state)
        WritePlayListFile(file, list->Items());
}
BENCHMARK(BM_SaveTav)->Unit(benchmark::kMillisecond);

// A play list as the host keeps one: its registry key set, so that the recent list is written.
void SetUpList(TPlayList& list) {
    list.SetRegKey(QStringLiteral("Software\\Orsvik\\Tavelin"));
    list.WindowCreated = true;
}

// Loads File into a shown play list again and again, up to its first screen of rows painted;
// Loaded says whether the list holds what the file does.
void LoadShown(benchmark::State& state, const QString& File,
               const std::function<bool(TPlayList&)>& Loaded) {
    TPlayList list;
    SetUpList(list);
    list.resize(900, 600);
    list.show();
    for (auto _ : state) {
        list.LoadFromFile(File);
        tavtest::WaitForLoad(list);
        list.repaint();
        if (!Loaded(list)) state.SkipWithError("the entries were not added");
        state.PauseTiming();
        list.Document()->SetLoadedFile(QString());
        state.ResumeTiming();
    }
}

// Writes Lines to File in UTF-8, each ended by Ending; false when it could not.
bool WriteLines(const QString& File, const QStringList& Lines, const QString& Ending) {
    const QByteArray bytes = (Lines.join(Ending) + Ending).toUtf8();
    QFile file(File);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void BM_PlayListLoadFromFile(benchmark::State& state) {
    const FullPlayList playList(true);
    TPlayList list;
    SetUpList(list);
    for (auto _ : state) {
        list.LoadFromFile(playList.File());
        tavtest::WaitForLoad(list);
        if (list.GetCount() != kMaxCreatedItems) state.SkipWithError("lines were not added");
        state.PauseTiming();
        // Loaded again: the view holds it already otherwise.
        list.Document()->SetLoadedFile(QString());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlayListLoadFromFile)->Unit(benchmark::kMillisecond);

// What a later start hands over: an M3U of 5,000 sound files, bare paths as other players write
// them, loaded into a play list that is shown, up to its first screen of rows painted.
void BM_PlayListLoadM3UShown(benchmark::State& state) {
    QTemporaryDir dir;
    QStringList lines{QStringLiteral("#EXTM3U")};
    for (int i = 0; i < kMaxCreatedItems; ++i) {
        QFile file(dir.filePath(QStringLiteral("%1.wav").arg(i)));
        if (!file.open(QIODevice::WriteOnly) || file.write("RIFF") != 4) {
            state.SkipWithError("the files were not made");
            return;
        }
        lines.append(file.fileName());
    }
    const QString m3u = dir.filePath(QStringLiteral("list.m3u"));
    if (!WriteLines(m3u, lines, QStringLiteral("\n"))) {
        state.SkipWithError("the list was not written");
        return;
    }
    LoadShown(state, m3u, [](TPlayList& list) { return list.GetCount() == kMaxCreatedItems; });
}
BENCHMARK(BM_PlayListLoadM3UShown)->Unit(benchmark::kMillisecond);

void BM_PlayListSaveToFile(benchmark::State& state) {
    const FullPlayList playList(true);
    TPlayList list;
    SetUpList(list);
    list.LoadFromFile(playList.File());
    tavtest::WaitForLoad(list);
    const QString file = playList.Path("saved.tav");
    for (auto _ : state)
        list.SaveToFile(file);
}
BENCHMARK(BM_PlayListSaveToFile)->Unit(benchmark::kMillisecond);

// A play list whose middle entry is one line of a megabyte: a path of quotation marks and line
// breaks, which every line escapes, in the own format (as an entry and as a bare path) and in
// M3U, loaded into a shown list up to its rows painted. The list must read it in time
// proportional to its length, and paint it no slower than a short one.
void BM_PlayListLoadLongLine(benchmark::State& state) {
    QTemporaryDir dir;
    QString name = QStringLiteral("/long/");
    for (int i = 0; name.size() < 1024 * 1024; ++i)
        name += i % 5 == 4 ? QStringLiteral("\r\n") : QStringLiteral("\"");
    const QString song = dir.filePath(QStringLiteral("song.wav"));
    QStringList lines;
    const int shape = int(state.range(0));
    const QString file =
        dir.filePath(shape == 2 ? QStringLiteral("long.m3u") : QStringLiteral("long.tav"));
    // A bare path and M3U cannot hold a line break: their name keeps only its quotation marks.
    if (shape != 0) {
        name.remove(u'\r');
        name.remove(u'\n');
    }
    const QString songLine = TTAVEntry::MakeFileLine(song, -1, false);
    if (shape == 2)
        lines = {song, name, song};
    else if (shape == 1)
        lines = {songLine, name, songLine};
    else
        lines = {songLine, TTAVEntry::MakeFileLine(name, 1, true), songLine};
    if (!WriteLines(file, lines, QStringLiteral("\r\n"))) {
        state.SkipWithError("the list was not written");
        return;
    }
    LoadShown(state, file, [&name](TPlayList& list) {
        return list.GetCount() == 3 && list.GetList()->GetItem(1)->FileName == name;
    });
    static const char* const kShapes[] = {"own-format entry", "bare path", "M3U path"};
    state.SetLabel(kShapes[shape]);
}
BENCHMARK(BM_PlayListLoadLongLine)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_PlayListReadFolder(benchmark::State& state) {
    const FullPlayList playList(true);
    TPlayList list;
    SetUpList(list);
    list.SetFilter(QStringLiteral("*.mp3;*.wav;"));
    list.OpenFolder(QFileInfo(playList.File()).absolutePath());
    tavtest::WaitForLoad(list);
    if (list.GetCount() < kMaxCreatedItems * 6 / 7)
        state.SkipWithError("the files were not listed");
    for (auto _ : state) {
        list.RefreshLocation(true);
        tavtest::WaitForLoad(list);
    }
}
BENCHMARK(BM_PlayListReadFolder)->Unit(benchmark::kMillisecond);

} // namespace

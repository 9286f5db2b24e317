// Loading and saving a full play list (5,000 items) in the own line format; the goal is under
// 20 ms for each. Also an M3U of 5,000 files loaded into a shown play list, as a later start
// hands one over. Loading reads the file and adds every line to a list, which makes each item
// with its file information: the argument says whether the files exist (a list of real files,
// whose names and types are looked up) or not (a list whose files have gone). The same through a
// play list (status reports, the view's rows, the recent list), and reading a folder of 5,000
// files into a play list.
#include "catalogue/Entry.h"
#include "catalogue/PlayList.h"
#include "catalogue/PlayListFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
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

void BM_PlayListLoadFromFile(benchmark::State& state) {
    const FullPlayList playList(true);
    TPlayList list;
    SetUpList(list);
    for (auto _ : state) {
        list.LoadFromFile(playList.File());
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
    {
        QFile file(m3u);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write((lines.join(u'\n') + u'\n').toUtf8()) <= 0) {
            state.SkipWithError("the list was not written");
            return;
        }
    }
    TPlayList list;
    SetUpList(list);
    list.resize(900, 600);
    list.show();
    for (auto _ : state) {
        list.LoadFromFile(m3u);
        list.repaint();
        if (list.GetCount() != kMaxCreatedItems) state.SkipWithError("entries were not added");
        state.PauseTiming();
        list.Document()->SetLoadedFile(QString());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlayListLoadM3UShown)->Unit(benchmark::kMillisecond);

void BM_PlayListSaveToFile(benchmark::State& state) {
    const FullPlayList playList(true);
    TPlayList list;
    SetUpList(list);
    list.LoadFromFile(playList.File());
    const QString file = playList.Path("saved.tav");
    for (auto _ : state)
        list.SaveToFile(file);
}
BENCHMARK(BM_PlayListSaveToFile)->Unit(benchmark::kMillisecond);

void BM_PlayListReadFolder(benchmark::State& state) {
    const FullPlayList playList(true);
    TPlayList list;
    SetUpList(list);
    list.SetFilter(QStringLiteral("*.mp3;*.wav;"));
    list.OpenFolder(QFileInfo(playList.File()).absolutePath());
    if (list.GetCount() < kMaxCreatedItems * 6 / 7)
        state.SkipWithError("the files were not listed");
    for (auto _ : state)
        list.RefreshLocation(true);
}
BENCHMARK(BM_PlayListReadFolder)->Unit(benchmark::kMillisecond);

} // namespace

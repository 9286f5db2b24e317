// Holding the properties dialog's Next button steps through a list as fast as the button repeats:
// each step shows the next entry's facts and tag and paints the dialog. Measured over 1,000
// tagged MP3 files whose tags have not been read yet; the goal is under 2 ms a step.
#include "catalogue/Folders.h"
#include "catalogue/ID3Info.h"
#include "catalogue/PlayList.h"
#include "shell/Prop.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kEntries = 1000;

// A folder of kEntries short MP3s made from one sox tone, each with a tag of its own.
class Mp3Folder {
public:
    Mp3Folder() {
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
        TID3Info info;
        for (int i = 0; i < kEntries; ++i) {
            const QString path = FDir.filePath(QStringLiteral("Artist %1 - Title %1.mp3").arg(i));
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
    const QStringList& Files() const { return FFiles; }

private:
    QTemporaryDir FDir;
    QStringList FFiles;
};

void BM_PropertiesNextThrough1000Mp3s(benchmark::State& state) {
    static const Mp3Folder folder;
    if (folder.Files().size() != kEntries) {
        state.SkipWithError("could not make the MP3 files");
        return;
    }
    TPlayList list;
    list.GetLocationList()->SetLocation(lkPlayList);
    for (const QString& path : folder.Files())
        list.GetList()->AddObject(mtFile, -1, false, path, 0, 0);
    list.UpdateItems();
    list.SetItemIndex(0);
    TfrmProp dialog(PropHost{&list, nullptr, {}});
    dialog.show();
    const auto restart = [&] {
        // Every pass reads the tags anew, as the first showing of a folder does.
        for (TTAVObject* item : list.GetList()->Items())
            item->TagLoaded = false;
        dialog.ShowItem(0);
        dialog.UpdateNavButtons();
    };
    restart();
    for (auto _ : state) {
        if (dialog.Index == kEntries - 1) {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
        dialog.btnNextClick();
        dialog.repaint();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PropertiesNextThrough1000Mp3s)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

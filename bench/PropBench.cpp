// Holding the properties dialog's Next button steps through a list as fast as the button repeats:
// each step shows the next entry's facts and tag and paints the dialog. Measured over 1,000
// tagged MP3 files whose tags have not been read yet; the goal is under 2 ms a step.
#include "bench/TaggedMp3Folder.h"
#include "catalogue/Folders.h"
#include "catalogue/views/PlayList.h"
#include "shell/dialogs/PropertiesDialog.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kEntries = 1000;

void BM_PropertiesNextThrough1000Mp3s(benchmark::State& state) {
    static const TaggedMp3Folder folder(kEntries);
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

// Choosing what plays next in a full play list (5,000 tracks): the user's Next in random play,
// which looks at every item at every step, half way through a round; and a seek to the end of
// the whole list in random play, which draws every unplayed item once. Both run whenever the
// host updates its buttons or the user lets go of the position bar, so each should take well
// under a millisecond, and the seek a few.
#include "catalogue/views/PlayList.h"

#include <benchmark/benchmark.h>

namespace {

// A play list of tracks of one minute, with a host that plays nothing.
void FillList(TPlayList& list) {
    list.GetLocationList()->SetLocation(lkPlayList);
    list.GetList()->BeginUpdate();
    for (int n = 0; n < kMaxCreatedItems; ++n)
        list.GetList()->AddObject(mtCDTrack, 60000, false, QString(), 1, n + 1);
    list.GetList()->EndUpdate();
    list.UpdateItems();
    QObject::connect(&list, &TPlayList::ItemToPlay, [](QObject*, TTAVObject*) {});
    list.OnGetLength = [](QObject*, TMediaType, const QString&, int, int, TLengthAnswer Answer) {
        Answer(60000);
    };
    list.Document()->SetPlayMode(PlayModes({pmAutoPlay, pmRandomPlay}));
}

void BM_RandomNextHalfWayThroughARound(benchmark::State& state) {
    TPlayList list;
    FillList(list);
    for (auto _ : state) {
        state.PauseTiming();
        list.ResetPlayback();
        for (int n = 0; n < kMaxCreatedItems; n += 2)
            list.GetList()->GetItem(n)->SetPlayed(true);
        state.ResumeTiming();
        benchmark::DoNotOptimize(list.PlayNext(true));
    }
}
BENCHMARK(BM_RandomNextHalfWayThroughARound)->Unit(benchmark::kMicrosecond);

void BM_RandomSeekToTheEnd(benchmark::State& state) {
    TPlayList list;
    FillList(list);
    list.WholeListCounters = wcPercent;
    for (auto _ : state) {
        state.PauseTiming();
        list.ResetPlayback();
        list.GetList()->GetTotalLength();
        state.ResumeTiming();
        TLength position = -1;
        list.FindNewPosition(100, [&](TLength Position) { position = Position; });
        benchmark::DoNotOptimize(position);
    }
}
BENCHMARK(BM_RandomSeekToTheEnd)->Unit(benchmark::kMillisecond);

} // namespace

// The position timer's display tick with every whole-list counter on, for a full play list
// (5,000 tracks) playing half way through: it runs twice a second while anything plays, so it
// should take well under 0.2 ms.
#include "playback/Player.h"
#include "shell/play/MainPlay.h"
#include "shell/preferences/Preferences.h"
#include "tests/support/NoWindowPlayHost.h"

#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

void BM_PositionDisplayWholeList(benchmark::State& state) {
    QWidget window;
    TPlayer player(&window);
    player.CreateMCIFilePlayer();
    TPreferences preferences;
    TPlayList list;
    list.GetLocationList()->SetLocation(lkPlayList);
    list.GetList()->BeginUpdate();
    for (int n = 0; n < kMaxCreatedItems; ++n)
        list.GetList()->AddObject(mtCDTrack, 60000, false, QString(), 1, n + 1);
    list.GetList()->EndUpdate();
    list.UpdateItems();
    QObject::connect(&list, &TPlayList::ItemToPlay, [](QObject*, TTAVObject*) {});
    list.PlayItem(kMaxCreatedItems / 2, true);
    list.WholeListCounters = wcLength | wcPosition | wcRemaining | wcPercent;

    tavtest::NoWindowPlayHost host;
    MainPlay play(player, preferences, host, host, &window, host.Destroying);
    play.SetPlayingPL(&list);
    qint64 position = 0;
    for (auto _ : state) {
        position = (position + 500) % 60000;
        play.Position().UpdatePositionDisplay(60000, position, 60000 - position);
    }
    play.SetPlayingPL(nullptr);
}
BENCHMARK(BM_PositionDisplayWholeList)->Unit(benchmark::kMicrosecond);

} // namespace

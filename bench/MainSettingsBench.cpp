// The main window's settings, loaded on its first showing and saved when it closes, over a full
// settings file: every preference, a shortcut for each of 150 menu items and both panes' lists.
// The lists are not shown, so no folder is read. Goal: under 5 ms each way.
#include "base/Tilemap.h"
#include "catalogue/views/PlayList.h"
#include "platform/settings/Registry.h"
#include "playback/Player.h"
#include "shell/mainwindow/MainSettings.h"
#include "tests/support/NoWindowSettingsHost.h"

#include <benchmark/benchmark.h>

namespace {

// The main window as the settings see it, with the two lists and the tiled picture.
class BenchHost final : public tavtest::NoWindowSettingsHost {
public:
    SettingsParts Parts() { return NoWindowSettingsHost::Parts(NoPlayer); }
    TPlayList* GetPlayListPL() const override { return &PlayList; }
    TPlayList* GetBrowserPL() const override { return &Browser; }
    std::vector<TPlayList*> PaneLists() const override { return {&PlayList, &Browser}; }
    TTiledBitmap* MainBackground() override { return &Picture; }
    QPoint BarPosition(ControlBar) override { return QPoint(12, 34); }

    mutable TPlayList PlayList;
    mutable TPlayList Browser;
    TTiledBitmap Picture;
    std::unique_ptr<TPlayer> NoPlayer;
};

struct FullSettings {
    FullSettings() : Settings(Prefs, Designed, Host.Parts()) {
        RegistryStore::Instance().Reset();
        for (int i = 0; i < 150; ++i) {
            Prefs.ShortCuts.push_back({0, QStringLiteral("mitItem%1").arg(i)});
            Designed.push_back(static_cast<TShortCut>(i % 3 ? 0 : 0x4041 + i % 26));
        }
        Settings.LoadSettings();
        Prefs.Password = QStringLiteral("a password");
        Settings.SaveSettings();
    }
    TPreferences Prefs;
    std::vector<TShortCut> Designed;
    BenchHost Host;
    MainSettings Settings;
};

// Writing every value, with one of them changed, to the file.
void BM_SaveMainSettings(benchmark::State& state) {
    FullSettings full;
    for (auto _ : state) {
        ++full.Prefs.CurrentTip;
        full.Settings.SaveSettings();
    }
}
BENCHMARK(BM_SaveMainSettings)->Unit(benchmark::kMillisecond);

// Reading every value from the file into a store that knows nothing yet, as a program that starts
// does, and applying the record.
void BM_LoadMainSettings(benchmark::State& state) {
    FullSettings full;
    for (auto _ : state) {
        RegistryStore::Instance().Reset();
        full.Settings.LoadSettings();
    }
    if (full.Prefs.Password != u"a password") state.SkipWithError("the password was not read");
}
BENCHMARK(BM_LoadMainSettings)->Unit(benchmark::kMillisecond);

} // namespace

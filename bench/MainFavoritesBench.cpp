// Opening the Favourites menu with twelve panes, each showing a folder, and 200 favourite play
// lists and 200 favourite folders (argument 0), and the two fills of the location list alone
// (argument 1). Goal: under 5 ms.
// Run as build/test/bench/tavelin_bench --benchmark_filter=FavoritesMenu

#include "base/EnhReg.h"
#include "catalogue/Folders.h"
#include "catalogue/views/PlayList.h"
#include "shell/mainwindow/MainWindow.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/PlayListLoads.h"

#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Argument 0 times the menu's opening with all of the setup in place; argument 1 times only two
// fills of a fresh location list from the same key.
void BM_OpenFavoritesMenu(benchmark::State& state) {
    QTemporaryDir home;
    // The data and config folders point into the temporary home, so the favourites and the panes'
    // settings go there; the old values come back once the window is gone at the inner block's
    // end.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    {
        TfrmMain main;
        QStringList playLists, folders;
        for (int i = 0; i < 200; ++i) {
            playLists << home.filePath(QStringLiteral("lists/list %1.tav").arg(i));
            folders << home.filePath(QStringLiteral("music/folder %1").arg(i));
        }
        {
            TEnhRegIniFile registry(QStringLiteral("Software\\Orsvik\\Tavelin"));
            registry.WriteList(sFavoritePlayLists, playLists);
            registry.WriteList(sFavoriteFolders, folders);
        }
        // Indices 2 to 11 add ten panes to the window's own, and each uses the same key as the
        // favourites.
        for (int i = 2; i < 12; ++i) {
            auto* pane = new TCompoundPL(nullptr);
            pane->SetRegKey(QStringLiteral("Software\\Orsvik\\Tavelin"));
            main.ListRoles().Panes().Add(pane);
        }
        for (int i = 0; i < main.ListRoles().Panes().Count(); ++i) {
            const QString folder = home.filePath(QStringLiteral("pane %1").arg(i));
            QDir().mkpath(folder);
            main.ListRoles().Panes().GetItem(i)->PlayList()->OpenFolder(folder);
            // Each pane's folder load finishes here, before timing starts, so no load lands during
            // the timed passes.
            tavtest::WaitForLoad(main.ListRoles().Panes().GetItem(i)->PlayList());
        }
        QMenu* favorites = tavtest::MainWindowDriver(main).Menu({"Favorites"});
        for (auto _ : state) {
            if (state.range(0) == 0) {
                main.MenuOpening(favorites);
            } else {
                TLocationList locations;
                locations.RegKey = QStringLiteral("Software\\Orsvik\\Tavelin");
                locations.Fill(lkFavoritePlayLists);
                locations.Fill(lkFavoriteFolders);
            }
        }
        // Read after the last pass; with argument 1 the loop never opens the menu, so the count is
        // that of the menu as it was.
        state.counters["Items"] = static_cast<double>(favorites->actions().size());
    }
    qputenv("XDG_DATA_HOME", oldData);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}
// One run for each argument, 0 for the whole menu and 1 for the fills alone.
BENCHMARK(BM_OpenFavoritesMenu)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

// Opening the copy and move dialog while the active list shows a folder twelve levels deep: the
// folder tree reads every level down to it and selects it, and the dialog shows. The goal is
// under 100 ms an opening.
#include "base/FolderTree.h"
#include "catalogue/Folders.h"
#include "catalogue/views/PlayList.h"
#include "shell/dialogs/CopyFiles.h"
#include "tests/support/PlayListLoads.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_CopyDialogOpensTwelveLevelsDown(benchmark::State& state) {
    QTemporaryDir dir;
    QString deep = dir.path();
    for (int level = 1; level <= 12; ++level) {
        // Each level has neighbours, as a real music collection has.
        for (int sibling = 0; sibling < 8; ++sibling)
            QDir().mkpath(deep + QStringLiteral("/other%1").arg(sibling));
        deep += QStringLiteral("/level%1").arg(level);
    }
    if (!dir.isValid() || !QDir().mkpath(deep)) {
        state.SkipWithError("could not make the folders");
        return;
    }
    TPlayList active;
    active.OpenFolder(deep);
    tavtest::WaitForLoad(active);
    for (auto _ : state) {
        TfrmCopyFiles dialog(CopyFilesHost{&active, nullptr, QString()});
        dialog.show();
        QApplication::processEvents();
        if (dialog.TreeView->SelectedPath() != deep) {
            state.SkipWithError("the tree did not select the folder");
            break;
        }
    }
}
BENCHMARK(BM_CopyDialogOpensTwelveLevelsDown)->Unit(benchmark::kMillisecond);

} // namespace

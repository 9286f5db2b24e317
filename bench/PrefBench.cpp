// The preferences dialog as Edit > Preferences (F10) opens it: made, filled from the record and
// painted; the goal is under 150 ms. And OK without a change: the record stored, the file types
// and audio CDs compared with the desktop's and the record applied; the goal is under 10 ms.
#include "shell/mainwindow/MainSettings.h"
#include "shell/preferences/PreferencesDialog.h"
#include "tests/support/NoDiscPreferencesHost.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

// The record as the first run of the program has it, applied to nothing.
class BenchHost : public tavtest::NoDiscPreferencesHost {
public:
    BenchHost() {
        Record.FontName = QStringLiteral("DejaVu Sans");
        Record.FontSize = 8;
        Record.Port = 4800;
        Record.IntervalValue = 1000;
        Record.DisplayString = QStringLiteral("%title% (%artist%)");
        Record.MainBackground = BackgroundPicturesFolder() + QStringLiteral("Clouds.jpg");
    }
    TPreferences& Prefs() override { return Record; }
    void ApplySettings() override {}
    void SavePreferences() override {}
    THTTPAutoServer* HTTPAutoServer() override { return nullptr; }
    TCDDB2* CDDB() override { return nullptr; }
    void RepaintPanes() override {}
    QString ProgramPath() override { return QString(); }
    QList<QAction*> MenuItems() override { return {}; }
    std::vector<TShortCut> DefaultShortCuts() override { return {}; }

    TPreferences Record;
};

void BM_PreferencesOpenedAndPainted(benchmark::State& state) {
    BenchHost host;
    for (auto _ : state) {
        TfrmPref dialog(host);
        dialog.show();
        dialog.repaint();
        QApplication::processEvents();
        state.PauseTiming();
        dialog.close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PreferencesOpenedAndPainted)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PreferencesOKWithoutAChange(benchmark::State& state) {
    BenchHost host;
    TfrmPref dialog(host);
    dialog.show();
    // The first OK writes the program's desktop entry; later ones find it written.
    dialog.btnOKClick();
    for (auto _ : state)
        dialog.btnOKClick();
}
BENCHMARK(BM_PreferencesOKWithoutAChange)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace

// Settings are read and written as many small values (a whole "Preferences" tree on every start
// and close, one value per play list in "PLIndexes"): these measure a top-level operation.
#include "base/EnhReg.h"
#include "base/ZRTools.h"
#include "platform/settings/Registry.h"

#include <benchmark/benchmark.h>

namespace {

void FillPreferences(int sections, int values, int round = 0) {
    TRegIniFile ini(QStringLiteral("Software\\Orsvik\\Tavelin\\Preferences"));
    for (int s = 0; s < sections; ++s)
        for (int v = 0; v < values; ++v)
            ini.WriteString(QStringLiteral("Section %1").arg(s), QStringLiteral("Value %1").arg(v),
                            QString::number(v + round));
}

// Changing every value of a settings tree of 20 sections of 40 values and saving it: the lock,
// the look at what other processes saved, and the write.
void BM_SaveSettings(benchmark::State& state) {
    RegistryStore::Instance().Reset();
    int round = 0;
    for (auto _ : state)
        FillPreferences(20, 40, ++round);
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMillisecond);

// Reading every value of the same tree as a program that starts does: from the file on disk into
// a store that knows nothing yet.
void BM_LoadSettings(benchmark::State& state) {
    RegistryStore::Instance().Reset();
    FillPreferences(20, 40);
    for (auto _ : state) {
        RegistryStore::Instance().Reset();
        TRegIniFile ini(QStringLiteral("Software\\Orsvik\\Tavelin\\Preferences"));
        int sum = 0;
        for (int s = 0; s < 20; ++s)
            for (int v = 0; v < 40; ++v)
                sum += ini.ReadInteger(QStringLiteral("Section %1").arg(s),
                                       QStringLiteral("Value %1").arg(v), -1);
        if (sum != 20 * 39 * 40 / 2) state.SkipWithError("a value was not read from the file");
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMicrosecond);

// Searching a numbered list of N entries for its last entry (recent and favourite lists).
void BM_IndexOfListValue(benchmark::State& state) {
    RegistryStore::Instance().Reset();
    const int n = static_cast<int>(state.range(0));
    {
        TEnhRegIniFile ini(QStringLiteral("Software\\Orsvik\\Tavelin"));
        ini.EraseSection(QStringLiteral("Favorites"));
        for (int i = 0; i < n; ++i)
            ini.WriteString(QStringLiteral("Favorites"), QString::number(i),
                            QStringLiteral("/music/list %1.tav").arg(i));
    }
    const QString last = QStringLiteral("/music/list %1.tav").arg(n - 1);
    for (auto _ : state) {
        TEnhRegIniFile ini(QStringLiteral("Software\\Orsvik\\Tavelin"));
        benchmark::DoNotOptimize(ini.IndexOfListValue(QStringLiteral("Favorites"), last));
    }
}
BENCHMARK(BM_IndexOfListValue)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Wrapping a long error text at 85 columns.
void BM_WrapTextAt(benchmark::State& state) {
    QString text;
    for (int i = 0; i < 200; ++i)
        text +=
            QStringLiteral("The file \"/home/user/Music/some long name %1.mp3\" cannot be played. ")
                .arg(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(WrapTextAt(text, 85));
}
BENCHMARK(BM_WrapTextAt)->Unit(benchmark::kMicrosecond);

} // namespace

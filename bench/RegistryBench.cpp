// Settings are read and written as many small values (a whole "Preferences" tree on every start
// and close, one value per play list in "PLIndexes"): these measure a top-level operation.
#include "base/EnhReg.h"
#include "base/ZRTools.h"
#include "platform/Registry.h"

#include <benchmark/benchmark.h>

namespace {

void FillPreferences(int sections, int values) {
    TRegIniFile ini(QStringLiteral("Software\\Orsvik\\Tavelin\\Preferences"));
    for (int s = 0; s < sections; ++s)
        for (int v = 0; v < values; ++v)
            ini.WriteString(QStringLiteral("Section %1").arg(s), QStringLiteral("Value %1").arg(v),
                            QString::number(v));
}

// Writing a settings tree of 20 sections of 40 values and flushing it to disk once.
void BM_SaveSettings(benchmark::State& state) {
    RegistryStore::Instance().Reset();
    for (auto _ : state)
        FillPreferences(20, 40);
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMillisecond);

// Reading every value of the same tree back.
void BM_LoadSettings(benchmark::State& state) {
    RegistryStore::Instance().Reset();
    FillPreferences(20, 40);
    for (auto _ : state) {
        TRegIniFile ini(QStringLiteral("Software\\Orsvik\\Tavelin\\Preferences"));
        int sum = 0;
        for (int s = 0; s < 20; ++s)
            for (int v = 0; v < 40; ++v)
                sum += ini.ReadInteger(QStringLiteral("Section %1").arg(s),
                                       QStringLiteral("Value %1").arg(v), 0);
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

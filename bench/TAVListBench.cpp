// Sorting a full play list (5,000 items) by each column; the goal is under 10 ms per sort.
// Every iteration starts from a fresh random order.
#include "catalogue/TAVList.h"

#include <QRandomGenerator>
#include <QSet>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const char* const kWords[] = {"Morning", "river",  "Élan", "night", "Zephyr", "blue",  "Ångström",
                              "echo",    "Silver", "tide", "amber", "Quiet",  "storm", "delta"};

QString Words(QRandomGenerator& random, int count) {
    QString s;
    for (int i = 0; i < count; ++i) {
        if (i) s += u' ';
        s += QString::fromUtf8(kWords[random.bounded(int(std::size(kWords)))]);
    }
    return s;
}

std::unique_ptr<TTAVList> MakeList(QSet<const TTAVObject*>* played) {
    auto list = std::make_unique<TTAVList>(nullptr, true, true, true, true);
    list->OnGetPlayed = [played](TTAVObject* item, bool& value) { value = played->contains(item); };
    QRandomGenerator random(2026);
    for (int i = 0; i < kMaxCreatedItems; ++i) {
        const TMediaType kind = i % 25 == 0 ? mtFolder : (i % 7 == 0 ? mtCDTrack : mtFile);
        list->AddObject(mtCDTrack, 0, false, QString(), 1, 1);
        TTAVObject* item = list->GetItem(i);
        item->Kind = kind;
        item->Name = Words(random, 3) + QStringLiteral(".mp3");
        item->FileName = QStringLiteral("/home/user/Music/") + Words(random, 2) + u'/' + item->Name;
        item->DiscName = Words(random, 2);
        item->TypeName =
            random.bounded(2) ? QStringLiteral("MP3 audio") : QStringLiteral("WAV audio");
        item->Size = random.bounded(Q_INT64_C(1) << 32);
        item->FileTime = Q_INT64_C(1500000000000) + random.bounded(Q_INT64_C(200000000000));
        item->Length = random.bounded(600000);
        item->Track = random.bounded(1, 30);
        item->Title = Words(random, 2);
        item->Artist = Words(random, 2);
        item->Album = Words(random, 2);
        item->Year = QString::number(random.bounded(1950, 2027));
        item->Genre = Words(random, 1);
        item->Comment = Words(random, 4);
        if (random.bounded(3) == 0) played->insert(item);
    }
    return list;
}

void BM_SortByColumn(benchmark::State& state) {
    QSet<const TTAVObject*> played;
    const auto list = MakeList(&played);
    const int column = static_cast<int>(state.range(0));
    bool ascending = true;
    for (auto _ : state) {
        state.PauseTiming();
        list->SetSort(kShuffleColumn, true);
        state.ResumeTiming();
        list->SetSort(column, ascending);
        ascending = !ascending;
    }
    state.SetLabel(column == kShuffleColumn ? "shuffle" : "column");
}
BENCHMARK(BM_SortByColumn)->DenseRange(0, kShuffleColumn)->Unit(benchmark::kMillisecond);

} // namespace

// Sorting a full play list (5,000 items) by each column; the goal is under 3 ms per sort. Every
// iteration starts from a fresh random order, in the other direction than the one before.
//
// The list looks like a real music library: 250 artists with 450 albums of about 11 tracks,
// every name, title and path its own, a few file types, 30 genres, 50 years, comments mostly empty,
// and one word in a dozen with an accented letter ("Björk", "Café"). Some items are CD tracks and
// some folders, which every column puts first.
#include "catalogue/TAVList.h"

#include <QRandomGenerator>
#include <QSet>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Made-up words drawn from a generator it only refers to, so its draws interleave with MakeList's
// and the whole library follows from one seed.
class LibraryText {
public:
    explicit LibraryText(QRandomGenerator& random) : FRandom(random) {}

    // A made-up word of one to three syllables, capitalised now and then.
    QString Word() {
        static const char* const kSyllables[] = {
            "ka", "lo", "mi", "ne", "ra", "su", "ti", "vo", "da", "be", "go", "fa", "ja",
            "lu", "mo", "re", "sa", "to", "vi", "ze", "an", "el", "in", "or", "un", "st",
            "tr", "ch", "br", "gl", "ph", "qu", "wy", "xe", "ho", "pe", "ny", "ck", "ll"};
        static const char* const kAccented[] = {"é", "ö", "å", "ü", "ñ", "è", "ø", "ç", "á", "ï"};
        QString word;
        // The upper bound of bounded is exclusive, so a word has one to three syllables.
        const int syllables = FRandom.bounded(1, 4);
        // About one word in twelve gets an accented letter, placed after the syllable at accentAt:
        // with two syllables and accentAt 1 it follows the second.
        const bool accent = FRandom.bounded(12) == 0;
        // Drawn even when no accent is wanted, so every word takes the same number of draws for a
        // given syllable count.
        const int accentAt = FRandom.bounded(syllables);
        for (int i = 0; i < syllables; ++i) {
            word += QString::fromLatin1(kSyllables[FRandom.bounded(int(std::size(kSyllables)))]);
            if (accent && i == accentAt)
                word += QString::fromUtf8(kAccented[FRandom.bounded(int(std::size(kAccented)))]);
        }
        // A word always has at least one syllable, so index 0 exists.
        if (FRandom.bounded(3) == 0) word[0] = word[0].toUpper();
        return word;
    }
    QString Words(int min, int max) {
        QStringList words;
        // max + 1 because the bound is exclusive: Words(1, 3) gives one to three words.
        for (int i = FRandom.bounded(min, max + 1); i > 0; --i)
            words.append(Word());
        return words.join(u' ');
    }

private:
    // The generator must outlive this object.
    QRandomGenerator& FRandom;
};

struct Album {
    QString Artist, Title, Year, Genre;
};

std::unique_ptr<TTAVList> MakeList(QSet<const TTAVObject*>* played) {
    auto list = std::make_unique<TTAVList>(nullptr, true, true, true, true);
    // The Played column reads membership in this set, so the caller keeps the set alive as long as
    // the list.
    list->OnGetPlayed = [played](TTAVObject* item, bool& value) { value = played->contains(item); };
    // A fixed seed gives every run and every column the same library.
    QRandomGenerator random(2026);
    LibraryText text(random);

    QStringList artists;
    for (int i = 0; i < 250; ++i)
        artists.append((random.bounded(8) == 0 ? QStringLiteral("The ") : QString()) +
                       text.Words(1, 3));
    QStringList genres;
    for (int i = 0; i < 30; ++i)
        genres.append(text.Words(1, 2));
    std::vector<Album> albums;
    for (int i = 0; i < 450; ++i)
        albums.push_back({artists[random.bounded(artists.size())], text.Words(1, 4),
                          QString::number(random.bounded(1960, 2010)),
                          genres[random.bounded(genres.size())]});
    const QStringList types{QStringLiteral("MP3 audio"), QStringLiteral("FLAC audio"),
                            QStringLiteral("Ogg Vorbis audio"), QStringLiteral("WAV audio")};

    for (int i = 0; i < kMaxCreatedItems; ++i) {
        // Eleven consecutive items form one album: items 0 to 10 album 0, 11 to 21 album 1. Item
        // 4,950 gives 450, which wraps to album 0 again.
        const Album& album = albums[static_cast<size_t>(i / 11) % albums.size()];
        const int track = i % 11 + 1;
        const QString title = text.Words(1, 5);
        // The folder test comes first: item 175 is a multiple of both 25 and 7 and becomes a
        // folder.
        const TMediaType kind = i % 25 == 0 ? mtFolder : (i % 7 == 0 ? mtCDTrack : mtFile);
        // Added with placeholder arguments, then fetched by index and every sorted field set
        // directly.
        list->AddObject(mtCDTrack, 0, false, QString(), 1, 1);
        TTAVObject* item = list->GetItem(i);
        item->Kind = kind;
        // File names as rippers make them: "01 - Title", "Artist - Title" or "01. Title".
        switch (random.bounded(3)) {
        case 0:
            // Zero-padded to two digits: track 3 gives "03 - Title.mp3".
            item->Name = QStringLiteral("%1 - %2.mp3").arg(track, 2, 10, QChar(u'0')).arg(title);
            break;
        case 1:
            item->Name = QStringLiteral("%1 - %2.mp3").arg(album.Artist, title);
            break;
        default:
            item->Name = QStringLiteral("%1. %2.mp3").arg(track, 2, 10, QChar(u'0')).arg(title);
            break;
        }
        item->FileName =
            QStringLiteral("/home/user/Music/%1/%2/%3").arg(album.Artist, album.Title, item->Name);
        item->DiscName = album.Title;
        item->TypeName = types[random.bounded(types.size())];
        item->Size = random.bounded(Q_INT64_C(1) << 32);
        item->FileTime = Q_INT64_C(1500000000000) + random.bounded(Q_INT64_C(200000000000));
        item->Length = random.bounded(600000);
        item->Track = track;
        item->Title = title;
        item->Artist = album.Artist;
        item->Album = album.Title;
        item->Year = album.Year;
        item->Genre = album.Genre;
        // Three items in ten get a comment, so the Comment column sorts mostly equal empty values.
        if (random.bounded(10) < 3) item->Comment = text.Words(1, 6);
        // About one item in three counts as played.
        if (random.bounded(3) == 0) played->insert(item);
    }
    return list;
}

// Each iteration shuffles outside the timing and times one sort; the direction flips every time,
// so no sort starts from its own result.
void BM_SortByColumn(benchmark::State& state, int column) {
    QSet<const TTAVObject*> played;
    const auto list = MakeList(&played);
    bool ascending = true;
    for (auto _ : state) {
        state.PauseTiming();
        list->SetSort(kShuffleColumn, true);
        state.ResumeTiming();
        list->SetSort(column, ascending);
        ascending = !ascending;
    }
}
BENCHMARK_CAPTURE(BM_SortByColumn, Name, vcName)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortByColumn, Size, vcSize)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortByColumn, Type, vcType)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortByColumn, Modified, vcDate)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortByColumn, Played, vcPlayed)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortByColumn, Length, vcLength)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortByColumn, Path, vcMisc)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortByColumn, Track, vcTrack)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortByColumn, Title, vcTitle)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortByColumn, Artist, vcArtist)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortByColumn, Album, vcAlbum)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortByColumn, Year, vcYear)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortByColumn, Genre, vcGenre)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SortByColumn, Comment, vcComment)->Unit(benchmark::kMillisecond);
// The shuffle itself is timed here, after an untimed shuffle.
BENCHMARK_CAPTURE(BM_SortByColumn, Shuffle, kShuffleColumn)->Unit(benchmark::kMillisecond);

} // namespace

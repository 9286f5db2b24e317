#pragma once
// A play list with a host that records what it is asked to play, for the tests of play order and
// of the position in the whole list. Items are written as letters: t a CD track, m a missing
// file, F a folder; each track is named "T<index>" by the CD text database and is 60 s long
// unless a test says otherwise.

#include "catalogue/views/PlayList.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace tavtest {

class PlayOrderFixture : public ::testing::Test {
protected:
    static constexpr int kCDID = 88;
    static constexpr TLength kTrackLength = 60000;

    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        for (int track = 1; track <= 64; ++track)
            Database << QStringLiteral("Track%1=T%2").arg(track).arg(track - 1);
        Host(List);
    }

    // Binds the recording host to List; binding it again replaces the first binding.
    void Host(TPlayList& list) {
        list.OnGetCDDBData = [this](QObject*, QStringList*& SL) { SL = &Database; };
        QObject::disconnect(&list, &TPlayList::ItemToPlay, nullptr, nullptr);
        QObject::connect(&list, &TPlayList::ItemToPlay,
                         [this, &list](QObject* sender, TTAVObject* item) {
                             EXPECT_EQ(sender, &list);
                             Started.push_back(list.GetList()->IndexOf(item));
                             StartedNames << item->Name;
                         });
        list.OnGetLength = [this](QObject*, TMediaType, const QString&, int, int,
                                  TLengthAnswer answer) {
            ++Measured;
            answer(kTrackLength);
        };
    }

    // Fills List from Items (one letter an item) and shows it as a play list. Track n is CD
    // track n + 1, so that its name is "T<n>".
    void Build(TPlayList& list, const char* items) {
        // In a play list from the start, so that the items count in the list's total.
        list.GetLocationList()->SetLocation(lkPlayList);
        for (int i = 0; items[i]; ++i) {
            switch (items[i]) {
            case 't':
                ASSERT_TRUE(list.GetList()->AddObject(mtCDTrack, kTrackLength, false, QString(),
                                                      kCDID, i + 1));
                break;
            case 'm':
                ASSERT_TRUE(list.GetList()->AddObject(
                    mtFile, kTrackLength, false, Dir.filePath(QStringLiteral("gone.wav")), 0, 0));
                break;
            case 'F':
                ASSERT_TRUE(list.GetList()->AddObject(mtFolder, -1, false, Dir.path(), 0, 0));
                break;
            default:
                FAIL() << "unknown item letter " << items[i];
            }
        }
        list.UpdateItems();
    }
    void Build(const char* items) { Build(List, items); }
    // A list of Items with the recording host and the rows Selected selected.
    void MakeList(TPlayList& list, const char* items, std::initializer_list<int> selected = {}) {
        Host(list);
        Build(list, items);
        Select(list, selected);
    }

    // The random choice draws from a generator seeded with Seed.
    void Seed(TPlayList& list, unsigned seed) {
        Random.seed(seed);
        list.SetRandomSource([this](quint32 bound) {
            ++Draws;
            return std::uniform_int_distribution<quint32>(0, bound - 1)(Random);
        });
    }

    void Select(TPlayList& list, std::initializer_list<int> rows) {
        for (int row : rows)
            list.SetItemSelected(row, true);
    }

    std::vector<int> PlayedIndexes(TPlayList& list) const {
        std::vector<int> indexes;
        for (TTAVObject* item : list.GetPlayedList()->Items())
            indexes.push_back(list.GetList()->IndexOf(item));
        return indexes;
    }

    ScopedXdgHome Home;
    QTemporaryDir Dir;
    QStringList Database{QStringLiteral("[88]"), QStringLiteral("Name=Test Disc")};
    // What the host was asked to play, as indexes into the list at the time, and names.
    std::vector<int> Started;
    QStringList StartedNames;
    int Measured = 0;
    int Draws = 0;
    std::mt19937 Random;
    TPlayList List;
};

} // namespace tavtest

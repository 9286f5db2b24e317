// Opening a play-list file while the window goes on answering: the file is read on a worker, a
// list that goes or a new load stops it, and the items land in one insert.
#include "catalogue/views/PlayList.h"

#include "catalogue/Entry.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/PumpCounter.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using tavtest::MessageBoxRecorder;
using tavtest::WaitForLoad;

namespace {

class LoadFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        List = tavtest::ShownList();
        ASSERT_TRUE(List);
    }
    // An own-format play list of Count entries of missing files.
    QString WriteList(int Count) {
        QByteArray bytes;
        for (int i = 0; i < Count; ++i)
            bytes += TTAVEntry::MakeFileLine(Dir.filePath(QStringLiteral("song %1.mp3").arg(i)), i,
                                             false)
                         .toUtf8() +
                     "\r\n";
        const QString file = Dir.filePath(QStringLiteral("big.tav"));
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        return file;
    }

    QTemporaryDir Dir;
    std::unique_ptr<TPlayList> List;
};

// The event loop goes on while the list reads (its progress comes through it), and the list ends
// with the entries it can show.
TEST_F(LoadFixture, TheWindowAnswersWhileALargePlayListOpens) {
    const QString file = WriteList(100000);
    MessageBoxRecorder boxes;
    QSignalSpy loaded(List.get(), &TPlayList::Loaded);
    std::vector<int> progress;
    bool reportedWhileLoading = true;
    QObject::connect(List.get(), &TPlayList::StatusChange,
                     [&](QObject*, TStatus Status, const QString&, int Progress, bool) {
                         if (Status != stOpening || Progress < 0) return;
                         progress.push_back(Progress);
                         reportedWhileLoading = reportedWhileLoading && List->Loading();
                     });
    List->LoadFromFile(file);
    EXPECT_EQ(List->Status(), stOpening);
    EXPECT_EQ(List->GetCount(), 0) << "the items land later, all at once";
    ASSERT_TRUE(WaitForLoad(*List));
    EXPECT_TRUE(reportedWhileLoading);
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(List->GetList()->Count(), kMaxCreatedItems);
    EXPECT_EQ(List->Document()->UnreadEntryCount(), 100000 - kMaxCreatedItems);
    EXPECT_EQ(List->Status(), stReady);
    EXPECT_EQ(boxes.Boxes().size(), 1u) << "the too-long warning";
    ASSERT_FALSE(progress.empty()) << "the reader reports its progress";
    EXPECT_LE(progress.size(), 101u) << "about a hundred reports, not one an entry";
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

// Opening a play list runs no event loop of its own: neither LoadFromFile nor the landing of the
// items processes events, so that nothing else of the program runs in the middle of them (and
// nothing after them needs to check that the list is still there).
TEST_F(LoadFixture, OpeningAPlayListRunsNoEventLoopOfItsOwn) {
    const QString file = WriteList(3000);
    MessageBoxRecorder boxes;
    tavtest::PumpCounter pumps;
    // The items land from the event loop: from the first sign of them to the end of the load.
    const QAbstractItemModel* model = List->ActiveView()->model();
    const auto landing = [&] { pumps.Inside = true; };
    QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, List.get(), landing);
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted, List.get(), landing);
    QObject::connect(List.get(), &TPlayList::Loaded, List.get(), [&] { pumps.Inside = false; });
    pumps.Inside = true;
    List->LoadFromFile(file);
    pumps.Inside = false;
    EXPECT_EQ(pumps.Pumped, 0) << "LoadFromFile ran the event loop";
    ASSERT_TRUE(WaitForLoad(*List));
    EXPECT_FALSE(pumps.Inside);
    EXPECT_EQ(pumps.Pumped, 0) << "the items landed with the event loop run inside";
    EXPECT_EQ(List->GetList()->Count(), 3000);
}

// A list closed while its file is read goes at once; the worker's result is dropped.
TEST_F(LoadFixture, AListClosedDuringALoadGoesWithoutHarm) {
    const QString file = WriteList(100000);
    List->LoadFromFile(file);
    ASSERT_TRUE(List->Loading());
    QPointer<TPlayList> gone(List.get());
    List->close();
    List.reset();
    EXPECT_TRUE(gone.isNull());
    // The worker finishes and what it posted is handled.
    tavtest::DrainLoadWorkers();
    // A new list loads the same file as usual meanwhile.
    TPlayList other;
    MessageBoxRecorder boxes;
    other.LoadFromFile(file);
    ASSERT_TRUE(WaitForLoad(other));
    EXPECT_EQ(other.GetList()->Count(), kMaxCreatedItems);
}

// A second load replaces the one in progress.
TEST_F(LoadFixture, ANewLoadReplacesTheOneInProgress) {
    const QString big = WriteList(100000);
    const QString small = Dir.filePath(QStringLiteral("small.tav"));
    {
        QFile out(small);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(
            TTAVEntry::MakeFileLine(Dir.filePath(QStringLiteral("a.mp3")), 1, false).toUtf8());
    }
    QSignalSpy loaded(List.get(), &TPlayList::Loaded);
    List->LoadFromFile(big);
    List->LoadFromFile(small);
    ASSERT_TRUE(WaitForLoad(*List));
    tavtest::DrainLoadWorkers();
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(List->GetList()->Count(), 1);
    EXPECT_EQ(List->Document()->LoadedFile(), small);
}

} // namespace

// Adding a folder tree of many files while the window goes on answering: the drop from a file
// manager is searched on a worker, Esc or a list that goes stops it, and the files land in one
// insert.
#include "catalogue/views/PlayList.h"

#include "base/ZRTools.h"
#include "tests/support/FileDrops.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/PumpCounter.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class AddFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        List = tavtest::ShownList();
        ASSERT_TRUE(List);
        List->NewPlayList(false);
    }
    // A folder Name of Count small files, a hundred to a subfolder.
    QString MakeTree(const QString& Name, int Count) {
        const QString root = Dir.filePath(Name);
        for (int i = 0; i < Count; ++i) {
            const QString folder =
                root + QStringLiteral("/part%1").arg(i / 100, 3, 10, QChar(u'0'));
            if (i % 100 == 0) {
                EXPECT_TRUE(QDir().mkpath(folder));
            }
            QFile file(folder + QStringLiteral("/song%1.wav").arg(i, 5, 10, QChar(u'0')));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write("x") == 1);
        }
        return root;
    }
    // Drops Paths below the list's rows as a file manager does.
    bool Drop(const QStringList& Paths) {
        QList<QUrl> urls;
        for (const QString& path : Paths)
            urls << QUrl::fromLocalFile(path);
        QWidget* target = List->ActiveView()->viewport();
        return tavtest::DropUrls(target, urls, QPoint(target->width() / 2, target->height() - 4));
    }
    QStringList FileNames() const {
        QStringList names;
        for (int i = 0; i < List->GetList()->Count(); ++i)
            names << List->GetList()->GetItem(i)->FileName;
        return names;
    }

    QTemporaryDir Dir;
    std::unique_ptr<TPlayList> List;
};

// Neither the drop nor the landing of its files processes events, so that nothing else of the
// program runs in the middle of them; the files land in one insert, in the order of the search.
TEST_F(AddFixture, ADropOfAFolderOfManyFilesRunsNoEventLoopOfItsOwn) {
    const QString tree = MakeTree(QStringLiteral("tree"), 3000);
    const QString single = Dir.filePath(QStringLiteral("single.wav"));
    {
        QFile file(single);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    tavtest::PumpCounter pumps;
    // The files land from the event loop, as one change of the model's rows.
    const QAbstractItemModel* model = List->ActiveView()->model();
    const auto landing = [&] { pumps.Inside = true; };
    QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, List.get(), landing);
    QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted, List.get(), landing);
    QObject::connect(model, &QAbstractItemModel::layoutAboutToBeChanged, List.get(), landing);
    // What the view is told of the rows: never a part of the add.
    std::vector<int> shown;
    const auto counted = [&] { shown.push_back(model->rowCount()); };
    QObject::connect(model, &QAbstractItemModel::modelReset, List.get(), counted);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, List.get(), counted);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, List.get(), counted);
    QSignalSpy added(List.get(), &TPlayList::Added);
    QObject::connect(List.get(), &TPlayList::Added, List.get(), [&] { pumps.Inside = false; });
    pumps.Inside = true;
    ASSERT_TRUE(Drop({tree, single}));
    pumps.Inside = false;
    EXPECT_EQ(pumps.Pumped, 0) << "the drop ran the event loop";
    EXPECT_TRUE(List->Adding());
    ASSERT_TRUE(tavtest::WaitForLoad(*List));
    EXPECT_FALSE(pumps.Inside);
    EXPECT_EQ(pumps.Pumped, 0) << "the files landed with the event loop run inside";
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](int Rows) { return Rows == 3001; }))
        << "the rows come in one insert";
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(List->Status(), stReady);
    EXPECT_FALSE(TPlayList::AnyListBusy());

    // The tree as a search of it lists it, then the file named after it.
    QStringList expected;
    List->FindFiles(IncludeTrailingBackslash(tree) + List->Filter(), &expected);
    ASSERT_EQ(expected.size(), 3000);
    expected << single;
    EXPECT_EQ(FileNames(), expected);
    EXPECT_TRUE(List->GetList()->Modified);
}

// Esc in the list while the tree is searched stops the add: nothing of it lands, what the list
// held stays, and the next drop adds in full.
TEST_F(AddFixture, EscStopsADropWithNothingHalfAdded) {
    const QString tree = MakeTree(QStringLiteral("tree"), 2000);
    const QString first = Dir.filePath(QStringLiteral("first.wav"));
    {
        QFile file(first);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(Drop({first}));
    ASSERT_TRUE(tavtest::WaitForLoad(*List));
    ASSERT_EQ(FileNames(), QStringList{first});

    // The worker tells the folders it enters through the event loop, before its result comes.
    bool pressed = false;
    const auto esc = QObject::connect(
        List.get(), &TPlayList::StatusChange, List.get(),
        [&](QObject*, TStatus Status, const QString& Info, int, bool) {
            if (Status != stSearching || Info.isEmpty() || pressed) return;
            pressed = true;
            QTest::keyClick(List->ActiveView(), Qt::Key_Escape);
        });
    QSignalSpy added(List.get(), &TPlayList::Added);
    ASSERT_TRUE(Drop({tree}));
    ASSERT_TRUE(tavtest::WaitForLoad(*List));
    tavtest::DrainLoadWorkers();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(FileNames(), QStringList{first}) << "nothing of the stopped add landed";
    EXPECT_EQ(List->Status(), stReady);

    QObject::disconnect(esc);
    ASSERT_TRUE(Drop({tree}));
    ASSERT_TRUE(tavtest::WaitForLoad(*List));
    EXPECT_EQ(List->GetList()->Count(), 2001);
}

// A list closed while its add is searched goes at once; the worker's result is dropped. A new
// play list started meanwhile in a list takes nothing of the add that was meant for the old one.
TEST_F(AddFixture, AListClosedOrClearedDuringAnAddGoesWithoutHarm) {
    const QString tree = MakeTree(QStringLiteral("tree"), 3000);
    ASSERT_TRUE(Drop({tree}));
    ASSERT_TRUE(List->Adding());
    QPointer<TPlayList> gone(List.get());
    List->close();
    List.reset();
    EXPECT_TRUE(gone.isNull());
    tavtest::DrainLoadWorkers();

    TPlayList other;
    other.NewPlayList(false);
    other.AddFiles({tree}, -1);
    ASSERT_TRUE(other.Adding());
    other.NewPlayList(false);
    ASSERT_TRUE(tavtest::WaitForLoad(other));
    tavtest::DrainLoadWorkers();
    EXPECT_EQ(other.GetList()->Count(), 0);
    EXPECT_EQ(other.Status(), stReady);
    other.AddFiles({tree}, -1);
    ASSERT_TRUE(tavtest::WaitForLoad(other));
    EXPECT_EQ(other.GetList()->Count(), 3000);
}

// Items of another list with a folder among them wait for the folder's tree; a source list closed
// meanwhile leaves its items, played marks as they were, to land all the same.
TEST_F(AddFixture, ItemsOfAListClosedDuringTheAddLandWithTheirPlayedMarks) {
    const QString tree = MakeTree(QStringLiteral("src/tree"), 300);
    for (const char* name : {"a.wav", "b.wav"}) {
        QFile file(Dir.filePath(QStringLiteral("src/") + QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    auto source = tavtest::ShownList();
    ASSERT_TRUE(source);
    source->OpenFolder(Dir.filePath(QStringLiteral("src")));
    ASSERT_TRUE(tavtest::WaitForLoad(*source));
    ASSERT_EQ(source->GetCount(), 3);
    ASSERT_EQ(source->GetList()->GetItem(0)->FileName, tree);
    source->GetList()->GetItem(2)->SetPlayed(true);
    List->AddItemsFromPL(source.get(), true, -1);
    ASSERT_TRUE(List->Adding());
    source.reset();
    ASSERT_TRUE(tavtest::WaitForLoad(*List));
    // In the source's order: the folder's files, then the two files.
    ASSERT_EQ(List->GetList()->Count(), 302);
    EXPECT_TRUE(List->GetList()->GetItem(0)->FileName.startsWith(tree));
    EXPECT_FALSE(List->GetList()->GetItem(300)->GetPlayed());
    EXPECT_TRUE(List->GetList()->GetItem(301)->GetPlayed());
}

} // namespace

// The tags a list's tag columns show are read away from the window's thread:
// painting rows never opens a file, and each row shows its tag once the worker
// has read it.
#include "catalogue/ID3Info.h"
#include "catalogue/PlayList.h"

#include "tests/catalogue/ListEditFixture.h"
#include "tests/support/MediaFixtures.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTreeView>

using tavtest::WaitFor;

namespace {

class ListTags : public tavtest::ListEditFixture {
protected:
    // Count real MP3 files "Artist <i> - Song <i>.mp3", each with its own tag
    // written by our tag writer; the list holds them, none of their tags read
    // yet.
    void TaggedSongs(int count) {
        const QString tone = Path(QStringLiteral("tone.mp3"));
        ASSERT_TRUE(tavtest::MakeMp3File(tone, 0.2));
        QStringList files;
        TID3Info id3;
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("Artist %1 - Song %1.mp3").arg(i);
            const QString path = Path(name);
            ASSERT_TRUE(QFile::copy(tone, path));
            id3.ReadFromFile(path);
            id3.Title = QStringLiteral("Title %1").arg(i);
            id3.Artist = QStringLiteral("Artist %1").arg(i);
            id3.Album = QStringLiteral("Album %1").arg(i / 10);
            id3.Genre = 17; // Rock
            id3.WriteTag();
            files << name;
        }
        List.SetVisibleColumns(AllPLColumns());
        PlayListOf(List, files);
        for (TTAVObject* item : List.GetList()->Items())
            ASSERT_FALSE(item->TagLoaded) << "adding files reads no tag";
    }
    QString Cell(int row, int column) {
        PlayListModel* model = List.ListModel();
        return model->data(model->index(row, column)).toString();
    }
    // The rows the report view shows now.
    std::pair<int, int> ShownRows() {
        QTreeView* view = List.ReportView();
        const int first = view->indexAt(QPoint(2, 2)).row();
        int last = view->indexAt(QPoint(2, view->viewport()->height() - 2)).row();
        if (last < 0) last = List.ListModel()->rowCount() - 1;
        return {first, last};
    }
};

TEST_F(ListTags, PaintingReadsNoTagOnTheWindowsThreadAndEachRowShowsItsTagOnceRead) {
    TaggedSongs(300);
    QSignalSpy changed(List.ListModel(), &QAbstractItemModel::dataChanged);
    const int readsBefore = TID3Info::ReadsOnThisThread();

    List.grab();
    EXPECT_EQ(TID3Info::ReadsOnThisThread(), readsBefore) << "painting read a tag";
    auto [first, last] = ShownRows();
    ASSERT_EQ(first, 0);
    ASSERT_GT(last, 5);
    ASSERT_LT(last, 299) << "the window shows a part of the list only";

    // Once read, every row in view shows its tag, and the rows were told to show
    // it again.
    ASSERT_TRUE(WaitFor([&] { return Cell(last, vcTitle) == QStringLiteral("Title %1").arg(last); },
                        20000));
    for (int row = first; row <= last; ++row) {
        EXPECT_EQ(Cell(row, vcTitle), QStringLiteral("Title %1").arg(row));
        EXPECT_EQ(Cell(row, vcArtist), QStringLiteral("Artist %1").arg(row));
        EXPECT_EQ(Cell(row, vcAlbum), QStringLiteral("Album %1").arg(row / 10));
        EXPECT_EQ(Cell(row, vcGenre), QStringLiteral("Rock"));
    }
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_FALSE(List.GetList()->GetItem(299)->TagLoaded) << "a row never shown is never read";

    // Scrolled to the end by the user: those rows come the same way.
    QScrollBar* bar = List.ReportView()->verticalScrollBar();
    bar->setValue(bar->maximum());
    List.grab();
    EXPECT_EQ(TID3Info::ReadsOnThisThread(), readsBefore) << "painting read a tag";
    std::tie(first, last) = ShownRows();
    EXPECT_EQ(last, 299);
    ASSERT_TRUE(WaitFor([&] { return Cell(299, vcTitle) == QStringLiteral("Title 299"); }, 20000));
    for (int row = first; row <= last; ++row)
        EXPECT_EQ(Cell(row, vcTitle), QStringLiteral("Title %1").arg(row));
    EXPECT_EQ(TID3Info::ReadsOnThisThread(), readsBefore);
}

// A list that goes while its tags are being read goes at once; an item it held
// that another still holds gets either no tag or its own.
TEST_F(ListTags, AListThatGoesWhileItsTagsAreReadGoesCleanly) {
    TaggedSongs(40);
    auto other = MakeList();
    other->SetVisibleColumns(AllPLColumns());
    QStringList names;
    for (int i = 0; i < 40; ++i)
        names << QStringLiteral("Artist %1 - Song %1.mp3").arg(i);
    PlayListOf(*other, names);
    TTAVObjectRef item(other->GetList()->GetItem(3));
    other->grab();
    QCoreApplication::processEvents(); // the batch goes to the worker
    other.reset();
    QTest::qWait(100);
    if (item->TagLoaded) {
        EXPECT_EQ(item->Title, QStringLiteral("Title 3"));
    } else {
        EXPECT_TRUE(item->Title.isEmpty());
    }
}

} // namespace

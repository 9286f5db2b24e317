// The clipboard text of play-list items without any window: what a copy writes, what a paste
// reads back into a list, and the paths a paste into a folder takes. The system clipboard and
// the questions around a paste are the list's (PlayListFileOpsGuiTest.cpp).
#include "catalogue/PlayListClipboard.h"

#include "catalogue/Entry.h"

#include "tests/catalogue/DocumentFixture.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using tavtest::Doc;
using tavtest::kCDID;

namespace {

class ClipboardText : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

    static QStringList Describe(const TTAVList& List) {
        QStringList items;
        for (const TTAVObject* item : List.Items())
            items << (item->Kind == mtCDTrack ? QStringLiteral("track %1").arg(item->Track)
                                              : item->FileName);
        return items;
    }

    tavtest::ScopedXdgHome Home;
    QTemporaryDir Dir;
};

TEST_F(ClipboardText, ACopyPastesBackAsTheSameItemsInTheirOrder) {
    Doc from;
    TTAVList* list = from->List();
    const QString song = Dir.filePath(QStringLiteral("a song.wav"));
    ASSERT_TRUE(list->AddObject(mtFile, 1000, false, song, 0, 0));
    ASSERT_TRUE(list->AddObject(mtCDTrack, 1000, false, QString(), kCDID, 2));
    ASSERT_TRUE(list->AddObject(mtFolder, -1, false, Dir.path(), 0, 0));
    ASSERT_TRUE(list->AddObject(mtCDTrack, 1000, false, QString(), kCDID, 5));

    const QString text = PlayListClipboardText(*list, {true, true, true, false}, false);
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 3) << "a line an item, each ending in CR LF";
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    const PlayListClipboardLines copied = ParsePlayListClipboard(text);
    EXPECT_FALSE(copied.Cut);
    ASSERT_EQ(copied.Lines.size(), 3);

    // Pasted at an item, the lines come before it in their order; past the end, at the end.
    Doc to;
    ASSERT_TRUE(to->List()->AddObject(mtCDTrack, 1000, false, QString(), kCDID, 9));
    EXPECT_TRUE(PastePlayListLines(*to->List(), copied.Lines, 0));
    EXPECT_EQ(Describe(*to->List()), (QStringList{song, QStringLiteral("track 2"), Dir.path(),
                                                  QStringLiteral("track 9")}));
    EXPECT_TRUE(PastePlayListLines(*to->List(), copied.Lines.mid(1, 1), 99));
    EXPECT_EQ(Describe(*to->List()).last(), QStringLiteral("track 2"));

    // A cut starts with its own line, which is not an item.
    const PlayListClipboardLines cut =
        ParsePlayListClipboard(PlayListClipboardText(*list, {false, false, false, true}, true));
    EXPECT_TRUE(cut.Cut);
    ASSERT_EQ(cut.Lines.size(), 1);
    EXPECT_FALSE(ParsePlayListClipboard(QStringLiteral("x\r\n%FileOp=Cut%\r\n")).Cut)
        << "only a first line says cut";
}

TEST_F(ClipboardText, ForeignTextAddsWhatItNamesAndSaysWhatItDidNot) {
    const QString song = Dir.filePath(QStringLiteral("b.wav"));
    const QStringList lines =
        ParsePlayListClipboard(QStringLiteral("no entry here\r\n") +
                               TTAVEntry::MakeFileLine(song, -1, false) +
                               QStringLiteral("\r\n\r\n[FILE=\"relative.wav\"]\r\n"))
            .Lines;
    ASSERT_EQ(lines.size(), 3) << "empty lines are no lines";
    Doc to;
    EXPECT_FALSE(PastePlayListLines(*to->List(), lines, -1));
    EXPECT_TRUE(Describe(*to->List()).contains(song)) << "the good line is added all the same";
    EXPECT_FALSE(Describe(*to->List()).contains(QStringLiteral("no entry here")));

    // Into a folder only absolute files and folders go, in their bare form too; CD tracks and
    // relative paths name nothing to copy.
    Doc tracks;
    ASSERT_TRUE(tracks->List()->AddObject(mtCDTrack, 1000, false, QString(), kCDID, 1));
    const QString bare = Dir.filePath(QStringLiteral("c.wav"));
    QStringList mixed = lines;
    mixed << PlayListClipboardText(*tracks->List(), {true}, false).trimmed() << bare;
    EXPECT_EQ(PlayListClipboardPaths(mixed), (QStringList{song, bare}));
}

} // namespace

// Edits of a play-list document's items without any window: adding the files of a folder tree,
// paths and other items at a place, the rows a clean-up removes, and sorting, each seen as the
// row ranges a model over the document sees. The commands around them (status, selection,
// buttons) are the list's (PlayListEditGuiTest.cpp).
#include "catalogue/PlayListEdits.h"

#include "base/ZRTools.h"
#include "catalogue/PlayListDocument.h"
#include "catalogue/views/PlayListModel.h"

#include "tests/catalogue/DocumentFixture.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tavtest::Doc;
using tavtest::kCDID;

namespace {

// Each test gets its own temporary folder and its own ScopedXdgHome. Every path the tests use is
// built from that folder.
class DocumentEdits : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

    QString Path(const QString& Name) const { return Dir.filePath(Name); }
    // Makes any missing parent folders, then an empty file. A failed open ends only this helper,
    // not the test.
    void Touch(const QString& Name) {
        QDir().mkpath(QFileInfo(Path(Name)).path());
        QFile file(Path(Name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The items' paths relative to the folder; CD tracks as "T<n>".
    QStringList Items(Doc& doc) const {
        QStringList names;
        for (TTAVObject* item : doc->List()->Items())
            names << (item->Kind == mtCDTrack ? item->Name
                                              : QDir(Dir.path()).relativeFilePath(item->FileName));
        return names;
    }

    tavtest::ScopedXdgHome Home;
    QTemporaryDir Dir;
};

// Five .mp3 files lie at various depths and a.wav at the top. skip.txt matches no mask.
TEST_F(DocumentEdits, AFolderAddsTheMatchingFilesOfItsTreeFolderByFolder) {
    for (const char* name : {"b.mp3", "a.wav", ".hidden.mp3", "sub/c.mp3", "sub/deeper/d.mp3",
                             "sub/skip.txt", "other/e.mp3"})
        Touch(QString::fromLatin1(name));
    // A link to a folder may lead anywhere, back up the tree too: it is not followed.
    ASSERT_TRUE(QFile::link(Dir.path(), Path(QStringLiteral("sub/loop"))));
    Doc doc;
    std::vector<int> statuses;
    // Records each status in the order it is reported.
    doc.Owner.OnStatus = [&](int Status, int) { statuses.push_back(Status); };
    // -1 appends the found files at the end.
    PlayListEdits(*doc.D).AddFolder(Dir.path(), QStringLiteral("*.mp3;*.wav;"), -1);
    QStringList items = Items(doc);
    // Grouped by mask; within a mask each folder's own files before its subfolders'.
    ASSERT_EQ(items.size(), 6) << items.join(u' ').toStdString();
    // All five .mp3 files come first, so the one .wav match is last, at index 5.
    EXPECT_EQ(items.indexOf(QStringLiteral("a.wav")), 5) << "the second mask after the first";
    EXPECT_LT(items.indexOf(QStringLiteral("b.mp3")), items.indexOf(QStringLiteral("sub/c.mp3")));
    EXPECT_LT(items.indexOf(QStringLiteral(".hidden.mp3")),
              items.indexOf(QStringLiteral("other/e.mp3")));
    EXPECT_LT(items.indexOf(QStringLiteral("sub/c.mp3")),
              items.indexOf(QStringLiteral("sub/deeper/d.mp3")));
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front(), stSearching);
    EXPECT_EQ(statuses.back(), stReady);

    // Cancelled, the search stops at once and adds nothing more.
    Doc cancelled;
    // Cancel is set before the call, so no file is added at all.
    cancelled.Owner.Cancel = true;
    PlayListEdits(*cancelled.D).AddFolder(Dir.path(), QStringLiteral("*.mp3"), -1);
    EXPECT_EQ(cancelled->List()->Count(), 0);
}

TEST_F(DocumentEdits, PathsAndItemsGoWhereTheyAreAskedAndTheModelSeesEachRow) {
    Touch(QStringLiteral("one.wav"));
    Touch(QStringLiteral("two.wav"));
    Touch(QStringLiteral("dir/three.wav"));
    Doc doc;
    for (int track = 1; track <= 2; ++track)
        ASSERT_TRUE(doc->List()->AddObject(mtCDTrack, 1000, false, QString(), kCDID, track));
    QSignalSpy inserted(doc.D.get(), &PlayListDocument::RowsInserted);
    PlayListEdits edits(*doc.D);
    struct Case {
        QString Path;
        int Index;
        QStringList Want;
    } cases[] = {
        {Path(QStringLiteral("one.wav")), 1, {"T0", "one.wav", "T1"}},
        {QStringLiteral("two.wav"), 0, {"T0", "one.wav", "T1"}}, // relative: passed over
        {Path(QStringLiteral("gone.wav")), 0, {"T0", "one.wav", "T1"}},
        {Path(QStringLiteral("two.wav")), 99, {"T0", "one.wav", "T1", "two.wav"}},
        {Path(QStringLiteral("dir")), 0, {"T0", "one.wav", "T1", "two.wav", "dir/three.wav"}},
    };
    for (const Case& c : cases) {
        edits.AddPath(c.Path, QStringLiteral("*.wav"), c.Index);
        EXPECT_EQ(Items(doc), c.Want) << c.Path.toStdString();
    }
    // Only three inserts happened, each a one-row range given as its first and last row.
    ASSERT_EQ(inserted.size(), 3);
    EXPECT_EQ(inserted[0], (QVariantList{1, 1}));
    EXPECT_EQ(inserted[1], (QVariantList{3, 3}));
    EXPECT_EQ(inserted[2], (QVariantList{4, 4}));

    // Other items come in their own order before the place asked; the files the worker found in
    // a folder among them at the end.
    Doc target;
    ASSERT_TRUE(target->List()->AddObject(mtCDTrack, 1000, false, QString(), kCDID, 9));
    const std::vector<TTAVObjectRef> items{TTAVObjectRef(doc->List()->GetItem(0)),
                                           TTAVObjectRef(doc->List()->GetItem(1)),
                                           TTAVObjectRef(doc->List()->GetItem(3))};
    // A folder item is added and then deleted from the target, so the plan holds a folder item
    // that is not among the target's rows.
    ASSERT_TRUE(target->List()->AddObject(mtFolder, -1, false, Path(QStringLiteral("dir")), 0, 0));
    std::vector<TTAVObjectRef> withFolder = items;
    withFolder.emplace_back(target->List()->GetItem(1));
    target->List()->Delete(1);
    AddPlan plan;
    plan.FromList = true;
    plan.Index = 0;
    // Each ordinary item becomes a step carrying the item and its played flag. The folder becomes
    // an empty step pointing at search 0, which is a tree search with the "*.wav" filter.
    for (const TTAVObjectRef& item : withFolder) {
        if (item->Kind != mtFolder) {
            plan.Steps.push_back({.Item = item, .Played = item->GetPlayed(), .Search = -1});
            continue;
        }
        plan.Steps.push_back({.Item = {}, .Played = false, .Search = 0});
        plan.Searches.push_back(
            {.Path = item->FileName, .Filter = QStringLiteral("*.wav"), .Tree = true});
    }
    // These are the search results the worker would hand over, produced here by SearchFileTree on
    // the folder path plus the filter, up to kMaxCreatedItems files.
    AddFound found{.What = AddFound::Tree, .RegularFile = false, .Files = {}};
    SearchFileTree(IncludeTrailingBackslash(plan.Searches[0].Path) + plan.Searches[0].Filter,
                   kMaxCreatedItems, found.Files, {}, {});
    // The three items land in order at place 0, before T8. The folder's file comes after them at
    // the end.
    PlayListEdits(*target.D).LandAdd(plan, {found});
    EXPECT_EQ(Items(target), (QStringList{"T0", "one.wav", "two.wav", "T8", "dir/three.wav"}));
}

TEST_F(DocumentEdits, CleaningUpRemovesTheLaterCopiesAndTheMissingFiles) {
    Touch(QStringLiteral("here.wav"));
    Doc doc;
    TTAVList* list = doc->List();
    const QString here = Path(QStringLiteral("here.wav"));
    const QString gone = Path(QStringLiteral("gone.wav"));
    // The rows are: 0 here, 1 track 1, 2 gone, 3 here again, 4 track 2, 5 track 1 again and 6 a
    // folder that was never created.
    ASSERT_TRUE(list->AddObject(mtFile, 1, false, here, 0, 0));
    ASSERT_TRUE(list->AddObject(mtCDTrack, 1, false, QString(), kCDID, 1));
    ASSERT_TRUE(list->AddObject(mtFile, 1, false, gone, 0, 0));
    ASSERT_TRUE(list->AddObject(mtFile, 1, false, here, 0, 0));
    ASSERT_TRUE(list->AddObject(mtCDTrack, 1, false, QString(), kCDID, 2));
    ASSERT_TRUE(list->AddObject(mtCDTrack, 1, false, QString(), kCDID, 1));
    ASSERT_TRUE(list->AddObject(mtFolder, -1, false, Path(QStringLiteral("none")), 0, 0));
    PlayListEdits edits(*doc.D);
    // The later copies at rows 3 and 5 are duplicates; the first copies stay.
    EXPECT_EQ(edits.DuplicateRows(), (std::vector<int>{3, 5}));
    EXPECT_EQ(edits.MissingFileRows(), (std::vector<int>{2})) << "a missing folder stays";

    QSignalSpy removed(doc.D.get(), &PlayListDocument::RowsRemoved);
    // The rows are deleted from the end, so row 3 is still row 3 when its turn comes.
    edits.DeleteRows(edits.DuplicateRows());
    ASSERT_EQ(removed.size(), 2);
    EXPECT_EQ(removed[0], (QVariantList{5, 5})) << "from the end, so no row moves before its turn";
    EXPECT_EQ(removed[1], (QVariantList{3, 3}));
    edits.DeleteRows(edits.MissingFileRows());
    // Traced: removing rows 5 and 3 leaves here, track 1, gone, track 2, none. Removing gone then
    // leaves the four shown.
    EXPECT_EQ(Items(doc), (QStringList{"here.wav", "T0", "T1", "none"}));
}

TEST_F(DocumentEdits, EverySortFlipsTheSharedDirection) {
    Doc doc;
    for (int track : {2, 1, 3})
        ASSERT_TRUE(doc->List()->AddObject(mtCDTrack, 1000, false, QString(), kCDID, track));
    QSignalSpy layout(doc.D.get(), &PlayListDocument::LayoutChanged);
    // The direction is shared by all documents and starts here as descending, so the first sort
    // flips it to ascending.
    SetSortAscending(false);
    PlayListEdits(*doc.D).Sort(vcName);
    EXPECT_TRUE(SortAscending());
    EXPECT_EQ(Items(doc), (QStringList{"T0", "T1", "T2"}));
    PlayListEdits(*doc.D).Sort(vcName);
    EXPECT_FALSE(SortAscending());
    EXPECT_EQ(Items(doc), (QStringList{"T2", "T1", "T0"}));
    // Each sort reports one layout change, and no rows are inserted or removed.
    EXPECT_EQ(layout.size(), 2);
}

} // namespace

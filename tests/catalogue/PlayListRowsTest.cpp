// A play-list document's rows without any window: what their cells show (the incremental
// search over their captions is in PlayListGuiTest.cpp), which names may be edited, the row ranges
// a model over the document sees as items come, go and move, and what a drag of the selected rows
// carries. The view's side (painting, the editor, drops) is in PlayListGuiTest.cpp and
// PlayListEditGuiTest.cpp.
#include "catalogue/PlayListDocument.h"
#include "catalogue/views/PlayListModel.h"

#include "tests/catalogue/DocumentFixture.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

using tavtest::Doc;
using tavtest::kCDID;

namespace {

// Stands in for the view a model serves: every column shows, no looks, and what the model
// hands on is recorded.
class ModelViewStandIn : public PlayListModelView {
public:
    bool RowsHidden() const override { return false; }
    bool ShowsDetails() const override { return true; }
    bool ShowsTags() const override { return false; }
    RowLooks Looks() const override { return {fsBold, QColor(Qt::red), fsItalic, {}, HotRow}; }
    void CellFailed(std::exception_ptr) override { ++Failures; }
    void NameEdited(int Row, const QString& Name) override {
        Edits << QStringLiteral("%1 %2").arg(Row).arg(Name);
    }
    bool EditsName() const override { return false; }

    int Failures = 0;
    QStringList Edits;
    int HotRow = -1;
};

class DocumentRows : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

    // Adds CD track Track (named "T<Track - 1>") at Index (-1: the end).
    static void AddTrack(Doc& doc, int Track, int Index = -1) {
        ASSERT_TRUE(
            doc->List()->AddObject(mtCDTrack, 60000, false, QString(), kCDID, Track, Index));
    }
    void AddFile(Doc& doc, const char* Name) {
        ASSERT_TRUE(doc->List()->AddObject(mtFile, 1000, false,
                                           Dir.filePath(QString::fromLatin1(Name)), 0, 0));
    }
    static QStringList Captions(Doc& doc) {
        QStringList names;
        for (int row = 0; row < doc->Cells().Count(); ++row)
            names << doc->Cells().Caption(row);
        return names;
    }
    static QStringList Names(const QAbstractItemModel& model) {
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row)
            names << model.index(row, vcName).data().toString();
        return names;
    }

    tavtest::ScopedXdgHome Home;
    QTemporaryDir Dir;
};

// --- Cells -----------------------------------------------------------------------------------

TEST_F(DocumentRows, CellsShowWhatEachKindOfItemHas) {
    Doc doc;
    AddTrack(doc, 3);
    AddFile(doc, "gone.wav");
    ASSERT_TRUE(doc->List()->AddObject(mtFolder, -1, false, Dir.path(), 0, 0));
    doc->Cells().CDDriveIcon = 7;
    const PlayListCells& cells = doc->Cells();
    struct Case {
        int Row;
        int Column;
        QString Want;
    } cases[] = {
        {0, vcName, QStringLiteral("T2")},
        {0, vcType, QStringLiteral("CD Track")},
        {0, vcPlayed, QStringLiteral("No")},
        {0, vcLength, QStringLiteral("00:01:00")},
        {0, vcMisc, QStringLiteral("Test Disc")},
        {0, vcTrack, QStringLiteral("3")},
        // A missing file neither plays nor shows what the file system says of it.
        {1, vcPlayed, QString()},
        {1, vcLength, QString()},
        {1, vcMisc, QString()},
        {1, vcTrack, QString()},
        // A folder that exists shows its path, but no played mark or length.
        {2, vcSize, QString()},
        {2, vcPlayed, QString()},
        {2, vcLength, QString()},
        {2, vcMisc, Dir.path()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cells.Text(c.Row, c.Column), c.Want)
            << "row " << c.Row << ", column " << c.Column;
    EXPECT_THROW(cells.Text(3, vcName), EListError) << "no such item";

    EXPECT_EQ(doc->Cells().ImageIndex(0), 7) << "a CD track has the drive's icon";
    EXPECT_EQ(doc->List()->GetItem(0)->ImageIndex, 7) << "kept in the item";
    EXPECT_EQ(doc->Cells().ImageIndex(1), doc->List()->GetItem(1)->ImageIndex);

    // The looks follow the played marks and the playing item.
    AddTrack(doc, 4);
    doc->SetItemPlayed(3, true, false);
    doc->SetPlaying(true);
    doc->List()->SetItemIndex(0);
    EXPECT_EQ(cells.Look(0), RowLook::Playing);
    EXPECT_EQ(cells.Look(3), RowLook::Played);
    EXPECT_EQ(cells.Look(2), RowLook::Plain);
    EXPECT_EQ(cells.Look(9), RowLook::Plain) << "no such row";
    doc->SetPlaying(false);
    EXPECT_EQ(cells.Look(0), RowLook::Plain) << "the focused item of a list that does not play";
}

// How each row stands is data of the row, from the document; the looks of the view turn it into a
// font and a text colour.
TEST_F(DocumentRows, EachRowAnswersHowItStandsAndLooks) {
    Doc doc;
    for (int track = 1; track <= 3; ++track)
        AddTrack(doc, track);
    AddFile(doc, "gone.wav");
    ModelViewStandIn view;
    PlayListModel model(doc.D.get(), &view, nullptr);
    doc->SetItemPlayed(1, true, false);
    doc->SetItemPlayed(0, true, false);
    doc->SetPlaying(true);
    doc->List()->SetItemIndex(0);
    model.SetMark(2, PlayListModel::rmCut, true);
    const auto state = [&](int row, int column = vcTrack) {
        return model.index(row, column).data(PlayListModel::RowStateRole).toInt();
    };
    const auto font = [&](int row) {
        return qvariant_cast<QFont>(model.index(row, vcName).data(Qt::FontRole));
    };
    const auto color = [&](int row) { return model.index(row, vcTrack).data(Qt::ForegroundRole); };
    struct Case {
        const char* What;
        int Row;
        int State;
    } cases[] = {
        {"the playing item, also played", 0, PlayListModel::rsPlaying},
        {"a played item", 1, PlayListModel::rsPlayed},
        {"a cut item", 2, PlayListModel::rsCut},
        {"a missing file", 3, PlayListModel::rsMissing},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(state(c.Row), c.State) << c.What;
        EXPECT_EQ(state(c.Row, vcName), c.State) << c.What << ": every column alike";
    }
    EXPECT_TRUE(font(0).bold());
    EXPECT_EQ(qvariant_cast<QColor>(color(0)), QColor(Qt::red));
    EXPECT_TRUE(font(1).italic());
    EXPECT_FALSE(color(1).isValid()) << "the view's text colour";
    for (int row : {2, 3})
        EXPECT_FALSE(model.index(row, vcName).data(Qt::FontRole).isValid()) << row;
    // Under the pointer, a playing or played row is underlined in blue.
    view.HotRow = 1;
    EXPECT_TRUE(font(1).underline());
    EXPECT_EQ(qvariant_cast<QColor>(color(1)), QColor(0, 0, 255));
    EXPECT_FALSE(font(0).underline());

    // The standing follows the document.
    doc->SetPlaying(false);
    EXPECT_EQ(state(0), PlayListModel::rsPlayed);
    model.SetMark(2, PlayListModel::rmCut, false);
    EXPECT_EQ(state(2), 0);
    EXPECT_EQ(state(9), 0) << "no such row";
}

TEST_F(DocumentRows, NamesCanBeEditedOnlyWhileNoListIsBusy) {
    Doc doc;
    AddTrack(doc, 1);
    AddFile(doc, "a.wav");
    ASSERT_TRUE(doc->List()->AddObject(mtFolder, -1, false, Dir.path(), 0, 0));
    Doc other;
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(doc->Cells().CanEdit(row)) << row;
    EXPECT_FALSE(doc->Cells().CanEdit(3)) << "no such row";
    EXPECT_FALSE(doc->Cells().CanEdit(-1));

    // Another document walking its items between two pumps refuses every rename.
    other->SetBusy(true);
    EXPECT_TRUE(PlayListDocument::AnyBusy());
    EXPECT_FALSE(doc->Cells().CanEdit(0));
    other.D.reset();
    EXPECT_FALSE(PlayListDocument::AnyBusy()) << "a busy document that goes is busy no more";
    EXPECT_TRUE(doc->Cells().CanEdit(0));

    // The model offers the editor where the document allows it, and hands the name to the view.
    ModelViewStandIn view;
    PlayListModel model(doc.D.get(), &view, nullptr);
    EXPECT_TRUE(model.flags(model.index(1, vcName)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model.flags(model.index(1, vcSize)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model.setData(model.index(0, vcName), QStringLiteral("T0")))
        << "the name as it was renames nothing";
    EXPECT_TRUE(model.setData(model.index(0, vcName), QStringLiteral("Intro")));
    EXPECT_EQ(view.Edits, QStringList{QStringLiteral("0 Intro")});
    doc->SetBusy(true);
    EXPECT_FALSE(model.flags(model.index(1, vcName)).testFlag(Qt::ItemIsEditable));
    doc->SetBusy(false);
}

// --- Row ranges ------------------------------------------------------------------------------

TEST_F(DocumentRows, AModelFollowsTheRowRangesOfTheDocument) {
    Doc doc;
    for (int track = 1; track <= 3; ++track)
        AddTrack(doc, track); // T0 T1 T2
    ModelViewStandIn view;
    PlayListModel model(doc.D.get(), &view, nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(Names(model), (QStringList{"T0", "T1", "T2"})) << "the rows are there from the start";
    QSignalSpy inserted(doc.D.get(), &PlayListDocument::RowsInserted);
    QSignalSpy removed(doc.D.get(), &PlayListDocument::RowsRemoved);
    QSignalSpy moved(doc.D.get(), &PlayListDocument::RowMoved);
    QSignalSpy changed(doc.D.get(), &PlayListDocument::RowsChanged);
    QSignalSpy layout(doc.D.get(), &PlayListDocument::LayoutChanged);
    QSignalSpy modelInserted(&model, &QAbstractItemModel::rowsInserted);

    AddTrack(doc, 4, 1);
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0], (QVariantList{1, 1}));
    ASSERT_EQ(modelInserted.size(), 1);
    EXPECT_EQ(modelInserted[0].mid(1), (QVariantList{1, 1}));
    EXPECT_EQ(Names(model), (QStringList{"T0", "T3", "T1", "T2"}));

    doc->List()->Delete(0);
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0], (QVariantList{0, 0}));
    EXPECT_EQ(Names(model), (QStringList{"T3", "T1", "T2"}));

    doc->List()->Move(0, 2);
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved[0], (QVariantList{0, 2}));
    EXPECT_EQ(Names(model), (QStringList{"T1", "T2", "T3"}));

    doc->SetItemPlayed(1, true, true);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0], (QVariantList{1, 1}));
    EXPECT_EQ(model.index(1, vcPlayed).data().toString(), QStringLiteral("Yes"));

    doc->List()->SetSortColumn(kShuffleColumn);
    doc->List()->Sort();
    EXPECT_EQ(layout.size(), 1);
    EXPECT_EQ(Names(model), Captions(doc));

    // Inside the list's update bracket the rows change in bulk, unreported row by row; its end
    // is one change of every row, after which the model shows the document's rows.
    inserted.clear();
    removed.clear();
    layout.clear();
    QSignalSpy modelLayout(&model, &QAbstractItemModel::layoutChanged);
    doc->List()->BeginUpdate();
    AddTrack(doc, 5);
    AddTrack(doc, 6);
    doc->List()->Delete(0);
    EXPECT_TRUE(modelLayout.isEmpty());
    doc->List()->EndUpdate();
    EXPECT_TRUE(inserted.isEmpty());
    EXPECT_TRUE(removed.isEmpty());
    EXPECT_EQ(modelLayout.size(), 1);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(Names(model), Captions(doc));
    EXPECT_EQ(view.Failures, 0);
}

TEST_F(DocumentRows, ABorrowingDocumentReportsTheRowsOfItsSource) {
    Doc source;
    AddTrack(source, 1);
    Doc borrower;
    borrower->SetSource(source.D.get());
    borrower->ObserveShownList();
    QSignalSpy inserted(borrower.D.get(), &PlayListDocument::RowsInserted);
    AddTrack(source, 2);
    ASSERT_EQ(inserted.size(), 1);
    EXPECT_EQ(inserted[0], (QVariantList{1, 1}));
    EXPECT_EQ(borrower->Cells().Caption(1), QStringLiteral("T1"));

    // Once the source goes, nothing of its list is reported, and the document's own list is
    // reported again after the next observation.
    source.D.reset();
    borrower->ObserveShownList();
    AddTrack(borrower, 3);
    EXPECT_EQ(inserted.size(), 2);
    EXPECT_EQ(borrower->Cells().Caption(0), QStringLiteral("T2"));
}

// --- Dragging --------------------------------------------------------------------------------

TEST_F(DocumentRows, ADragCarriesTheDocumentAndTheFilesOfTheSelectedRows) {
    Doc doc;
    AddTrack(doc, 1);
    AddFile(doc, "a.wav");
    AddFile(doc, "b.wav");
    EXPECT_EQ(doc->DragData(), nullptr) << "nothing selected, nothing dragged";

    doc.View.Selected = {0, 2};
    std::unique_ptr<QMimeData> data(doc->DragData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(PlayListDocument::DragSource(data.get()), doc.D.get());
    EXPECT_EQ(data->urls(), QList<QUrl>{QUrl::fromLocalFile(Dir.filePath(QStringLiteral("b.wav")))})
        << "a CD track has no file to carry";

    QMimeData foreign;
    foreign.setData(PlayListDocument::kItemsMimeType, "1 1");
    EXPECT_EQ(PlayListDocument::DragSource(&foreign), nullptr) << "another process's drag";
    EXPECT_EQ(PlayListDocument::DragSource(nullptr), nullptr);

    doc.D.reset();
    EXPECT_EQ(PlayListDocument::DragSource(data.get()), nullptr) << "a document that is gone";
}

} // namespace

/*
 * Exercises the fourteen-column play list view. The tests cover its default captions, alignments
 * and widths, and how the stored width of each column differs from its shown width as columns are
 * dragged, hidden and shown. They also cover saving to and loading from the settings section,
 * including damaged values, and keeping column state and selection across model changes and view
 * styles. RowsModel plays the row model and records in Fetched every row whose text or icon a view
 * asks for, so a test can check that only rows near the visible area are read. ColumnFixture holds
 * a tavtest::ScopedXdgHome for each test's lifetime and reads and writes the section directly.
 */
#include "catalogue/views/ColumnPlayList.h"

#include "base/TAVError.h"
#include "platform/settings/Registry.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyle>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// The same key and section are handed to SaveColumns and LoadColumns, so the fixture's direct
// reads and writes see exactly what those calls store.
const QString kKey = QStringLiteral("Software\\Orsvik\\Tavelin\\Preferences");
const QString kSection = QStringLiteral("Play List Control");

// Rows of fourteen texts over the column model, changed only by exact inserts and removals, as
// the play list's own model is.
class RowsModel : public ColumnListModel {
public:
    using ColumnListModel::ColumnListModel;

    // A flat list: any valid parent has no rows, which the model tester checks.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(FRows.size());
    }
    // Indexes from another model get nothing. Only the display and decoration roles mark a row as
    // fetched; alignment and the other roles fall through to ColumnListModel.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!(index.isValid() && index.model() == this)) return {};
        if (role == Qt::DisplayRole || role == Qt::DecorationRole) Fetched.insert(index.row());
        // value() gives an empty string for a column past the end of a short row instead of
        // reading out of range.
        if (role == Qt::DisplayRole) return FRows[index.row()].value(index.column());
        // Only the Name column has an icon: a folder icon when the row's Type text is "File
        // Folder", and a file icon otherwise.
        if (role == Qt::DecorationRole && index.column() == vcName)
            return QApplication::style()->standardIcon(FRows[index.row()][vcType] == u"File Folder"
                                                           ? QStyle::SP_DirIcon
                                                           : QStyle::SP_FileIcon);
        return ColumnListModel::data(index, role);
    }
    // Announces the new rows as one contiguous range before storing them. For example, Insert(1,
    // three rows) announces rows 1 to 3, so views shift their selection instead of resetting.
    void Insert(int row, const QList<QStringList>& rows) {
        beginInsertRows(QModelIndex(), row, row + static_cast<int>(rows.size()) - 1);
        for (qsizetype i = 0; i < rows.size(); ++i)
            FRows.insert(row + i, rows[i]);
        endInsertRows();
    }
    // Expects count of at least 1, with row+count no larger than the row count. The begin/end pair
    // lets persistent indexes below the removed range move up.
    void Remove(int row, int count) {
        beginRemoveRows(QModelIndex(), row, row + count - 1);
        FRows.remove(row, count);
        endRemoveRows();
    }
    // Reports only the one changed cell.
    void SetText(int row, int column, const QString& text) {
        FRows[row][column] = text;
        emit dataChanged(index(row, column), index(row, column));
    }

    // The rows whose text or icon was asked for.
    mutable QSet<int> Fetched;

private:
    // One list of texts per row, in column order.
    QList<QStringList> FRows;
};

// Every cell text is distinct; for example, Row(3) has "r3c8" in column 8.
QStringList Row(int n) {
    QStringList row;
    for (int column = 0; column < kPLColumnCount; ++column)
        row << QStringLiteral("r%1c%2").arg(n).arg(column);
    return row;
}

// Hidden columns report 0 here, so this list shows visibility as well as width.
QList<int> ShownWidths(const TColumnPlayList& list) {
    QList<int> widths;
    for (int i = 0; i < kPLColumnCount; ++i)
        widths << list.ColumnWidth(i);
    return widths;
}

// Stored widths of a fresh list, indexed by column. They add up to 1550, the header width checked
// in the report view test.
QList<int> DefaultWidths() {
    return {200, 75, 75, 100, 45, 65, 200, 45, 150, 150, 150, 45, 100, 150};
}

class ColumnFixture : public ::testing::Test {
protected:
    // Erases the section first, so nothing from an earlier case survives. A null argument leaves
    // that value absent, which is how the cases model a missing setting.
    void WriteSettings(const QString& widths, const QString& visible) {
        TRegIniFile ini(kKey);
        ini.EraseSection(kSection);
        if (!widths.isNull()) ini.WriteString(kSection, QStringLiteral("ColumnWidths"), widths);
        if (!visible.isNull()) ini.WriteString(kSection, QStringLiteral("VisibleColumns"), visible);
    }
    // The "<missing>" default lets a test tell an absent value from an empty one.
    QString ReadSetting(const QString& name) {
        TRegIniFile ini(kKey);
        return ini.ReadString(kSection, name, QStringLiteral("<missing>"));
    }
    tavtest::ScopedXdgHome Home;
};

TEST_F(ColumnFixture, AFreshListShowsTheFourteenColumnsAtTheirDefaults) {
    TColumnPlayList list;
    EXPECT_EQ(list.ViewStyle(), vsReport);
    EXPECT_TRUE(list.Header()->isVisibleTo(&list));
    EXPECT_FALSE(list.Header()->sectionsMovable()) << "columns keep their places";
    ASSERT_EQ(list.Header()->count(), kPLColumnCount);
    EXPECT_EQ(ShownWidths(list), DefaultWidths());
    EXPECT_EQ(list.VisibleColumns(), AllPLColumns());
    EXPECT_FALSE(list.TagColumnsHidden());

    // Captions in column order, indexed like DefaultWidths.
    const char* const captions[] = {"Name",   "Size",          "Type",  "Modified", "Played",
                                    "Length", "Miscellaneous", "Track", "Title",    "Artist",
                                    "Album",  "Year",          "Genre", "Comment"};
    QAbstractItemModel* model = list.Model();
    for (int i = 0; i < kPLColumnCount; ++i) {
        EXPECT_EQ(model->headerData(i, Qt::Horizontal).toString(), QLatin1String(captions[i]));
        EXPECT_EQ(list.ColumnWidths().GetWidth(i), DefaultWidths()[i]);
        const auto alignment =
            Qt::Alignment(model->headerData(i, Qt::Horizontal, Qt::TextAlignmentRole).toInt() &
                          Qt::AlignHorizontal_Mask);
        // Played is centred, Size and Track are right-aligned, and every other column is
        // left-aligned.
        const Qt::Alignment expected = i == vcPlayed                 ? Qt::AlignHCenter
                                       : i == vcSize || i == vcTrack ? Qt::AlignRight
                                                                     : Qt::AlignLeft;
        EXPECT_EQ(alignment, expected) << captions[i];
    }
    // Fourteen columns give a highest index of 13, so asking for width 14 throws ETAVError.
    EXPECT_EQ(list.ColumnWidths().GetHighIndex(), 13);
    EXPECT_EQ(list.ColumnWidths().coComment(), 150);
    EXPECT_EQ(list.ColumnWidths().coDate(), 100);
    EXPECT_THROW(list.ColumnWidths().GetWidth(14), ETAVError);
}

TEST_F(ColumnFixture, HidingShowingAndStoredWidths) {
    TColumnPlayList list;
    TPLColumns columns = AllPLColumns();

    // Hiding shows the column at width 0 but keeps its stored 150, which returns when the column
    // is shown again.
    columns.reset(vcArtist);
    list.SetVisibleColumns(columns);
    EXPECT_EQ(list.ColumnWidth(vcArtist), 0);
    EXPECT_TRUE(list.Header()->isSectionHidden(vcArtist));
    columns.set(vcArtist);
    list.SetVisibleColumns(columns);
    EXPECT_EQ(list.ColumnWidth(vcArtist), 150) << "its stored width comes back";

    // Dragging a column edge changes the shown width only.
    list.Header()->resizeSection(vcTitle, 321);
    EXPECT_EQ(list.ColumnWidth(vcTitle), 321);
    // The drag changed only the shown width; the stored width is still 150.
    EXPECT_EQ(list.ColumnWidths().coTitle(), 150);
    // Passing the same set again leaves columns that are already shown alone. Only a column that
    // goes from hidden to shown takes its stored width, so hiding and showing Title drops the
    // dragged 321 back to 150.
    list.SetVisibleColumns(columns);
    EXPECT_EQ(list.ColumnWidth(vcTitle), 321) << "a shown column keeps its width";
    columns.reset(vcTitle);
    list.SetVisibleColumns(columns);
    columns.set(vcTitle);
    list.SetVisibleColumns(columns);
    EXPECT_EQ(list.ColumnWidth(vcTitle), 150);

    // Writing a width shows or hides the column.
    list.ColumnWidths().SetcoAlbum(0);
    EXPECT_EQ(list.ColumnWidth(vcAlbum), 0);
    EXPECT_FALSE(list.VisibleColumns().test(vcAlbum));
    list.SetVisibleColumns(AllPLColumns());
    EXPECT_EQ(list.ColumnWidth(vcAlbum), 25) << "a stored 0 shows at the least width";
    // A stored 10 is below the least width, so the reshown Year column gets 25.
    list.ColumnWidths().SetWidth(vcYear, 10);
    columns = list.VisibleColumns();
    columns.reset(vcYear);
    list.SetVisibleColumns(columns);
    columns.set(vcYear);
    list.SetVisibleColumns(columns);
    EXPECT_EQ(list.ColumnWidth(vcYear), 25);
    // Writing the width of a shown column changes what is shown at once.
    list.ColumnWidths().SetWidth(vcYear, 60);
    EXPECT_EQ(list.ColumnWidth(vcYear), 60);
    // A negative width is clamped to 0, and a stored 0 hides the column.
    list.ColumnWidths().SetWidth(vcGenre, -40);
    EXPECT_EQ(list.ColumnWidths().coGenre(), 0) << "no width is below hidden";
    EXPECT_FALSE(list.VisibleColumns().test(vcGenre));

    // Every column outside the set is hidden and every one inside is shown.
    const TPLColumns some = PLColumns({vcName, vcPlayed, vcLength, vcComment});
    list.SetVisibleColumns(some);
    for (int i = 0; i < kPLColumnCount; ++i)
        EXPECT_EQ(list.ColumnWidth(i) > 0, some.test(static_cast<size_t>(i))) << i;

    // Tag columns.
    list.SetVisibleColumns(
        PLColumns({vcName, vcSize, vcType, vcDate, vcPlayed, vcLength, vcMisc, vcTrack}));
    // True while none of Title through Comment is shown; adding Genre alone makes it false.
    EXPECT_TRUE(list.TagColumnsHidden());
    list.SetVisibleColumns(list.VisibleColumns() | PLColumns({vcGenre}));
    EXPECT_FALSE(list.TagColumnsHidden());

    // Assign copies stored widths, not the shown ones.
    TColumnPlayList other;
    // other's Year column stays at the default 45 shown, even though its stored width is now 60.
    other.ColumnWidths().Assign(list.ColumnWidths());
    EXPECT_EQ(other.ColumnWidths().coYear(), 60);
    EXPECT_EQ(other.ColumnWidth(vcYear), 45);
}

TEST_F(ColumnFixture, SaveAndLoadRoundTrip) {
    {
        TColumnPlayList list;
        // Saving writes the shown width of each visible column and 0 for hidden ones. Here Misc
        // (column 6) and Album (column 10) are written as 0, Name as the dragged 260, and the
        // visible set as names in column order.
        list.Header()->resizeSection(vcName, 260);
        TPLColumns columns = AllPLColumns();
        columns.reset(vcAlbum);
        columns.reset(vcMisc);
        list.SetVisibleColumns(columns);
        list.SaveColumns(kKey, kSection);
    }
    EXPECT_EQ(ReadSetting(QStringLiteral("ColumnWidths")),
              u"260,75,75,100,45,65,0,45,150,150,0,45,100,150");
    EXPECT_EQ(ReadSetting(QStringLiteral("VisibleColumns")),
              u"[vcName,vcSize,vcType,vcDate,vcPlayed,vcLength,vcTrack,vcTitle,vcArtist,vcYear,"
              u"vcGenre,vcComment]");

    RegistryStore::Instance().Reset(); // as after a restart
    TColumnPlayList list;
    // Only Name is shown before the load, so the loaded set, not this one, must decide visibility.
    list.SetVisibleColumns(PLColumns({vcName}));
    list.LoadColumns(kKey, kSection);
    EXPECT_EQ(ShownWidths(list),
              (QList<int>{260, 75, 75, 100, 45, 65, 0, 45, 150, 150, 0, 45, 100, 150}));
    EXPECT_FALSE(list.VisibleColumns().test(vcAlbum));
    EXPECT_TRUE(list.VisibleColumns().test(vcTrack));
    list.SetVisibleColumns(AllPLColumns());
    // The stored width loaded as 0, so showing Album gives the least width, 25.
    EXPECT_EQ(list.ColumnWidth(vcAlbum), 25) << "its stored width became 0";

    // With no column shown, every saved width is 0 and the set is written as "[]".
    list.SetVisibleColumns(TPLColumns());
    list.SaveColumns(kKey, kSection);
    EXPECT_EQ(ReadSetting(QStringLiteral("ColumnWidths")), u"0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(ReadSetting(QStringLiteral("VisibleColumns")), u"[]");
}

TEST_F(ColumnFixture, LoadingTakesWhatItCanFromDamagedSettings) {
    const QList<int> d = DefaultWidths();
    // The visible set every case starts from. d[4] and d[5] (Played and Length) appear in the
    // expected widths wherever a case leaves those columns as they were.
    const TPLColumns before = PLColumns({vcName, vcPlayed, vcLength});
    struct Case {
        const char* Name;
        QString Widths, Visible; // a null text is a missing value
        // Expected shown widths; a positive width also means the column must be visible.
        QList<int> Shown;
    };
    const QString missing;
    // Worked cases: in "10,20,30" without a set, Name, Size and Type take the numbers while Date
    // stays hidden and Played and Length keep their defaults. In " 12 " the spaces are trimmed. In
    // "99999999999" and "4001" the widths are capped at kMaxColumnWidth. In "-5" for the visible
    // Size column, the width becomes 0 and is then shown at 25. "vcBogus" discards the whole set,
    // so Size's 80 stays hidden and the columns from before remain.
    const Case cases[] = {
        {"three numbers change the first three columns",
         QStringLiteral("10,20,30"),
         missing,
         {10, 20, 30, 0, d[4], d[5], 0, 0, 0, 0, 0, 0, 0, 0}},
        {"numbers after the fourteenth are ignored",
         QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"),
         missing,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {"an empty set hides every column", QString(), QStringLiteral("[]"),
         QList<int>(kPLColumnCount, 0)},
        {"without a set the widths decide",
         QStringLiteral("100,0,0,0,50,0,0,0,0,0,0,0,0,70"),
         missing,
         {100, 0, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0, 0, 70}},
        {"a word counts as 0 and shows again at 25",
         QStringLiteral("abc,75"),
         QStringLiteral("[vcName,vcSize]"),
         {25, 75, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"huge and negative widths are clamped",
         QStringLiteral("99999999999,-5, 12 ,4001"),
         QStringLiteral("[vcName,vcSize,vcType,vcDate]"),
         {kMaxColumnWidth, 25, 12, kMaxColumnWidth, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"an empty number between two others is 0",
         QStringLiteral("90,,80"),
         QStringLiteral("[vcName,vcType]"),
         {90, 0, 80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"an unknown name keeps the columns shown before",
         QStringLiteral("120,80"),
         QStringLiteral("[vcName,vcBogus]"),
         {120, 0, 0, 0, d[4], d[5], 0, 0, 0, 0, 0, 0, 0, 0}},
        {"names are read without regard to case",
         missing,
         QStringLiteral("[VCTITLE, vcname]"),
         {d[0], 0, 0, 0, 0, 0, 0, 0, d[8], 0, 0, 0, 0, 0}},
        {"nothing stored changes nothing",
         missing,
         missing,
         {d[0], 0, 0, 0, d[4], d[5], 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    // Each case gets a fresh list and the same starting set, so no case depends on another.
    for (const Case& c : cases) {
        WriteSettings(c.Widths, c.Visible);
        TColumnPlayList list;
        list.SetVisibleColumns(before);
        list.LoadColumns(kKey, kSection);
        EXPECT_EQ(ShownWidths(list), c.Shown) << c.Name;
        // Visibility must agree with width in every column, not just in the ones a case names.
        for (int i = 0; i < kPLColumnCount; ++i)
            EXPECT_EQ(list.VisibleColumns().test(static_cast<size_t>(i)), c.Shown[i] > 0)
                << c.Name << ": column " << i;
    }
}

// Fatal mode stops the test at the first breach of the model contract. The list's empty model is
// checked as well as RowsModel.
TEST_F(ColumnFixture, ModelsPassQtsModelTester) {
    TColumnPlayList list;
    QAbstractItemModelTester emptyTester(list.Model(),
                                         QAbstractItemModelTester::FailureReportingMode::Fatal);

    RowsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Setting the model before the changes makes the views follow every insert, removal and edit
    // under the tester.
    list.SetModel(&model);
    // Trace: the inserts leave r0,r3,r1,r2,r4,r5. Removing two rows at 0 leaves r1,r2,r4,r5, and
    // the Title change lands on r2. Removing row 3 leaves r1,r2,r4, which is three rows.
    model.Insert(0, {Row(0), Row(1), Row(2)});
    model.Insert(1, {Row(3)});
    model.Insert(4, {Row(4), Row(5)});
    model.Remove(0, 2);
    model.SetText(1, vcTitle, QStringLiteral("changed"));
    model.Remove(3, 1);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(1, vcTitle), Qt::DisplayRole).toString(), u"changed");
    // RowsModel passes this role to ColumnListModel, which right-aligns Size.
    EXPECT_EQ(model.data(model.index(1, vcSize), Qt::TextAlignmentRole).toInt() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(model.columnCount(model.index(0, 0)), 0) << "rows have no children";
}

TEST_F(ColumnFixture, ANewModelKeepsTheColumnsAndRowChangesKeepTheSelection) {
    TColumnPlayList list;
    list.SetMultiSelect(true);
    // Column state set before any model exists must survive SetModel.
    list.Header()->resizeSection(vcName, 240);
    TPLColumns columns = AllPLColumns();
    columns.reset(vcMisc);
    list.SetVisibleColumns(columns);

    RowsModel model;
    // Row changes must arrive as inserts and removals, never as a reset, which would drop the
    // selection.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    list.SetModel(&model);
    EXPECT_EQ(list.ColumnWidth(vcName), 240);
    EXPECT_EQ(list.ColumnWidth(vcMisc), 0);
    EXPECT_EQ(list.Header()->count(), kPLColumnCount);

    QList<QStringList> rows;
    for (int i = 0; i < 8; ++i)
        rows << Row(i);
    model.Insert(0, rows);
    // Trace: rows 5 and 6 are selected and 6 has the focus. Two rows inserted at 2 move them to 7
    // and 8, with the focus on 8. After switching to the icon style, removing row 0 moves them to
    // 6 and 7, with the focus on 7.
    list.SetItemSelected(5, true);
    list.SetItemSelected(6, true);
    list.SetItemIndex(6);
    model.Insert(2, {Row(100), Row(101)});
    EXPECT_EQ(list.GetItemIndex(), 8);
    EXPECT_TRUE(list.ItemSelected(7) && list.ItemSelected(8));
    list.SetViewStyle(vsIcon);
    model.Remove(0, 1);
    EXPECT_EQ(list.GetItemIndex(), 7);
    EXPECT_TRUE(list.ItemSelected(6) && list.ItemSelected(7));
    EXPECT_EQ(list.SelCount(), 2);
    EXPECT_EQ(resets.count(), 0);

    // A change of view style is no new set of columns.
    list.SetViewStyle(vsList);
    list.SetViewStyle(vsReport);
    EXPECT_EQ(list.Header()->count(), kPLColumnCount);
    EXPECT_EQ(list.ColumnWidth(vcName), 240);

    // A three-column model is rejected with ETAVError, and the list keeps its previous model.
    QStandardItemModel narrow(2, 3);
    EXPECT_THROW(list.SetModel(&narrow), ETAVError) << "the list has fourteen columns";
    EXPECT_EQ(list.Model(), &model);
}

TEST_F(ColumnFixture, RowsAreFetchedOnlyAsTheyAreShown) {
    // A play list of the largest size: no style may ask every row for its text or icon (that
    // would read every file's tag), neither to lay the rows out nor to draw them.
    TColumnPlayList list;
    RowsModel model;
    QList<QStringList> rows;
    // The largest play list the view is built for.
    for (int i = 0; i < kMaxCreatedItems; ++i)
        rows << Row(i);
    model.Insert(0, rows);
    list.SetModel(&model);
    list.resize(800, 400);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // For each style, Fetched is cleared after the switch, then the view scrolls to the bottom,
    // grab() forces a paint and pending events run. The fetched set must be non-empty, hold fewer
    // than 500 rows and include the last row.
    for (TViewStyle style : {vsReport, vsIcon, vsSmallIcon, vsList}) {
        list.SetViewStyle(style);
        model.Fetched.clear();
        list.ActiveView()->scrollToBottom();
        list.grab();
        QTest::qWait(0);
        EXPECT_GT(model.Fetched.size(), 0) << style;
        EXPECT_LT(model.Fetched.size(), 500) << style;
        EXPECT_TRUE(model.Fetched.contains(kMaxCreatedItems - 1)) << style;
    }
}

// What a play list shows: files with and without tags, a folder, a missing file and CD tracks.
QList<QStringList> SampleRows() {
    // Each row holds fourteen texts in column order. The first row's "File Folder" type gives it
    // the folder icon in RowsModel.
    return {
        {"Music", "", "File Folder", "2024-02-11 09:15", "", "", "/home/anna/Music/Music", "", "",
         "", "", "", "", ""},
        {"Aria da capo.mp3", "4211 kB", "MP3 Audio", "2024-03-01 14:22", "Yes", "00:04:31",
         "/home/anna/Music/Aria da capo.mp3", "", "Aria da capo", "Lena Orsvik", "Vinterljus",
         "2021", "Classical", "Recorded live"},
        {"Fjällvind.mp3", "3390 kB", "MP3 Audio", "2024-03-01 14:25", "No", "00:03:37",
         "/home/anna/Music/Fjällvind.mp3", "", "Fjällvind", "Nordsken", "Höst", "2019", "Folk", ""},
        {"Intro.wav", "1 kB", "WAV Audio", "2023-12-24 18:00", "No", "00:00:02",
         "/home/anna/Music/Intro.wav", "", "", "", "", "", "", ""},
        {"Missing.mp3", "", "Non-Existent File", "", "", "", "", "", "", "", "", "", "", ""},
        {"Track 01", "", "CD Audio Track", "", "No", "00:05:12", "Winter Album", "1", "", "", "",
         "", "", ""},
        {"Track 02", "", "CD Audio Track", "", "No", "00:04:48", "Winter Album", "2", "", "", "",
         "", "", ""},
    };
}

TEST_F(ColumnFixture, TheReportViewShowsTheColumnsSideBySide) {
    TColumnPlayList list;
    RowsModel model;
    model.Insert(0, SampleRows());
    list.SetModel(&model);
    list.SetMultiSelect(true);
    list.SetItemSelected(1, true);
    list.SetItemIndex(1);
    list.setWindowTitle(QStringLiteral("Tavelin"));
    list.resize(1240, 260);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    // Left to right in column order, each where the one before ends, all at the header's top.
    const QHeaderView* header = list.Header();
    // Each section must start where the previous one ended. The total of 1550 is the sum of
    // DefaultWidths, which is wider than the 1240-pixel window.
    int x = 0;
    for (int i = 0; i < kPLColumnCount; ++i) {
        EXPECT_EQ(header->sectionPosition(i), x) << i;
        x += header->sectionSize(i);
    }
    EXPECT_EQ(x, 1550);
    EXPECT_GT(list.ReportView()->horizontalScrollBar()->maximum(), 0)
        << "wider than the window: the view scrolls sideways";
    QRect name, size;
    // The Name label starts right of the icon, while the Size bounds start exactly at that
    // section's position in the viewport.
    ASSERT_TRUE(list.GetSubItemRect(1, vcName, ItemPart::Label, name));
    ASSERT_TRUE(list.GetSubItemRect(1, vcSize, ItemPart::Bounds, size));
    EXPECT_EQ(size.left(), header->sectionViewportPosition(vcSize));
    EXPECT_GT(name.left(), 16) << "the text stands right of the icon";

    const QImage picture = list.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // The selected row is drawn in the highlight colour.
    const QRect row = list.ReportView()->visualRect(model.index(1, vcType));
    const QPoint inRow =
        list.ReportView()->viewport()->mapTo(&list, QPoint(row.right() - 3, row.center().y()));
    const QColor drawn = picture.pixelColor(inRow);
    const QColor highlight =
        list.ReportView()->palette().color(QPalette::Active, QPalette::Highlight);
    // The summed difference of the red, green and blue channels may be at most 12.
    EXPECT_LE(std::abs(drawn.red() - highlight.red()) +
                  std::abs(drawn.green() - highlight.green()) +
                  std::abs(drawn.blue() - highlight.blue()),
              12)
        << "the style may shade it a little";

    // Set TAVELIN_SCREENSHOT to a file name to keep a picture of the screen (under a real X
    // server, the whole screen as a person sees it).
    const QString shot = qEnvironmentVariable("TAVELIN_SCREENSHOT");
    // Runs only when the variable is set. It tries the whole screen first and falls back to the
    // list's own picture when the screen grab is null.
    if (!shot.isEmpty()) {
        QTest::qWait(0);
        QScreen* screen = list.screen();
        QPixmap whole = screen->grabWindow(0);
        if (whole.isNull()) whole = list.grab();
        EXPECT_TRUE(whole.save(shot));
    }
}

} // namespace

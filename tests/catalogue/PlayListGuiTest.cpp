/*
 * Tests TPlayList, the play-list widget, mostly while it is shown. The tests cover its defaults
 * and formatting, each column's text, icons and looks, incremental search, tag reading, selection,
 * the model its views read, borrowing another list's contents, status reports and the events it
 * raises to its host. The fixture gives each test a list, a temporary folder and a one-disc CD
 * database. Items are added to the list's TTAVList, and ShowItems switches to a play-list location
 * and counts them into rows. Tag reads, length queries and error boxes arrive later, so several
 * tests wait on the event loop for them.
 */
#include "catalogue/views/PlayList.h"

#include "base/ListItemDelegate.h"
#include "catalogue/ID3Info.h"
#include "catalogue/views/PlayListModel.h"
#include "platform/app/Application.h"
#include "platform/desktop/IconCache.h"
#include "platform/desktop/ShellInfo.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/OpenWatch.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QItemSelectionModel>
#include <QListView>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/file.h>

using tavtest::WaitFor;

namespace {

// The CD id every added item carries. It matches the "[77]" section of the database below, so CD
// tracks take their names from it.
constexpr int kCDID = 77;

class PlayListFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        // The database is handed out through the CDText pointer; a test sets it to null to make
        // later lookups find nothing.
        List.OnGetCDDBData = [this](QObject*, QStringList*& SL) { SL = CDText; };
    }

    QString Path(const QString& name) const { return Dir.filePath(name); }
    // Only the open is checked, not the write.
    QString MakeFile(const QString& name, const QByteArray& bytes) {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return Path(name);
    }
    void Add(TPlayList& list, TMediaType kind, const QString& path, int track = 0) {
        // Every item is added with unknown length, no played mark and the shared CD id; the track
        // number matters only to CD tracks.
        ASSERT_TRUE(list.GetList()->AddObject(kind, -1, false, path, kCDID, track));
    }
    // Items show in a play-list location; the switch asks nothing about the items shown before.
    void ShowItems(TPlayList& list) {
        list.BeginUpdate();
        list.GetLocationList()->SetLocation(lkPlayList);
        // False closes the bracket without a refresh; UpdateItems then counts the items into rows.
        list.EndUpdate(false);
        list.UpdateItems();
    }
    void Show(TPlayList& list) {
        list.resize(1000, 400);
        list.show();
        // Waiting until the window is exposed means later paints, grabs and mouse moves meet real
        // geometry.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }
    // Paints every row the view shows, as a screen update does.
    static void Paint(TPlayList& list) { list.grab(); }
    static QVariant Data(TPlayList& list, int row, int column, int role = Qt::DisplayRole) {
        PlayListModel* model = list.ListModel();
        // Reads through the model, the same way the views do.
        return model->data(model->index(row, column), role);
    }
    static QStringList Names(TPlayList& list) {
        QStringList names;
        for (int row = 0; row < list.ListModel()->rowCount(); ++row)
            names << Data(list, row, vcName).toString();
        return names;
    }

    tavtest::ScopedXdgHome Home;
    QTemporaryDir Dir;
    // One disc: the section [77] with its name and three track titles, handed over through
    // OnGetCDDBData.
    QStringList Database{QStringLiteral("[77]"), QStringLiteral("Name=Blue Disc"),
                         QStringLiteral("Track1=One"), QStringLiteral("Track2=Two"),
                         QStringLiteral("Track3=Three")};
    QStringList* CDText = &Database;
    TPlayList List;
};

// --- Creation and formatting -----------------------------------------------------------------

TEST_F(PlayListFixture, ANewListHasItsDefaults) {
    // Set to descending first, so the check below can pass only if the constructor makes it
    // ascending again.
    SetSortAscending(false);
    TPlayList list;
    EXPECT_TRUE(SortAscending()) << "every new list makes the shared direction ascending";
    EXPECT_EQ(list.Document()->PlayMode(), PlayModes({pmAutoPlay}));
    EXPECT_EQ(list.Document()->LoopMode(), lmStandard);
    EXPECT_EQ(list.Filter(), QStringLiteral("*.*;"));
    EXPECT_EQ(list.Document()->Interval(), 0);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.Status(), stReady);
    EXPECT_EQ(list.WholeListCounters, 0u);
    EXPECT_FALSE(list.Document()->Playing());
    EXPECT_FALSE(list.WindowCreated);
    EXPECT_EQ(list.ViewStyle(), vsReport);
    EXPECT_TRUE(list.MultiSelect());
    EXPECT_EQ(list.DragMode(), dmAutomatic);
    EXPECT_EQ(list.VisibleColumns(), AllPLColumns());
    EXPECT_EQ(list.GetList()->OwnerPL(), &list);
    EXPECT_TRUE(list.GetList()->CanCreateObjects());
    EXPECT_FALSE(list.GetPlayedList()->CanCreateObjects());
    EXPECT_FALSE(list.GetPlayedList()->AllowDuplicates());
    EXPECT_TRUE(list.GetBeforeList()->AllowDuplicates());

    // Counts ChangeButtonStatus: the first show reports once, and a later hide and show reports
    // nothing more.
    int buttons = 0;
    QObject::connect(&list, &TPlayList::ChangeButtonStatus, [&](QObject*) { ++buttons; });
    Show(list);
    EXPECT_TRUE(list.WindowCreated);
    EXPECT_EQ(buttons, 1) << "the first showing reports the buttons";
    list.hide();
    list.show();
    EXPECT_EQ(buttons, 1);
}

TEST(PlayListFormat, SizesLengthsAndTimes) {
    struct SizeCase {
        qint64 Size;
        int Attributes;
        const char* Text;
    };
    // Sizes are whole kB rounded down, but at least 1 for a file that is not empty: 500 and 2047
    // bytes give 1 kB, and 2048 gives 2. Zero bytes gives 0 kB, and a folder gives no text
    // whatever its size.
    const SizeCase sizes[] = {
        {0, 0, "0 kB"},           {1, 0, "1 kB"},
        {500, faArchive, "1 kB"}, {1023, 0, "1 kB"},
        {1024, 0, "1 kB"},        {2047, 0, "1 kB"},
        {2048, 0, "2 kB"},        {5368709120, 0, "5242880 kB"},
        {4096, faDirectory, ""},  {0, faDirectory, ""},
    };
    for (const SizeCase& c : sizes)
        EXPECT_EQ(FormatFileSize(c.Size, c.Attributes), QLatin1String(c.Text)) << c.Size;

    // Lengths are milliseconds shown as hh:mm:ss with the rest dropped: 3723999 ms is 3723 s and
    // gives 01:02:03. Hours go past 99, so 360000000 gives 100:00:00, and 0 or -1 is Unknown.
    const std::pair<TLength, const char*> lengths[] = {
        {-1, "Unknown"},     {0, "Unknown"},        {1, "00:00:00"},
        {65000, "00:01:05"}, {3723999, "01:02:03"}, {360000000, "100:00:00"},
    };
    for (const auto& [length, text] : lengths)
        EXPECT_EQ(FormatItemLength(length), QLatin1String(text)) << length;

    // Local time, the user's date formats, the time without its seconds.
    const QDateTime when(QDate(2021, 3, 4), QTime(17, 6, 37));
    const qint64 ms = when.toMSecsSinceEpoch();
    const QLocale locale = QLocale::system();
    const QString shortDate = locale.toString(when.date(), QLocale::ShortFormat);
    const QString longDate = locale.toString(when.date(), QLocale::LongFormat);
    // The second argument chooses the short or long date, and the third adds the time of day.
    EXPECT_EQ(FormatFileTime(ms, true, false), shortDate);
    EXPECT_EQ(FormatFileTime(ms, false, false), longDate);
    const QString withTime = FormatFileTime(ms, true, true);
    EXPECT_TRUE(withTime.startsWith(shortDate + u' ')) << withTime.toStdString();
    EXPECT_TRUE(withTime.contains(QStringLiteral("06"))) << withTime.toStdString();
    EXPECT_FALSE(withTime.contains(QStringLiteral("37")))
        << "no seconds: " << withTime.toStdString();
    EXPECT_EQ(FormatFileTime(0, true, true), QString()) << "unknown";
}

// --- Column texts ----------------------------------------------------------------------------

TEST_F(PlayListFixture, EveryKindShowsItsOwnColumns) {
    // Three sizes for the rounding: 500 bytes shows 1 kB, 0 bytes 0 kB and 2500 bytes 2 kB.
    const QString small = MakeFile(QStringLiteral("small.wav"), QByteArray(500, 'x'));
    const QString empty = MakeFile(QStringLiteral("empty.wav"), QByteArray());
    const QString big = MakeFile(QStringLiteral("big.wav"), QByteArray(2500, 'x'));
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("Sub")));
    // Its folder does not exist either, so the item is missing.
    const QString missing = Dir.filePath(QStringLiteral("gone/lost.mp3"));
    Add(List, mtFile, small);
    Add(List, mtFile, empty);
    Add(List, mtFile, big);
    Add(List, mtFolder, Path(QStringLiteral("Sub")));
    Add(List, mtFile, missing);
    Add(List, mtCDTrack, QString(), 3);
    // The last CD track is added with no database. Row 5 still shows "Three", so a track's name is
    // taken when the track is added.
    CDText = nullptr;
    Add(List, mtCDTrack, QString(), 2);
    // Row 5 is CD track 3, and its 65000 ms show as 00:01:05.
    List.GetList()->GetItem(5)->Length = 65000;
    // Row 1, the empty file, shows Played as "Yes".
    List.GetList()->GetItem(1)->SetPlayed(true);
    ShowItems(List);
    Show(List);

    // "*" is any text that is not empty: the desktop's type names and the user's date format.
    struct Row {
        const char* What;
        std::array<QString, 8> Cells; // Name .. Track
    };
    const QString any = QStringLiteral("*");
    const Row rows[] = {
        {"a file of 500 bytes", {"small.wav", "1 kB", any, any, "No", "Unknown", small, ""}},
        {"an empty file, played", {"empty.wav", "0 kB", any, any, "Yes", "Unknown", empty, ""}},
        {"a file of 2500 bytes", {"big.wav", "2 kB", any, any, "No", "Unknown", big, ""}},
        {"a folder", {"Sub", "", any, any, "", "", Path(QStringLiteral("Sub")), ""}},
        {"a missing file", {"lost.mp3", "", "Non-Existent File", "", "", "", "", ""}},
        {"a CD track the database knows",
         {"Three", "", "CD Track", "", "No", "00:01:05", "Blue Disc", "3"}},
        {"a CD track without database",
         {"Unknown Track", "", "CD Track", "", "No", "Unknown", "Unknown Disc", "2"}},
    };
    ASSERT_EQ(List.ListModel()->rowCount(), int(std::size(rows)));
    for (int row = 0; row < int(std::size(rows)); ++row)
        for (int column = 0; column < 8; ++column) {
            const QString& want = rows[row].Cells[size_t(column)];
            const QString got = Data(List, row, column).toString();
            if (want == any)
                EXPECT_FALSE(got.isEmpty()) << rows[row].What << ", column " << column;
            else
                EXPECT_EQ(got, want) << rows[row].What << ", column " << column;
            // For every cell, the document's text must equal what the model serves.
            EXPECT_EQ(List.Document()->Cells().Text(row, column), got) << rows[row].What;
        }
    // A file's Date column shows its modification time with the time of day.
    EXPECT_EQ(Data(List, 0, vcDate).toString(),
              FormatFileTime(QFileInfo(small).lastModified().toMSecsSinceEpoch(), true, true));
    EXPECT_EQ(Data(List, 3, vcType).toString(), List.GetList()->GetItem(3)->TypeName);

    // Icons: the desktop's for files and folders, the drive's for CD tracks, cached in the item.
    EXPECT_EQ(List.GetImageIndex(0), IconCache::Instance().IndexOfPath(small, false));
    EXPECT_EQ(List.GetImageIndex(3),
              IconCache::Instance().IndexOfPath(Path(QStringLiteral("Sub")), false));
    EXPECT_EQ(List.GetImageIndex(4), 0) << "a missing file has the icon of unknown things";
    EXPECT_EQ(List.GetImageIndex(5), List.Document()->Cells().CDDriveIcon);
    EXPECT_EQ(List.GetList()->GetItem(5)->ImageIndex, List.Document()->Cells().CDDriveIcon);
    EXPECT_TRUE(Data(List, 5, vcName, Qt::DecorationRole).canConvert<QIcon>());
    EXPECT_FALSE(Data(List, 5, vcSize, Qt::DecorationRole).isValid());
    EXPECT_EQ(Data(List, 0, vcSize, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
              int(Qt::AlignRight));

    // Other views show the name and the icon only.
    List.SetViewStyle(vsList);
    EXPECT_EQ(Data(List, 5, vcName).toString(), QStringLiteral("Three"));
    EXPECT_FALSE(Data(List, 5, vcMisc).isValid());
}

TEST_F(PlayListFixture, AVirtualLocationShowsItsEntries) {
    // The root location fills three virtual entries, "Play Lists" second. They are rows of the
    // location list, not items.
    List.GetLocationList()->Fill(lkRoot);
    List.UpdateItems();
    ASSERT_EQ(List.GetCount(), 3);
    EXPECT_EQ(List.ListModel()->rowCount(), 3);
    EXPECT_EQ(Names(List)[1], QStringLiteral("Play Lists"));
    const TLocationObject* entry = List.GetLocationList()->GetItem(2);
    EXPECT_EQ(Data(List, 2, vcName).toString(), entry->Caption);
    EXPECT_EQ(qvariant_cast<QIcon>(Data(List, 2, vcName, Qt::DecorationRole)).cacheKey(),
              IconCache::Instance().Icon(entry->ImageIndex).cacheKey());
    EXPECT_FALSE(Data(List, 2, vcType).isValid()) << "entries have no other columns";
    // Find searches these captions as well: "pl" matches "Play Lists" at row 1 whatever the case.
    EXPECT_EQ(List.Document()->Cells().Find(ifPartialString, QStringLiteral("pl"), 0, false), 1);
    EXPECT_FALSE(Data(List, 3, vcName).isValid()) << "no row beyond the count";

    // Items left in the list while a virtual location shows are emptied by the next count.
    Add(List, mtCDTrack, QString(), 1);
    List.UpdateItems();
    EXPECT_EQ(List.GetList()->Count(), 0);
    EXPECT_EQ(List.GetCount(), 3);
}

// --- Incremental search ----------------------------------------------------------------------

TEST_F(PlayListFixture, IncrementalFindIsAPrefixSearchThatWrapsOnRequest) {
    // Rows 0 to 3 are alpha, Beta, bravo and charlie.
    for (const char* name : {"alpha.wav", "Beta.wav", "bravo.wav", "charlie.wav"})
        Add(List, mtFile, MakeFile(QString::fromLatin1(name), "x"));
    ShowItems(List);
    struct Case {
        TItemFind Find;
        const char* Text;
        int Start;
        bool Wrap;
        int Found;
    };
    // Matches are case-free prefixes of the name from Start on. "b" from 3 finds nothing unless it
    // wraps back to 1, and the empty text matches at Start. A negative Start begins at 0, and one
    // past the end finds only by wrapping. ifExactString "bet" still finds Beta; ifData and
    // ifNearest never match.
    const Case cases[] = {
        {ifPartialString, "b", 0, false, 1},  {ifPartialString, "B", 2, false, 2},
        {ifPartialString, "b", 3, false, -1}, {ifPartialString, "b", 3, true, 1},
        {ifPartialString, "BRA", 0, true, 2}, {ifExactString, "bet", 0, false, 1},
        {ifPartialString, "x", 2, true, -1},  {ifPartialString, "", 3, false, 3},
        {ifPartialString, "a", -4, false, 0}, {ifPartialString, "a", 9, true, 0},
        {ifPartialString, "a", 9, false, -1}, {ifData, "alpha", 0, true, -1},
        {ifNearest, "alpha", 0, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            List.Document()->Cells().Find(c.Find, QString::fromLatin1(c.Text), c.Start, c.Wrap),
            c.Found)
            << c.Text << " from " << c.Start << (c.Wrap ? " wrapping" : "");

    // Typing in the view finds rows the same way, wrapping past the end.
    Show(List);
    QAbstractItemView* view = List.ActiveView();
    // Focus starts on charlie, so the first 'b' has to wrap back to Beta.
    List.SetItemIndex(3);
    QTest::keyClick(view, Qt::Key_B);
    EXPECT_EQ(List.GetItemIndex(), 1);
    QTest::keyClick(view, Qt::Key_B);
    EXPECT_EQ(List.GetItemIndex(), 2) << "the same letter again goes to the next match";
    QTest::keyClick(view, Qt::Key_Z);
    EXPECT_EQ(List.GetItemIndex(), 2) << "no match leaves the focus";

    // An empty list finds nothing, even when wrapping.
    TPlayList emptyList;
    EXPECT_EQ(emptyList.Document()->Cells().Find(ifPartialString, QStringLiteral("a"), 0, true),
              -1);
}

// --- Tags ------------------------------------------------------------------------------------

TEST_F(PlayListFixture, ANamedPipeHoldsNoTagAndIsNeverOpened) {
    const QString pipe = Path(QStringLiteral("pipe.mp3"));
    ASSERT_EQ(tavtest::RunTool(QStringLiteral("mkfifo"), {pipe}), 0);
    // A FIFO named like an MP3 would hang anyone who opened it for reading; the watch shows at the
    // end that nobody did.
    const tavtest::OpenWatch watch(pipe);
    Add(List, mtFile, pipe);
    ShowItems(List);
    Show(List);
    Paint(List);
    // The item is marked loaded without a tag: the title stays empty and the genre is "Other".
    EXPECT_TRUE(WaitFor([&] { return List.GetList()->GetItem(0)->TagLoaded; }, 10000));
    EXPECT_EQ(Data(List, 0, vcTitle).toString(), QString());
    EXPECT_EQ(Data(List, 0, vcGenre).toString(), QStringLiteral("Other"));
    // Clearing the mark makes LoadAllTags take the item again, and it still does not open the
    // pipe.
    List.GetList()->GetItem(0)->TagLoaded = false;
    List.LoadAllTags();
    EXPECT_TRUE(List.GetList()->GetItem(0)->TagLoaded);
    EXPECT_FALSE(watch.Opened());
}

// Rows are painted on the window's thread: a row's icon and type name come from the file's name,
// never its content, which a hung network mount or /proc/kmsg would never give. A file of /proc
// is no regular file: it is never read at all.
TEST_F(PlayListFixture, ARowsIconAndTypeNeverReadTheFile) {
    // A name that decides no type, over content that would.
    const QString mystery = MakeFile(QStringLiteral("mystery"), "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    const tavtest::OpenWatch watch(mystery);
    Add(List, mtFile, mystery);
    // A path under /proc, whose attributes are checked below.
    Add(List, mtFile, QStringLiteral("/proc/self/status"));
    ShowItems(List);
    Show(List);
    Paint(List);
    EXPECT_FALSE(watch.Opened());
    const TTAVObject* proc = List.GetList()->GetItem(1);
    EXPECT_FALSE(proc->Attributes & faArchive) << "a file of /proc is no regular file";
    EXPECT_TRUE(proc->Attributes & faSysFile);
    // The type must not come from the file's content.
    EXPECT_NE(Data(List, 0, vcType).toString(), QStringLiteral("PDF document"));
}

TEST_F(PlayListFixture, TagsAreReadOnceAndOnlyForMp3FilesWhileATagColumnShows) {
    const QString song = Path(QStringLiteral("song.mp3"));
    ASSERT_TRUE(tavtest::MakeMp3File(song));
    // Writes a tag into an existing MP3 with the given title, a fixed artist and genre 17.
    const auto tag = [](const QString& path, const QString& title) {
        TID3Info info;
        info.ReadFromFile(path);
        info.Title = title;
        info.Artist = QStringLiteral("The Band");
        info.Genre = 17; // Rock
        info.WriteTag();
    };
    tag(song, QStringLiteral("First Title"));
    // The same tag in files whose names are not ".mp3".
    for (const char* name : {"song.wav", "SONG.MP3"}) {
        ASSERT_TRUE(QFile::copy(song, Path(QString::fromLatin1(name))));
        Add(List, mtFile, Path(QString::fromLatin1(name)));
    }
    Add(List, mtFile, song);
    Add(List, mtFile, Path(QStringLiteral("missing.mp3")));
    ShowItems(List);
    Show(List);
    Paint(List);
    const auto loaded = [this](int row) { return List.GetList()->GetItem(row)->TagLoaded; };
    // Row 2 is the only true ".mp3". After it loads, the short wait gives any other read time to
    // happen before the checks that none did.
    ASSERT_TRUE(WaitFor([&] { return loaded(2); }, 10000));
    QTest::qWait(50);
    EXPECT_FALSE(loaded(0));
    EXPECT_FALSE(loaded(1)) << "the extension is compared in lower case";
    EXPECT_FALSE(loaded(3)) << "a missing file is not read";
    EXPECT_EQ(Data(List, 2, vcTitle).toString(), QStringLiteral("First Title"));
    EXPECT_EQ(Data(List, 2, vcArtist).toString(), QStringLiteral("The Band"));
    EXPECT_EQ(Data(List, 2, vcGenre).toString(), QStringLiteral("Rock"));
    // The genre is kept as its number as well as its name.
    EXPECT_EQ(List.GetList()->GetItem(2)->GenreIndex, 17);
    EXPECT_EQ(Data(List, 0, vcTitle).toString(), QString());

    // Read once: a new tag on disk is not read again by painting.
    tag(song, QStringLiteral("Second Title"));
    Paint(List);
    QTest::qWait(50);
    EXPECT_EQ(Data(List, 2, vcTitle).toString(), QStringLiteral("First Title"));

    // Without a tag column, and in the other view styles, nothing is read.
    TPlayList hidden;
    // Name, size, type and length only, with no tag column.
    hidden.SetVisibleColumns(PLColumns({vcName, vcSize, vcType, vcLength}));
    Add(hidden, mtFile, song);
    ShowItems(hidden);
    Show(hidden);
    Paint(hidden);
    EXPECT_FALSE(hidden.GetList()->GetItem(0)->TagLoaded);
    hidden.SetVisibleColumns(AllPLColumns());
    // The icon style reads no tag even with every column visible.
    hidden.SetViewStyle(vsIcon);
    Paint(hidden);
    QTest::qWait(50);
    EXPECT_FALSE(hidden.GetList()->GetItem(0)->TagLoaded);

    // Reading all tags reads every item, under status 5 with progress, and ends at status 0.
    QList<std::pair<int, int>> reports;
    // Records each status and progress pair that StatusChange reports.
    QObject::connect(&hidden, &TPlayList::StatusChange,
                     [&](QObject*, TStatus status, const QString&, int progress, bool) {
                         reports.append({status, progress});
                     });
    // The second item is song.wav, whose copy still holds the first tag; LoadAllTags reads it
    // despite its extension.
    Add(hidden, mtFile, Path(QStringLiteral("song.wav")));
    hidden.LoadAllTags();
    EXPECT_TRUE(hidden.GetList()->GetItem(0)->TagLoaded);
    EXPECT_EQ(hidden.GetList()->GetItem(0)->Title, QStringLiteral("Second Title"));
    EXPECT_EQ(hidden.GetList()->GetItem(1)->Title, QStringLiteral("First Title"));
    // One report at the start with progress 0, one at 100, then status 0 with no progress.
    EXPECT_EQ(reports, (QList<std::pair<int, int>>{{5, 0}, {5, 100}, {0, -1}}));
    EXPECT_EQ(hidden.Status(), stReady);
}

TEST_F(PlayListFixture, AFailingFetchShowsTheErrorAfterPaintingAndEmptiesTheView) {
    // A file that a writer keeps locked for longer than a reader waits: reading its tag fails.
    // (A file of /sys, whose size lies, is no regular file and is never read.)
    const QString broken = MakeFile(QStringLiteral("broken.mp3"), QByteArray(256, 'x'));
    QFile writer(broken);
    ASSERT_TRUE(writer.open(QIODevice::ReadWrite));
    // The exclusive lock is held until writer closes at the end of the test.
    ASSERT_EQ(::flock(writer.handle(), LOCK_EX), 0);
    Add(List, mtFile, MakeFile(QStringLiteral("fine.wav"), "x"));
    Add(List, mtFile, broken);
    ASSERT_FALSE(List.GetList()->GetItem(1)->Missing);
    ShowItems(List);
    // In place before the first paint, so no box from the fetch escapes it.
    tavtest::MessageBoxRecorder boxes;
    Show(List);
    Paint(List);
    EXPECT_TRUE(boxes.Texts().isEmpty()) << "no box while the view paints";
    // Two boxes: first the general failure, then the detailed message about the tag.
    ASSERT_TRUE(WaitFor([&] { return boxes.Texts().size() == 2; }, 30000));
    EXPECT_EQ(boxes.Texts()[0],
              EPlayListError::Preamble() +
                  QStringLiteral("TPlayList.OwnerDataFetch: This routine failed. A more "
                                 "descriptive error message will be displayed when you press the "
                                 "button."));
    EXPECT_EQ(boxes.Boxes()[0].Type, mtError);
    EXPECT_TRUE(boxes.Texts()[1].contains(QStringLiteral("Cannot read the tag of")))
        << boxes.Texts()[1].toStdString();
    EXPECT_EQ(List.ListModel()->rowCount(), 0) << "the view is emptied";
    EXPECT_EQ(List.GetList()->Count(), 2) << "the items are kept";

    // The next count shows the rows again; the failed tag is not read again.
    List.UpdateItems();
    Paint(List);
    QTest::qWait(0);
    EXPECT_EQ(List.ListModel()->rowCount(), 2);
    EXPECT_EQ(boxes.Texts().size(), 2);
}

// --- Looks -----------------------------------------------------------------------------------

TEST_F(PlayListFixture, PlayingPlayedAndHotRowsHaveTheirLooks) {
    // Four CD tracks, named from the database.
    for (int track = 1; track <= 4; ++track)
        Add(List, mtCDTrack, QString(), track);
    ShowItems(List);
    Show(List);
    List.PlayingColor = QColor(Qt::darkGreen);
    List.GetList()->GetItem(1)->SetPlayed(true);
    // The current item while the list plays is the playing row; row 1 is played, and row 0 is
    // neither.
    List.GetList()->SetItemIndex(2);
    List.Document()->SetPlaying(true);
    // What a view's delegate paints a cell with.
    const auto lookIn = [this](QAbstractItemView* view, int row, int column) {
        const QModelIndex index = List.ListModel()->index(row, column);
        QStyleOptionViewItem option;
        option.initFrom(view);
        auto* delegate = dynamic_cast<TListItemDelegate*>(view->itemDelegateForIndex(index));
        EXPECT_NE(delegate, nullptr);
        if (delegate) delegate->Fill(&option, index);
        return option;
    };
    const auto look = [&](int row, int column) { return lookIn(List.ReportView(), row, column); };
    const auto font = [&](int row) { return look(row, vcName).font; };
    // The font is read from the name column, the colour from the track column.
    const auto color = [&](int row) { return look(row, vcTrack).palette.color(QPalette::Text); };
    const QFont viewFont = List.ReportView()->font();
    const QColor viewColor = List.ReportView()->palette().color(QPalette::Text);

    EXPECT_EQ(font(0), viewFont) << "a row neither played nor playing";
    EXPECT_EQ(color(0), viewColor);
    EXPECT_TRUE(font(1).italic());
    EXPECT_FALSE(font(1).bold());
    EXPECT_EQ(color(1), viewColor) << "the text colour of the view";
    EXPECT_TRUE(font(2).bold());
    EXPECT_FALSE(font(2).italic());
    EXPECT_EQ(color(2), QColor(Qt::darkGreen));
    EXPECT_TRUE(lookIn(List.IconView(), 2, vcName).font.bold()) << "the icon styles' view";
    EXPECT_EQ(lookIn(List.IconView(), 2, vcName).palette.color(QPalette::Text),
              QColor(Qt::darkGreen));

    // Hot tracking: the played or playing row under the mouse is underlined in blue.
    List.SetHotTrack(true);
    QWidget* viewport = List.ReportView()->viewport();
    // Over row 1, which is played, then row 0, which is neither, each time waiting for HotItem to
    // follow the mouse.
    for (int row : {1, 0}) {
        const QRect rect = List.ReportView()->visualRect(List.ListModel()->index(row, 0));
        QTest::mouseMove(viewport, rect.center());
        ASSERT_TRUE(WaitFor([&] { return List.HotItem() == row; }, 5000));
        if (row == 1) {
            EXPECT_TRUE(font(1).underline());
            EXPECT_TRUE(font(1).italic());
            // The hot colour, pure blue, replaces the text colour of the played row.
            EXPECT_EQ(color(1), QColor(0, 0, 255));
        } else {
            EXPECT_FALSE(font(0).bold() || font(0).italic()) << "unplayed stays as it is";
            EXPECT_FALSE(font(1).underline());
        }
    }

    // After a reset the playing row is drawn as played or normal; a row is repainted alone.
    QSignalSpy changes(List.ListModel(), &QAbstractItemModel::dataChanged);
    List.Document()->SetPlaying(false);
    List.RepaintRow(2);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes[0][0].toModelIndex(), List.ListModel()->index(2, 0));
    EXPECT_EQ(changes[0][1].toModelIndex(), List.ListModel()->index(2, kPLColumnCount - 1));
    EXPECT_EQ(font(2), viewFont);
    List.GetList()->GetItem(2)->SetPlayed(true);
    EXPECT_TRUE(font(2).italic());
    // These flags replace the default italic: strike-out and bold, but no italic.
    List.PlayedStyle = fsStrikeOut | fsBold;
    EXPECT_TRUE(font(2).strikeOut());
    EXPECT_TRUE(font(2).bold());
    EXPECT_FALSE(font(2).italic());
}

// What the user sees of the looks: the playing row's text is drawn in the playing colour, the
// other rows' in the view's own. With TAVELIN_SCREENSHOT_DIR set the list is saved as
// "row-looks.png" (rows playing, played, cut, missing, plain).
TEST_F(PlayListFixture, ThePlayingRowIsDrawnInItsColour) {
    // Rows 0 to 2 are CD tracks, row 3 the missing file and row 4 CD track 5, which the database
    // does not name.
    for (int track = 1; track <= 3; ++track)
        Add(List, mtCDTrack, QString(), track);
    Add(List, mtFile, Path(QStringLiteral("gone.wav")));
    Add(List, mtCDTrack, QString(), 5);
    ShowItems(List);
    List.PlayingColor = QColor(0, 160, 0);
    List.PlayingStyle = fsBold;
    List.PlayedStyle = fsItalic | fsStrikeOut;
    List.PlayedColor = QColor(160, 0, 0);
    List.GetList()->GetItem(0)->SetPlayed(true);
    List.GetList()->GetItem(1)->SetPlayed(true);
    List.GetList()->SetItemIndex(0);
    List.Document()->SetPlaying(true);
    List.SetItemCut(2, true);
    List.GetList()->GetItem(3)->Missing = true;
    Show(List);
    // The grab is scaled by the device pixel ratio, which the pixel count below takes into
    // account.
    const QImage shot = List.grab().toImage();
    if (const QString folder = qEnvironmentVariable("TAVELIN_SCREENSHOT_DIR"); !folder.isEmpty())
        shot.save(folder + QStringLiteral("/row-looks.png"));
    const qreal ratio = shot.devicePixelRatio();
    // Pixels of the row's name near Color.
    const auto inks = [&](int row, QColor color) {
        QTreeView* view = List.ReportView();
        const QRect cell = view->visualRect(List.ListModel()->index(row, vcName))
                               .translated(view->viewport()->mapTo(&List, QPoint(0, 0)));
        int count = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor pixel = shot.pixelColor(QPoint(x, y) * ratio);
                if (std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green()) +
                        std::abs(pixel.blue() - color.blue()) <
                    40)
                    ++count;
            }
        return count;
    };
    EXPECT_GT(inks(0, List.PlayingColor), 0) << "the playing row";
    EXPECT_GT(inks(1, List.PlayedColor), 0) << "the played row";
    for (int row : {2, 3, 4}) {
        EXPECT_EQ(inks(row, List.PlayingColor), 0) << row;
        EXPECT_EQ(inks(row, List.PlayedColor), 0) << row;
    }
}

// --- Selection -------------------------------------------------------------------------------

// The rows chosen through a list's own commands are the document's to know, also in a list that
// was never shown: what plays next keeps to them, and the focused row is the one Play starts.
TEST_F(PlayListFixture, TheDocumentKnowsTheChosenRowsOfAListNeverShown) {
    for (int track = 1; track <= 4; ++track)
        Add(List, mtCDTrack, QString(), track);
    ShowItems(List);
    // Never shown, so the selection can only be held by the document, not by a view.
    ASSERT_FALSE(List.isVisible());
    PlayListDocument* doc = List.Document();
    const auto name = [&](int row) { return List.GetList()->GetItem(row)->Name; };
    // Four rows, none selected.
    EXPECT_EQ(doc->SelectedRows(4), std::vector<bool>(4));
    EXPECT_EQ(doc->GetItemName(0), QString()) << "no row has the focus";

    List.SetItemSelected(1, true);
    List.SetItemSelected(3, true);
    EXPECT_EQ(doc->SelectedRows(4), (std::vector<bool>{false, true, false, true}));
    List.InvertSelection();
    EXPECT_EQ(doc->SelectedRows(4), (std::vector<bool>{true, false, true, false}));
    List.SetItemIndex(0);
    EXPECT_EQ(doc->GetItemName(0), name(0)) << "the focused row";
    // With the argument 2 the answer follows the selection: row 2 after the focused row 0 while
    // rows 0 and 2 are selected, row 1 once all rows or none are.
    EXPECT_EQ(doc->GetItemName(2), name(2)) << "the next row within the selection";
    List.SelectAll();
    EXPECT_EQ(doc->GetItemName(2), name(1));
    List.SelectNone();
    EXPECT_EQ(doc->SelectedRows(4), std::vector<bool>(4));
    EXPECT_EQ(doc->GetItemName(2), name(1)) << "no selection restricts nothing";
    List.SetItemIndex(3);
    EXPECT_EQ(doc->GetItemName(0), name(3));
}

// --- The model -------------------------------------------------------------------------------

TEST_F(PlayListFixture, TheModelFollowsEveryRowChangeAndPassesTheModelTester) {
    PlayListModel* model = List.ListModel();
    // Fatal mode makes any inconsistency in the model stop the test at once.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(model, &QAbstractItemModel::rowsInserted);
    ShowItems(List);
    Show(List);
    for (int track = 1; track <= 3; ++track)
        Add(List, mtCDTrack, QString(), track);
    // While the play-list location shows, each Add inserts one row at once.
    EXPECT_EQ(inserts.count(), 3) << "one insert per item";
    EXPECT_EQ(Names(List), (QStringList{"One", "Two", "Three"}));

    // The selection and the focus stay on their items while rows come, go and move.
    List.SetItemSelected(1, true);
    List.SetItemIndex(1);
    TTAVList* items = List.GetList();
    // Row 2's item is inserted again at the front, so the selected, focused item moves from row 1
    // to row 2.
    items->Insert(0, items->GetItem(2));
    EXPECT_EQ(List.GetItemIndex(), 2);
    EXPECT_TRUE(List.ItemSelected(2));
    // Moving row 0 to 3 puts that "Three" last, so the focused item returns to row 1.
    items->Move(0, 3);
    EXPECT_EQ(Names(List), (QStringList{"One", "Two", "Three", "Three"}));
    EXPECT_EQ(List.GetItemIndex(), 1);
    EXPECT_TRUE(List.ItemSelected(1));
    // Deleting row 0 moves the focus and the selection with their item to row 0.
    items->Delete(0);
    EXPECT_EQ(List.GetItemIndex(), 0);
    EXPECT_EQ(List.SelCount(), 1);
    // Row 1 is cut, then row 0, the selected one, is deleted, so the cut mark moves to row 0 with
    // its item.
    List.SetItemCut(1, true);
    items->Delete(0);
    EXPECT_EQ(List.SelCount(), 0) << "the selected item went";
    EXPECT_TRUE(List.ItemCut(0)) << "marks go with their rows";

    // A sort is a layout change: selection and focus stay at their rows.
    Add(List, mtCDTrack, QString(), 1);
    List.SetItemSelected(0, true);
    List.SetItemIndex(0);
    // The rows are Three, Three, One before the sort and One, Three, Three after it. Row 0 stays
    // selected and focused though it now holds another item.
    items->SetSort(vcTrack, true);
    EXPECT_EQ(Names(List), (QStringList{"One", "Three", "Three"}));
    EXPECT_EQ(List.GetItemIndex(), 0);
    EXPECT_TRUE(List.ItemSelected(0));
    // The shuffle column orders at random, so only the row count is checked.
    items->SetSort(kShuffleColumn, true);
    EXPECT_EQ(model->rowCount(), 3);

    // Another location shown: its rows at once, as one change of every row that keeps the
    // selection and focus at the rows that are left; the rest is repainted.
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
    items->Modified = false; // nothing to ask about when the location changes
    // Play Lists has two entries, and filling it empties the item list.
    List.GetLocationList()->Fill(lkPlayLists);
    List.UpdateItems();
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(items->Count(), 0);
    EXPECT_GE(changes.count(), 1);
    List.GetLocationList()->Fill(lkRoot);
    List.UpdateItems();
    EXPECT_EQ(model->rowCount(), 3);
    List.GetLocationList()->SetLocation(lkPlayList);
    Add(List, mtCDTrack, QString(), 2);
    EXPECT_EQ(model->rowCount(), 1) << "the rows are the list's at once";
    List.UpdateItems();
    EXPECT_EQ(Names(List), QStringList{"Two"});
    Add(List, mtCDTrack, QString(), 3);
    // Clear removes every row through row signals, not a reset.
    items->Clear();
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(resets.count(), 0) << "never a reset, which would lose focus and selection";

    // Inside the play list's update bracket the count stays, and the rows still follow the list.
    Add(List, mtCDTrack, QString(), 1);
    List.BeginUpdate();
    // Inside the bracket UpdateItems leaves the count, yet the Add after it is still inserted,
    // giving two rows at the end.
    List.UpdateItems();
    Add(List, mtCDTrack, QString(), 2);
    List.EndUpdate(false);
    EXPECT_EQ(model->rowCount(), 2);
    // Inside the item list's own bracket rows change in bulk, unreported row by row; its end is
    // one change of every row.
    QSignalSpy layouts(model, &QAbstractItemModel::layoutChanged);
    QSignalSpy removes(model, &QAbstractItemModel::rowsRemoved);
    inserts.clear();
    items->BeginUpdate();
    items->Clear();
    for (int track = 1; track <= 3; ++track)
        Add(List, mtCDTrack, QString(), track);
    EXPECT_TRUE(layouts.isEmpty());
    items->EndUpdate();
    EXPECT_EQ(layouts.count(), 1);
    EXPECT_TRUE(inserts.isEmpty());
    EXPECT_TRUE(removes.isEmpty());
    EXPECT_EQ(Names(List), (QStringList{"One", "Two", "Three"}));
    EXPECT_EQ(resets.count(), 0);
}

// --- Borrowing -------------------------------------------------------------------------------

TEST_F(PlayListFixture, BorrowingFollowsTheChainAndEndsWithTheSource) {
    // Held by a unique_ptr so it can be destroyed in mid-test while the borrowers remain.
    auto source = std::make_unique<TPlayList>();
    source->OnGetCDDBData = [this](QObject*, QStringList*& SL) { SL = CDText; };
    for (int track = 1; track <= 3; ++track)
        Add(*source, mtCDTrack, QString(), track);
    ShowItems(*source);
    source->Document()->SetPlayMode(PlayModes({pmRandomPlay}));
    source->SetVisibleColumns(PLColumns({vcName, vcTrack}));
    source->SetItemSelected(1, true);
    source->SetItemSelected(2, true);
    source->SetItemIndex(2);

    TPlayList middle;
    middle.OnGetCDDBData = [this](QObject*, QStringList*& SL) { SL = CDText; };
    // middle borrows from source, then last from middle; both end up with source's lists,
    // location, settings, selection and focus.
    middle.SetExtPL(source.get());
    TPlayList& last = List;
    int infoChanges = 0;
    QObject::connect(&last, &TPlayList::InfoChange, [&](QObject*) { ++infoChanges; });
    last.SetExtPL(&middle);
    // Borrowing raises at least one InfoChange on the borrower.
    EXPECT_GE(infoChanges, 1);
    for (TPlayList* list : {&middle, &last}) {
        EXPECT_EQ(list->GetList(), source->GetList());
        EXPECT_EQ(list->GetPlayedList(), source->GetPlayedList());
        EXPECT_EQ(list->GetBeforeList(), source->GetBeforeList());
        EXPECT_EQ(list->GetLocationList(), source->GetLocationList());
        EXPECT_EQ(list->GetLocation(), lkPlayList);
        EXPECT_EQ(Names(*list), (QStringList{"One", "Two", "Three"}));
        EXPECT_EQ(list->Document()->PlayMode(), PlayModes({pmRandomPlay}));
        EXPECT_EQ(list->VisibleColumns(), PLColumns({vcName, vcTrack}));
        EXPECT_EQ(list->SelCount(), 2);
        EXPECT_TRUE(list->ItemSelected(2));
        EXPECT_EQ(list->GetItemIndex(), 2);
    }

    // The borrowers follow the source's rows and its marks.
    QAbstractItemModelTester tester(last.ListModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    Add(*source, mtCDTrack, QString(), 1);
    EXPECT_EQ(Names(last), (QStringList{"One", "Two", "Three", "One"}));
    source->GetList()->GetItem(0)->SetPlayed(true);
    EXPECT_EQ(Data(last, 0, vcPlayed).toString(), QStringLiteral("Yes"));
    source->GetList()->Delete(1);
    EXPECT_EQ(Names(last), (QStringList{"One", "Three", "One"}));

    // Nothing, and a loop, change nothing.
    last.SetExtPL(nullptr);
    // A null source is ignored, so last keeps middle.
    EXPECT_EQ(last.ExtPL(), &middle);
    source->SetExtPL(&last);
    // Making source borrow from last would close a loop, so it is refused and source keeps none.
    EXPECT_EQ(source->ExtPL(), nullptr);

    // When the source goes, each list shows its own contents again.
    source.reset();
    // Destroying the source clears middle's borrow; last still borrows middle, which now shows its
    // own empty list.
    EXPECT_EQ(middle.ExtPL(), nullptr);
    EXPECT_EQ(last.ExtPL(), &middle);
    EXPECT_EQ(last.GetList(), middle.GetList());
    EXPECT_EQ(middle.GetList()->Count(), 0);
    EXPECT_EQ(last.ListModel()->rowCount(), 0);
    Add(middle, mtCDTrack, QString(), 2);
    ShowItems(middle);
    // Middle's own item shows in last too, once middle counts it.
    EXPECT_EQ(Names(last), QStringList{"Two"});
}

// --- Status, pumping and re-entrance ---------------------------------------------------------

TEST_F(PlayListFixture, StatusIsReportedWithoutRunningTheEventLoop) {
    QStringList seen;
    bool posted = false;
    QObject::connect(
        &List, &TPlayList::StatusChange,
        [&](QObject* sender, TStatus status, const QString& info, int progress, bool showMsg) {
            EXPECT_EQ(sender, &List);
            seen << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(status)
                        .arg(info)
                        .arg(progress)
                        .arg(showMsg)
                        .arg(posted ? "after" : "before");
        });
    // A zero timer posted before SetStatus. Had SetStatus run the event loop, the report would
    // read "after".
    QTimer::singleShot(0, &List, [&] { posted = true; });
    // Designated initializers fill the status record; the four-argument form further down does the
    // same.
    List.SetStatus({.Status = stSearching,
                    .Info = QStringLiteral("/music"),
                    .Progress = 40,
                    .ShowMsg = false});
    EXPECT_FALSE(posted) << "pending events ran inside SetStatus";
    // The report holds the status number, the info, the progress, ShowMsg as 0 or 1, and whether
    // the timer had run.
    EXPECT_EQ(seen, QStringList{"1 /music 40 0 before"});
    EXPECT_EQ(List.Status(), stSearching);
    // AnyListBusy covers every list: it is true while any of them is not ready.
    EXPECT_TRUE(TPlayList::AnyListBusy());

    List.Cancel();
    EXPECT_TRUE(List.CancelRequested()) << "a search can be cancelled";
    List.ClearCancelRequest();
    List.SetStatus(stSorting, QString(), -1, true);
    EXPECT_EQ(List.PrevStatus(), stSearching);
    List.Cancel();
    EXPECT_FALSE(List.CancelRequested()) << "a sort cannot";
    List.SetStatus(stCalculatingLength, QString(), 0, true);
    List.Cancel();
    EXPECT_FALSE(List.CancelRequested()) << "measuring stops at once, nothing is left to ask";
    List.SetStatus(stReady, QString(), -1, true);
    EXPECT_FALSE(TPlayList::AnyListBusy());

    // A list destroyed while busy does not keep the others busy.
    {
        TPlayList busy;
        busy.SetStatus(stAdding, QString(), -1, true);
        // The busy list counts until its destructor runs at the end of this block.
        EXPECT_TRUE(TPlayList::AnyListBusy());
    }
    EXPECT_FALSE(TPlayList::AnyListBusy());
}

TEST_F(PlayListFixture, ACommandPostedDuringALongSortRunsAfterIt) {
    // Each case posts a command of its own to the event loop while the list reads all tags for a
    // sort, after the fifth step: the sort runs to its end first, then the command runs.
    struct Case {
        const char* What;
        std::function<void(std::unique_ptr<TPlayList>& list)> Command;
    };
    const Case cases[] = {
        {"the list is emptied",
         [](std::unique_ptr<TPlayList>& list) { list->GetList()->Clear(); }},
        {"the list is destroyed", [](std::unique_ptr<TPlayList>& list) { list.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        auto list = std::make_unique<TPlayList>();
        // Thirty CD tracks, so the sort makes more than five status reports.
        for (int track = 1; track <= 30; ++track)
            Add(*list, mtCDTrack, QString(), track);
        ShowItems(*list);
        int steps = 0;
        bool ran = false;
        QObject::connect(list.get(), &TPlayList::StatusChange,
                         [&](QObject*, TStatus status, const QString&, int, bool) {
                             // On the fifth sorting report a zero timer posts the command. Had the
                             // sort pumped events, it would have run inside the sort.
                             if (status == stSorting && ++steps == 5)
                                 QTimer::singleShot(0, QCoreApplication::instance(), [&] {
                                     ran = true;
                                     c.Command(list);
                                 });
                         });
        // Sorting by title reads every item's tag first, as the TagLoaded checks below show.
        list->GetList()->SetSort(vcTitle, true);
        EXPECT_FALSE(ran) << "the command ran inside the sort";
        EXPECT_EQ(list->Status(), stReady);
        EXPECT_EQ(list->ListModel()->rowCount(), 30);
        for (TTAVObject* item : list->GetList()->Items())
            EXPECT_TRUE(item->TagLoaded);
        EXPECT_FALSE(TPlayList::AnyListBusy());
        ASSERT_TRUE(tavtest::WaitFor([&] { return ran; }, 5000));
        // In the destroy case the list is already gone.
        if (list) {
            EXPECT_EQ(list->ListModel()->rowCount(), list->GetList()->Count());
        }
    }
}

// --- Input -----------------------------------------------------------------------------------

TEST_F(PlayListFixture, KeysAndClicksReportToTheHost) {
    // In My Computer the first entry is the folder "/".
    List.GetLocationList()->Fill(lkMyComputer);
    List.UpdateItems();
    Show(List);
    QStringList heard;
    QObject::connect(&List, &TPlayList::InfoChange,
                     [&](QObject*) { heard << QStringLiteral("info"); });
    QObject::connect(&List, &TPlayList::ChangeButtonStatus,
                     [&](QObject*) { heard << QStringLiteral("buttons"); });
    QObject::connect(&List, &TPlayList::Entered,
                     [&](QObject*) { heard << QStringLiteral("enter"); });
    QObject::connect(&List, &TPlayList::DoubleClicked,
                     [&](QObject*) { heard << QStringLiteral("open"); });
    QAbstractItemView* view = List.ActiveView();

    // The first place of My Computer is the folder "/".
    QTest::keyClick(view, Qt::Key_Return);
    // The folder loads later; WaitForLoad waits for it.
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    EXPECT_EQ(List.GetLocation(), lkFolder);
    EXPECT_EQ(List.FileName(), QStringLiteral("/"));
    ASSERT_GE(heard.size(), 4);
    EXPECT_EQ(heard.first(), QStringLiteral("open"));
    // The first report is "open", the last two are key-up's pair, and a "buttons" report must come
    // somewhere between them.
    EXPECT_TRUE(heard.mid(1, heard.size() - 3).contains(QStringLiteral("buttons")))
        << "Enter opens and reports the buttons";
    EXPECT_EQ(heard.mid(heard.size() - 2), (QStringList{"info", "buttons"})) << "KeyUp reports";
    heard.clear();
    // Only the press is sent here, so the first two reports come from the press with Shift and not
    // from a key-up.
    QTest::keyPress(view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(heard.mid(0, 2), (QStringList{"info", "buttons"})) << "a key with Shift reports";
    QTest::keyRelease(view, Qt::Key_Down, Qt::ShiftModifier);
    heard.clear();

    // Backspace goes up from "/" to My Computer, and from there to the desktop.
    QTest::keyClick(view, Qt::Key_Backspace);
    EXPECT_EQ(List.GetLocation(), lkMyComputer);
    QTest::keyClick(view, Qt::Key_Backspace);
    EXPECT_EQ(List.GetLocation(), lkRoot);
    EXPECT_EQ(List.GetCount(), 3);
    EXPECT_EQ(Names(List)[1], QStringLiteral("Play Lists"));
    EXPECT_TRUE(heard.contains(QStringLiteral("buttons")));
    QTest::keyClick(view, Qt::Key_Backspace);
    EXPECT_EQ(List.GetLocation(), lkRoot) << "nothing is above the desktop";
    EXPECT_EQ(List.GetCount(), 3);
    heard.clear();

    // A click makes the list the active one and reports the selection.
    const QRect row = List.ReportView()->visualRect(List.ListModel()->index(1, 0));
    QTest::mouseClick(List.ReportView()->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_TRUE(List.ItemSelected(1));
    ASSERT_GE(heard.size(), 3);
    EXPECT_EQ(heard.mid(heard.size() - 3), (QStringList{"enter", "info", "buttons"}));

    // The selection commands run with the fetch suspended and report to the pane.
    heard.clear();
    bool suspended = false;
    // Replaces the info handler with one that samples FetchSuspended while a command runs.
    QObject::disconnect(&List, &TPlayList::InfoChange, nullptr, nullptr);
    QObject::connect(&List, &TPlayList::InfoChange,
                     [&](QObject*) { suspended = List.FetchSuspended(); });
    List.SelectAll();
    EXPECT_TRUE(suspended);
    EXPECT_EQ(List.SelCount(), 3);
    EXPECT_FALSE(List.FetchSuspended());
    List.InvertSelection();
    EXPECT_EQ(List.SelCount(), 0);
    List.SetItemSelected(2, true);
    List.SelectNone();
    EXPECT_EQ(List.SelCount(), 0);
    EXPECT_FALSE(Data(List, 0, vcName).toString().isEmpty());
    {
        // The suspension lasts as long as this object, and inside it the model serves no data.
        const TPlayList::FetchSuspension suspension(&List);
        EXPECT_FALSE(Data(List, 0, vcName).isValid()) << "nothing is served while suspended";
    }
}

// --- The host's side -------------------------------------------------------------------------

TEST_F(PlayListFixture, LengthsAreMeasuredOnceThroughTheHost) {
    Add(List, mtCDTrack, QString(), 1);
    ShowItems(List);
    TTAVObject* item = List.GetList()->GetItem(0);
    try {
        // With no OnGetLength handler, GetLength throws EPlayListError with the message below.
        List.GetLength(item, 0);
        ADD_FAILURE() << "no handler, no length";
    } catch (const EPlayListError& e) {
        EXPECT_EQ(e.Message(), EPlayListError::Preamble() +
                                   QStringLiteral("TPlayList.GetLength: This routine failed "
                                                  "because the host application failed to "
                                                  "provide an OnGetLength event handler for this "
                                                  "TPlayList component"));
    }
    int asked = 0;
    // The handler answers through the callback, here at once with 65000 ms.
    List.OnGetLength = [&](QObject* sender, TMediaType kind, const QString&, int cdid, int track,
                           TLengthAnswer answer) {
        ++asked;
        EXPECT_EQ(sender, &List);
        EXPECT_EQ(kind, mtCDTrack);
        EXPECT_EQ(cdid, kCDID);
        EXPECT_EQ(track, 1);
        answer(65000);
    };
    QSignalSpy changes(List.ListModel(), &QAbstractItemModel::dataChanged);
    // Unknown: asked a moment later, outside the caller.
    EXPECT_EQ(List.GetLength(item, 0), -1);
    EXPECT_EQ(List.GetLength(item, 0), -1);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(WaitFor([&] { return item->Length == 65000; }, 5000));
    EXPECT_EQ(List.GetLength(item, 0), 65000);
    // A short wait gives any further queued query time to run before the count is checked.
    QTest::qWait(20);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(changes.count(), 1);
    const QModelIndex cell = List.ListModel()->index(0, vcLength);
    EXPECT_EQ(changes[0][0].toModelIndex(), cell) << "only the Length cell is repainted";
    EXPECT_EQ(changes[0][1].toModelIndex(), cell);
    EXPECT_EQ(Data(List, 0, vcLength).toString(), QStringLiteral("00:01:05"));
}

// Records what a list asks of its location combo box.
class FakeCombo : public QObject, public LocationComboBinding {
public:
    // Every call the list makes, in order.
    QStringList Calls;
    TPlayList* Bound = nullptr;
    void SetPlayList(TPlayList* list) override {
        Bound = list;
        Calls << QStringLiteral("bind");
    }
    void Rebuild() override { Calls << QStringLiteral("rebuild"); }
    void SyncWithPlayList() override { Calls << QStringLiteral("sync"); }
    // The QObject side of this binding. Destroying it leaves the list with no combo box, as the
    // test checks.
    QObject* BindingObject() override { return this; }
};

TEST_F(PlayListFixture, ComboBoxRegistryKeyAndHostEventsComeAndGo) {
    auto combo = std::make_unique<FakeCombo>();
    // A null combo box is accepted and leaves none.
    List.SetComboBox(nullptr);
    EXPECT_EQ(List.ComboBox(), nullptr);
    List.SetComboBox(combo.get());
    EXPECT_EQ(combo->Bound, &List);
    List.RefreshComboBox();
    List.GetLocationList()->SetLocation(lkPlayLists);
    Show(List);
    List.EndUpdate(true);
    EXPECT_EQ(List.GetCount(), 2) << "closing the bracket with refresh fills the location";
    // Binding, RefreshComboBox and closing the bracket after showing give bind, rebuild and sync,
    // in that order.
    EXPECT_EQ(combo->Calls, (QStringList{"bind", "rebuild", "sync"}));
    combo.reset();
    EXPECT_EQ(List.ComboBox(), nullptr);
    // A refresh with no combo box has nothing to call.
    List.RefreshComboBox();

    List.SetRegKey(QStringLiteral("Software\\Orsvik\\Tavelin"));
    // The key is handed to the location list unchanged.
    EXPECT_EQ(List.GetLocationList()->RegKey, QStringLiteral("Software\\Orsvik\\Tavelin"));

    // The location list asks the host through the list's events.
    int cdInfo = 0;
    // Filling the compact discs asks once for the disc id and track count. Id 77 finds "Blue Disc"
    // in the database, shown as entry 1.
    List.OnGetCDInfo = [&](QObject*, int& cdid, int& tracks) {
        ++cdInfo;
        cdid = kCDID;
        tracks = 3;
    };
    List.GetLocationList()->Fill(lkCompactDiscs);
    EXPECT_EQ(cdInfo, 1);
    EXPECT_EQ(List.GetLocationList()->GetItem(1)->Caption, QStringLiteral("Blue Disc"));

    // A handler bound to a host is dropped when the host goes.
    int infoChanges = 0;
    {
        QObject host;
        // The host is the connection's context, so the connection ends when the host is destroyed.
        QObject::connect(&List, &TPlayList::InfoChange, &host, [&](QObject*) { ++infoChanges; });
        List.DoInfoChange();
    }
    List.DoInfoChange();
    // Only the call made while the host lived was heard.
    EXPECT_EQ(infoChanges, 1);
}

} // namespace

// The location combo box over real folders, settings and a CD text database: the tree and its
// records, the chain of folders under the current volume, following the play list, the fitted
// drop-down width, taking the list elsewhere, and renaming in place, driven by clicks and keys.
#include "catalogue/views/PlayList.h"

#include "base/EnhReg.h"
#include "platform/desktop/Volumes.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QFontMetrics>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

using tavtest::MessageBoxRecorder;
using tavtest::WaitFor;

namespace {

// Settings key shared by the list, every bound box and the numbered-list helpers, so the lists
// written in SetUp are the ones the box reads when it fills its tree.
const QString kRegKey = QStringLiteral("Software\\Orsvik\\Tavelin");
// The disc number both drive handlers report while DiscLoaded holds; Discs has no section for it,
// so it becomes the tree's last entry, "Unknown Disc", and naming it appends a "[555]" section.
constexpr int kDriveDisc = 555; // in the drive, unknown to the database

// Exposes the drawing hook, to read the font an entry is drawn with.
class ProbedCombo : public TPLComboBox {
public:
    using TPLComboBox::TPLComboBox;
    // Starts the canvas from the widget's font and runs the default drawing of entry Index, which
    // may add a style to the canvas font; the font left afterwards is the one the entry was drawn
    // with.
    QFont DrawFont(int Index) {
        Canvas().Font = font();
        DoDrawItemDefault(Index);
        return Canvas().Font;
    }
};

// One item of the box with its entry.
struct Row {
    // Compared against the box's itemText, not the entry's caption, so the desktop row reads
    // "Desktop" although its caption is empty.
    QString Caption;
    int Indent;
    TLocationKind Kind;
    QString Path;
    // Defaults to -1 so rows of the expected tree that are not discs can leave it out.
    int CDID = -1;
    // Defaulted equality compares all five fields, so one EXPECT_EQ over vectors of rows checks
    // caption, indent, kind, path and disc together.
    bool operator==(const Row&) const = default;
};

// Found by argument-dependent lookup in this namespace, so gtest prints a failing row as its
// fields instead of as raw bytes.
void PrintTo(const Row& row, std::ostream* out) {
    *out << "{" << row.Caption.toStdString() << ", indent " << row.Indent << ", kind "
         << int(row.Kind) << ", \"" << row.Path.toStdString() << "\", " << row.CDID << "}";
}

// A private home with folders and play lists, a mount table with one more volume, a disc image
// standing for the CD drive, the favourite and recent lists and a CD text database; a window
// with a combo box bound to a play list.
class LocationCombo : public ::testing::Test {
protected:
    void SetUp() override {
        // Every path of the fixture lies under this folder; without it nothing below can be made.
        ASSERT_TRUE(Dir.isValid());
        // mkpath also makes the home folder and the volume, the two places the chain tests hang
        // folders under.
        for (const QString& folder : {Home() + "/Music/Rock", Volume() + "/Pop"})
            ASSERT_TRUE(QDir().mkpath(folder));
        // The mount table holds "/" and the volume, and together with the home folder these give
        // the three volume entries "/", "ann" and "USB"; the cue path names the drive entry "CD
        // Drive (album.cue)".
        Computer.emplace(Home(),
                         tavtest::MountInfoLine("/", "ext4", "/dev/vda") +
                             tavtest::MountInfoLine(Volume(), "vfat", "/dev/sdz1"),
                         QStringLiteral("/nowhere/album.cue"));
        // Party.tvl is in no list; it exists so the rename test can see it move along with
        // Party.tav, and the three files are the count the aborted-edit checks expect.
        for (const char* name : {"Party.tav", "Party.tvl", "Other.tav"})
            Touch(File(name));
        // Order matters: Tree expects Party before Other under "Recently Opened", after "New Play
        // List".
        WriteList(sRecentPlayLists, {File("Party.tav"), File("Other.tav")});
        // Other.tav is both recent and favourite, so the selection tests can tell which branch a
        // favourite play list lands in.
        WriteList(sFavoritePlayLists, {File("Other.tav")});
        WriteList(sFavoriteFolders, {Home() + "/Music/Rock"});

        // The window owns the combo box and the list as children, so deleting it in the unique_ptr
        // removes both.
        Window = std::make_unique<QWidget>();
        Window->resize(460, 320);
        Combo = new ProbedCombo(Window.get());
        Combo->setGeometry(10, 10, 200, 26);
        List = new TPlayList(Window.get());
        List->setGeometry(10, 50, 440, 260);
        List->SetRegKey(kRegKey);
        // Throws while FailDatabase is set, to make the list's switch to the discs fail; otherwise
        // it hands out Database, so renames the list writes land in Discs where the tests read
        // them.
        List->OnGetCDDBData = [this](QObject*, QStringList*& SL) {
            if (FailDatabase) throw Exception(QStringLiteral("The disc names cannot be read."));
            SL = Database;
        };
        // Counts only calls made by List, so DriveReads shows whether the list itself asked for
        // the disc in the drive; the box asks through its own handler.
        List->OnGetCDInfo = [this](QObject* Sender, int& CDID, int& Tracks) {
            if (Sender == List) ++DriveReads;
            // With no disc, -1 for both the number and the track count.
            CDID = DiscLoaded ? kDriveDisc : -1;
            Tracks = DiscLoaded ? 3 : -1;
        };
        QObject::connect(List, &TPlayList::SaveCDDBData, [this](QObject*) { ++Saves; });
        QObject::connect(List, &TPlayList::CDChange, [this](QObject*) { ++CDChanges; });
        // Changes counts only the box's OnChange, assigned after Bind, so a host notified of a
        // choice shows up as one step of Changes.
        Bind(*Combo);
        Combo->OnChange = [this](QObject*) { ++Changes; };
        // Binding the box to the list is what lets a choice in the box move the list and lets the
        // box follow the list.
        List->SetComboBox(Combo);
    }
    void TearDown() override {
        // Closes an open drop-down before the window and its children go away.
        if (Combo->DroppedDown()) Combo->hidePopup();
    }

    // The host's side of a box: the settings key and the database.
    void Bind(TPLComboBox& box) {
        // Never throws, so with FailDatabase only the list's own read of the database fails.
        box.SetOnGetCDDBData(Window.get(), [this](QObject*, QStringList*& SL) { SL = Database; });
        // Gives the same drive answer as the list's handler but is not counted in DriveReads.
        box.SetOnGetCDInfo(Window.get(), [this](QObject*, int& CDID, int& Tracks) {
            CDID = DiscLoaded ? kDriveDisc : -1;
            Tracks = DiscLoaded ? 3 : -1;
        });
        // Window is the context object, so the connection ends when the window or the box goes;
        // Saves counts saves from every bound box.
        QObject::connect(&box, &TPLComboBox::SaveCDDBData, Window.get(),
                         [this](QObject*) { ++Saves; });
        // The first test finds no entries before Bind and the whole tree after it, so the box
        // fills itself once it is set up here.
        box.SetRegKey(kRegKey);
    }

    // The last folder name "ann" is the caption the home volume gets in Tree.
    QString Home() const { return Dir.path() + QStringLiteral("/home/ann"); }
    QString Volume() const { return Dir.path() + QStringLiteral("/media/USB"); }
    QString File(const QString& name) const { return Home() + u'/' + name; }
    // An ASSERT in a void helper returns only from the helper: a failed open marks the test failed
    // but the caller goes on.
    static void Touch(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    static void WriteList(const QString& section, const QStringList& entries) {
        tavtest::WriteNumberedList(kRegKey, section, entries);
    }
    static QStringList ReadList(const QString& section) {
        return tavtest::ReadNumberedList(kRegKey, section);
    }

    // Key and mouse clicks need the window active to reach the box, so tests that click or type
    // start here.
    void Show() {
        Window->show();
        Window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }
    // Puts the list at a place without reading anything, then lets the box follow.
    void Place(TLocationKind kind, const QString& path = QString(), int cdid = -1) {
        List->BeginUpdate();
        List->GetLocationList()->SetLocation(kind);
        List->SetFileName(path);
        List->CDID = cdid;
        List->EndUpdate(false);
        Combo->SyncWithPlayList();
    }

    // Every item with its entry; checks that both lists agree on the way.
    static std::vector<Row> Rows(const TPLComboBox& box) {
        std::vector<Row> rows;
        // The box's items and its location list are parallel; every index read below must exist in
        // both.
        const TLocationList& entries = *box.LocationList();
        EXPECT_EQ(box.count(), entries.Count());
        // Bounded by both counts, so a count mismatch is reported above instead of indexing past
        // either list.
        for (int i = 0; i < box.count() && i < entries.Count(); ++i) {
            const TLocationObject& e = *entries[i];
            EXPECT_EQ(box.ImageIndex(i), e.ImageIndex) << i;
            EXPECT_EQ(box.SelectedImageIndex(i), e.ImageIndex) << i;
            EXPECT_EQ(box.OverlayIndex(i), -1) << i;
            // Item 0 is skipped because the desktop's entry has an empty caption while its text is
            // "Desktop".
            if (i > 0) {
                EXPECT_EQ(box.itemText(i), e.Caption) << i;
            }
            rows.push_back({box.itemText(i), box.Indent(i), e.Kind, e.Path, e.CDID});
        }
        return rows;
    }
    Row Selected() const {
        const int index = Combo->currentIndex();
        // A sentinel row for no selection, so comparisons fail with a readable value instead of an
        // out-of-range index.
        if (index < 0) return {QStringLiteral("<none>"), -1, lkNone, QString(), -1};
        // Builds all rows, running Rows' agreement checks on every call, then takes the current
        // one.
        return Rows(*Combo).at(static_cast<size_t>(index));
    }
    int IndexOf(const QString& caption, TLocationKind kind) const {
        // Matches caption and kind because captions repeat across branches: "Favorites", "Other"
        // and "Rock" each appear twice.
        for (int i = 0; i < Combo->LocationList()->Count(); ++i)
            if (Combo->itemText(i) == caption && (*Combo->LocationList())[i]->Kind == kind)
                return i;
        // Non-fatal; callers get -1 and either assert on it or pass it on, where it selects
        // nothing.
        ADD_FAILURE() << "no entry " << caption.toStdString();
        return -1;
    }
    // The user opens the list and chooses an entry with the keyboard.
    void Choose(const QString& caption, TLocationKind kind) {
        const int index = IndexOf(caption, kind);
        ASSERT_GE(index, 0);
        Combo->showPopup();
        ASSERT_TRUE(Combo->DroppedDown());
        // Moves the drop-down's cursor and confirms with Return, the way a keyboard user chooses,
        // rather than setting the box's index directly.
        Combo->view()->setCurrentIndex(Combo->model()->index(index, 0));
        QTest::keyClick(Combo->view(), Qt::Key_Return);
        // Return must close the list; an open drop-down here would swallow the keys of later
        // steps.
        ASSERT_FALSE(Combo->DroppedDown());
        // A play list or a folder chosen is read on a worker.
        ASSERT_TRUE(tavtest::WaitForLoad(*List));
    }
    // Left of the drop button, which the tests hit at width minus 6; a click here starts an edit
    // where one is allowed and opens the list otherwise.
    QPoint EditPoint() const { return QPoint(80, Combo->height() / 2); }

    // The tree of the fixture, with the chain of the list's folder (if any) under its drive.
    std::vector<Row> Tree(const std::vector<Row>& chain, const QString& drive) const {
        std::vector<Row> rows{
            {"Desktop", 0, lkRoot, ""},
            {"Computer", 1, lkMyComputer, ""},
        };
        // The chain goes right after the volume whose path equals drive; with drive "" no volume
        // matches. For drive Home()+'/' the rows run Desktop, Computer, "/", "ann", Music (3),
        // Rock (4), "USB".
        for (const Row& place : std::vector<Row>{{"/", 2, lkFolder, "/"},
                                                 {"ann", 2, lkFolder, Home() + '/'},
                                                 {"USB", 2, lkFolder, Volume() + '/'}}) {
            rows.push_back(place);
            if (place.Path == drive) rows.insert(rows.end(), chain.begin(), chain.end());
        }
        // The disc rows come from the Discs sections 100 and -200 plus the drive's disc; "Current
        // Disc" keeps CDID -1 as the entry for whatever is in the drive.
        const std::vector<Row> rest{
            {"CD Drive (album.cue)", 2, lkCD, ""},
            {"Favorites", 2, lkFavoriteFolders, ""},
            {"Rock", 3, lkFolder, Home() + "/Music/Rock"},
            {"Play Lists", 1, lkPlayLists, ""},
            {"Recently Opened", 2, lkRecentlyOpened, ""},
            {"New Play List", 3, lkPlayList, ""},
            {"Party", 3, lkPlayList, File("Party.tav")},
            {"Other", 3, lkPlayList, File("Other.tav")},
            {"Favorites", 2, lkFavoritePlayLists, ""},
            {"Other", 3, lkFavoritePlayList, File("Other.tav")},
            {"Compact Discs", 1, lkCompactDiscs, ""},
            {"Current Disc", 2, lkCD, ""},
            {"Blue", 2, lkCD, "", 100},
            {"Red", 2, lkCD, "", -200},
            {"Unknown Disc", 2, lkCD, "", kDriveDisc},
        };
        rows.insert(rows.end(), rest.begin(), rest.end());
        return rows;
    }

    tavtest::ScopedXdgHome Xdg;
    QTemporaryDir Dir;
    // Optional because it needs Home(), which depends on Dir being built, so it is emplaced in
    // SetUp.
    std::optional<tavtest::ScopedComputer> Computer;
    // Two disc sections separated by an empty line; renames edit these strings in place and new
    // discs are appended after them.
    QStringList Discs{"[100]", "Name=Blue", "Track1=A", "", "[-200]", "Name=Red", "Track1=B"};
    // A pointer, so the handlers hand out whatever it points at; the tests all keep it on Discs.
    QStringList* Database = &Discs;
    bool FailDatabase = false;
    // The list finds a disc in the drive.
    bool DiscLoaded = true;
    std::unique_ptr<QWidget> Window;
    ProbedCombo* Combo = nullptr;
    TPlayList* List = nullptr;
    int Changes = 0, Saves = 0, CDChanges = 0, DriveReads = 0;
};

// --- The tree ----------------------------------------------------------------------------------

TEST_F(LocationCombo, WithoutAListTheWholeTreeShowsWithoutAChain) {
    // A box never set up: its defaults, and no entries yet.
    TPLComboBox box;
    EXPECT_EQ(box.DropDownCount(), 16);
    EXPECT_TRUE(box.AutoDropDownWidth());
    EXPECT_EQ(box.IndentWidth(), 10);
    ASSERT_NE(box.Images(), nullptr);
    EXPECT_EQ(box.ItemHeight(), box.Images()->IconSize().height());
    EXPECT_EQ(box.count(), 0) << "nothing is read before the box is shown or set up";
    // With no entries, IndexOfKind answers 0 here, unlike the -1 it gives later for a kind missing
    // from a filled box.
    EXPECT_EQ(box.IndexOfKind(lkCompactDiscs), 0) << "without entries";

    Bind(box);
    // With no list bound there is no folder to chain, so the bare tree shows.
    EXPECT_EQ(Rows(box), Tree({}, ""));
    EXPECT_EQ((*box.LocationList())[0]->Caption, u"") << "the desktop's entry has no caption";
    EXPECT_EQ(box.currentIndex(), 0);
    struct Styled {
        const char* caption;
        TFontStyles style;
    };
    // Captions that appear only once in the tree, so find_if picks the right entry.
    for (const Styled& s : {Styled{"New Play List", fsBold}, Styled{"Current Disc", fsBold},
                            Styled{"Unknown Disc", fsItalic}, Styled{"Blue", 0}}) {
        const std::vector<Row> rows = Rows(box);
        const auto it = std::find_if(rows.begin(), rows.end(),
                                     [&](const Row& r) { return r.Caption == s.caption; });
        ASSERT_NE(it, rows.end());
        EXPECT_EQ((*box.LocationList())[int(it - rows.begin())]->FontStyle, s.style) << s.caption;
    }

    // Choosing only tells the host; nothing can be renamed.
    int changes = 0;
    box.OnChange = [&](QObject*) { ++changes; };
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.setFocus();
    // From "Recently Opened" one Down lands on "New Play List" and a second on "Party", each step
    // calling OnChange once.
    box.SelectLocation(lkRecentlyOpened);
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box.GetSelectedLocation(), lkPlayList);
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(changes, 2);
    QString path;
    box.GetSelectedPath(path);
    EXPECT_EQ(path, File("Party.tav"));
    // Party is selected, yet with no list behind the box it still cannot be renamed.
    EXPECT_FALSE(box.CanEditItem());
}

TEST_F(LocationCombo, TheChainHangsOnlyUnderTheCurrentVolumeWithTheDeepestEntrySelected) {
    const QString music = Home() + "/Music/";
    // A folder outside the home folder and the volume belongs to "/".
    QStringList outside = Dir.path().split(u'/', Qt::SkipEmptyParts);
    std::vector<Row> outsideChain;
    QString walked = QStringLiteral("/");
    // Each component one level deeper with its path so far. For Dir at /tmp/x: "tmp" (3, "/tmp/"),
    // "x" (4, "/tmp/x/"), then "media" (5, "/tmp/x/media/").
    for (int i = 0; i < outside.size(); ++i) {
        walked += outside[i] + u'/';
        outsideChain.push_back({outside[i], 3 + i, lkFolder, walked});
    }
    // Dir/media holds the volume but is not on it, so it hangs under "/".
    outsideChain.push_back({"media", 3 + int(outside.size()), lkFolder, walked + "media/"});
    struct Case {
        const char* what;
        TLocationKind kind;
        QString path;
        QString drive;
        std::vector<Row> chain;
        int selected; // index into chain; -1: the drive; -2: nothing
    };
    const Case cases[] = {
        {"a folder in the home folder",
         lkFolder,
         Home() + "/Music/Rock",
         Home() + '/',
         {{"Music", 3, lkFolder, music}, {"Rock", 4, lkFolder, music + "Rock/"}},
         1},
        {"the same with a trailing slash",
         lkFolder,
         Home() + "/Music/Rock/",
         Home() + '/',
         {{"Music", 3, lkFolder, music}, {"Rock", 4, lkFolder, music + "Rock/"}},
         1},
        {"a folder on the volume",
         lkFolder,
         Volume() + "/Pop",
         Volume() + '/',
         {{"Pop", 3, lkFolder, Volume() + "/Pop/"}},
         0},
        {"a folder elsewhere", lkFolder, Dir.path() + "/media", "/", outsideChain,
         int(outsideChain.size()) - 1},
        {"the home folder itself", lkFolder, Home(), Home() + '/', {}, -1},
        {"the root", lkFolder, "/", "/", {}, -1},
        // Names differ from the favourite "Rock" only in case: a different folder.
        {"another letter case",
         lkFolder,
         Home() + "/music/rock",
         Home() + '/',
         {{"music", 3, lkFolder, Home() + "/music/"},
          {"rock", 4, lkFolder, Home() + "/music/rock/"}},
         1},
    };
    for (const Case& c : cases) {
        Place(c.kind, c.path);
        const std::vector<Row> expected = Tree(c.chain, c.drive);
        EXPECT_EQ(Rows(*Combo), expected) << c.what;
        int drive = 0;
        while (drive < int(expected.size()) && expected[drive].Path != c.drive)
            ++drive;
        // Turns the case's choice into a box index. For the home case the drive "ann" is at 3 and
        // selected is 1, so 3 + 1 + 1 = 5, the row of "Rock".
        const int selected = c.selected == -2   ? -1
                             : c.selected == -1 ? drive
                                                : drive + 1 + c.selected;
        EXPECT_EQ(Combo->currentIndex(), selected) << c.what;
    }

    // Outside folder kinds nothing is refilled by the selection, and a refill adds no chain.
    Place(lkFolderNoParent, music + "Rock");
    Combo->Rebuild();
    EXPECT_EQ(Rows(*Combo), Tree({}, ""));
    EXPECT_EQ(Combo->currentIndex(), -1) << "no entry of that kind";
}

TEST_F(LocationCombo, TheSelectionFollowsTheListByKindPathAndDisc) {
    // Starts from the root so the first case's selection follows from a known place.
    Place(lkRoot);
    const std::vector<Row> tree = Tree({}, "");
    struct Case {
        const char* what;
        TLocationKind kind;
        QString path;
        int cdid;
        const char* selected;
        TLocationKind selectedKind;
    };
    const Case cases[] = {
        {"root", lkRoot, "", -1, "Desktop", lkRoot},
        {"My Computer", lkMyComputer, "", -1, "Computer", lkMyComputer},
        {"favourite folders", lkFavoriteFolders, "", -1, "Favorites", lkFavoriteFolders},
        {"play lists", lkPlayLists, "", -1, "Play Lists", lkPlayLists},
        {"recent lists", lkRecentlyOpened, "", -1, "Recently Opened", lkRecentlyOpened},
        {"favourite lists", lkFavoritePlayLists, "", -1, "Favorites", lkFavoritePlayLists},
        {"discs", lkCompactDiscs, "", -1, "Compact Discs", lkCompactDiscs},
        {"a recent play list", lkPlayList, File("Party.tav"), -1, "Party", lkPlayList},
        {"an untitled play list", lkPlayList, "", -1, "New Play List", lkPlayList},
        // The recent list holds the same file; the favourite's own branch is searched.
        {"a favourite play list", lkFavoritePlayList, File("Other.tav"), -1, "Other",
         lkFavoritePlayList},
        {"a disc of the database", lkCD, "", 100, "Blue", lkCD},
        {"the unknown disc in the drive", lkCD, "", kDriveDisc, "Unknown Disc", lkCD},
        {"no disc", lkCD, "", -1, "Compact Discs", lkCompactDiscs},
        // No entry: the selection stays where it was.
        {"a play list of another letter case", lkPlayList, File("party.tav"), -1, "Compact Discs",
         lkCompactDiscs},
        {"a disc nowhere listed", lkCD, "", 999, "Compact Discs", lkCompactDiscs},
    };
    // Order matters: "no disc" lands on "Compact Discs", and the two cases after it, with no
    // matching entry, keep that selection.
    for (const Case& c : cases) {
        Place(c.kind, c.path, c.cdid);
        EXPECT_EQ(Selected().Caption.toStdString(), c.selected) << c.what;
        EXPECT_EQ(Selected().Kind, c.selectedKind) << c.what;
        EXPECT_EQ(Combo->GetSelectedLocation(), c.selectedKind) << c.what;
    }

    // Locked, the selection stays; choosing a location by kind still works; unlocking follows.
    Place(lkPlayLists);
    // While locked, neither the list's moves nor SelectKind, SelectPath or SelectDisc move the
    // selection; SelectLocation still does.
    Combo->Lock();
    Place(lkCompactDiscs);
    Combo->SelectKind(lkRoot);
    Combo->SelectPath(lkPlayList, File("Party.tav"));
    Combo->SelectDisc(100);
    EXPECT_EQ(Combo->GetSelectedLocation(), lkPlayLists);
    Combo->SelectLocation(lkRecentlyOpened);
    EXPECT_EQ(Combo->GetSelectedLocation(), lkRecentlyOpened);
    // Unlocking syncs again, so the box jumps to the list's lkCompactDiscs, not to the last
    // SelectLocation.
    Combo->Unlock();
    EXPECT_FALSE(Combo->Locked());
    EXPECT_EQ(Combo->GetSelectedLocation(), lkCompactDiscs);

    // In the bare tree: 0 Desktop, 1 Computer, 2–4 the volumes, 5 the drive, 6–7 Favorites and
    // Rock, 8 Play Lists, 9 Recently Opened, 10–12 its lists, 13 Favorites, 14 Other.
    EXPECT_EQ(Combo->IndexOfKind(lkFavoritePlayList), 14);
    EXPECT_EQ(Combo->IndexOfKind(lkNone), -1);
    Combo->SelectLocation(lkNone);
    EXPECT_EQ(Combo->GetSelectedLocation(), lkCompactDiscs) << "no entry of that kind";
    // With no current index the location reads lkNone and GetSelectedPath leaves its argument as
    // it was.
    Combo->setCurrentIndex(-1);
    EXPECT_EQ(Combo->GetSelectedLocation(), lkNone);
    QString path = QStringLiteral("kept");
    Combo->GetSelectedPath(path);
    EXPECT_EQ(path, u"kept");
}

// --- Width and looks ---------------------------------------------------------------------------

TEST_F(LocationCombo, TheListFitsItsWidestEntryAsDrawn) {
    // The long-named file does not exist; only its entry matters, as the widest caption in the
    // tree.
    WriteList(sRecentPlayLists,
              {File("Party.tav"), File("A play list with a rather long name.tav")});
    Show();
    Place(lkFolder, Home() + "/Music/Rock");
    // Near the right edge, on the drop button.
    QTest::mouseClick(Combo, Qt::LeftButton, {}, QPoint(Combo->width() - 6, Combo->height() / 2));
    ASSERT_TRUE(Combo->DroppedDown());

    const int image = Combo->Images()->IconSize().width();
    // Text width in the box's font with the entry's styles added, as the box measures it.
    const auto textWidth = [&](const QString& text, TFontStyles style) {
        QFont font = Combo->font();
        SetFontStyles(font, style);
        return QFontMetrics(font).horizontalAdvance(text);
    };
    struct Case {
        const char* caption;
        TLocationKind kind;
        bool inEditArea;
        TFontStyles style;
        int indent;
    };
    const Case cases[] = {
        {"Desktop", lkRoot, false, 0, 0},
        {"Desktop", lkRoot, true, 0, 0},
        {"New Play List", lkPlayList, false, fsBold, 3},
        {"New Play List", lkPlayList, true, 0, 3}, // the edit area shows the box's own font
        {"A play list with a rather long name", lkPlayList, false, 0, 3},
        {"Rock", lkFolder, false, fsItalic, 4}, // the list's folder, marked when the list opened
        {"Unknown Disc", lkCD, false, fsItalic, 2},
    };
    for (const Case& c : cases) {
        const int index = IndexOf(c.caption, c.kind);
        QSize size;
        Combo->GetItemExtent(nullptr, index, c.inEditArea, size);
        // Edit-area width is text plus image; in the list each indent level adds 10 and there is 6
        // more. "New Play List" at indent 3: bold text + image + 36.
        const int expected =
            textWidth(c.caption, c.style) + image + (c.inEditArea ? 0 : c.indent * 10 + 6);
        EXPECT_EQ(size.width(), expected) << c.caption << (c.inEditArea ? " (edit area)" : "");
    }

    int widest = 0;
    for (int i = 0; i < Combo->count(); ++i) {
        QSize size;
        Combo->GetItemExtent(nullptr, i, false, size);
        widest = std::max(widest, size.width());
    }
    // The long-named list at indent 3 is wider than any other entry.
    EXPECT_EQ(widest, textWidth("A play list with a rather long name", 0) + image + 3 * 10 + 6);
    const int scrollBar = Combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Combo);
    // More entries than DropDownCount (16), so the drop-down shows a scroll bar and its width must
    // include it.
    ASSERT_GT(Combo->count(), 16);
    // Widest entry plus 8 plus the scroll bar, when the screen leaves room for it.
    EXPECT_EQ(Combo->DropDownWidth(), widest + 8 + scrollBar);
    EXPECT_EQ(Combo->view()->window()->width(), Combo->DropDownWidth());
    Combo->hidePopup();

    // Near the right edge of its own screen the list ends at the edge.
    const QRect screen = Combo->screen()->geometry();
    const int right = screen.x() + screen.width();
    // Leaves 260 pixels from the window to the screen's right edge: less than the full drop-down
    // width, more than the box, as the assertions below check.
    const QPoint target(right - 260, screen.y() + 40);
    Window->move(target);
    // Placing a window can take effect later, so this waits until the move has happened.
    ASSERT_TRUE(WaitFor([&] { return Window->pos() == target; }, 5000));
    const int left = Combo->mapToGlobal(QPoint(0, 0)).x();
    ASSERT_LT(right - left, widest + 8 + scrollBar);
    ASSERT_GT(right - left, Combo->width());
    Combo->showPopup();
    // The list is shortened to end exactly at the screen edge; QRect::right() is x + width − 1,
    // hence right − 1.
    EXPECT_EQ(Combo->DropDownWidth(), right - left);
    EXPECT_EQ(Combo->view()->window()->geometry().right(), right - 1);
}

TEST_F(LocationCombo, OpeningTheListMarksTheListsOwnFolderOrPlayList) {
    const auto styleOf = [&](const QString& caption, TLocationKind kind) {
        return (*Combo->LocationList())[IndexOf(caption, kind)]->FontStyle;
    };
    Show();
    Place(lkFolder, Home() + "/Music/Rock");
    const auto italics = [&] {
        QStringList captions;
        for (int i = 0; i < Combo->count(); ++i)
            if ((*Combo->LocationList())[i]->FontStyle == TFontStyles(fsItalic))
                captions << QStringLiteral("%1@%2").arg(Combo->itemText(i)).arg(Combo->Indent(i));
        return captions;
    };
    // Before opening, only the drive's disc is italic.
    EXPECT_EQ(italics(), QStringList{"Unknown Disc@2"}) << "the disc in the drive";
    // Opening the list marks the entries for the list's own folder: the chain's Rock at indent 4
    // and the favourite Rock at 3, but not Music.
    Combo->showPopup();
    // The chain's folder and the favourite of the same folder.
    EXPECT_EQ(italics(), (QStringList{"Rock@4", "Rock@3", "Unknown Disc@2"}));
    EXPECT_TRUE(Combo->DrawFont(IndexOf("Rock", lkFolder)).italic());
    EXPECT_FALSE(Combo->DrawFont(IndexOf("Music", lkFolder)).italic());
    Combo->hidePopup();

    Place(lkPlayList, File("Party.tav"));
    Combo->showPopup();
    EXPECT_EQ(styleOf("Party", lkPlayList), TFontStyles(fsItalic));
    EXPECT_EQ(styleOf("Other", lkPlayList), 0u);
    // The same file under the favourites stays plain: only entries of the list's own kind are
    // marked.
    EXPECT_EQ(styleOf("Other", lkFavoritePlayList), 0u) << "only entries of the list's kind";
    EXPECT_TRUE(Combo->DrawFont(IndexOf("Party", lkPlayList)).italic());
    EXPECT_TRUE(Combo->DrawFont(IndexOf("New Play List", lkPlayList)).bold());
    EXPECT_FALSE(Combo->DrawFont(IndexOf("Other", lkPlayList)).italic());
    // Entry 0, the desktop, draws without bold.
    EXPECT_FALSE(Combo->DrawFont(0).bold());
    Combo->hidePopup();
    Combo->Rebuild();
    // The italic mark from opening lasts only until the next refill.
    EXPECT_EQ(styleOf("Party", lkPlayList), 0u) << "the mark lasts until the next refill";
}

// --- Choosing ----------------------------------------------------------------------------------

TEST_F(LocationCombo, ChoosingAnEntryTakesTheListThere) {
    Show();
    Place(lkFolder, Home() + "/Music/Rock");
    struct Case {
        const char* caption;
        TLocationKind kind;
        TLocationKind listKind;
        QString fileName;
        int cdid;          // -2: any
        bool driveRead;    // the list asked for the disc in the drive
        const char* shown; // the entry the box shows afterwards
    };
    // Cases run in order: after "USB" the file name stays the volume's path through the disc
    // choices, since a disc location does not change it.
    const Case cases[] = {
        {"Music", lkFolder, lkFolder, Home() + "/Music/", -2, false, "Music"},
        {"USB", lkFolder, lkFolder, Volume() + '/', -2, false, "USB"},
        {"Compact Discs", lkCompactDiscs, lkCompactDiscs, Volume() + '/', -2, false,
         "Compact Discs"},
        // A disc of the database is shown from the database, without reading the drive.
        {"Blue", lkCD, lkCD, Volume() + '/', 100, false, "Blue"},
        {"Current Disc", lkCD, lkCD, Volume() + '/', kDriveDisc, true, "Unknown Disc"},
        {"Party", lkPlayList, lkPlayList, File("Party.tav"), -2, false, "Party"},
        // A favourite play list stays one, shown under the favourites where it was chosen.
        {"Other", lkFavoritePlayList, lkFavoritePlayList, File("Other.tav"), -2, false, "Other"},
        {"New Play List", lkPlayList, lkPlayList, "", -2, false, "New Play List"},
        {"Computer", lkMyComputer, lkMyComputer, "", -2, false, "Computer"},
    };
    for (const Case& c : cases) {
        const int changes = Changes;
        const int reads = DriveReads;
        Choose(c.caption, c.kind);
        EXPECT_EQ(Changes, changes + 1) << c.caption;
        EXPECT_EQ(List->GetLocation(), c.listKind) << c.caption;
        EXPECT_EQ(List->FileName(), c.fileName) << c.caption;
        if (c.cdid != -2) {
            EXPECT_EQ(List->CDID, c.cdid) << c.caption;
        }
        // True only if the list asked for the disc while this choice was made.
        EXPECT_EQ(DriveReads > reads, c.driveRead) << c.caption;
        EXPECT_EQ(Selected().Caption.toStdString(), c.shown) << c.caption;
        EXPECT_EQ(Selected().Kind, c.kind) << c.caption;
        EXPECT_FALSE(List->Updating()) << c.caption;
        EXPECT_FALSE(Combo->Locked()) << c.caption;
    }
    // Computer is the last case, so the list ends on My Computer's five entries.
    EXPECT_EQ(List->GetCount(), 5) << "My Computer's three drives, the CD drive and Favorites";
    EXPECT_EQ(List->GetList()->Count(), 0);

    // The current disc with no disc in the drive: the user is told, and the list shows no tracks.
    DiscLoaded = false;
    {
        MessageBoxRecorder boxes;
        Choose("Current Disc", lkCD);
        EXPECT_EQ(boxes.Texts(), QStringList{"Please insert a CD first."});
    }
    EXPECT_EQ(List->GetLocation(), lkCD);
    EXPECT_EQ(List->CDID, -1);
    EXPECT_EQ(List->GetList()->Count(), 0);
    EXPECT_EQ(Selected().Caption, u"Compact Discs") << "no disc lands on Compact Discs";
    DiscLoaded = true;
    // Back to Computer, a known start for the arrow-key step.
    Choose("Computer", lkMyComputer);

    // The arrow keys of the closed box go through the entries one by one.
    Combo->setFocus();
    // From "Computer" one Down reaches "/", the next entry, and the list moves to the root folder.
    QTest::keyClick(Combo, Qt::Key_Down);
    EXPECT_EQ(List->GetLocation(), lkFolder);
    EXPECT_EQ(List->FileName(), u"/");
    EXPECT_EQ(Selected().Caption, u"/");

    // A click on an entry of the open list.
    Combo->showPopup();
    const int index = IndexOf("Recently Opened", lkRecentlyOpened);
    QAbstractItemView* view = Combo->view();
    // Scrolls first so the entry has an on-screen rectangle to click.
    view->scrollTo(Combo->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(Combo->model()->index(index, 0)).center());
    // The drop-down closes after the click is handled, so this waits rather than checking at once.
    ASSERT_TRUE(WaitFor([&] { return !Combo->DroppedDown(); }, 5000));
    EXPECT_EQ(List->GetLocation(), lkRecentlyOpened);
    EXPECT_EQ(List->GetCount(), 3) << "New Play List and the two recent lists";
    EXPECT_EQ(Selected().Caption, u"Recently Opened");
}

// A switch through the box is a switch of the list's location like any other: the play list left
// remembers its focused item and gets it back, and only a folder is watched.
TEST_F(LocationCombo, LeavingAPlayListThroughTheBoxRemembersItsFocus) {
    {
        QFile party(File("Party.tav"));
        ASSERT_TRUE(party.open(QIODevice::WriteOnly));
        // Four item lines, so the list has focus items 0 to 3 to remember.
        for (int i = 0; i < 4; ++i)
            party.write(QStringLiteral("[FILE=\"%1/%2.wav\", L=1000, P=0]\r\n")
                            .arg(Home())
                            .arg(i)
                            .toUtf8());
    }
    Show();
    // The list's own watcher; its folders show whether the list watches its location.
    auto* watcher = List->findChild<QFileSystemWatcher*>();
    ASSERT_NE(watcher, nullptr);
    Choose("Party", lkPlayList);
    ASSERT_EQ(List->GetCount(), 4);
    List->SetItemIndex(2);

    Choose("Rock", lkFolder);
    EXPECT_EQ(List->GetLocation(), lkFolder);
    EXPECT_EQ(List->Document()->LoadedFile(), Home() + "/Music/Rock");
    // Leaving the play list stores its focused item under PLIndexes, keyed by the play list's
    // path.
    EXPECT_EQ(
        TRegIniFile(kRegKey).ReadString(QStringLiteral("PLIndexes"), File("Party.tav"), QString()),
        u"2");
    // At a folder, only that folder is watched.
    EXPECT_EQ(watcher->directories(), QStringList{Home() + "/Music/Rock"});

    Choose("Party", lkPlayList);
    EXPECT_EQ(List->Document()->LoadedFile(), File("Party.tav"));
    // Coming back restores focus item 2 from that record, and watching stops because a play list
    // is not a folder.
    EXPECT_EQ(List->GetItemIndex(), 2);
    EXPECT_TRUE(watcher->directories().isEmpty());
}

TEST_F(LocationCombo, AChoiceWhileAListIsBusyOnlyTellsTheHost) {
    Show();
    Place(lkFolder, Home() + "/Music/Rock");
    TPlayList other;
    // Another list reporting a search makes AnyListBusy true, which holds back moves in every
    // list.
    other.SetStatus(StatusReport{.Status = stSearching, .Info = Home(), .Progress = -1});
    ASSERT_TRUE(TPlayList::AnyListBusy());
    Choose("Compact Discs", lkCompactDiscs);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(List->GetLocation(), lkFolder);
    EXPECT_EQ(List->FileName(), Home() + "/Music/Rock");
    // The chain entry's path ends in '/', unlike the path Place was given.
    EXPECT_EQ(Selected(), (Row{"Rock", 4, lkFolder, Home() + "/Music/Rock/"}))
        << "the box shows where the list still is";

    // A list refuses to move while another one is busy; once it stands at a play list, the
    // play list cannot be renamed while an operation walks a list.
    other.SetStatus(StatusReport{.Status = stReady, .Info = QString(), .Progress = -1});
    Place(lkPlayList, File("Party.tav"));
    // At a play list with a file, renaming is allowed while no list is busy.
    EXPECT_TRUE(Combo->CanEditItem());
    other.SetStatus(StatusReport{.Status = stSearching, .Info = Home(), .Progress = -1});
    EXPECT_FALSE(Combo->CanEditItem()) << "no rename while an operation walks a list";
    other.SetStatus(StatusReport{.Status = stReady, .Info = QString(), .Progress = -1});
    EXPECT_TRUE(Combo->CanEditItem());
}

TEST_F(LocationCombo, ASwitchThatFailsStillClosesTheBracketAndFollowsTheList) {
    Show();
    Place(lkPlayLists);
    FailDatabase = true;
    MessageBoxRecorder boxes;
    // The list's database handler throws during the switch; the message is shown through the
    // recorder.
    Choose("Compact Discs", lkCompactDiscs);
    EXPECT_EQ(boxes.Texts(), QStringList{"The disc names cannot be read."});
    // Even after the throw the update bracket is closed and the box unlocked, so the selection
    // matches wherever the list ended.
    EXPECT_FALSE(List->Updating());
    EXPECT_FALSE(Combo->Locked());
    EXPECT_EQ(Combo->GetSelectedLocation(), List->GetLocation());
    FailDatabase = false;
    Choose("Computer", lkMyComputer);
    EXPECT_EQ(List->GetLocation(), lkMyComputer);
    EXPECT_EQ(Selected().Caption, u"Computer");
}

// --- Renaming in place -------------------------------------------------------------------------

TEST_F(LocationCombo, EnterRenamesThePlayListAndTheListKeepsItsFile) {
    Show();
    Place(lkPlayList, File("Party.tav"));
    // The document holds Party as loaded, so the check after the rename can show nothing is read
    // again.
    List->Document()->SetLoadedFile(File("Party.tav"));
    ASSERT_TRUE(Combo->CanEditItem());
    QTest::mouseClick(Combo, Qt::LeftButton, {}, EditPoint());
    ASSERT_TRUE(Combo->Editing());
    EXPECT_FALSE(Combo->DroppedDown());
    // The editor opens on the entry's caption, not the file name with its extension.
    EXPECT_EQ(Combo->Editor()->text(), u"Party");
    QTest::keyClicks(Combo->Editor(), QStringLiteral("Dance Night"));
    QTest::keyClick(Combo->Editor(), Qt::Key_Return);

    const QString renamed = File("Dance Night.tav");
    EXPECT_FALSE(Combo->Editing());
    EXPECT_TRUE(QFileInfo::exists(renamed));
    // The log beside the play list is renamed with it.
    EXPECT_TRUE(QFileInfo::exists(File("Dance Night.tvl"))) << "the log goes along";
    EXPECT_FALSE(QFileInfo::exists(File("Party.tav")));
    EXPECT_EQ(List->FileName(), renamed);
    EXPECT_EQ(List->Document()->LoadedFile(), renamed)
        << "the same contents, nothing to read again";
    EXPECT_FALSE(List->Updating());
    // The renamed file keeps its place at the head of the recent list.
    EXPECT_EQ(ReadList(sRecentPlayLists), (QStringList{renamed, File("Other.tav")}));
    EXPECT_EQ(Selected(), (Row{"Dance Night", 3, lkPlayList, renamed})) << "rebuilt";
    EXPECT_EQ(CDChanges, 0);
    // A rename moves neither the disc nor the location, so neither CDChange nor OnChange fires.
    EXPECT_EQ(Changes, 0);
}

TEST_F(LocationCombo, EscapeAndANewSelectionEndAnEditWithoutRenaming) {
    Show();
    Place(lkPlayList, File("Party.tav"));
    const auto startEdit = [&](const QString& typed) {
        QTest::mouseClick(Combo, Qt::LeftButton, {}, EditPoint());
        ASSERT_TRUE(Combo->Editing());
        QTest::keyClicks(Combo->Editor(), typed);
    };
    // Nothing renamed: the three original files remain, and the recent list still names Party and
    // Other.
    const auto untouched = [&](const char* what) {
        EXPECT_FALSE(Combo->Editing()) << what;
        EXPECT_FALSE(Combo->Editor()->isVisible()) << what;
        EXPECT_TRUE(QFileInfo::exists(File("Party.tav"))) << what;
        EXPECT_EQ(QDir(Home()).entryList(QDir::Files).size(), 3) << what;
        // Opening a play list may put it first; the names stay.
        QStringList recent = ReadList(sRecentPlayLists);
        // Sorted because opening a play list may move it to the front; only the names are checked.
        recent.sort();
        EXPECT_EQ(recent, (QStringList{File("Other.tav"), File("Party.tav")})) << what;
    };

    startEdit("Nonsense");
    QTest::keyClick(Combo->Editor(), Qt::Key_Escape);
    untouched("escape");
    EXPECT_EQ(Selected().Caption, u"Party");

    // The list moves on by itself: the box follows and the edit ends.
    startEdit("Half typed");
    // The list leaving the play list on its own ends the edit, and the box follows it to "Recently
    // Opened".
    List->UpOneLevel();
    untouched("the list went up");
    EXPECT_EQ(Selected().Caption, u"Recently Opened");

    // The user opens the list and chooses another entry.
    Place(lkPlayList, File("Party.tav"));
    startEdit("Also half typed");
    // A click on the drop button ends the edit and opens the list.
    QTest::mouseClick(Combo, Qt::LeftButton, {}, QPoint(Combo->width() - 6, Combo->height() / 2));
    EXPECT_FALSE(Combo->Editing()) << "the drop button ends the edit";
    ASSERT_TRUE(Combo->DroppedDown());
    Combo->view()->setCurrentIndex(Combo->model()->index(IndexOf("Other", lkPlayList), 0));
    QTest::keyClick(Combo->view(), Qt::Key_Return);
    untouched("another entry chosen");
    // The choice moves the list to Other while Party keeps its name.
    EXPECT_EQ(List->FileName(), File("Other.tav"));
}

TEST_F(LocationCombo, ADiscOfTheDatabaseIsRenamedAndTheHostTold) {
    Show();
    Place(lkCD, QString(), 100);
    ASSERT_TRUE(Combo->CanEditItem());
    QTest::mouseClick(Combo, Qt::LeftButton, {}, EditPoint());
    ASSERT_TRUE(Combo->Editing());
    QTest::keyClicks(Combo->Editor(), QStringLiteral("Navy"));
    // Keypad Enter confirms like Return.
    QTest::keyClick(Combo->Editor(), Qt::Key_Enter);
    // The name line of section 100 is rewritten where it stands; the database keeps its size.
    EXPECT_EQ(Discs.at(1), u"Name=Navy");
    EXPECT_EQ(Saves, 1);
    // One save through the bound box and one CDChange, as the list's disc got a new name.
    EXPECT_EQ(CDChanges, 1);
    EXPECT_EQ(Selected(), (Row{"Navy", 2, lkCD, "", 100}));
    EXPECT_EQ(List->GetLocation(), lkCD);
    EXPECT_EQ(List->CDID, 100);
}

TEST_F(LocationCombo, OnlyPlayListsWithAFileAndDiscsOfTheDatabaseTakeANewName) {
    Show();
    struct Case {
        const char* what;
        const char* caption;
        TLocationKind kind;
        bool editable;
    };
    const Case cases[] = {
        {"a recent play list", "Party", lkPlayList, true},
        {"a favourite play list", "Other", lkFavoritePlayList, true},
        {"a disc of the database", "Red", lkCD, true},
        {"the untitled play list", "New Play List", lkPlayList, false},
        {"the disc in the drive", "Current Disc", lkCD, false},
        {"a disc the database does not know", "Unknown Disc", lkCD, true},
        {"the drive's disc under My Computer", "CD Drive (album.cue)", lkCD, false},
        {"a folder", "ann", lkFolder, false},
        {"the discs", "Compact Discs", lkCompactDiscs, false},
    };
    // The root gives every case the same start; each case sets the box's index directly.
    Place(lkRoot);
    for (const Case& c : cases) {
        Combo->setCurrentIndex(IndexOf(c.caption, c.kind));
        EXPECT_EQ(Combo->CanEditItem(), c.editable) << c.what;
        // An editable entry starts an edit; any other entry opens the drop-down instead.
        QTest::mouseClick(Combo, Qt::LeftButton, {}, EditPoint());
        EXPECT_EQ(Combo->Editing(), c.editable) << c.what;
        EXPECT_EQ(Combo->DroppedDown(), !c.editable) << c.what << ": the list opens instead";
        // Leaves neither an edit nor an open list for the next case.
        if (Combo->Editing()) QTest::keyClick(Combo->Editor(), Qt::Key_Escape);
        if (Combo->DroppedDown()) Combo->hidePopup();
    }
    // Confirmed from elsewhere (as a looked-up disc title is), a refused entry stays as it is.
    Combo->setCurrentIndex(IndexOf("Current Disc", lkCD));
    // A commit from code, not the editor, is still refused for "Current Disc".
    CommitItemEdit(Combo, QStringLiteral("Looked up"));
    EXPECT_EQ(Saves, 0);
    // No save and the seven lines of Discs unchanged.
    EXPECT_EQ(Discs.size(), 7);
}

TEST_F(LocationCombo, ADiscTheDatabaseDoesNotKnowIsNamedInPlaceWhileItIsInTheDrive) {
    Show();
    Place(lkCD, QString(), kDriveDisc);
    ASSERT_EQ(Selected().Caption, u"Unknown Disc");

    // The disc leaves the drive while its name is typed: nothing is made up for it.
    QTest::mouseClick(Combo, Qt::LeftButton, {}, EditPoint());
    ASSERT_TRUE(Combo->Editing());
    QTest::keyClicks(Combo->Editor(), QStringLiteral("Gone"));
    // The disc leaves while the name is typed; confirming then finds no disc to name.
    DiscLoaded = false;
    {
        MessageBoxRecorder boxes;
        QTest::keyClick(Combo->Editor(), Qt::Key_Return);
        EXPECT_EQ(boxes.Texts(),
                  QStringList{"The disc is no longer in the drive, so it cannot be named."});
    }
    // No section added and nothing saved.
    EXPECT_EQ(Discs.size(), 7);
    EXPECT_EQ(Saves, 0);

    // The disc is back; the box lists it again, as it does when a disc comes in.
    DiscLoaded = true;
    // The refill lists the disc again, as the box does when a disc comes in; Place then selects
    // it.
    Combo->Rebuild();
    Place(lkCD, QString(), kDriveDisc);
    ASSERT_EQ(Selected(), (Row{"Unknown Disc", 2, lkCD, "", kDriveDisc}));
    QTest::mouseClick(Combo, Qt::LeftButton, {}, EditPoint());
    ASSERT_TRUE(Combo->Editing());
    QTest::keyClicks(Combo->Editor(), QStringLiteral("Green"));
    QTest::keyClick(Combo->Editor(), Qt::Key_Return);
    // The new section starts after the seven original lines: an empty separator, the disc's
    // header, its name and one line per track for the three tracks the drive reports.
    EXPECT_EQ(Discs.mid(7), (QStringList{"", "[555]", "Name=Green", "Track1=Track 1",
                                         "Track2=Track 2", "Track3=Track 3"}));
    EXPECT_EQ(Saves, 1);
    EXPECT_EQ(CDChanges, 1);
    // The new name is shown at once, on the entry that still carries the drive's number.
    EXPECT_EQ(Selected(), (Row{"Green", 2, lkCD, "", kDriveDisc}));
}

} // namespace

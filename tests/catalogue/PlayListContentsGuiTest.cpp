// What a play list shows and where: folders through the filter, going up, selecting a file,
// opening entries, the folder monitor, play-list files through the list, the save question and
// the drop test. Every test runs with the model tester watching the list's model.
#include "catalogue/views/PlayList.h"

#include "base/EnhReg.h"
#include "base/TextFile.h"
#include "base/ZRTools.h"
#include "catalogue/Entry.h"
#include "catalogue/PlayListFile.h"
#include "catalogue/views/PlayListModel.h"
#include "platform/desktop/ShellInfo.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <vector>

using tavtest::MessageBoxRecorder;
using tavtest::UserHostRecorder;
using tavtest::WaitFor;
using tavtest::WaitForLoad;

namespace {

const QString kRegKey = QStringLiteral("Software\\Orsvik\\Tavelin");

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

struct Report {
    TStatus Status;
    QString Info;
    int Progress;
};

class ContentsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Watch(List);
        List.resize(900, 400);
        List.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&List));
    }
    // Wires a list as the host does, and watches its model.
    void Watch(TPlayList& list) {
        list.OnGetCDDBData = [this](QObject*, QStringList*& SL) { SL = CDText; };
        QObject::connect(
            &list, &TPlayList::StatusChange,
            [this, &list](QObject*, TStatus status, const QString& info, int progress, bool) {
                if (&list == &List) Reports.push_back({status, info, progress});
            });
        list.SetRegKey(kRegKey);
        Testers.push_back(std::make_unique<QAbstractItemModelTester>(
            list.ListModel(), QAbstractItemModelTester::FailureReportingMode::Fatal));
    }

    QString Path(const QString& name) const { return Dir.filePath(name); }
    QString MakeFile(const QString& name, const QByteArray& bytes = "x") {
        QFile file(Path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        file.write(bytes);
        return file.fileName();
    }
    QString MakeFolder(const QString& name) {
        EXPECT_TRUE(QDir(Dir.path()).mkpath(name));
        return Path(name);
    }
    static QStringList Names(TPlayList& list) {
        QStringList names;
        PlayListModel* model = list.ListModel();
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->data(model->index(row, vcName)).toString();
        return names;
    }
    // How often the list reported Status.
    int Count(TStatus status) const {
        return int(std::count_if(Reports.begin(), Reports.end(),
                                 [status](const Report& r) { return r.Status == status; }));
    }
    // Items of the own format, as lines, in a file.
    QString WriteList(const QString& name, const QStringList& lines) {
        return MakeFile(name,
                        (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }
    // The play list shows items the user added, unsaved.
    void Edit(TPlayList& list, const QStringList& files) {
        for (const QString& file : files)
            ASSERT_TRUE(list.GetList()->AddObject(mtFile, -1, false, file, -1, -1));
        list.UpdateItems();
        ASSERT_TRUE(list.GetList()->Modified);
    }
    static QStringList RecentPlayLists() {
        QStringList recent;
        ReadRegistryList(kRegKey, sRecentPlayLists, &recent);
        return recent;
    }

    tavtest::ScopedXdgHome Home;
    QTemporaryDir Dir;
    QStringList Database{Q("[77]"), Q("Name=Blue Disc"), Q("Track1=One"), Q("Track2=Two")};
    QStringList* CDText = &Database;
    std::vector<Report> Reports;
    TPlayList List;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> Testers;
};

// --- Folders ---------------------------------------------------------------------------------

TEST_F(ContentsFixture, AFolderListsSubfoldersFirstThenTheFilesOfEachPattern) {
    MakeFolder(Q("Sub"));
    MakeFolder(Q(".config"));
    for (const char* name : {"b.mp3", "A.WAV", "c.txt", ".hidden.mp3", "noext", "Song.Mp3"})
        MakeFile(Q(name));
    const QString folder = Dir.path();

    List.SetFilter(Q("*.mp3;*.wav;"));
    List.OpenFolder(folder);
    ASSERT_TRUE(WaitForLoad(List));
    EXPECT_EQ(List.GetLocation(), lkFolder);
    EXPECT_EQ(List.FileName(), folder);
    EXPECT_EQ(List.Document()->LoadedFile(), folder);
    // Folders always, hidden ones too; files of either pattern in any letter case; sorted by name
    // with the folders first.
    EXPECT_EQ(Names(List),
              (QStringList{".config", "Sub", ".hidden.mp3", "A.WAV", "b.mp3", "Song.Mp3"}));
    EXPECT_EQ(List.GetList()->GetItem(0)->Kind, mtFolder);
    EXPECT_EQ(List.GetList()->GetItem(3)->FileName, folder + Q("/A.WAV"));
    EXPECT_EQ(List.GetItemIndex(), 0) << "the first row has the focus";
    EXPECT_EQ(List.SelCount(), 0);
    EXPECT_FALSE(List.GetList()->Modified);
    ASSERT_GE(Reports.size(), 2u);
    EXPECT_EQ(Reports.front().Status, stReadingFolder);
    EXPECT_EQ(Reports.front().Info, folder);
    EXPECT_EQ(Reports.back().Status, stReady);

    // A file that two patterns match is listed twice; "*.*" takes names without a dot too.
    List.SetFilter(Q("*.mp3;song.*;"));
    ASSERT_TRUE(WaitForLoad(List));
    EXPECT_EQ(Names(List),
              (QStringList{".config", "Sub", ".hidden.mp3", "b.mp3", "Song.Mp3", "Song.Mp3"}));
    List.SetFilter(Q("*.*;"));
    ASSERT_TRUE(WaitForLoad(List));
    EXPECT_EQ(List.GetCount(), 8);
    EXPECT_TRUE(Names(List).contains(Q("noext")));
    List.SetFilter(QString());
    ASSERT_TRUE(WaitForLoad(List));
    EXPECT_EQ(Names(List), (QStringList{".config", "Sub"})) << "no pattern, no files";

    // A missing folder leaves an empty folder location.
    List.SetFileName(Path(Q("gone")));
    ASSERT_TRUE(WaitForLoad(List));
    EXPECT_EQ(List.GetCount(), 0);
    EXPECT_EQ(List.GetLocation(), lkFolder);
    EXPECT_EQ(Reports.back().Status, stReady);
}

TEST_F(ContentsFixture, AFolderOfMoreThan5000FilesListsTheFirst5000) {
    const QString folder = MakeFolder(Q("Many"));
    for (int i = 0; i < kMaxCreatedItems + 3; ++i)
        ASSERT_TRUE(QFile(folder + QStringLiteral("/%1.wav").arg(i)).open(QIODevice::WriteOnly));
    List.OpenFolder(folder);
    ASSERT_TRUE(WaitForLoad(List));
    EXPECT_EQ(List.GetList()->Count(), kMaxCreatedItems);
    EXPECT_EQ(List.ListModel()->rowCount(), kMaxCreatedItems);
    for (int i = 0; i < List.GetList()->Count(); i += 997)
        EXPECT_FALSE(List.GetList()->GetItem(i)->Missing);
}

TEST_F(ContentsFixture, AFolderIsReadAgainOnlyWhenItChangedOrWhenForced) {
    const QString one = MakeFolder(Q("One"));
    const QString two = MakeFolder(Q("Two"));
    MakeFile(Q("One/a.wav"));
    List.OpenFolder(one);
    ASSERT_TRUE(WaitForLoad(List));
    ASSERT_EQ(Count(stReadingFolder), 1);
    List.RefreshLocation(false);
    List.SetFileName(one);
    List.OpenFolder(one);
    List.EndUpdate(true);
    EXPECT_EQ(Count(stReadingFolder), 1) << "the view holds the folder already";
    List.RefreshLocation(true);
    ASSERT_TRUE(WaitForLoad(List));
    EXPECT_EQ(Count(stReadingFolder), 2);
    List.SetFilter(Q("*.mp3;"));
    ASSERT_TRUE(WaitForLoad(List));
    EXPECT_EQ(Count(stReadingFolder), 3);
    List.SetFileName(two);
    ASSERT_TRUE(WaitForLoad(List));
    EXPECT_EQ(Count(stReadingFolder), 4);
    EXPECT_EQ(List.Document()->LoadedFile(), two);
}

TEST_F(ContentsFixture, UpGoesToTheParentFolderAndFromARootToMyComputer) {
    const QString sub = MakeFolder(Q("Music/Sub"));
    MakeFile(Q("Music/x.wav"));
    List.OpenFolder(sub);
    ASSERT_TRUE(WaitForLoad(List));
    List.UpOneLevel();
    ASSERT_TRUE(WaitForLoad(List));
    EXPECT_EQ(List.FileName(), Path(Q("Music/")));
    EXPECT_EQ(List.GetLocation(), lkFolder);
    EXPECT_EQ(Names(List), (QStringList{"Sub", "x.wav"}));

    // "/" is a place of My Computer: above it is My Computer, then the desktop, then nothing.
    List.OpenFolder(Q("/"));
    ASSERT_TRUE(WaitForLoad(List));
    ASSERT_EQ(List.GetLocation(), lkFolder);
    EXPECT_GT(List.GetList()->Count(), 0);
    List.UpOneLevel();
    ASSERT_TRUE(WaitForLoad(List));
    EXPECT_EQ(List.GetLocation(), lkMyComputer);
    EXPECT_EQ(List.GetList()->Count(), 0);
    ASSERT_GT(List.GetCount(), 0);
    EXPECT_EQ(List.GetLocationList()->GetItem(0)->Path, Q("/"));
    EXPECT_EQ(List.Document()->LoadedFile(), QString());
    List.UpOneLevel();
    EXPECT_EQ(List.GetLocation(), lkRoot);
    EXPECT_EQ(List.GetCount(), 3);
    List.UpOneLevel();
    EXPECT_EQ(List.GetLocation(), lkRoot);

    // The entry of "/" leads back down; so does a folder row.
    List.OpenLocationEntry(0);
    ASSERT_TRUE(WaitForLoad(List));
    ASSERT_EQ(List.GetLocation(), lkMyComputer);
    List.OpenLocationEntry(0);
    ASSERT_TRUE(WaitForLoad(List));
    EXPECT_EQ(List.GetLocation(), lkFolder);
    EXPECT_EQ(List.FileName(), Q("/"));
    List.OpenFolder(Path(Q("Music")));
    ASSERT_TRUE(WaitForLoad(List));
    List.OpenFolderItem(Names(List).indexOf(Q("Sub")));
    ASSERT_TRUE(WaitForLoad(List));
    EXPECT_EQ(List.FileName(), sub + u'/');
    EXPECT_EQ(List.GetCount(), 0);
    List.OpenFolderItem(0);
    ASSERT_TRUE(WaitForLoad(List));
    EXPECT_EQ(List.FileName(), sub + u'/') << "no row, nothing opened";
}

TEST_F(ContentsFixture, SelectingAFileShowsItsFolderAndSelectsIt) {
    MakeFolder(Q("Other"));
    const QString song = MakeFile(Q("Other/Song.wav"));
    MakeFile(Q("Other/another.wav"));
    MakeFile(Q("here.wav"));
    List.OpenFolder(Dir.path());
    ASSERT_TRUE(WaitForLoad(List));
    const int reads = Count(stReadingFolder);

    EXPECT_FALSE(List.SelectFile(Path(Q("Other/missing.wav"))));
    EXPECT_EQ(List.FileName(), Dir.path()) << "a missing file changes nothing";
    EXPECT_EQ(Count(stReadingFolder), reads);

    // Any letter case leads to the file as the file system spells it.
    EXPECT_TRUE(List.SelectFile(Path(Q("other/song.WAV"))));
    ASSERT_TRUE(WaitForLoad(List));
    EXPECT_EQ(List.FileName(), Path(Q("Other/")));
    EXPECT_EQ(List.GetLocation(), lkFolder);
    const int row = Names(List).indexOf(Q("Song.wav"));
    ASSERT_NE(row, -1);
    EXPECT_EQ(List.GetItemIndex(), row);
    EXPECT_TRUE(List.ItemSelected(row));
    EXPECT_EQ(List.SelCount(), 1);
    EXPECT_EQ(List.GetList()->GetItem(row)->FileName, song);

    // In the folder shown, the folder is not read again.
    const int readsThen = Count(stReadingFolder);
    EXPECT_TRUE(List.SelectFile(Path(Q("Other/another.wav"))));
    EXPECT_EQ(Count(stReadingFolder), readsThen);
    EXPECT_EQ(List.SelCount(), 1);
    EXPECT_EQ(Names(List)[List.GetItemIndex()], Q("another.wav"));
}

TEST_F(ContentsFixture, OpeningEntriesWalksTheLocations) {
    const QString saved =
        WriteList(Q("Mix.tav"), {TTAVEntry::MakeFileLine(Path(Q("a.wav")), 5, false)});
    List.AddToRecent(saved);
    TEnhRegIniFile(kRegKey).WriteString(sFavoriteFolders, Q("0"), Dir.path());
    MakeFile(Q("a.wav"));

    List.SetLocation(lkRoot);
    ASSERT_EQ(List.GetCount(), 3);
    List.OpenLocationEntry(1); // Play Lists
    ASSERT_EQ(List.GetLocation(), lkPlayLists);
    List.OpenLocationEntry(0); // Recently Opened
    ASSERT_EQ(List.GetLocation(), lkRecentlyOpened);
    ASSERT_EQ(List.GetCount(), 2);
    EXPECT_EQ(List.GetLocationList()->GetItem(1)->Path, saved);
    List.OpenLocationEntry(1);
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    EXPECT_EQ(List.GetLocation(), lkPlayList);
    EXPECT_EQ(List.FileName(), saved);
    EXPECT_EQ(Names(List), QStringList{"a.wav"});

    List.UpOneLevel();
    ASSERT_EQ(List.GetLocation(), lkRecentlyOpened);
    List.OpenLocationEntry(0); // New Play List
    EXPECT_EQ(List.GetLocation(), lkPlayList);
    EXPECT_EQ(List.FileName(), QString());
    EXPECT_EQ(List.GetCount(), 0);

    List.SetLocation(lkFavoriteFolders);
    ASSERT_EQ(List.GetCount(), 1);
    List.OpenLocationEntry(0);
    ASSERT_TRUE(WaitForLoad(List));
    EXPECT_EQ(List.GetLocation(), lkFolder);
    EXPECT_EQ(List.FileName(), Dir.path());
    EXPECT_TRUE(Names(List).contains(Q("a.wav")));

    // The request for a new play list becomes an untitled play list.
    List.SetLocation(lkNewPlayList);
    EXPECT_EQ(List.GetLocation(), lkPlayList);
    EXPECT_EQ(List.GetCount(), 0);
}

// The user's double click and Enter open what a row names: a place, a folder, a play-list file.
TEST_F(ContentsFixture, ActivatingARowOpensWhatItNames) {
    MakeFolder(Q("Sub"));
    MakeFile(Q("Sub/inner.wav"));
    const QString a = MakeFile(Q("a.wav"));
    const QString mix = WriteList(Q("Mix.tav"), {TTAVEntry::MakeFileLine(a, 5, false)});
    TEnhRegIniFile(kRegKey).WriteString(sFavoriteFolders, Q("0"), Dir.path());
    const auto activate = [&](int row) {
        ASSERT_NE(row, -1);
        QAbstractItemView* view = List.ActiveView();
        const QPoint centre = view->visualRect(List.ListModel()->index(row, vcName)).center();
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
        ASSERT_TRUE(WaitForLoad(List));
    };

    List.SetLocation(lkFavoriteFolders);
    ASSERT_EQ(List.GetCount(), 1);
    activate(0);
    EXPECT_EQ(List.GetLocation(), lkFolder);
    EXPECT_EQ(List.FileName(), Dir.path());
    EXPECT_EQ(List.GetLocationList()->Count(), 0) << "the entries of the place left go";
    ASSERT_EQ(List.GetCount(), 3);

    activate(Names(List).indexOf(Q("Sub")));
    EXPECT_EQ(List.FileName(), Path(Q("Sub/")));
    EXPECT_EQ(Names(List), QStringList{"inner.wav"});

    // A play-list file opens as the list's contents and becomes the newest recent play list.
    List.UpOneLevel();
    ASSERT_TRUE(WaitForLoad(List));
    activate(Names(List).indexOf(Q("Mix.tav")));
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    EXPECT_EQ(List.GetLocation(), lkPlayList);
    EXPECT_EQ(List.FileName(), mix);
    EXPECT_EQ(List.Document()->LoadedFile(), mix);
    EXPECT_EQ(Names(List), QStringList{"a.wav"});
    EXPECT_FALSE(List.GetList()->Modified);
    EXPECT_EQ(RecentPlayLists().value(0), mix);

    // Enter on a place of the desktop opens it.
    List.SetLocation(lkRoot);
    ASSERT_EQ(List.GetCount(), 3);
    List.SetItemIndex(1);
    QTest::keyClick(List.ActiveView(), Qt::Key_Return);
    ASSERT_TRUE(WaitForLoad(List));
    EXPECT_EQ(List.GetLocation(), lkPlayLists);
    EXPECT_EQ(List.GetList()->Count(), 0);
}

// The favourites and the recent play lists open with their contents; leaving a play list for
// one of them remembers its focus, and the folder monitor follows the kind shown.
TEST_F(ContentsFixture, FavouritesAndRecentPlayListsOpenWithTheirContents) {
    const QString music = MakeFolder(Q("Music"));
    MakeFile(Q("Music/one.wav"));
    QStringList lines;
    for (int i = 0; i < 10; ++i)
        lines << QStringLiteral("[CDID=77, T=%1, L=1000, P=0]").arg(i + 1);
    const QString ten = WriteList(Q("ten.tav"), lines);
    TEnhRegIniFile(kRegKey).WriteString(sFavoriteFolders, Q("0"), music);
    TEnhRegIniFile(kRegKey).WriteString(sFavoritePlayLists, Q("0"), ten);
    List.AddToRecent(ten);
    auto* watcher = List.findChild<QFileSystemWatcher*>();
    ASSERT_NE(watcher, nullptr);

    List.OpenRecentPlayList(0);
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    EXPECT_EQ(List.GetLocation(), lkPlayList);
    EXPECT_EQ(List.Document()->LoadedFile(), ten);
    ASSERT_EQ(List.GetCount(), 10);
    EXPECT_FALSE(List.Updating());
    List.SetItemIndex(7);

    List.OpenFavoriteFolder(0);
    ASSERT_TRUE(WaitForLoad(List));
    EXPECT_EQ(List.GetLocation(), lkFolder);
    EXPECT_EQ(List.Document()->LoadedFile(), music);
    EXPECT_EQ(Names(List), QStringList{"one.wav"});
    EXPECT_EQ(TRegIniFile(kRegKey).ReadString(QStringLiteral("PLIndexes"), ten, QString()), Q("7"));
    EXPECT_EQ(watcher->directories(), QStringList{music});
    MakeFile(Q("Music/two.wav"));
    ASSERT_TRUE(WaitFor([&] { return Names(List).contains(Q("two.wav")); }, 10000))
        << "the folder monitor watches the favourite folder";

    List.OpenFavoritePlayList(0);
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    EXPECT_EQ(List.GetLocation(), lkFavoritePlayList) << "opened as a favourite, it stays one";
    EXPECT_EQ(List.Document()->LoadedFile(), ten);
    EXPECT_EQ(List.GetCount(), 10);
    EXPECT_EQ(List.GetItemIndex(), 7) << "the item that had the focus";
    EXPECT_TRUE(watcher->directories().isEmpty()) << "a play list is not watched";
    EXPECT_EQ(RecentPlayLists(), QStringList{ten});

    // Another file opened from there is a plain play list, and so is a favourite opened as a
    // recent play list.
    const QString two = WriteList(Q("two.tav"), lines.mid(0, 2));
    List.LoadFromFile(two);
    EXPECT_TRUE(tavtest::WaitForLoad(List));
    EXPECT_EQ(List.GetLocation(), lkPlayList);
    List.OpenRecentPlayList(1);
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    EXPECT_EQ(List.Document()->LoadedFile(), ten);
    EXPECT_EQ(List.GetLocation(), lkPlayList);
}

// --- Play-list files -------------------------------------------------------------------------

// A play list of more entries than a list can show: the user is told, and a save, over the file or
// as another file or format, writes the entries the list did not show after its items.
TEST_F(ContentsFixture, AListTooLongToShowIsToldAndNoSaveCutsIt) {
    constexpr int kEntries = 100000;
    QStringList lines;
    lines.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i)
        lines.append(TTAVEntry::MakeFileLine(Path(Q("song %1.mp3").arg(i)), i, false));
    const QString file = WriteList(Q("big.tav"), lines);
    {
        MessageBoxRecorder boxes;
        List.LoadFromFile(file);
        EXPECT_TRUE(tavtest::WaitForLoad(List));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].Type, mtWarning);
        EXPECT_TRUE(boxes.Texts()[0].contains(Q("100000 entries")) &&
                    boxes.Texts()[0].contains(Q("first 5000")))
            << boxes.Texts()[0].toStdString();
    }
    ASSERT_EQ(List.GetList()->Count(), kMaxCreatedItems);
    EXPECT_EQ(List.Status(), stReady);

    // One edit, and the list goes back into its file.
    List.GetList()->Delete(0);
    List.SaveToFile(file);
    const QStringList saved = LoadTextFile(file);
    ASSERT_EQ(saved.size(), kEntries - 1);
    EXPECT_EQ(saved, lines.mid(1));

    // Saved as M3U under another name, and back over the first file from there.
    const QString m3u = Path(Q("big.m3u"));
    List.SaveToFile(m3u);
    const QStringList paths = LoadTextFile(m3u);
    ASSERT_EQ(paths.size(), kEntries - 1);
    EXPECT_EQ(paths.first(), Path(Q("song 1.mp3")));
    EXPECT_EQ(paths.last(), Path(Q("song %1.mp3").arg(kEntries - 1)));
    List.SaveToFile(file);
    EXPECT_EQ(LoadTextFile(file), lines.mid(1));

    // Another list's file gets only its own items.
    const QString small = WriteList(Q("small.tav"), lines.mid(0, 2));
    List.LoadFromFile(small);
    EXPECT_TRUE(tavtest::WaitForLoad(List));
    List.SaveToFile(small);
    EXPECT_EQ(LoadTextFile(small), lines.mid(0, 2));
}

// Loading then saving writes the same lines, except that a CD track comes back unplayed; the
// played marks of the files survive the load as the list's own marks.
TEST_F(ContentsFixture, PlayListsRoundTripThroughTheList) {
    const QString song = MakeFile(Q("Song (12\" Mix), part 1.wav"));
    const QString other = MakeFile(Q("Ångström & Co #1.mp3"));
    const QString folder = MakeFolder(Q("Live"));
    const QStringList lines = {
        TTAVEntry::MakeFileLine(song, 900, true),
        Q("[CDID=77, T=2, L=750, P=1]"),
        TTAVEntry::MakeFileLine(other, -1, false),
        TTAVEntry::MakeFileLine(Path(Q("gone.mp3")), 42, true),
        TTAVEntry::MakeFileLine(folder, -1, false),
        Q("[CDID=-5, T=1, L=-1, P=0]"),
    };
    const QString file = WriteList(Q("in.tav"), lines);
    List.LoadFromFile(file);
    EXPECT_TRUE(tavtest::WaitForLoad(List));
    EXPECT_EQ(List.GetLocation(), lkPlayList);
    EXPECT_EQ(List.FileName(), file);
    EXPECT_EQ(List.Document()->LoadedFile(), file);
    EXPECT_FALSE(List.GetList()->Modified);
    ASSERT_EQ(List.GetList()->Count(), 6);
    EXPECT_EQ(Names(List)[1], Q("Two"));
    const TTAVList* items = List.GetList();
    EXPECT_TRUE(items->GetItem(0)->GetPlayed());
    EXPECT_FALSE(items->GetItem(1)->GetPlayed()) << "a CD track is read unplayed";
    EXPECT_TRUE(items->GetItem(3)->GetPlayed());
    EXPECT_TRUE(items->GetItem(3)->Missing);
    EXPECT_EQ(List.GetPlayedList()->Count(), 2);
    EXPECT_EQ(items->GetItem(0)->Length, 900);
    EXPECT_EQ(Reports.front().Status, stOpening);
    EXPECT_EQ(Reports.back().Status, stReady);
    EXPECT_EQ(RecentPlayLists(), QStringList{file});

    Reports.clear();
    const QString copy = Path(Q("out.tav"));
    List.SaveToFile(copy);
    QStringList expected = lines;
    expected[1] = Q("[CDID=77, T=2, L=750, P=0]");
    EXPECT_EQ(tavtest::FileBytes(copy),
              (expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    EXPECT_EQ(Reports.front().Status, stSaving);
    EXPECT_EQ(Reports.back().Status, stReady);
    EXPECT_EQ(List.FileName(), copy);
    EXPECT_EQ(List.Document()->LoadedFile(), copy);
    EXPECT_EQ(RecentPlayLists(), QStringList{copy}) << "the list lives under its new name";

    // As M3U only the file items go, as bare paths (the folder came back as a file item that is
    // missing); M3U written the way other players write it opens with its relative paths and
    // lengths.
    const QString m3u = Path(Q("out.M3U"));
    List.SaveToFile(m3u);
    EXPECT_EQ(QString::fromUtf8(tavtest::FileBytes(m3u)),
              QStringList({song, other, Path(Q("gone.mp3")), folder, QString()}).join(Q("\r\n")));
    MakeFolder(Q("Lists"));
    const QString peer =
        MakeFile(Q("Lists/peer.m3u8"), "#EXTM3U\n#EXTINF:123,Artist - Song\n../Song (12\" Mix), "
                                       "part 1.wav\n#EXTINF:-1,Other\nfile://" +
                                           QUrl::toPercentEncoding(other, "/") + "\n");
    List.LoadFromFile(peer);
    EXPECT_TRUE(tavtest::WaitForLoad(List));
    ASSERT_EQ(List.GetList()->Count(), 2);
    EXPECT_EQ(List.GetList()->GetItem(0)->FileName, song);
    EXPECT_EQ(List.GetList()->GetItem(0)->Length, 123000);
    EXPECT_EQ(List.GetList()->GetItem(1)->FileName, other);
    EXPECT_FALSE(List.GetList()->GetItem(1)->Missing);
}

// An entry of a megabyte, of quotation marks and line breaks that every line escapes, opens as
// the file it names between its neighbours, in each way a line can name it, and saves back as
// the same escaped line.
TEST_F(ContentsFixture, AnEntryOfAMegabyteOpensAndSavesWhole) {
    const QString song = MakeFile(Q("song.wav"));
    // The name as the list keeps it, and as the own format writes it.
    QString name = Q("/long/");
    QString escaped = name;
    // Without the line breaks, which neither a bare path nor M3U can hold.
    QString plain = name;
    QString plainEscaped = name;
    for (int i = 0; name.size() < 1024 * 1024; ++i) {
        const bool lineBreak = i % 5 == 4;
        name += lineBreak ? Q("\r\n") : Q("\"");
        escaped += lineBreak ? Q("\x0E\x0B") : Q("\"\"");
        if (lineBreak) continue;
        plain += u'"';
        plainEscaped += Q("\"\"");
    }
    const QString entryLine = Q("[FILE=\"") + escaped + Q("\", L=1, P=0]");
    const QString songLine = TTAVEntry::MakeFileLine(song, -1, false);
    const QString plainLine = Q("[FILE=\"") + plainEscaped + Q("\", L=-1, P=0]");
    struct Case {
        const char* File;
        QStringList Lines;
        QString Name;
        QString Saved;
    };
    const Case cases[] = {
        {"entry.tav", {songLine, entryLine, songLine}, name, entryLine},
        {"bare.tav", {songLine, plain, songLine}, plain, plainLine},
        {"other.m3u8", {song, plain, song}, plain, plainLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        List.LoadFromFile(WriteList(Q(c.File), c.Lines));
        EXPECT_TRUE(tavtest::WaitForLoad(List));
        ASSERT_EQ(List.GetList()->Count(), 3);
        EXPECT_EQ(List.GetList()->GetItem(0)->FileName, song);
        EXPECT_TRUE(List.GetList()->GetItem(1)->FileName == c.Name) << "the long name is whole";
        EXPECT_TRUE(List.GetList()->GetItem(1)->Missing);
        EXPECT_EQ(List.GetList()->GetItem(2)->FileName, song);
        // The row shows the start of the name, no more than a path's worth of it.
        const QString shown = List.ListModel()->data(List.ListModel()->index(1, vcName)).toString();
        EXPECT_LE(shown.size(), 4097);
        EXPECT_TRUE(shown.startsWith(List.GetList()->GetItem(1)->Name.first(100)));
        // Editing in place starts from the whole name: left as it was, it renames nothing.
        const QModelIndex cell = List.ListModel()->index(1, vcName);
        EXPECT_FALSE(List.ListModel()->setData(cell, List.ListModel()->data(cell, Qt::EditRole)))
            << "an unchanged long name counts as an edit";
        const QString saved = Path(Q("saved.tav"));
        List.SaveToFile(saved);
        EXPECT_TRUE(LoadTextFile(saved) == QStringList({songLine, c.Saved, songLine}))
            << "saved as the same escaped line";
    }
}

// The list's boxes go to the host it was given.
TEST_F(ContentsFixture, AListTellsItsHostThatAPlayListIsMissing) {
    UserHostRecorder host;
    List.SetUserHost(&host);
    MessageBoxRecorder boxes;
    const QString missing = Path(Q("missing.tav"));
    List.LoadFromFile(missing);
    EXPECT_TRUE(tavtest::WaitForLoad(List));
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_TRUE(host.Texts().first().startsWith(Q("Unable to open specified file.")));
    EXPECT_EQ(host.Boxes().front().Type, mtError);
    EXPECT_TRUE(boxes.Boxes().empty());
    List.SetUserHost(nullptr);
}

TEST_F(ContentsFixture, AMissingPlayListIsReportedAndLeavesAnEmptyListOfItsName) {
    List.OpenFolder(Dir.path());
    ASSERT_TRUE(WaitForLoad(List));
    MakeFile(Q("a.wav"));
    const QString missing = Path(Q("missing.tav"));
    MessageBoxRecorder boxes;
    List.LoadFromFile(missing);
    EXPECT_TRUE(tavtest::WaitForLoad(List));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Texts().first(),
              Q("Unable to open specified file. Please check the filename and try again.\r\n\r\n"
                "Filename: ") +
                  missing);
    EXPECT_EQ(boxes.Boxes().front().Type, mtError);
    EXPECT_EQ(List.GetCount(), 0);
    EXPECT_EQ(List.GetLocation(), lkPlayList);
    EXPECT_EQ(List.FileName(), missing);
    EXPECT_EQ(Reports.back().Status, stReady);
    EXPECT_EQ(RecentPlayLists(), QStringList{missing});

    // A folder or a pipe is no play-list file either, and is never waited on.
    const QString pipe = Path(Q("pipe.tav"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    List.LoadFromFile(pipe);
    EXPECT_TRUE(tavtest::WaitForLoad(List));
    List.LoadFromFile(Dir.path());
    EXPECT_TRUE(tavtest::WaitForLoad(List));
    EXPECT_EQ(boxes.Boxes().size(), 3u);
    EXPECT_EQ(List.GetCount(), 0);
}

TEST_F(ContentsFixture, APlayListOpensAgainOnTheItemThatHadTheFocus) {
    QStringList lines;
    for (int i = 0; i < 10; ++i)
        lines << QStringLiteral("[CDID=77, T=%1, L=1000, P=0]").arg(i + 1);
    const QString file = WriteList(Q("ten.tav"), lines);
    const QString other = WriteList(Q("other.tav"), lines.mid(0, 2));
    List.LoadFromFile(file);
    EXPECT_TRUE(tavtest::WaitForLoad(List));
    EXPECT_EQ(List.GetItemIndex(), 0);
    List.SetItemIndex(7);
    // Leaving it for another play list or another location remembers the focused item.
    List.LoadFromFile(other);
    EXPECT_TRUE(tavtest::WaitForLoad(List));
    List.LoadFromFile(file);
    EXPECT_TRUE(tavtest::WaitForLoad(List));
    EXPECT_EQ(List.GetItemIndex(), 7);
    EXPECT_TRUE(List.ItemSelected(7));
    EXPECT_EQ(List.SelCount(), 1);
    List.SetItemIndex(8);
    List.SetLocation(lkRoot);
    List.LoadFromFile(file);
    EXPECT_TRUE(tavtest::WaitForLoad(List));
    EXPECT_EQ(List.GetItemIndex(), 8);

    // The file has shrunk since: the first item.
    List.SetLocation(lkRoot);
    WriteList(Q("ten.tav"), lines.mid(0, 5));
    List.LoadFromFile(file);
    EXPECT_TRUE(tavtest::WaitForLoad(List));
    EXPECT_EQ(List.GetItemIndex(), 0);
}

TEST_F(ContentsFixture, ALoadAskedForWhileAListIsBusyWaitsForItAndThenRuns) {
    const QString song = MakeFile(Q("song.wav"));
    const QString two = WriteList(Q("two.tav"), {TTAVEntry::MakeFileLine(song, 900, false),
                                                 TTAVEntry::MakeFileLine(song, 900, false)});
    const QString one = WriteList(Q("one.tav"), {TTAVEntry::MakeFileLine(song, 900, false)});
    TPlayList other;
    const auto setBusy = [&](bool busy) {
        other.SetStatus(
            {.Status = busy ? stSearching : stReady, .Info = QString(), .Progress = -1});
    };
    QSignalSpy loaded(&List, &TPlayList::Loaded);
    setBusy(true);
    List.LoadFromFile(two);
    EXPECT_TRUE(tavtest::WaitForLoad(List));
    List.LoadFromFile(one);
    EXPECT_TRUE(tavtest::WaitForLoad(List));
    QCoreApplication::processEvents();
    EXPECT_TRUE(List.Document()->LoadedFile().isEmpty())
        << "nothing changes while the other list works";

    // A list freed while its load waits takes the request with it.
    auto gone = std::make_unique<TPlayList>();
    gone->LoadFromFile(two);
    EXPECT_TRUE(tavtest::WaitForLoad(*gone));
    gone.reset();

    setBusy(false);
    ASSERT_TRUE(WaitFor([&] { return List.Document()->LoadedFile() == one; }, 5000));
    EXPECT_EQ(List.GetList()->Count(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(loaded.count(), 1) << "the newer request replaced the older one";
    EXPECT_EQ(List.Document()->LoadedFile(), one);
    EXPECT_FALSE(TPlayList::AnyListBusy());
}

TEST_F(ContentsFixture, SavingWritesOnlyPlayListsAndNothingWhenItFails) {
    const QString a = MakeFile(Q("a.wav"));
    const QString old = WriteList(Q("old.tav"), {TTAVEntry::MakeFileLine(a, 1, false)});
    List.OpenFolder(Dir.path());
    ASSERT_TRUE(WaitForLoad(List));
    List.SaveToFile(Path(Q("folder.tav")));
    EXPECT_FALSE(QFile::exists(Path(Q("folder.tav")))) << "a folder view is no play list";

    TEnhRegIniFile registry(kRegKey);
    registry.WriteString(sFavoritePlayLists, Q("0"), old);
    List.LoadFromFile(old);
    EXPECT_TRUE(tavtest::WaitForLoad(List));
    Edit(List, {a});
    const QStringList recent = RecentPlayLists();
    // A folder that does not exist, and a name no line can hold: nothing written, nothing lost.
    EXPECT_THROW(List.SaveToFile(Path(Q("no/such/folder.tav"))), EFCreateError);
    ASSERT_TRUE(List.GetList()->AddObject(mtFile, -1, false, Path(Q("new\nline.wav")), -1, -1));
    EXPECT_THROW(List.SaveToFile(Path(Q("broken.tav"))), EConvertError);
    EXPECT_FALSE(QFile::exists(Path(Q("broken.tav"))));
    EXPECT_EQ(Reports.back().Status, stReady);
    EXPECT_TRUE(List.GetList()->Modified);
    EXPECT_EQ(List.FileName(), old);
    EXPECT_EQ(RecentPlayLists(), recent) << "only a written list is recent";

    // Saved under a new name, the list's entries in the registry lists follow it.
    List.GetList()->Delete(2);
    const QString renamed = Path(Q("new.tav"));
    List.SaveToFile(renamed);
    EXPECT_FALSE(List.GetList()->Modified);
    EXPECT_EQ(List.FileName(), renamed);
    EXPECT_EQ(registry.ReadString(sFavoritePlayLists, Q("0"), QString()), renamed);
    EXPECT_EQ(RecentPlayLists().first(), renamed);
    EXPECT_EQ(ReadPlayListFile(renamed).size(), 2);
}

// --- The save question -----------------------------------------------------------------------

TEST_F(ContentsFixture, TheSaveQuestionKeepsTheChangesUnlessTheyWereSaved) {
    const QString a = MakeFile(Q("a.wav"));
    const QString b = MakeFile(Q("b.wav"));
    enum class Host { None, Saves, Cancels, Fails };
    struct Case {
        const char* What;
        bool Titled;
        int Answer;
        Host SaveAs;
        bool Result;
        bool Modified;
        int Lines; // of the list's file afterwards; -1 for no file
        int Boxes;
    };
    const Case cases[] = {
        {"No drops the changes", true, mrNo, Host::None, true, false, 1, 1},
        {"Cancel keeps them", true, mrCancel, Host::None, false, true, 1, 1},
        {"Yes saves them", true, mrYes, Host::None, true, false, 2, 1},
        {"Yes whose save fails keeps them", true, mrYes, Host::Fails, false, true, -1, 2},
        {"Yes, Save As done", false, mrYes, Host::Saves, true, false, 1, 1},
        {"Yes, Save As cancelled", false, mrYes, Host::Cancels, false, true, -1, 1},
        {"Yes, Save As failed", false, mrYes, Host::Fails, false, true, -1, 2},
        {"Yes, no Save As", false, mrYes, Host::None, false, true, -1, 1},
    };
    const QString saveAs = Path(Q("saved as.tav"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        QFile::remove(saveAs);
        QDir(Path(Q("Lists"))).removeRecursively();
        MakeFolder(Q("Lists"));
        const QString file =
            c.Titled ? WriteList(Q("Lists/Mix.1.tav"), {TTAVEntry::MakeFileLine(a, -1, false)})
                     : QString();
        if (c.Titled) {
            List.LoadFromFile(file);
            EXPECT_TRUE(tavtest::WaitForLoad(List));
        } else {
            List.NewPlayList(false);
        }
        Edit(List, {b});
        // A titled list whose folder went cannot be saved there.
        if (c.Titled && c.SaveAs == Host::Fails) QDir(Path(Q("Lists"))).removeRecursively();
        QObject::disconnect(&List, &TPlayList::DisplaySaveDialog, nullptr, nullptr);
        if (c.SaveAs != Host::None && !c.Titled)
            QObject::connect(&List, &TPlayList::DisplaySaveDialog, [&](QObject*) {
                if (c.SaveAs == Host::Saves) List.SaveToFile(saveAs);
                if (c.SaveAs == Host::Fails) List.SaveToFile(Path(Q("no/such/folder.tav")));
            });
        MessageBoxRecorder boxes({c.Answer});
        EXPECT_EQ(List.QuerySave(), c.Result);
        ASSERT_EQ(int(boxes.Boxes().size()), c.Boxes) << boxes.Texts().join(u'|').toStdString();
        EXPECT_EQ(boxes.Boxes().front().Type, mtConfirmation);
        EXPECT_EQ(boxes.Boxes().front().Buttons, mbYesNoCancel);
        EXPECT_EQ(boxes.Texts().front(),
                  c.Titled ? Q("Would you like to save changes made to Mix.1?")
                           : Q("Would you like to save changes made to this Play List?"));
        if (c.Boxes > 1) {
            EXPECT_EQ(boxes.Boxes().back().Type, mtError);
        }
        EXPECT_EQ(List.GetList()->Modified, c.Modified);
        EXPECT_EQ(List.GetCount(), c.Titled ? 2 : 1) << "the list shows what it showed";
        const QString written = c.Titled ? file : saveAs;
        if (c.Lines < 0)
            EXPECT_FALSE(QFile::exists(written));
        else
            EXPECT_EQ(ReadPlayListFile(written).size(), c.Lines);
        List.GetList()->Modified = false;
    }

    // Nothing to ask about: no change, no item, or no play list.
    MessageBoxRecorder none;
    List.NewPlayList(false);
    EXPECT_TRUE(List.QuerySave());
    List.GetList()->Modified = true;
    EXPECT_TRUE(List.QuerySave()) << "an empty list";
    List.OpenFolder(Dir.path());
    ASSERT_TRUE(WaitForLoad(List));
    List.GetList()->Modified = true;
    EXPECT_TRUE(List.QuerySave()) << "a folder";
    EXPECT_TRUE(none.Boxes().empty());
}

TEST_F(ContentsFixture, ASwitchAsksAboutAModifiedPlayListUnlessInsideTheBracket) {
    const QString a = MakeFile(Q("a.wav"));
    const QString file = WriteList(Q("Mix.tav"), {TTAVEntry::MakeFileLine(a, -1, false)});
    List.OnGetCDInfo = [](QObject*, int& cdid, int& tracks) {
        cdid = 77;
        tracks = 2;
    };
    List.LoadFromFile(file);
    EXPECT_TRUE(tavtest::WaitForLoad(List));
    Edit(List, {a});
    {
        MessageBoxRecorder boxes({mrCancel, mrCancel});
        EXPECT_THROW(List.SetLocation(lkRoot), EAbort);
        EXPECT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_THROW(List.OpenCD(), EAbort) << "the CD would replace the items too";
    }
    EXPECT_EQ(List.GetLocation(), lkPlayList);
    EXPECT_EQ(List.GetCount(), 2);
    EXPECT_TRUE(List.GetList()->Modified);

    // A new play list names the list it replaces, and Yes saves it where it came from.
    {
        MessageBoxRecorder boxes({mrYes});
        List.NewPlayList(false);
        EXPECT_EQ(boxes.Texts(), QStringList{"Would you like to save changes made to Mix?"});
    }
    EXPECT_EQ(ReadPlayListFile(file).size(), 2);
    EXPECT_EQ(List.FileName(), QString());
    EXPECT_EQ(List.GetCount(), 0);

    // Inside the bracket a modified list is replaced without a word.
    Edit(List, {a});
    MessageBoxRecorder none;
    List.OpenFolder(Dir.path());
    ASSERT_TRUE(WaitForLoad(List));
    EXPECT_EQ(List.GetLocation(), lkFolder);
    List.LoadFromFile(file);
    EXPECT_TRUE(tavtest::WaitForLoad(List));
    Edit(List, {a});
    List.SelectFile(a);
    ASSERT_TRUE(WaitForLoad(List));
    EXPECT_EQ(List.GetLocation(), lkFolder);
    EXPECT_TRUE(none.Boxes().empty());
}

TEST_F(ContentsFixture, PlayingAPlayListItemAsksAboutTheModifiedListItReplaces) {
    const QString a = MakeFile(Q("a.wav"));
    const QString inner = WriteList(Q("Inner.tav"), {TTAVEntry::MakeFileLine(a, -1, false)});
    const QString outer = WriteList(Q("Mix.tav"), {TTAVEntry::MakeFileLine(inner, -1, false)});
    List.LoadFromFile(outer);
    EXPECT_TRUE(tavtest::WaitForLoad(List));
    Edit(List, {a});
    {
        MessageBoxRecorder boxes({mrCancel});
        List.PlayItem(0, true);
        EXPECT_EQ(boxes.Texts(), QStringList{"Would you like to save changes made to Mix?"});
    }
    EXPECT_EQ(List.Document()->LoadedFile(), outer);
    EXPECT_EQ(List.GetCount(), 2) << "Cancel keeps the edits";
    EXPECT_TRUE(List.GetList()->Modified);
    {
        MessageBoxRecorder boxes({mrNo});
        List.PlayItem(0, true);
        ASSERT_TRUE(tavtest::WaitForLoad(List));
        EXPECT_EQ(boxes.Boxes().size(), 1u);
    }
    EXPECT_EQ(List.Document()->LoadedFile(), inner);
    EXPECT_EQ(List.GetCount(), 1);
    EXPECT_EQ(ReadPlayListFile(outer).size(), 1) << "No leaves the file as it was";

    // An unchanged list opens the file without a word.
    MessageBoxRecorder none;
    List.LoadFromFile(outer);
    EXPECT_TRUE(tavtest::WaitForLoad(List));
    List.PlayItem(0, true);
    ASSERT_TRUE(tavtest::WaitForLoad(List));
    EXPECT_EQ(List.Document()->LoadedFile(), inner);
    EXPECT_TRUE(none.Boxes().empty());
}

// --- The folder monitor ----------------------------------------------------------------------

class MonitorFixture : public ContentsFixture {
protected:
    void SetUp() override {
        ContentsFixture::SetUp();
        Watcher = List.findChild<QFileSystemWatcher*>();
        ASSERT_NE(Watcher, nullptr);
        Timer = List.findChild<QTimer*>(QStringLiteral("folderMonitorTimer"));
        ASSERT_NE(Timer, nullptr);
        Folder = MakeFolder(Q("Watched"));
        MakeFile(Q("Watched/a.wav"));
        List.OpenFolder(Folder);
        ASSERT_TRUE(WaitForLoad(List));
        ASSERT_EQ(Watcher->directories(), QStringList{Folder});
        Reads = Count(stReadingFolder);
    }
    // Waits until the monitor heard of a change and looked at the folder Looks times.
    void WaitForLooks(QSignalSpy& changes, QSignalSpy& looks, int count) {
        ASSERT_TRUE(WaitFor([&] { return changes.count() > 0 && looks.count() >= count; }, 10000))
            << "changes " << changes.count() << ", looks " << looks.count();
    }

    QFileSystemWatcher* Watcher = nullptr;
    QTimer* Timer = nullptr;
    QString Folder;
    int Reads = 0;
};

TEST_F(MonitorFixture, AChangedNameInTheFolderReadsItAgain) {
    MakeFile(Q("Watched/b.wav"));
    ASSERT_TRUE(WaitFor([&] { return Names(List).contains(Q("b.wav")); }, 10000));
    EXPECT_EQ(Count(stReadingFolder), Reads + 1);
    ASSERT_TRUE(QFile::rename(Path(Q("Watched/a.wav")), Path(Q("Watched/c.wav"))));
    ASSERT_TRUE(WaitFor([&] { return Names(List).contains(Q("c.wav")); }, 10000));
    EXPECT_FALSE(Names(List).contains(Q("a.wav")));

    // Only a folder location is watched.
    List.SetLocation(lkRoot);
    EXPECT_TRUE(Watcher->directories().isEmpty());
}

// What the user chose in the folder stays chosen while the folder changes under it: the selected
// files that remain stay selected and the focus stays on its file, or at its row when the file
// went.
TEST_F(MonitorFixture, AChangeInTheFolderKeepsTheSelectionAndTheFocus) {
    for (const char* name : {"b.wav", "c.wav", "d.wav"})
        MakeFile(Q("Watched/") + Q(name));
    ASSERT_TRUE(WaitFor([&] { return Names(List).size() == 4; }, 10000));
    const auto click = [&](const char* name, Qt::KeyboardModifiers modifiers) {
        QAbstractItemView* view = List.ActiveView();
        const int row = Names(List).indexOf(Q(name));
        const QRect rect = view->visualRect(List.ListModel()->index(row, vcName));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, rect.center());
    };
    const auto selected = [&] {
        QStringList names;
        for (int row = 0; row < List.GetCount(); ++row)
            if (List.ItemSelected(row)) names << Names(List)[row];
        return names;
    };
    const auto focused = [&] {
        const int row = List.GetItemIndex();
        return row < 0 ? QString() : Names(List)[row];
    };
    click("d.wav", Qt::NoModifier);
    click("b.wav", Qt::ControlModifier);
    ASSERT_EQ(selected(), (QStringList{Q("b.wav"), Q("d.wav")}));
    ASSERT_EQ(focused(), Q("b.wav"));

    // A file comes before them, one is written in place.
    MakeFile(Q("Watched/0.wav"));
    ASSERT_TRUE(WaitFor([&] { return Names(List).contains(Q("0.wav")); }, 10000));
    EXPECT_EQ(selected(), (QStringList{Q("b.wav"), Q("d.wav")}));
    EXPECT_EQ(focused(), Q("b.wav"));
    {
        QFile file(Path(Q("Watched/d.wav")));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(QByteArray(300 * 1024, 'x'));
    }
    // The rows are looked at only while the list has them, not while it reads the folder again.
    ASSERT_TRUE(WaitFor(
        [&] {
            return !List.Loading() && List.GetCount() > 4 &&
                   List.Document()->Cells().Text(4, vcSize) == Q("300 kB");
        },
        10000));
    EXPECT_EQ(selected(), (QStringList{Q("b.wav"), Q("d.wav")}));
    EXPECT_EQ(focused(), Q("b.wav"));

    // The focused file goes: the focus stays at its row, the other file stays selected.
    ASSERT_TRUE(QFile::remove(Path(Q("Watched/b.wav"))));
    ASSERT_TRUE(WaitFor(
        [&] { return !List.Loading() && Names(List).contains(Q("c.wav")) &&
                     !Names(List).contains(Q("b.wav")); },
        10000));
    EXPECT_EQ(selected(), QStringList{Q("d.wav")});
    EXPECT_EQ(focused(), Q("c.wav"));
}

// A name being typed in place is not swept away by a change in the folder: the folder is read
// again once the name is in, the new name goes to the file it was typed for, and the keys go
// to the list again.
TEST_F(MonitorFixture, AChangeInTheFolderWaitsForANameBeingTyped) {
    MakeFile(Q("Watched/b.wav"));
    ASSERT_TRUE(WaitFor([&] { return Names(List).size() == 2; }, 10000));
    QAbstractItemView* view = List.ActiveView();
    List.activateWindow();
    view->setFocus();
    ASSERT_TRUE(WaitFor([&] { return view->hasFocus(); }, 5000));
    List.SetItemIndex(1);
    List.SetItemSelected(1, true);
    QTest::keyClick(view, Qt::Key_F2);
    ASSERT_TRUE(List.IsEditing());
    const QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "z.wav");

    QSignalSpy looks(Timer, &QTimer::timeout);
    MakeFile(Q("Watched/0.wav"));
    ASSERT_TRUE(WaitFor([&] { return looks.count() >= 1; }, 10000));
    EXPECT_TRUE(List.IsEditing());
    ASSERT_EQ(QApplication::focusWidget(), editor);

    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return Names(List).contains(Q("0.wav")); }, 10000));
    EXPECT_TRUE(QFile::exists(Path(Q("Watched/a.wav"))));
    EXPECT_TRUE(QFile::exists(Path(Q("Watched/z.wav"))));
    EXPECT_FALSE(QFile::exists(Path(Q("Watched/b.wav"))));
    EXPECT_EQ(Names(List), (QStringList{Q("0.wav"), Q("a.wav"), Q("z.wav")}));
    EXPECT_FALSE(List.IsEditing());
    EXPECT_EQ(QApplication::focusWidget(), view);
    // The arrows move the focus again.
    const int focused = List.GetItemIndex();
    QTest::keyClick(view, focused > 0 ? Qt::Key_Up : Qt::Key_Down);
    EXPECT_NE(List.GetItemIndex(), focused);
}

TEST_F(MonitorFixture, AFileWrittenAfterItsNameAppearedShowsItsNewSize) {
    const auto sizeOf = [&](const char* name) {
        const int row = Names(List).indexOf(Q(name));
        return row < 0 ? QString() : List.Document()->Cells().Text(row, vcSize);
    };
    ASSERT_EQ(sizeOf("a.wav"), Q("1 kB"));
    // Written in place: no name changes.
    {
        QFile file(Path(Q("Watched/a.wav")));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(QByteArray(300 * 1024, 'x'));
    }
    EXPECT_TRUE(WaitFor([&] { return sizeOf("a.wav") == Q("300 kB"); }, 10000))
        << sizeOf("a.wav").toStdString();

    // Created empty, seen, and only then written, as a copy or a download does.
    QFile grown(Path(Q("Watched/b.wav")));
    ASSERT_TRUE(grown.open(QIODevice::WriteOnly));
    ASSERT_TRUE(WaitFor([&] { return sizeOf("b.wav") == Q("0 kB"); }, 10000));
    grown.write(QByteArray(50 * 1024, 'x'));
    grown.close();
    EXPECT_TRUE(WaitFor([&] { return sizeOf("b.wav") == Q("50 kB"); }, 10000))
        << sizeOf("b.wav").toStdString();
}

TEST_F(MonitorFixture, AFileOperationOfTheListKeepsTheMonitorStill) {
    QSignalSpy changes(Watcher, &QFileSystemWatcher::directoryChanged);
    QSignalSpy looks(Timer, &QTimer::timeout);
    List.FileOpRunning = true;
    MakeFile(Q("Watched/b.wav"));
    WaitForLooks(changes, looks, 2);
    EXPECT_EQ(Count(stReadingFolder), Reads) << "not while the operation runs";
    List.FileOpRunning = false;
    ASSERT_TRUE(WaitFor([&] { return Names(List).contains(Q("b.wav")); }, 10000));
    EXPECT_EQ(Count(stReadingFolder), Reads + 1);

    // An operation that showed its change itself is not followed by a second reading.
    changes.clear();
    looks.clear();
    List.FileOpRunning = true;
    ASSERT_TRUE(QFile::rename(Path(Q("Watched/b.wav")), Path(Q("Watched/d.wav"))));
    List.FolderChangeShown();
    List.FileOpRunning = false;
    WaitForLooks(changes, looks, 1);
    EXPECT_EQ(Count(stReadingFolder), Reads + 1);
}

TEST_F(MonitorFixture, AChangeWaitsWhileAnyListIsBusy) {
    QSignalSpy changes(Watcher, &QFileSystemWatcher::directoryChanged);
    QSignalSpy looks(Timer, &QTimer::timeout);
    TPlayList other;
    other.SetStatus({.Status = stSearching, .Info = QString(), .Progress = -1, .ShowMsg = true});
    MakeFile(Q("Watched/b.wav"));
    WaitForLooks(changes, looks, 2);
    EXPECT_EQ(Count(stReadingFolder), Reads);
    other.SetStatus({.Status = stReady, .Info = QString(), .Progress = -1, .ShowMsg = true});
    ASSERT_TRUE(WaitFor([&] { return Names(List).contains(Q("b.wav")); }, 10000));
}

// An M3U shows its entries in the file's order, a file named twice twice and a missing one as
// missing. The rows are there when the load returns, but the lengths they show are measured only
// afterwards: whoever waits for the load (a later start handing a play list over) does not wait
// for the files to be measured too.
TEST_F(ContentsFixture, AnM3UShowsItsEntriesInOrderAndItsShownLengthsFollowTheLoad) {
    const QString a = MakeFile(Q("a.wav"));
    const QString b = MakeFile(Q("b.mp3"));
    const QString gone = Path(Q("gone.wav"));
    const QString file =
        MakeFile(Q("list.m3u"),
                 QStringList({Q("#EXTM3U"), b, a, b, gone, a, QString()}).join(u'\n').toUtf8());
    bool loading = false;
    int measured = 0;
    int measuredWhileLoading = 0;
    List.OnGetLength = [&](QObject*, TMediaType, const QString&, int, int, TLengthAnswer answer) {
        ++measured;
        if (loading) ++measuredWhileLoading;
        answer(61000);
    };
    // Nothing is measured until the load has ended, so that whoever waits for the loaded list
    // (a later start handing over a play list) does not wait for the files to be measured too.
    QObject::connect(&List, &TPlayList::Loaded, &List, [&] { loading = false; });
    loading = true;
    List.LoadFromFile(file);
    EXPECT_TRUE(tavtest::WaitForLoad(List));
    EXPECT_EQ(Names(List),
              QStringList({Q("b.mp3"), Q("a.wav"), Q("b.mp3"), Q("gone.wav"), Q("a.wav")}));
    const TTAVList* items = List.GetList();
    for (int i = 0; i < items->Count(); ++i) {
        EXPECT_EQ(items->GetItem(i)->Missing, i == 3) << i;
        EXPECT_EQ(items->GetItem(i)->TypeName == Q("Non-Existent File"), i == 3) << i;
    }
    EXPECT_NE(items->GetItem(0), items->GetItem(2)) << "a file named twice is two items";
    EXPECT_EQ(measuredWhileLoading, 0);
    // Each shown file that is there, once; the missing one never.
    EXPECT_TRUE(WaitFor([&] { return measured == 4; }, 5000)) << measured;
    const auto cell = [&](int row) {
        return List.ListModel()->index(row, vcLength).data().toString();
    };
    EXPECT_TRUE(WaitFor([&] { return cell(4) == Q("00:01:01"); }, 5000)) << cell(4).toStdString();
    QTest::qWait(50);
    EXPECT_EQ(measured, 4);
}

// --- Pipes, drops and the CD -----------------------------------------------------------------

// A pipe or device is listed as a file, but nothing ever opens it: neither painting its row with
// the tag columns nor measuring the list.
TEST_F(ContentsFixture, APipeInAFolderIsListedButNeverRead) {
    const QString pipe = Path(Q("pipe.mp3"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    MakeFile(Q("song.mp3"), QByteArray(200, '\0'));
    int measured = 0;
    List.OnGetLength = [&](QObject*, TMediaType, const QString& name, int, int,
                           TLengthAnswer answer) {
        ++measured;
        EXPECT_NE(name, pipe);
        answer(1000);
    };
    List.OpenFolder(Dir.path());
    ASSERT_TRUE(WaitForLoad(List));
    const int row = Names(List).indexOf(Q("pipe.mp3"));
    ASSERT_NE(row, -1);
    TTAVObject* item = List.GetList()->GetItem(row);
    EXPECT_FALSE(item->Missing);
    EXPECT_TRUE(item->Attributes & faSysFile);
    List.grab();
    EXPECT_EQ(List.Document()->Cells().Text(row, vcTitle), QString());
    EXPECT_EQ(List.GetLength(item, row), -1);
    EXPECT_EQ(List.GetListLength(0), 1000);
    EXPECT_EQ(measured, 1);
}

TEST_F(ContentsFixture, DropsAreTakenWhereTheyMakeSense) {
    MakeFile(Q("a.wav"));
    TPlayList folder;
    TPlayList playList;
    TPlayList browser;
    for (TPlayList* list : {&folder, &playList, &browser})
        Watch(*list);
    folder.OpenFolder(Dir.path());
    ASSERT_TRUE(WaitForLoad(folder));
    playList.NewPlayList(false);
    browser.SetLocation(lkRoot);
    List.OpenFolder(Dir.path());
    ASSERT_TRUE(WaitForLoad(List));
    QRect row;
    ASSERT_TRUE(List.GetSubItemRect(0, 0, ItemPart::Bounds, row));
    const QPoint onRow = row.center();
    const QPoint below(5, List.ActiveView()->viewport()->height() - 2);
    QObject stranger;
    struct Case {
        const char* What;
        TPlayList* Target;
        QObject* Source;
        QPoint At;
        bool Taken;
    };
    const Case cases[] = {
        {"own rows onto a row", &List, &List, onRow, true},
        {"own rows below the rows", &List, &List, below, false},
        {"a folder's rows onto a play list", &playList, &folder, below, true},
        {"a play list's rows onto a play list", &playList, &playList, below, false},
        {"files from folder to folder", &List, &folder, below, true},
        {"a play list's items onto a folder", &folder, &playList, below, false},
        {"entries onto a play list", &playList, &browser, below, false},
        {"rows onto entries", &browser, &folder, below, false},
        {"something that is no list", &playList, &stranger, below, false},
        {"nothing", &playList, nullptr, below, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Target->CanDrop(c.Source, c.At.x(), c.At.y()), c.Taken) << c.What;
}

TEST_F(ContentsFixture, TheCDNeedsADiscAndACDTextDatabase) {
    MakeFile(Q("a.wav"));
    List.OpenFolder(Dir.path());
    ASSERT_TRUE(WaitForLoad(List));
    List.OnGetCDInfo = [](QObject*, int& cdid, int& tracks) {
        cdid = -1;
        tracks = -1;
    };
    {
        MessageBoxRecorder boxes;
        List.OpenCD();
        EXPECT_EQ(boxes.Texts(), QStringList{"Please insert a CD first."});
        EXPECT_EQ(boxes.Boxes().front().Type, mtInformation);
    }
    EXPECT_EQ(List.GetLocation(), lkFolder);
    EXPECT_EQ(List.GetCount(), 1);

    // Without a database nothing is listed and the location stays.
    List.OnGetCDInfo = [](QObject*, int& cdid, int& tracks) {
        cdid = 77;
        tracks = 2;
    };
    CDText = nullptr;
    List.OpenCD();
    EXPECT_EQ(List.GetLocation(), lkFolder);
    EXPECT_EQ(List.GetCount(), 0);
}

} // namespace

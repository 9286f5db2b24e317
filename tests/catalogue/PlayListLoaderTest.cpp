// A play-list file or a folder read for a document without any window: what lands in the
// document, in which order the view is asked to follow, and what a stopped read leaves.
#include "catalogue/PlayListLoader.h"

#include "catalogue/Entry.h"
#include "tests/catalogue/DocumentFixture.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using tavtest::UserHostRecorder;
using tavtest::WaitFor;

namespace {

// Records what the loader asks of the view, with the document's item count at that moment.
class HostRecorder final : public PlayListLoaderHost {
public:
    HostRecorder(PlayListDocument& Doc, UserHostRecorder& User) : FDoc(Doc), FUser(User) {}
    QStringList* Calls = nullptr;
    bool* InBracket = nullptr;
    // How often the loader asked whether the bracket is open: a listing that came asks.
    int* BracketAsked = nullptr;

    bool Updating() const override {
        ++*BracketAsked;
        return *InBracket;
    }
    // The view's "Opening" makes the list busy until it reports Ready again.
    void FileOpening() override {
        FDoc.SetBusy(true);
        Note(QStringLiteral("FileOpening"));
    }
    void FileProgress(int) override {}
    void FileLoadPostponed(const QString& File) override {
        FDoc.SetBusy(false);
        Note(QStringLiteral("Postponed ") + QDir(File).dirName());
    }
    // The view's load of the file that waited reports "Opening": the list is busy again.
    void OpenWaitingFile(const QString& File) override {
        FDoc.SetBusy(true);
        Note(QStringLiteral("OpenWaiting ") + QDir(File).dirName());
    }
    void ItemsReplaced() override { Note(QStringLiteral("ItemsReplaced")); }
    void FileLanded(const QString&) override {
        FDoc.SetBusy(false);
        Note(QStringLiteral("FileLanded"));
    }
    void FolderOpening(const QString&) override { Note(QStringLiteral("FolderOpening")); }
    void FolderLanded(const FolderListing& Listing) override {
        Note(QStringLiteral("FolderLanded %1").arg(QDir(Listing.Folder).dirName()));
    }
    void ListingFailed() override { Note(QStringLiteral("ListingFailed")); }
    TUserHostLink User() const override {
        TUserHostLink link;
        link.Set(&FUser);
        return link;
    }

private:
    void Note(const QString& What) {
        *Calls << QStringLiteral("%1 (%2)").arg(What).arg(FDoc.List()->Count());
    }
    PlayListDocument& FDoc;
    UserHostRecorder& FUser;
};

class LoaderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        auto host = std::make_unique<HostRecorder>(*Doc.D, User);
        host->Calls = &Calls;
        host->InBracket = &InBracket;
        host->BracketAsked = &BracketAsked;
        Loader = std::make_unique<PlayListLoader>(*Doc.D, std::move(host));
    }
    QString Write(const QString& Name, const QByteArray& Bytes = {}) {
        const QString path = Dir.filePath(Name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(Bytes) == Bytes.size());
        return path;
    }
    bool WaitLoaded(QSignalSpy& Spy, int Count = 1) {
        return WaitFor([&] { return Spy.count() >= Count; }, 30000);
    }

    QTemporaryDir Dir;
    tavtest::Doc Doc;
    UserHostRecorder User;
    QStringList Calls;
    bool InBracket = false;
    int BracketAsked = 0;
    std::unique_ptr<PlayListLoader> Loader;
};

// The file's entries land in one insert after the document stood empty under the file's name;
// the view follows the count before it focuses and reports, and Loaded comes last.
TEST_F(LoaderFixture, APlayListFileLandsInOneInsert) {
    Doc->List()->AddObject(mtFile, -1, false, Dir.filePath(QStringLiteral("old.mp3")), -1, -1);
    QByteArray lines;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
        lines +=
            TTAVEntry::MakeFileLine(Dir.filePath(QString::fromLatin1(name)), 1000, false).toUtf8() +
            "\r\n";
    const QString file = Write(QStringLiteral("three.tav"), lines);
    QSignalSpy loaded(Loader.get(), &PlayListLoader::Loaded);
    Loader->OpenFile(file);
    EXPECT_EQ(Doc->FileName(), file);
    EXPECT_TRUE(Loader->ReadingFile());
    ASSERT_TRUE(WaitLoaded(loaded));
    EXPECT_FALSE(Loader->ReadingFile());
    EXPECT_EQ(Calls,
              QStringList({QStringLiteral("FileOpening (0)"), QStringLiteral("ItemsReplaced (3)"),
                           QStringLiteral("FileLanded (3)")}));
    EXPECT_EQ(Doc->LoadedFile(), file);
    EXPECT_FALSE(Doc->List()->Modified);
    EXPECT_TRUE(User.Boxes().empty());
}

// A file that cannot be read leaves the empty play list of its name, and the user is told after
// the view has followed.
TEST_F(LoaderFixture, AMissingFileLeavesAnEmptyListOfItsNameAndSaysSo) {
    const QString file = Dir.filePath(QStringLiteral("gone.m3u"));
    QSignalSpy loaded(Loader.get(), &PlayListLoader::Loaded);
    Loader->OpenFile(file);
    ASSERT_TRUE(WaitLoaded(loaded));
    EXPECT_EQ(Doc->List()->Count(), 0);
    EXPECT_EQ(Doc->FileName(), file);
    ASSERT_EQ(User.Texts().size(), 1);
    EXPECT_TRUE(User.Texts().first().contains(QStringLiteral("Unable to open specified file")));
    EXPECT_TRUE(User.Texts().first().contains(file));
}

// A file read while another list walks its items does not land: the view is to load it again
// once no list is busy.
TEST_F(LoaderFixture, AFileReadWhileAnotherListIsBusyIsHandedBack) {
    tavtest::Doc other;
    other->SetBusy(true);
    const auto idle = qScopeGuard([&] { other->SetBusy(false); });
    const QString song = Write(QStringLiteral("song.mp3"));
    const QString file = Write(QStringLiteral("one.m3u"), song.toUtf8() + "\n");
    QSignalSpy loaded(Loader.get(), &PlayListLoader::Loaded);
    Loader->OpenFile(file);
    ASSERT_TRUE(WaitFor([&] { return !Loader->ReadingFile(); }, 30000));
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_EQ(Calls, QStringList({QStringLiteral("FileOpening (0)"),
                                  QStringLiteral("Postponed one.m3u (0)")}));
    EXPECT_EQ(Doc->List()->Count(), 0);
    EXPECT_EQ(Loader->WaitingFile(), file) << "the file waits to be opened again";
}

// Files asked for while a list is busy wait with their loaders and are handed to the views from
// the event loop once no list is busy, in the order asked and one list at a time; a later ask
// replaces a list's waiting file in its place, a loader that goes takes its file with it, and a
// load that runs at once supersedes the waiting one.
TEST_F(LoaderFixture, FilesAskedForWhileAListIsBusyOpenOnceNoneIsInTheOrderAsked) {
    const auto makeLoader = [&](tavtest::Doc& D) {
        auto host = std::make_unique<HostRecorder>(*D.D, User);
        host->Calls = &Calls;
        host->InBracket = &InBracket;
        host->BracketAsked = &BracketAsked;
        return std::make_unique<PlayListLoader>(*D.D, std::move(host));
    };
    const auto path = [&](const char* Name) { return Dir.filePath(QString::fromLatin1(Name)); };
    tavtest::Doc busy;
    tavtest::Doc secondDoc;
    tavtest::Doc goneDoc;
    auto second = makeLoader(secondDoc);
    auto gone = makeLoader(goneDoc);
    busy->SetBusy(true);
    Loader->WaitToOpen(path("first.tav"));
    gone->WaitToOpen(path("gone.tav"));
    second->WaitToOpen(path("second.tav"));
    Loader->WaitToOpen(path("again.tav"));
    gone.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Calls.isEmpty()) << "nothing opens while a list is busy";
    EXPECT_EQ(Loader->WaitingFile(), path("again.tav"));

    busy->SetBusy(false);
    EXPECT_TRUE(Calls.isEmpty()) << "not inside the busy list's own operation";
    ASSERT_TRUE(WaitFor([&] { return !Calls.isEmpty(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(Calls, QStringList{QStringLiteral("OpenWaiting again.tav (0)")})
        << "the list asked first opens first, and the next waits while it opens";
    EXPECT_TRUE(Loader->WaitingFile().isEmpty());
    EXPECT_EQ(second->WaitingFile(), path("second.tav"));

    Doc->SetBusy(false);
    ASSERT_TRUE(WaitFor([&] { return Calls.size() >= 2; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(Calls, QStringList({QStringLiteral("OpenWaiting again.tav (0)"),
                                  QStringLiteral("OpenWaiting second.tav (0)")}));
    secondDoc->SetBusy(false);

    // Asked while none is busy, a waiting file opens at once from the event loop, unless a load
    // runs first.
    Calls.clear();
    const QString file = Write(QStringLiteral("now.m3u"), path("song.mp3").toUtf8() + "\n");
    QSignalSpy loaded(Loader.get(), &PlayListLoader::Loaded);
    Loader->WaitToOpen(path("stale.tav"));
    Loader->OpenFile(file);
    EXPECT_TRUE(Loader->WaitingFile().isEmpty());
    ASSERT_TRUE(WaitFor([&] { return loaded.count() == 1; }, 30000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(Calls.join(QLatin1Char(' ')).contains(QStringLiteral("stale")));
    second->WaitToOpen(path("idle.tav"));
    ASSERT_TRUE(WaitFor([&] { return !Calls.filter(QStringLiteral("idle.tav")).isEmpty(); }, 5000));
    secondDoc->SetBusy(false);
}

// A folder's subfolders and matching files land sorted; what waits for the rows runs once they
// are there, before Loaded. A listing that comes while the view's update bracket is open waits
// for it to close.
TEST_F(LoaderFixture, AFolderLandsOnceTheBracketClosesAndThenRunsWhatWaited) {
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("sub")));
    Write(QStringLiteral("b.mp3"));
    Write(QStringLiteral("a.mp3"));
    Write(QStringLiteral("notes.txt"));
    QSignalSpy loaded(Loader.get(), &PlayListLoader::Loaded);
    InBracket = true;
    Loader->ListFolder(Dir.path(), QStringLiteral("*.mp3;"));
    int rowsThen = -1;
    Loader->WhenListed([&] { rowsThen = Doc->List()->Count(); });
    // The worker's result came, and waits while the bracket is open.
    ASSERT_TRUE(WaitFor([&] { return BracketAsked > 0; }, 30000));
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_EQ(rowsThen, -1);
    EXPECT_TRUE(Loader->ReadingFolder());
    InBracket = false;
    ASSERT_TRUE(WaitLoaded(loaded));
    EXPECT_EQ(rowsThen, 3);
    QStringList names;
    for (const TTAVObject* item : Doc->List()->Items())
        names << QDir(item->FileName).dirName();
    EXPECT_EQ(names, QStringList({QStringLiteral("sub"), QStringLiteral("a.mp3"),
                                  QStringLiteral("b.mp3")}));
    EXPECT_EQ(Calls.last(), QStringLiteral("FolderLanded %1 (3)").arg(QDir(Dir.path()).dirName()));
    EXPECT_FALSE(Loader->ReadingFolder());
}

// A stopped read lands nothing and drops what waited for it; the next listing lands alone.
TEST_F(LoaderFixture, AStoppedFolderReadLandsNothing) {
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("one")));
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("two/inner")));
    QSignalSpy loaded(Loader.get(), &PlayListLoader::Loaded);
    Loader->ListFolder(Dir.filePath(QStringLiteral("one")), QStringLiteral("*.*;"));
    bool ranForFirst = false;
    Loader->WhenListed([&] { ranForFirst = true; });
    EXPECT_TRUE(Loader->StopFolder());
    EXPECT_FALSE(Loader->StopFolder());
    Loader->ListFolder(Dir.filePath(QStringLiteral("two")), QStringLiteral("*.*;"));
    ASSERT_TRUE(WaitLoaded(loaded));
    QCoreApplication::processEvents();
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_FALSE(ranForFirst);
    EXPECT_EQ(Calls.filter(QStringLiteral("FolderLanded")),
              QStringList({QStringLiteral("FolderLanded two (1)")}));
}

} // namespace

// A play list's play log and error log beside its file.
#include "catalogue/views/PlayList.h"

#include "base/TextFile.h"
#include "platform/cd/CdDrive.h"
#include "playback/Player.h"
#include "tests/support/CdImageFixture.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <unistd.h>

using tavtest::WaitFor;

namespace {

// The stamps an entry written between Before and After may carry: the date in the user's short
// format and the time in the user's long format.
QStringList StampsBetween(const QDateTime& before, const QDateTime& after) {
    // Each stamp covers one whole second. The loop starts at Before with its milliseconds dropped,
    // so an entry stamped in Before's own second still matches. For example, Before 10:00:00.700
    // and After 10:00:01.200 give the stamps for 10:00:00 and 10:00:01.
    const QLocale locale = QLocale::system();
    QStringList stamps;
    for (QDateTime t = before.addMSecs(-before.time().msec()); t <= after; t = t.addSecs(1))
        stamps << locale.toString(t.date(), QLocale::ShortFormat) + u' ' +
                      locale.toString(t.time(), QLocale::LongFormat);
    return stamps;
}

// Whether Line is an entry for Text, stamped with one of Stamps.
bool IsEntry(const QString& line, const QStringList& stamps, const QString& text) {
    // A line matches only if it equals a stamp, a colon and a space, and the text, with nothing
    // before or after.
    for (const QString& stamp : stamps)
        if (line == stamp + QStringLiteral(": ") + text) return true;
    return false;
}

// Each test gets a fresh XDG home, a temporary folder and a list. List is declared last, so it is
// destroyed before the folder and the home it writes into.
class LogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        // The name and version set here open each log's header, as in "Tavelin 5.0 play log file
        // for My Mix.tav".
        List.Document()->SetApp(QStringLiteral("Tavelin"), QStringLiteral("5.0"));
        // When the list asks for CD text, it is handed Database itself. A test that fills Database
        // before playing a CD track therefore changes what gets logged.
        List.OnGetCDDBData = [this](QObject*, QStringList*& SL) { SL = &Database; };
        // The play list exists on disk, though empty. "New.tav" in
        // NothingIsLoggedWhereNoLogBelongs is never created.
        PlayListFile = MakeFile(QStringLiteral("My Mix.tav"));
    }

    QString MakeFile(const QString& name) {
        QFile file(Dir.filePath(name));
        // This is EXPECT rather than ASSERT, so the path is returned even when the file could not
        // be made.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return file.fileName();
    }
    // The list shows Path as a location of Kind, as opening it would: inside the update bracket,
    // so that the items a case left behind raise no save question.
    void Show(TLocationKind kind, const QString& path) {
        List.BeginUpdate();
        List.GetLocationList()->SetLocation(kind);
        List.SetFileName(path);
        List.EndUpdate(false);
    }
    // The new item goes to the end and becomes the list's current item, which the log calls then
    // write about.
    void Play(TMediaType kind, const QString& fileName, int cdid = -1, int track = -1) {
        TTAVList* items = List.GetList();
        ASSERT_TRUE(items->AddObject(kind, -1, false, fileName, cdid, track));
        items->SetItemIndex(items->Count() - 1);
    }
    QString LogOf(bool error) const {
        // The logs sit beside the play list and take its base name: .tvl for plays and .tve for
        // errors.
        return Dir.filePath(error ? QStringLiteral("My Mix.tve") : QStringLiteral("My Mix.tvl"));
    }

    tavtest::ScopedXdgHome Home;
    QTemporaryDir Dir;
    QStringList Database;
    QString PlayListFile;
    TPlayList List;
};

TEST_F(LogFixture, ALogStartsWithItsHeaderOnceAndGrowsByOneLinePerEntry) {
    struct Case {
        bool Error;
        const char* Title;
        const char* ListLine;
    };
    const Case cases[] = {
        {false, "Tavelin 5.0 play log file for My Mix.tav", "List of played items:"},
        {true, "Tavelin 5.0 error log file for My Mix.tav",
         "List of items Tavelin could not play:"},
    };
    Show(lkPlayList, PlayListFile);
    const QString song = Dir.filePath(QStringLiteral("Sj\u00F6man.wav"));
    const QString broken = Dir.filePath(QStringLiteral("two\nlines.wav"));
    // The play log and the error log are tried in turn on the same list. Each is switched off and
    // its file removed before the next case, so the second case also starts with no log.
    for (const Case& c : cases) {
        if (c.Error)
            List.Document()->SetLogErrors(true);
        else
            List.Document()->SetLogPlayOps(true);
        const QDateTime before = QDateTime::currentDateTime();
        Play(mtFile, song);
        c.Error ? List.LogError() : List.LogPlay();
        Play(mtFile, broken);
        c.Error ? List.LogError() : List.LogPlay();
        // The stamps are taken only after both entries are written, so any second between Before
        // and now is accepted.
        const QStringList stamps = StampsBetween(before, QDateTime::currentDateTime());

        const QStringList lines = LoadTextFile(LogOf(c.Error));
        // Six lines are expected: the title, the creation stamp, a blank line, the list heading,
        // and one entry for each play.
        ASSERT_EQ(lines.size(), 6) << c.Title;
        EXPECT_EQ(lines[0], QString::fromUtf8(c.Title));
        // 13 is the length of "Log created: ", so the rest of the line must be one of the stamps.
        EXPECT_TRUE(stamps.contains(lines[1].mid(13)) && lines[1].startsWith("Log created: "))
            << lines[1].toStdString();
        EXPECT_EQ(lines[2], QString());
        EXPECT_EQ(lines[3], QString::fromUtf8(c.ListLine));
        EXPECT_TRUE(IsEntry(lines[4], stamps, song)) << lines[4].toStdString();
        // The line break in "two\nlines.wav" is written as a space, keeping the entry on one line.
        EXPECT_TRUE(IsEntry(lines[5], stamps, Dir.filePath(QStringLiteral("two lines.wav"))))
            << "a line break in a name does not start a new entry: " << lines[5].toStdString();
        const QByteArray bytes = tavtest::FileBytes(LogOf(c.Error));
        EXPECT_TRUE(bytes.contains("Sj\xC3\xB6man.wav\r\n")) << "UTF-8, CR LF";
        // Six line ends for six lines means the last line ends in CR LF too.
        EXPECT_EQ(bytes.count("\r\n"), 6);
        EXPECT_FALSE(QFileInfo::exists(LogOf(!c.Error))) << "each log on its own";
        if (c.Error)
            List.Document()->SetLogErrors(false);
        else
            List.Document()->SetLogPlayOps(false);
        QFile::remove(LogOf(c.Error));
    }
}

TEST_F(LogFixture, NothingIsLoggedWhereNoLogBelongs) {
    const QString folder = Dir.filePath(QStringLiteral("Songs"));
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        const char* What;
        bool On;
        TLocationKind Kind;
        QString Path;
        bool Playing;
    };
    const Case cases[] = {
        {"logging is off", false, lkPlayList, PlayListFile, true},
        {"an untitled play list", true, lkPlayList, QString(), true},
        {"a play list never saved", true, lkPlayList, Dir.filePath(QStringLiteral("New.tav")),
         true},
        {"a folder", true, lkFolder, folder, true},
        {"the CD", true, lkCD, PlayListFile, true},
        {"nothing playing", true, lkPlayList, PlayListFile, false},
    };
    for (const Case& c : cases) {
        // Each case switches both logs on or off together. It then calls all three writers, and
        // the folder must still hold only the play list. "Songs" is a folder, so the file listing
        // leaves it out.
        List.Document()->SetLogPlayOps(c.On);
        List.Document()->SetLogErrors(c.On);
        Show(c.Kind, c.Path);
        // Each case starts with an empty list. In the "nothing playing" case the list stays empty
        // when the log calls run.
        List.GetList()->Clear();
        if (c.Playing) Play(mtFile, Dir.filePath(QStringLiteral("a.wav")));
        List.LogPlay();
        List.LogError();
        List.WriteLog(nullptr, false);
        EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{"My Mix.tav"}) << c.What;
        // The items stand in for a loaded file: the next case leaves it without a save question.
        List.GetList()->Modified = false;
    }
}

TEST_F(LogFixture, SwitchingALogOffLeavesItAsItIs) {
    // A favourite play list is logged like any other play list.
    Show(lkFavoritePlayList, PlayListFile);
    List.Document()->SetLogPlayOps(true);
    List.Document()->SetLogErrors(true);
    Play(mtFile, Dir.filePath(QStringLiteral("a.wav")));
    List.LogError();
    // This snapshot holds the header and the one error entry.
    const QByteArray logged = tavtest::FileBytes(LogOf(true));
    List.Document()->SetLogErrors(false);
    List.LogError();
    List.LogPlay();
    EXPECT_EQ(tavtest::FileBytes(LogOf(true)), logged);
    // Five lines are the four header lines plus the entry from the LogPlay just above.
    EXPECT_EQ(LoadTextFile(LogOf(false)).size(), 5) << "the play log goes on";
    List.Document()->SetLogErrors(true);
    List.LogError();
    // Six lines are the five already there plus one entry. No second header is written.
    EXPECT_EQ(LoadTextFile(LogOf(true)).size(), 6) << "on again, it grows without a new header";
}

// A CD track is logged by its name and its disc's, as the CD text database has them for the disc
// in the drive.
TEST_F(LogFixture, ACDTrackIsLoggedWithItsDiscName) {
    const tavtest::CdImage& image = tavtest::ThreeToneDisc();
    const std::optional<CdToc> toc = CdDrive(image.Cue).ReadToc();
    ASSERT_TRUE(toc.has_value());
    // The disc's identity comes from its table of contents. Database's section is keyed by that
    // number, so the list finds the names for this disc.
    const int cdid = CDIdentity(toc->LengthMs(), toc->TrackCount(), toc->TrackLengthMs(1));
    Database = {QStringLiteral("[%1]").arg(cdid), QStringLiteral("Name=Three Tones"),
                QStringLiteral("Track1=A"), QStringLiteral("Track2=Eight Eighty")};
    Show(lkPlayList, PlayListFile);
    List.Document()->SetLogPlayOps(true);
    const QDateTime before = QDateTime::currentDateTime();
    // Track 2 is "Eight Eighty", and the entry adds the disc's name in brackets after it.
    Play(mtCDTrack, QString(), cdid, 2);
    List.LogPlay();
    const QStringList lines = LoadTextFile(LogOf(false));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(IsEntry(lines[4], StampsBetween(before, QDateTime::currentDateTime()),
                        QStringLiteral("Eight Eighty (Three Tones)")))
        << lines[4].toStdString();
}

// While it lives, the calling thread opens files as the user and group "nobody" when the test
// runs as root, whose privileges would otherwise write into any folder.
class AsNobody {
public:
    AsNobody() {
        // When not running as root, nothing changes and both fields stay -1, so the destructor
        // restores nothing. setfsuid and setfsgid return the previous ids, which the destructor
        // puts back.
        if (::geteuid() != 0) return;
        FOldGroup = ::setfsgid(65534);
        FOldUser = ::setfsuid(65534);
    }
    ~AsNobody() {
        if (FOldUser >= 0) ::setfsuid(static_cast<uid_t>(FOldUser));
        if (FOldGroup >= 0) ::setfsgid(static_cast<gid_t>(FOldGroup));
    }
    AsNobody(const AsNobody&) = delete;
    AsNobody& operator=(const AsNobody&) = delete;

private:
    int FOldUser = -1;
    int FOldGroup = -1;
};

TEST_F(LogFixture, ALogInAReadOnlyFolderIsReportedOnceAndTheItemsStillPlay) {
    const QString folder = Dir.filePath(QStringLiteral("Shared"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString list = folder + QStringLiteral("/Party.tav");
    {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Others may read and enter but not write. "nobody" can then reach the play list, but cannot
    // create a log unless the folder grants more.
    const auto readable =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(Dir.path(), readable));
    ASSERT_TRUE(
        QFile::setPermissions(list, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    // Writable for "nobody" too when it is not read-only.
    const auto setReadOnly = [&](bool readOnly) {
        // Read-only also drops the owner's write bit. Writable adds write for others, so "nobody"
        // can create the log.
        ASSERT_TRUE(QFile::setPermissions(folder, readOnly ? readable & ~QFile::WriteOwner
                                                           : readable | QFile::WriteOther));
    };
    Show(lkPlayList, list);
    List.Document()->SetLogPlayOps(true);
    Play(mtFile, Dir.filePath(QStringLiteral("a.wav")));
    const QString log = folder + QStringLiteral("/Party.tvl");

    tavtest::MessageBoxRecorder boxes;
    setReadOnly(true);
    {
        AsNobody nobody;
        // A direct WriteLog raises EInOutError when the log cannot be written. LogPlay must not:
        // three failing calls in a row pass without an exception.
        EXPECT_THROW(List.WriteLog(List.GetList()->PlayingObject(), false), EInOutError);
        for (int i = 0; i < 3; ++i)
            EXPECT_NO_THROW(List.LogPlay());
    }
    EXPECT_TRUE(boxes.Boxes().empty()) << "the play goes on before anything is said";
    // The warning comes later, from the event loop. The three failures give one box only.
    ASSERT_TRUE(WaitFor([&] { return !boxes.Boxes().empty(); }, 5000));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Type, mtWarning);
    EXPECT_TRUE(boxes.Texts()[0].contains(QStringLiteral("play log")))
        << boxes.Texts()[0].toStdString();
    EXPECT_TRUE(boxes.Texts()[0].contains(log)) << boxes.Texts()[0].toStdString();
    // A failed write leaves no empty log behind.
    EXPECT_FALSE(QFileInfo::exists(log));

    // Once it could be written, a new failure is reported again.
    setReadOnly(false);
    {
        AsNobody nobody;
        List.LogPlay();
    }
    // Five lines: the header and one entry, written once the folder became writable.
    EXPECT_EQ(LoadTextFile(log).size(), 5);
    const QByteArray logged = tavtest::FileBytes(log);
    setReadOnly(true);
    // Now both the folder and the log are read-only. The two writes that follow fail without
    // changing the file.
    ASSERT_TRUE(QFile::setPermissions(log, QFile::ReadOwner | QFile::ReadOther));
    {
        AsNobody nobody;
        List.LogPlay();
        List.LogPlay();
    }
    ASSERT_TRUE(WaitFor([&] { return boxes.Boxes().size() == 2; }, 5000));
    // Any further queued warning gets its chance to appear before the count is checked, so a
    // second box for the same failure would show up here.
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(tavtest::FileBytes(log), logged);
    setReadOnly(false);
}

} // namespace

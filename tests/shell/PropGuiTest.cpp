// The item properties dialog over real entries of a play list: files made with sox, a folder, a
// missing file, a named pipe and a track of a disc image; the played mark, the read-only state
// (also refused by a read-only file system), tags written, read back by id3v2 and removed,
// stepping through the list, and a list that changes or goes while the dialog is open.
#include "shell/dialogs/PropertiesDialog.h"

#include "base/SpeedButton.h"
#include "catalogue/ID3Info.h"
#include "catalogue/PlayList.h"
#include "catalogue/PlayListModel.h"
#include "platform/cd/CdDrive.h"
#include "platform/desktop/IconCache.h"
#include "platform/desktop/ShellInfo.h"
#include "playback/Player.h"
#include "tests/support/CdImageFixture.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/OpenWatch.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using tavtest::DialogAnswerer;
using tavtest::FileBytes;
using tavtest::MakeMp3File;
using tavtest::MessageBoxRecorder;
using tavtest::WaitFor;

namespace {

// The ID3v1 fields as id3v2, a reader no one here wrote, lists them.
struct PeerTag {
    QString Title, Artist, Album, Year, Comment, Genre;
};

// Runs id3v2 -l on the file, expects exit status 0, and pulls each ID3v1 field out of its listing
// with one regular expression apiece, so tag writes are checked by a reader other than the
// program's own.
PeerTag Id3v2List(const QString& path) {
    QString out;
    EXPECT_EQ(tavtest::RunTool(QStringLiteral("id3v2"), {QStringLiteral("-l"), path}, &out), 0);
    PeerTag tag;
    const auto field = [&](const QString& pattern) {
        const QRegularExpressionMatch match = QRegularExpression(pattern).match(out);
        return match.hasMatch() ? match.captured(1).trimmed() : QStringLiteral("<none>");
    };
    // Without the ID3v1 section nothing below would match, so an all-empty PeerTag is returned
    // instead; a Year check against it then fails on an empty string.
    if (!out.contains(QStringLiteral("id3v1 tag info"))) return {};
    // Title, Album and Comment take exactly thirty characters after their label, the width of
    // those ID3v1 fields; the trim then drops the padding. Artist and Genre run to the end of the
    // line, and Year is only the digits before the comma.
    tag.Title = field(QStringLiteral("Title  : (.{30})"));
    tag.Artist = field(QStringLiteral("Artist: (.*)\\n"));
    tag.Album = field(QStringLiteral("Album  : (.{30})"));
    tag.Year = field(QStringLiteral("Year: (\\d*),"));
    tag.Genre = field(QStringLiteral("Genre: (.*)\\n"));
    tag.Comment = field(QStringLiteral("Comment: (.{30})"));
    return tag;
}

// Keeps the permission bits, including set-id and sticky (07777), and drops the file type bits, so
// a file and a folder compare alike against values such as 0444 or 0505; a failed stat is reported
// and gives 0.
mode_t Mode(const QString& path) {
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return status.st_mode & 07777;
}

// Last change time in milliseconds since the epoch, compared before and after Cancel to show the
// file was not rewritten.
qint64 ModifiedMs(const QString& path) {
    return QFileInfo(path).lastModified().toMSecsSinceEpoch();
}

// Each test gets its own settings home, its own temporary folder of media, a fresh play list, and
// a CD text database the list reads through a callback.
class PropTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        List = std::make_unique<TPlayList>();
        // The list receives a pointer to Database, not a copy, so lines a test puts into Database
        // after SetUp are what the list looks up.
        List->OnGetCDDBData = [this](QObject*, QStringList*& SL) { SL = &Database; };
        // Makes the list a play list rather than a list of locations, which is what the dialog
        // needs to open on its entries.
        List->GetLocationList()->SetLocation(lkPlayList);
    }
    // Frees the dialog at the end of every test, ahead of the list and folders it shows.
    void TearDown() override { Dialog.reset(); }

    QString Path(const QString& name) const { return Dir.filePath(name); }
    // sox makes a tone of the given length; a failure is recorded but the path is still returned,
    // so the test goes on and fails where the file is used.
    QString Mp3(const QString& name, double seconds = 0.5) {
        const QString path = Path(name);
        EXPECT_TRUE(MakeMp3File(path, seconds)) << "sox could not make an MP3";
        return path;
    }
    // Reads whatever the new file holds, sets the title and an artist of "Someone" and writes the
    // tag through the same TID3Info class the program uses.
    QString Tagged(const QString& name, const QString& title) {
        const QString path = Mp3(name);
        TID3Info info;
        info.ReadFromFile(path);
        info.Title = title;
        info.Artist = QStringLiteral("Someone");
        info.WriteTag();
        return path;
    }
    // cdid and track matter only for CD tracks; if the list refuses the entry, the fatal failure
    // ends only this helper, not the calling test.
    void Add(TMediaType kind, const QString& path, int cdid = 0, int track = 0) {
        ASSERT_TRUE(List->GetList()->AddObject(kind, -1, false, path, cdid, track));
    }
    void AddFiles(const QStringList& paths) {
        for (const QString& path : paths)
            Add(mtFile, path);
    }
    // Opens the dialog on entry Index of the list, as File > Properties does (but not modally).
    TfrmProp& Open(int index) {
        // Only one dialog exists at a time; the items are brought up to date before the index is
        // set, so Index names an entry the list currently holds.
        Dialog.reset();
        List->UpdateItems();
        List->SetItemIndex(index);
        // The third PropHost part counts caption updates; tests use CaptionUpdates to tell whether
        // a tag was actually written.
        Dialog =
            std::make_unique<TfrmProp>(PropHost{List.get(), nullptr, [this] { ++CaptionUpdates; }});
        // Waiting until the window is exposed lets whatever the dialog does on showing run before
        // the test looks at it.
        Dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
        return *Dialog;
    }
    TTAVObject* Entry(int index) const { return List->GetList()->GetItem(index); }
    // What the list shows in a cell, once a tag the cell asks for is read.
    QString Cell(int row, int column) const {
        PlayListModel* model = List->ListModel();
        const QModelIndex index = model->index(row, column);
        model->data(index);
        if (column >= vcTitle && PlayListCells::NeedsTag(Entry(row))) {
            EXPECT_TRUE(WaitFor([&] { return Entry(row)->TagLoaded; }, 10000));
        }
        return model->data(index).toString();
    }
    // The Tag page is hidden, not removed, for entries without tags, so the check is on the tab's
    // visibility.
    bool TagShown() const {
        return Dialog->PageControl->isTabVisible(Dialog->PageControl->indexOf(Dialog->tsTag));
    }

    tavtest::ScopedXdgHome Home;
    QTemporaryDir Dir;
    QStringList Database;
    std::unique_ptr<TPlayList> List;
    std::unique_ptr<TfrmProp> Dialog;
    // Counts the caption callback of every dialog opened by Open; it is never reset within a test.
    int CaptionUpdates = 0;
};

// --- What each kind of entry shows -------------------------------------------------------------

TEST_F(PropTest, EachKindOfEntryShowsItsPage) {
    // A track of a real disc image, named in the CD text database.
    const tavtest::CdImage& disc = tavtest::ThreeToneDisc();
    // The table of contents is read from the image's cue sheet, and the disc identity is built
    // from the total length, the track count and the first track's length.
    const std::optional<CdToc> toc = CdDrive(disc.Cue).ReadToc();
    ASSERT_TRUE(toc.has_value());
    const int cdid = CDIdentity(toc->LengthMs(), toc->TrackCount(), toc->TrackLengthMs(1));
    // The database section is named by that identity; Name gives the disc's name and Track2 the
    // second track's, which the dialog must show for track 2.
    Database = {QStringLiteral("[%1]").arg(cdid), QStringLiteral("Name=Three Tones"),
                QStringLiteral("Track2=High")};
    // Entries are added in the order of the cases table below, so loop index i is both the table
    // row and the list entry.
    Add(mtCDTrack, QString(), cdid, 2);
    const QString folder = Path(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkdir(folder));
    Add(mtFolder, folder);
    // An upper-case extension still counts as MP3 audio with a Tag page.
    const QString upper = Mp3(QStringLiteral("x.MP3"));
    Add(mtFile, upper);
    // The MP2 entry is a byte copy of the MP3, so its size matches; its type follows the name, and
    // no Tag page is shown for it.
    const QString mp2 = Path(QStringLiteral("x.mp2"));
    ASSERT_TRUE(QFile::copy(upper, mp2));
    Add(mtFile, mp2);
    // Never created: it must show as a Non-Existent File, with no times and no attribute boxes
    // ticked.
    Add(mtFile, Path(QStringLiteral("gone.mp3")));
    const QString pipe = Path(QStringLiteral("f.mp3"));
    ASSERT_EQ(tavtest::RunTool(QStringLiteral("mkfifo"), {pipe}), 0);
    Add(mtFile, pipe);
    // A name starting with a dot is shown with the Hidden box ticked as well as Archive.
    const QString dot = Mp3(QStringLiteral(".quiet.mp3"));
    Add(mtFile, dot);

    const QString location = Dir.path() + u'/';
    // Size is whole kilobytes rounded down: a file of 8300 bytes shows "8 kB", and an empty pipe
    // "0 kB".
    const QString mp3Size = QStringLiteral("%1 kB").arg(QFileInfo(upper).size() / 1024);
    const struct {
        const char* What;
        QString Kind, Page, Type, Location, Size;
        bool Tag, Played, Times;
        // A mask of the fa attribute flags; Tag, Played and Times say whether the Tag page shows,
        // the played box is enabled and the file times are filled.
        int Boxes; // the attribute boxes ticked
    } cases[] = {
        {"CD track", "Track", "CD", {}, {}, {}, false, true, false, 0},
        {"folder", "Folder", "File", "folder", location, "", false, false, true, faDirectory},
        {"x.MP3", "File", "File", "MP3 audio", location, mp3Size, true, true, true, faArchive},
        {"x.mp2", "File", "File", "MP2 audio", location, mp3Size, false, true, true, faArchive},
        {"missing", "File", "File", "Non-Existent File", location, "", true, true, false, 0},
        {"pipe", "File", "File", "pipe", location, "0 kB", true, true, true, faSysFile},
        {"dot name", "File", "File", "MP3 audio", location, mp3Size, true, true, true,
         faArchive | faHidden},
    };
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.What);
        TfrmProp& dialog = Open(i);
        EXPECT_EQ(dialog.Index, i);
        EXPECT_EQ(dialog.edtDisplayName->text(), Entry(i)->Name);
        EXPECT_EQ(dialog.edtMediaType->text(), c.Kind);
        EXPECT_EQ(dialog.Notebook->currentWidget()->objectName(), c.Page);
        EXPECT_EQ(TagShown(), c.Tag);
        EXPECT_EQ(dialog.cbxPlayed->isEnabled(), c.Played);
        EXPECT_EQ(dialog.PageControl->currentWidget(), dialog.tsGeneral);
        // A CD track has no file fields to check, so its checks end with the disc and track names.
        if (c.Page == QStringLiteral("CD")) {
            EXPECT_EQ(dialog.edtCDName->text(), QStringLiteral("Three Tones"));
            EXPECT_EQ(dialog.edtTrackNumber->text(), QStringLiteral("2"));
            EXPECT_EQ(dialog.edtDisplayName->text(), QStringLiteral("High"));
            continue;
        }
        EXPECT_EQ(dialog.edtType->text(), c.Type);
        EXPECT_EQ(dialog.edtLocation->text(), c.Location);
        EXPECT_EQ(dialog.edtSize->text(), c.Size);
        EXPECT_TRUE(dialog.edtMSDOSName->text().isEmpty());
        EXPECT_EQ(dialog.edtChanged->text().isEmpty(), !c.Times);
        EXPECT_EQ(dialog.edtAccessed->text().isEmpty(), !c.Times);
        // Changed and Accessed are empty exactly when there are no times; with times, each field
        // must match the file's own times formatted the same way.
        if (!c.Times) {
            EXPECT_TRUE(dialog.edtCreated->text().isEmpty());
        } else {
            FileTimes times;
            ASSERT_TRUE(FindFileTimes(Entry(i)->FileName, &times));
            EXPECT_EQ(dialog.edtChanged->text(),
                      FormatFileTime(times.LastWriteTimeMs, false, true));
            EXPECT_EQ(dialog.edtAccessed->text(),
                      FormatFileTime(times.LastAccessTimeMs, false, false));
            EXPECT_EQ(dialog.edtCreated->text(), FormatFileTime(times.CreationTimeMs, false, true));
            // Long dates in the user's own form.
            EXPECT_TRUE(dialog.edtAccessed->text().contains(QLocale::system().toString(
                QDateTime::fromMSecsSinceEpoch(times.LastAccessTimeMs).date(),
                QLocale::LongFormat)));
        }
        EXPECT_EQ(dialog.cbxReadOnly->isChecked(), bool(c.Boxes & faReadOnly));
        EXPECT_EQ(dialog.cbxArchive->isChecked(), bool(c.Boxes & faArchive));
        EXPECT_EQ(dialog.cbxHidden->isChecked(), bool(c.Boxes & faHidden));
        EXPECT_EQ(dialog.cbxSystem->isChecked(), bool(c.Boxes & faSysFile));
        // Only the read-only box can be changed; the others just show the file's state, and
        // opening the dialog alone marks no attribute change.
        EXPECT_TRUE(dialog.cbxReadOnly->isEnabled());
        EXPECT_FALSE(dialog.cbxArchive->isEnabled());
        EXPECT_FALSE(dialog.cbxHidden->isEnabled());
        EXPECT_FALSE(dialog.cbxSystem->isEnabled());
        EXPECT_FALSE(dialog.AttrModified);
    }
    // The pipe's tag box guesses from its name, but nothing waited on the pipe.
    Open(5);
    // The pipe's title is guessed from its name, "f.mp3" giving "f", without opening it.
    EXPECT_EQ(Dialog->edtTitle->text(), QStringLiteral("f"));
}

TEST_F(PropTest, ANamedPipeIsNeverOpened) {
    const QString pipe = Path(QStringLiteral("f.mp3"));
    ASSERT_EQ(tavtest::RunTool(QStringLiteral("mkfifo"), {pipe}), 0);
    // The watch notes any open of the pipe; a plain read-only open of a pipe with no writer would
    // block, so the dialog must never open it.
    const tavtest::OpenWatch watch(pipe);
    Add(mtFile, pipe);

    TfrmProp& dialog = Open(0);
    EXPECT_EQ(dialog.edtTitle->text(), QStringLiteral("f")) << "guessed, not read";
    {
        MessageBoxRecorder boxes({mrYes});
        dialog.btnRemoveTag->click();
        // With no tag to cut, the confirmation is the only box shown.
        EXPECT_EQ(boxes.Boxes().size(), 1u) << "the question only: there is no tag to remove";
    }
    dialog.edtYear->setText(QStringLiteral("1999"));
    MessageBoxRecorder boxes;
    // OK with a typed year tries to write a tag, is refused with the not-a-regular-file message,
    // and the dialog still closes.
    dialog.btnOK->click();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0],
              QStringLiteral("Cannot open file \"%1\". It is not a regular file.").arg(pipe));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(watch.Opened());

    // The watch does see an open.
    const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ::close(reader);
    EXPECT_TRUE(watch.Opened());
}

TEST_F(PropTest, ThePlayedMarkIsSetThroughTheList) {
    AddFiles({Mp3(QStringLiteral("a.mp2"))});
    TfrmProp& dialog = Open(0);
    EXPECT_FALSE(dialog.cbxPlayed->isChecked());
    // The mark goes through the list: the entry is played, the list's played list holds one entry
    // and the Played cell reads "Yes".
    dialog.cbxPlayed->click();
    dialog.btnOK->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(Entry(0)->GetPlayed());
    EXPECT_EQ(List->GetPlayedList()->Count(), 1);
    EXPECT_EQ(Cell(0, vcPlayed), QStringLiteral("Yes"));
    EXPECT_EQ(CaptionUpdates, 0) << "no tag was written";

    Open(0);
    EXPECT_TRUE(Dialog->cbxPlayed->isChecked());
    Dialog->cbxPlayed->click();
    // Cancel drops the unticking, so the mark stays.
    Dialog->btnCancel->click();
    EXPECT_TRUE(Entry(0)->GetPlayed()) << "Cancel keeps the mark";
}

TEST_F(PropTest, TheIconIsTheEntrysLargeIcon) {
    AddFiles({Mp3(QStringLiteral("a.mp3"))});
    TfrmProp& dialog = Open(0);
    // The dialog draws the entry's ImageIndex from its 32 by 32 image list; the same drawing on a
    // transparent image is what the Icon widget must render.
    ASSERT_GE(Entry(0)->ImageIndex, 0) << "the list gave the entry its icon";
    EXPECT_EQ(dialog.Images->IconSize(), QSize(32, 32));
    const auto blank = [] {
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        return image;
    };
    QImage expected = blank();
    {
        QPainter painter(&expected);
        dialog.Images->Draw(painter, 0, 0, Entry(0)->ImageIndex);
    }
    // Guards against comparing two blank images, which would match even with no icon.
    ASSERT_NE(expected, blank()) << "the icon draws something";
    QImage painted = blank();
    dialog.Icon->render(&painted, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(painted, expected);
}

// --- Attributes --------------------------------------------------------------------------------

TEST_F(PropTest, ReadOnlyTakesTheWriteBitsAndALaterTagWriteKeepsIt) {
    const QString path = Tagged(QStringLiteral("ro.mp3"), QStringLiteral("Song"));
    // 0664 before the change, so the group's write bit shows what unticking later gives back.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ReadGroup | QFile::WriteGroup |
                                                QFile::ReadOther));
    const QByteArray bytes = FileBytes(path);
    AddFiles({path});
    TfrmProp& dialog = Open(0);
    EXPECT_FALSE(dialog.cbxReadOnly->isChecked());
    EXPECT_FALSE(dialog.TagModified);
    dialog.cbxReadOnly->click();
    EXPECT_TRUE(dialog.AttrModified);
    dialog.btnOK->click();
    // Ticking read-only clears every write bit, 0664 becoming 0444, and leaves the content byte
    // for byte as it was.
    EXPECT_EQ(Mode(path), mode_t(0444)) << "every write bit goes, as root too";
    EXPECT_EQ(Entry(0)->Attributes, faArchive | faReadOnly);
    EXPECT_EQ(FileBytes(path), bytes) << "only the attribute changed";

    // Reopened, from the entry and from the file.
    Open(0);
    EXPECT_TRUE(Dialog->cbxReadOnly->isChecked());
    // Read again from the disk, the attributes agree with what the entry holds.
    FileEntry entry;
    ASSERT_TRUE(ShellReadFileEntry(path, &entry));
    EXPECT_EQ(entry.Attributes, faArchive | faReadOnly);

    // A tag written later lifts the state for the write and puts it back.
    Dialog->edtYear->setText(QStringLiteral("2001"));
    Dialog->btnOK->click();
    EXPECT_EQ(Id3v2List(path).Year, QStringLiteral("2001"));
    EXPECT_EQ(Mode(path), mode_t(0444));

    // Unticked, the owner's write bit comes back.
    Open(0);
    Dialog->cbxReadOnly->click();
    Dialog->btnOK->click();
    EXPECT_EQ(Mode(path), mode_t(0644));
    EXPECT_EQ(Entry(0)->Attributes, faArchive);
}

TEST_F(PropTest, AFolderKeepsItsFolderBitAndShowsNoSize) {
    const QString folder = Path(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // Starting at 0705, read-only clears the owner's write bit to give 0505, and unticking
    // restores it to 0705; the folder flag stays in the attributes.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::ExeOther));
    Add(mtFolder, folder);
    TfrmProp& dialog = Open(0);
    EXPECT_EQ(dialog.edtSize->text(), QString());
    dialog.cbxReadOnly->click();
    dialog.btnOK->click();
    EXPECT_EQ(Mode(folder), mode_t(0505));
    EXPECT_EQ(Entry(0)->Attributes, faDirectory | faReadOnly);
    EXPECT_EQ(Cell(0, vcSize), QString());
    Open(0);
    EXPECT_TRUE(Dialog->cbxReadOnly->isChecked());
    EXPECT_EQ(Dialog->edtSize->text(), QString());
    Dialog->cbxReadOnly->click();
    Dialog->btnOK->click();
    EXPECT_EQ(Mode(folder), mode_t(0705));
}

TEST_F(PropTest, ARefusedChangeIsReportedAndTheEntryKeepsWhatTheFileHas) {
    // The volume is a 1 MB tmpfs, filled with a copy of the MP3 at mode 644 and then remounted
    // read-only, inside a mount namespace; Inside gives the path as this process sees it.
    tavtest::MountNamespace ns;
    if (!ns.Ready())
        GTEST_SKIP() << "a mount namespace of its own is not permitted here (unshare --mount): "
                     << ns.Failure().toStdString();
    const QString volume = Path(QStringLiteral("volume"));
    ASSERT_TRUE(QDir().mkdir(volume));
    ns.Run(QStringLiteral("mount -t tmpfs -o size=1m tmpfs '%1'").arg(volume));
    const QString source = Mp3(QStringLiteral("source.mp3"));
    ns.Run(QStringLiteral("cp '%1' '%2/x.mp2' && chmod 644 '%2/x.mp2'").arg(source, volume));
    ns.Run(QStringLiteral("mount -o remount,ro '%1'").arg(volume));
    const QString path = ns.Inside(volume + QStringLiteral("/x.mp2"));
    AddFiles({path});

    TfrmProp& dialog = Open(0);
    dialog.cbxReadOnly->click();
    MessageBoxRecorder boxes;
    // The chmod is refused by the read-only file system: one error box with the system's reason,
    // the dialog closes, and the entry and the file both keep their previous state.
    dialog.btnOK->click();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Type, mtError);
    EXPECT_EQ(
        boxes.Texts()[0],
        QStringLiteral("Cannot change the attributes of \"%1\". Read-only file system.").arg(path));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Entry(0)->Attributes, faArchive);
    EXPECT_EQ(Mode(path), mode_t(0644));
}

// --- Tags --------------------------------------------------------------------------------------

TEST_F(PropTest, GuessesFromTheFileNameAreWrittenByOkAndCancelWritesNothing) {
    // No tag yet: the name is split at " - " into artist and title and the genre starts at Other,
    // and those guesses count as a change.
    const QString path = Mp3(QStringLiteral("Artist - Title.mp3"));
    const QByteArray bytes = FileBytes(path);
    const qint64 modified = ModifiedMs(path);
    AddFiles({path});

    TfrmProp& dialog = Open(0);
    EXPECT_EQ(dialog.edtArtist->text(), QStringLiteral("Artist"));
    EXPECT_EQ(dialog.edtTitle->text(), QStringLiteral("Title"));
    EXPECT_EQ(dialog.cbxGenre->currentText(), QStringLiteral("Other"));
    EXPECT_EQ(dialog.cbxGenre->count(), TID3Info::GenreNames().size());
    EXPECT_TRUE(dialog.TagModified) << "a guess counts as a change";
    // Cancel leaves both the bytes and the change time as they were.
    dialog.btnCancel->click();
    EXPECT_EQ(FileBytes(path), bytes);
    EXPECT_EQ(ModifiedMs(path), modified);

    // OK without typing writes the guesses.
    Open(0);
    // OK without typing writes the guesses as a 128-byte ID3v1 tag appended after the unchanged
    // audio, genre 12, with one caption update.
    Dialog->btnOK->click();
    PeerTag tag = Id3v2List(path);
    EXPECT_EQ(tag.Title, QStringLiteral("Title"));
    EXPECT_EQ(tag.Artist, QStringLiteral("Artist"));
    EXPECT_EQ(tag.Genre, QStringLiteral("Other (12)"));
    EXPECT_EQ(FileBytes(path).size(), bytes.size() + 128);
    EXPECT_EQ(FileBytes(path).left(bytes.size()), bytes) << "the audio is untouched";
    EXPECT_EQ(CaptionUpdates, 1);

    // A year typed, then every field and the genre.
    Open(0);
    // Now a tag is read, so nothing is guessed and nothing counts as changed.
    EXPECT_FALSE(Dialog->TagModified) << "the tag read back needs no guess";
    Dialog->edtYear->setText(QStringLiteral("1999"));
    Dialog->edtAlbum->setText(QStringLiteral("Album"));
    Dialog->edtComment->setText(QStringLiteral("Comment"));
    // Combo index 17 is written as genre 17, which id3v2 lists as Rock; the existing tag is
    // overwritten, so the file stays 128 bytes longer than the audio.
    Dialog->cbxGenre->setCurrentIndex(17);
    Dialog->btnOK->click();
    tag = Id3v2List(path);
    EXPECT_EQ(tag.Title, QStringLiteral("Title"));
    EXPECT_EQ(tag.Artist, QStringLiteral("Artist"));
    EXPECT_EQ(tag.Album, QStringLiteral("Album"));
    EXPECT_EQ(tag.Year, QStringLiteral("1999"));
    EXPECT_EQ(tag.Comment, QStringLiteral("Comment"));
    EXPECT_EQ(tag.Genre, QStringLiteral("Rock (17)"));
    EXPECT_EQ(FileBytes(path).size(), bytes.size() + 128) << "overwritten in place";
    EXPECT_EQ(CaptionUpdates, 2);
    // The list reads the new tag when it paints the row.
    EXPECT_EQ(Cell(0, vcYear), QStringLiteral("1999"));
    EXPECT_EQ(Cell(0, vcGenre), QStringLiteral("Rock"));
    EXPECT_EQ(Cell(0, vcTitle), QStringLiteral("Title"));

    // The year takes four characters, the others thirty.
    Open(0);
    EXPECT_EQ(Dialog->edtYear->maxLength(), 4);
    EXPECT_EQ(Dialog->edtTitle->maxLength(), 30);
    EXPECT_EQ(Dialog->edtComment->maxLength(), 30);
}

TEST_F(PropTest, RemoveTagAsksThenCutsTheTagAndShowsTheGuesses) {
    // The file's name would guess "Band" and "Song", but its tag says "Real Title" and "Someone",
    // so the fields show where the values came from.
    const QString path = Tagged(QStringLiteral("Band - Song.mp3"), QStringLiteral("Real Title"));
    const qint64 size = QFileInfo(path).size();
    AddFiles({path});
    TfrmProp& dialog = Open(0);
    EXPECT_EQ(dialog.edtTitle->text(), QStringLiteral("Real Title"));
    EXPECT_EQ(dialog.edtArtist->text(), QStringLiteral("Someone"));
    {
        // Answering No leaves the file's size as it was.
        MessageBoxRecorder boxes({mrNo});
        dialog.btnRemoveTag->click();
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Texts()[0],
                  QStringLiteral("Are you sure you want to remove the ID3 tag for this file?"));
        EXPECT_EQ(boxes.Boxes()[0].Type, mtConfirmation);
        EXPECT_EQ(boxes.Boxes()[0].Buttons, mbYes | mbNo);
    }
    EXPECT_EQ(QFileInfo(path).size(), size);
    {
        MessageBoxRecorder boxes({mrYes});
        dialog.btnRemoveTag->click();
    }
    // Yes cuts the 128-byte tag at once; the fields fall back to the name's guesses, which here do
    // not count as a change, and the dialog stays open.
    EXPECT_EQ(QFileInfo(path).size(), size - 128);
    EXPECT_EQ(dialog.edtTitle->text(), QStringLiteral("Song"));
    EXPECT_EQ(dialog.edtArtist->text(), QStringLiteral("Band"));
    EXPECT_FALSE(dialog.TagModified);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Cell(0, vcTitle), QString()) << "the list shows the tag gone";
    // Cancel does not bring the removed tag back.
    dialog.btnCancel->click();
    EXPECT_EQ(QFileInfo(path).size(), size - 128);
}

TEST_F(PropTest, AFailingTagWriteIsShownAndTheDialogCloses) {
    const QString path = Mp3(QStringLiteral("Artist - Title.mp3"));
    const QByteArray bytes = FileBytes(path);
    AddFiles({path});
    TfrmProp& dialog = Open(0);
    dialog.edtYear->setText(QStringLiteral("1999"));
    MessageBoxRecorder boxes;
    {
        // The file may not grow, so the appended tag is refused.
        tavtest::FileSizeLimit limit(bytes.size());
        dialog.btnOK->click();
    }
    // One box reports the failed write, the dialog closes, the file and the list's cell are
    // unchanged, the list's file operation is over and no caption update happened.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_TRUE(boxes.Texts()[0].contains(QStringLiteral("Cannot write the tag of")))
        << boxes.Texts()[0].toStdString();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(FileBytes(path), bytes);
    EXPECT_EQ(Cell(0, vcYear), QString()) << "the list shows what the file holds";
    EXPECT_FALSE(List->FileOpRunning);
    EXPECT_EQ(CaptionUpdates, 0);
}

// --- Stepping through the list -----------------------------------------------------------------

TEST_F(PropTest, NextAndPreviousStopAtTheEndsAndDropWhatWasNotConfirmed) {
    // The MP2 in the middle has no Tag page, so stepping crosses an entry without one.
    const QString a = Tagged(QStringLiteral("a.mp3"), QStringLiteral("A"));
    const QString c = Mp3(QStringLiteral("c.mp2"));
    const QString b = Tagged(QStringLiteral("b.mp3"), QStringLiteral("B"));
    AddFiles({a, c, b});
    const QByteArray bytesA = FileBytes(a);
    const QByteArray bytesC = FileBytes(c);

    TfrmProp& dialog = Open(0);
    ASSERT_TRUE(dialog.btnNext && dialog.btnPrev);
    // The step buttons sit below the 393-pixel-high body with eight pixels around it, Previous
    // right beside Next, both repeating while held.
    EXPECT_EQ(dialog.btnNext->pos(), QPoint(8, 8 + 393 + 8));
    EXPECT_EQ(dialog.btnPrev->pos(), QPoint(8 + dialog.btnNext->width(), 8 + 393 + 8));
    EXPECT_TRUE(dialog.btnNext->autoRepeat());
    EXPECT_TRUE(dialog.btnPrev->autoRepeat());
    EXPECT_FALSE(dialog.btnPrev->isEnabled()) << "nothing before the first";
    EXPECT_TRUE(dialog.btnNext->isEnabled());

    // An edited tag does not follow to the next entry, even one without the Tag tab.
    dialog.edtTitle->setText(QStringLiteral("Changed"));
    dialog.cbxPlayed->setChecked(true);
    dialog.btnNext->click();
    EXPECT_EQ(dialog.Index, 1);
    EXPECT_FALSE(TagShown());
    EXPECT_FALSE(dialog.TagModified);
    EXPECT_FALSE(dialog.cbxPlayed->isChecked());
    dialog.btnNext->click();
    EXPECT_EQ(dialog.Index, 2);
    EXPECT_EQ(dialog.edtTitle->text(), QStringLiteral("B"));
    EXPECT_FALSE(dialog.btnNext->isEnabled()) << "nothing after the last";
    // Next at the last entry stays there, as Previous does at the first.
    dialog.btnNext->click();
    EXPECT_EQ(dialog.Index, 2);
    dialog.btnPrev->click();
    dialog.btnPrev->click();
    EXPECT_EQ(dialog.Index, 0);
    EXPECT_EQ(dialog.edtTitle->text(), QStringLiteral("A")) << "the edit was dropped";
    EXPECT_FALSE(dialog.cbxPlayed->isChecked());
    EXPECT_FALSE(dialog.btnPrev->isEnabled());

    // The title is edited on a.mp3, then Next moves to the MP2 and OK confirms there: neither file
    // changes and a.mp3 is not marked played.
    dialog.edtTitle->setText(QStringLiteral("Changed"));
    dialog.btnNext->click();
    dialog.btnOK->click();
    EXPECT_EQ(FileBytes(c), bytesC);
    EXPECT_EQ(FileBytes(a), bytesA);
    EXPECT_FALSE(Entry(0)->GetPlayed());

    // Held down, the button repeats until the last entry.
    Open(0);
    // A held press moves on by itself until the last entry, where Next turns off.
    QTest::mousePress(Dialog->btnNext, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return Dialog->Index == 2; }, 10000));
    QTest::mouseRelease(Dialog->btnNext, Qt::LeftButton);
    EXPECT_FALSE(Dialog->btnNext->isEnabled());
}

// --- Opening without a suitable entry ----------------------------------------------------------

TEST_F(PropTest, WithoutASuitableEntryTheDialogClosesAsSoonAsItShows) {
    AddFiles({Mp3(QStringLiteral("a.mp3"))});
    List->UpdateItems();
    // The answerer runs in place of the dialog's own loop: it checks frmProp points at this
    // dialog, shows it and waits up to five seconds for it to close itself; afterwards frmProp
    // must be null.
    const auto closesAtOnce = [&](TPlayList* list) {
        bool shown = false;
        bool closed = false;
        DialogAnswerer answerer({[&](QDialog& dialog) {
            EXPECT_EQ(frmProp.data(), &dialog);
            dialog.show();
            shown = dialog.isVisible();
            closed = WaitFor([&] { return !dialog.isVisible(); }, 5000);
        }});
        ExecuteProp(PropHost{list, nullptr, {}});
        EXPECT_TRUE(shown);
        EXPECT_TRUE(closed);
        EXPECT_TRUE(frmProp.isNull()) << "freed afterwards";
    };
    List->SetItemIndex(-1);
    closesAtOnce(List.get()); // no focused entry
    closesAtOnce(nullptr);    // no list
    // A list of locations.
    TPlayList computer;
    computer.GetLocationList()->Fill(lkRoot);
    computer.UpdateItems();
    ASSERT_GT(computer.GetCount(), 0);
    computer.SetItemIndex(0);
    closesAtOnce(&computer);

    // With an entry it stays open.
    List->SetItemIndex(0);
    // With a real entry the dialog is still open after 300 ms and is closed by rejecting it.
    DialogAnswerer answerer({[&](QDialog& dialog) {
        dialog.show();
        EXPECT_FALSE(WaitFor([&] { return !dialog.isVisible(); }, 300));
        dialog.reject();
    }});
    ExecuteProp(PropHost{List.get(), nullptr, {}});
}

// --- A list that changes while the dialog is open ----------------------------------------------

TEST_F(PropTest, AFolderReadAgainWhileTheDialogIsOpenKeepsOkRight) {
    const QString b = Mp3(QStringLiteral("b.mp3"));
    const QString c = Mp3(QStringLiteral("c.mp3"));
    // The list shows the folder itself, as a browser does, so that its folder monitor is at work.
    List->resize(600, 300);
    List->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(List.get()));
    List->OpenFolder(Dir.path());
    // The folder holds b.mp3 and c.mp3, and the dialog opens on entry 0, b.mp3.
    ASSERT_EQ(List->GetList()->Count(), 2);
    TfrmProp& dialog = Open(0);
    EXPECT_FALSE(dialog.btnPrev->isEnabled());

    // A file comes beside the shown one, and the folder monitor reads the folder again: every
    // entry is a new item now.
    const QString a = Mp3(QStringLiteral("a.mp3"));
    const QByteArray bytesA = FileBytes(a);
    const QByteArray bytesC = FileBytes(c);
    // a.mp3 now comes first, so b.mp3 moved to entry 1 and the dialog's Previous button becomes
    // enabled.
    ASSERT_TRUE(WaitFor([&] { return List->GetList()->Count() == 3; }, 10000))
        << "the folder monitor reads the folder again";
    EXPECT_EQ(Entry(0)->FileName, a);
    EXPECT_TRUE(WaitFor([&] { return dialog.btnPrev->isEnabled(); }, 5000))
        << "the buttons follow the list";

    dialog.cbxPlayed->setChecked(true);
    dialog.edtYear->setText(QStringLiteral("2020"));
    // OK still acts on the file shown: the year goes into b.mp3 only, and the played mark goes to
    // the new entry for b.mp3.
    dialog.btnOK->click();
    EXPECT_EQ(Id3v2List(b).Year, QStringLiteral("2020"));
    EXPECT_EQ(FileBytes(a), bytesA);
    EXPECT_EQ(FileBytes(c), bytesC);
    EXPECT_TRUE(Entry(1)->GetPlayed()) << "the list's entry for the same file";
    EXPECT_FALSE(Entry(0)->GetPlayed());
    EXPECT_EQ(Cell(1, vcYear), QStringLiteral("2020"));

    // Stepping goes on from where the file now stands.
    Open(1);
    Dialog->btnPrev->click();
    EXPECT_EQ(Dialog->edtDisplayName->text(), QStringLiteral("a.mp3"));
}

TEST_F(PropTest, AListThatGoesLeavesTagAndAttributesToTheFile) {
    const QString a = Mp3(QStringLiteral("Band - A.mp3"));
    const QString b = Mp3(QStringLiteral("b.mp3"));
    AddFiles({a, b});
    TfrmProp& dialog = Open(0);
    EXPECT_TRUE(dialog.btnNext->isEnabled());
    // With the list gone, Next cannot move, the same file stays shown and both step buttons turn
    // off.
    List.reset();
    dialog.btnNext->click();
    EXPECT_EQ(dialog.edtDisplayName->text(), QStringLiteral("Band - A.mp3"));
    EXPECT_FALSE(dialog.btnNext->isEnabled());
    EXPECT_FALSE(dialog.btnPrev->isEnabled());

    {
        // With no tag to cut, Yes changes nothing and the artist stays guessed from the name.
        MessageBoxRecorder boxes({mrYes});
        dialog.btnRemoveTag->click(); // nothing to remove: the file has no tag yet
    }
    EXPECT_EQ(dialog.edtArtist->text(), QStringLiteral("Band"));
    dialog.edtYear->setText(QStringLiteral("1980"));
    dialog.cbxReadOnly->click();
    dialog.cbxPlayed->setChecked(true);
    // Without a list the tag and the read-only state still go to the file: year and guessed artist
    // are written, and every write bit is cleared.
    dialog.btnOK->click();
    EXPECT_EQ(Id3v2List(a).Year, QStringLiteral("1980"));
    EXPECT_EQ(Id3v2List(a).Artist, QStringLiteral("Band"));
    EXPECT_FALSE(Mode(a) & 0222);
}

} // namespace

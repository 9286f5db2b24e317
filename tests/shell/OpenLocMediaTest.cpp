// The open-location dialog with the real player on a null sink of the test sound server: a file
// heard at once and remembered first, the recent places and their cap, a folder, a file the
// player cannot load, the texts that name no place (nothing looked up, fetched or remembered), the
// browse menu and its dialogs, and the dialog as the Audio menu opens it.
#include "shell/dialogs/OpenLocationDialog.h"

#include "base/ZRTools.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/FileDialogs.h"
#include "platform/media/TMSMediaPlayer.h"
#include "platform/settings/Registry.h"
#include "platform/media/TMediaPlayer.h"
#include "playback/Player.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tavtest;

namespace {

// Each test drives the open-location dialog through ExecuteOpenLocation with a host whose
// callbacks record opened folders, count plays and hand items to a real TPlayer bound to a
// TMSMediaPlayer, while a SinkMonitor on the null sink tells whether sound came out. Recent places
// are read back from the MRULocations list under kRoot once the dialog has closed. Open answers
// the modal dialog from inside a DialogAnswerer, runs the test's work and rejects whatever is
// still showing, so every check after Open sees a closed dialog. Each test gets its own XDG home
// and temporary folder.
const QString kRoot = QStringLiteral("Software\\Orsvik\\Tavelin");
// The music patterns, then the video patterns, some of them twice.
const QString kMediaFilesFilter = QStringLiteral(
    "All Media Files|*.mid;*.midi;*.rmi;*.wav;*.au;*.snd;*.aif;*.aiff;*.aifc;*.rm;*.ram;*.asf;"
    "*.asx;*.wm;*.wma;*.wax;*.wmv;*.wvx;*.mp1;*.mp2;*.mp3;*.avi;*.ivf;*.mov;*.qt;*.rm;*.ram;"
    "*.asf;*.asx;*.wm;*.wma;*.wax;*.wmv;*.wvx;*.mpg;*.mpeg;*.mpe;*.m1v;*.mp2v;*.mpv2;*.mpa;"
    "*.dat;|All Files|*.*;");

// Player and Control are declared after HostForm, so they are destroyed before the widget they
// were built with.
class OpenLocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Checked before anything is built, since Heard reads its levels from that sink through
        // the monitor.
        TAVTEST_NEED_NULL_SINK();
        ASSERT_TRUE(Dir.isValid());
        // The monitor is started before the player exists, so it can catch the very start of a
        // tone.
        Monitor = std::make_unique<SinkMonitor>();
        ASSERT_TRUE(Monitor->Started());
        Player = std::make_unique<TPlayer>(&HostForm);
        Control = std::make_unique<TMSMediaPlayer>(&HostForm);
        Player->SetMSMediaPlayer(Control.get());
        // A folder-kind list pointing at the temporary folder; the file browse below expects its
        // dialog to open there.
        FolderList.GetLocationList()->SetLocation(lkFolder);
        FolderList.SetFileName(Dir.path());

        // The dialog writes its recent places under this root, which is the same root Places
        // reads.
        Host.RegistryRoot = kRoot;
        Host.DefaultFolderPL = [this] { return &FolderList; };
        // Folders are only recorded, so a test can check which text reached the folder path.
        Host.OpenFolder = [this](const QString& folder) { OpenedFolders << folder; };
        // PlayCalls counts every item handed over, so a file the player then fails to load still
        // counts as a call.
        Host.PlayItem = [this](TTAVObject* item) {
            ++PlayCalls;
            return PlayLocationItem(*Player, item);
        };
    }

    void TearDown() override {
        // Only stopped when something was loaded; tests that play nothing leave TAVObject null.
        if (Player && Player->TAVObject()) Player->Stop();
    }

    // Opens the dialog as the Audio menu does and lets Work use it.
    void Open(const std::function<void(TfrmOpenLocation&)>& work) {
        // One answer for one dialog; Left() being 0 afterwards shows the dialog really ran.
        DialogAnswerer answerer({[&](QDialog& dialog) {
            // The dialog being answered must be the global frmOpenLocation instance.
            EXPECT_EQ(frmOpenLocation.data(), &dialog);
            dialog.show();
            work(static_cast<TfrmOpenLocation&>(dialog));
            // The dialog closes itself on OK; what is left open is cancelled.
            if (dialog.isVisible()) dialog.reject();
        }});
        ExecuteOpenLocation(Host);
        EXPECT_EQ(answerer.Left(), 0);
        // Once ExecuteOpenLocation returns, the global is cleared, so no dialog outlives a single
        // use.
        EXPECT_EQ(frmOpenLocation, nullptr);
    }

    // Types Text into the combo box and presses OK.
    void OpenText(const QString& text) {
        Open([&](TfrmOpenLocation& dialog) {
            dialog.ComboBox->setFocus();
            // Selecting all first makes the typed keys replace whatever the edit held.
            dialog.ComboBox->lineEdit()->selectAll();
            QTest::keyClicks(dialog.ComboBox->lineEdit(), text);
            // Confirms nothing, such as the completer, changed the text while it was typed.
            EXPECT_EQ(dialog.ComboBox->currentText(), text);
            QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
            EXPECT_FALSE(dialog.isVisible()) << "OK closes in every case";
        });
    }

    // Empty when the list was never written.
    static QStringList Places() {
        QStringList places;
        ReadRegistryList(kRoot, QStringLiteral("MRULocations"), &places);
        return places;
    }

    // Callers treat an empty path as a file that could not be made.
    QString Wav(const QString& name, double seconds = 4.0) {
        return MakeWav(Dir.filePath(name), seconds);
    }

    // Polls until the monitor's recent peak passes 5000, returning false at the limit, so silence
    // fails the test rather than hanging it.
    bool Heard() {
        return WaitFor([&] { return Monitor->PeakOfLast(300) > 5000; }, 8000);
    }

    ScopedXdgHome Home;
    QTemporaryDir Dir;
    std::unique_ptr<SinkMonitor> Monitor;
    QWidget HostForm;
    std::unique_ptr<TPlayer> Player;
    std::unique_ptr<TMSMediaPlayer> Control;
    TPlayList FolderList;
    OpenLocationHost Host;
    QStringList OpenedFolders;
    int PlayCalls = 0;
};

// A RefCount of 1 shows that neither the dialog nor the folder list kept the item, and the
// unchanged count shows it joined no list.
TEST_F(OpenLocationTest, AFileIsHeardAtOnceJoinsNoListAndStandsFirst) {
    const QString tone = Wav("tone.wav");
    ASSERT_FALSE(tone.isEmpty());
    const int items = FolderList.GetCount();
    OpenText(tone);
    EXPECT_TRUE(Heard()) << "the tone reaches the sink";
    EXPECT_EQ(Player->GetPlayState(), psPlaying);
    ASSERT_NE(Player->TAVObject(), nullptr);
    EXPECT_EQ(Player->TAVObject()->FileName, tone);
    EXPECT_EQ(Player->TAVObject()->Kind, mtFile);
    EXPECT_EQ(Player->TAVObject()->RefCount, 1) << "the player holds the only reference";
    EXPECT_FALSE(Player->ErrorOccurred);
    EXPECT_EQ(FolderList.GetCount(), items);
    EXPECT_EQ(Places(), QStringList{tone});
}

// Plays are counted as 2 of first, 1 of other, 1 chosen from the list and 18 copies, which makes
// 22.
TEST_F(OpenLocationTest, RecentPlacesMoveUpAreToldApartByCaseAndKeepTheSeventeenNewest) {
    const QString first = Wav("tone.wav", 0.5);
    ASSERT_FALSE(first.isEmpty());
    OpenText(first);
    OpenText(first);
    EXPECT_EQ(Places(), QStringList{first}) << "played twice: one entry";

    // Another spelling is another file here.
    const QString other = Dir.filePath("Tone.wav");
    ASSERT_TRUE(QFile::copy(first, other));
    OpenText(other);
    EXPECT_EQ(Places(), (QStringList{other, first}));
    // Chosen from the list, an entry moves to the top.
    Open([&](TfrmOpenLocation& dialog) {
        EXPECT_EQ(dialog.ComboBox->count(), 2);
        // Index 1 holds first, because other was remembered after it and stands at the top.
        dialog.ComboBox->setCurrentIndex(1);
        EXPECT_TRUE(dialog.btnOK->isEnabled());
        dialog.btnOK->click();
    });
    EXPECT_EQ(Places(), (QStringList{first, other}));

    QStringList files;
    for (int i = 0; i < 18; ++i) {
        files << Dir.filePath(QStringLiteral("file%1.wav").arg(i));
        ASSERT_TRUE(QFile::copy(first, files.last()));
        OpenText(files.last());
    }
    EXPECT_EQ(PlayCalls, 22);
    QStringList newest;
    // Of the 18 copies only file17 down to file1 fit in 17 places; file0, first and other are
    // pushed out.
    for (int i = 17; i >= 1; --i)
        newest << files[i];
    EXPECT_EQ(Places(), newest) << "the 17 newest, the last one first";
}

TEST_F(OpenLocationTest, AFolderOpensInTheFolderListAndIsNotRemembered) {
    const QString tone = Wav("tone.wav", 0.5);
    OpenText(tone);
    ASSERT_TRUE(QDir(Dir.path()).mkdir("Albums"));
    // With and without a trailing slash, the folder is passed on exactly as typed.
    for (const QString& folder : {Dir.filePath("Albums"), Dir.filePath("Albums") + u'/'}) {
        OpenedFolders.clear();
        OpenText(folder);
        EXPECT_EQ(OpenedFolders, QStringList{folder});
        EXPECT_EQ(Places(), QStringList{tone});
    }
    EXPECT_EQ(PlayCalls, 1);
}

// The typed folder is a prefix of the remembered file, so the completer offers that file.
TEST_F(OpenLocationTest, ARecentFileInsideATypedFolderDoesNotTakeThePlaceOfTheFolder) {
    ASSERT_TRUE(QDir(Dir.path()).mkdir("Albums"));
    const QString folder = Dir.filePath("Albums");
    const QString tone = Wav("Albums/tone.wav", 0.5);
    OpenText(tone);
    ASSERT_EQ(Places(), QStringList{tone});
    // The recent file is offered, but what was typed stays what Enter opens.
    Open([&](TfrmOpenLocation& dialog) {
        QTest::keyClicks(dialog.ComboBox->lineEdit(), folder);
        EXPECT_EQ(dialog.ComboBox->currentText(), folder);
        QTest::keyClick(dialog.ComboBox->lineEdit(), Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(OpenedFolders, QStringList{folder});
    EXPECT_EQ(PlayCalls, 1);
    // Picking the offered entry still takes it.
    Open([&](TfrmOpenLocation& dialog) {
        QTest::keyClicks(dialog.ComboBox->lineEdit(), folder);
        QAbstractItemView* offered = dialog.ComboBox->completer()->popup();
        ASSERT_TRUE(WaitFor([&] { return offered->isVisible(); }, 2000));
        // Down picks the first offered entry, which is the only remembered place.
        QTest::keyClick(offered, Qt::Key_Down);
        QTest::keyClick(offered, Qt::Key_Return);
        EXPECT_EQ(dialog.ComboBox->currentText(), tone);
        dialog.reject();
    });
}

TEST_F(OpenLocationTest, AFileThePlayerCannotLoadIsReportedByItAndNotRemembered) {
    const QString text = Dir.filePath("notes.wav");
    // 5000 bytes of text under a .wav name, which the player cannot load.
    ASSERT_TRUE(WriteFile(text, QByteArray(5000, 'x')));
    MessageBoxRecorder boxes;
    OpenText(text);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_TRUE(boxes.Texts()[0].startsWith("Tavelin was unable to play the requested item."));
    // The player reported the failure with the box, which also clears its flag.
    EXPECT_FALSE(Player->ErrorOccurred) << "the flag is cleared once read";
    EXPECT_NE(Player->GetPlayState(), psPlaying);
    EXPECT_TRUE(Places().isEmpty());
}

// Each entry is a missing file, a relative path, a tilde path, a bare name, a network address, a
// file URL, a named pipe, a device or a Qt resource path.
TEST_F(OpenLocationTest, TextsThatNameNoPlaceDoNothingAtAll) {
    // Each text would name a real file if it were looked up relative to the current folder, in
    // the home folder or over the network.
    const QString tone = Wav("a.wav", 0.5);
    ASSERT_TRUE(QDir(Dir.path()).mkpath("music"));
    ASSERT_TRUE(QDir(Dir.path()).mkpath("~"));
    ASSERT_TRUE(QFile::copy(tone, Dir.filePath("music/a.wav")));
    ASSERT_TRUE(QFile::copy(tone, Dir.filePath("~/a.wav")));
    const QString oldCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Dir.path()));
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(Dir.path()));
    const QString fifo = Dir.filePath("pipe.wav");
    // A reader opening a fifo blocks until a writer appears, so the dialog must not open it.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QTcpServer listener;
    // Listens on loopback at a free port; the address below points there, and a connection would
    // show a fetch.
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    const QString address = QStringLiteral("http://127.0.0.1:%1/a.wav").arg(listener.serverPort());

    MessageBoxRecorder boxes;
    for (const QString& text :
         {Dir.filePath("missing.wav"), QStringLiteral("music/a.wav"), QStringLiteral("~/a.wav"),
          QStringLiteral("a.wav"), address, QStringLiteral("file://") + tone, fifo,
          QStringLiteral("/dev/zero"), QStringLiteral(":/glyphs/BROWSE")})
        OpenText(text);
    EXPECT_FALSE(WaitFor([&] { return listener.hasPendingConnections(); }, 1000))
        << "nothing was fetched";
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(PlayCalls, 0);
    EXPECT_EQ(Player->TAVObject(), nullptr);
    EXPECT_TRUE(OpenedFolders.isEmpty());
    EXPECT_TRUE(Places().isEmpty());
    // A peak of 0 shows that nothing reached the sink at all.
    EXPECT_EQ(Monitor->PeakOfLast(1000), 0);

    // Current folder and HOME are put back for the tests that follow.
    QDir::setCurrent(oldCurrent);
    qputenv("HOME", oldHome);
}

TEST_F(OpenLocationTest, OpensWithTheRecentPlacesAnEmptyTextAndOKDisabled) {
    {
        // Scoped so the settings object is gone before the dialog reads the list.
        TRegIniFile settings(kRoot);
        for (int i = 0; i < 17; ++i)
            settings.WriteString("MRULocations", QString::number(i), QStringLiteral("/p%1").arg(i));
    }
    Open([&](TfrmOpenLocation& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Open Location"));
        EXPECT_EQ(dialog.parent(), nullptr);
        EXPECT_EQ(dialog.size(), QSize(441, 129));
        // All 17 stored places are shown, in their stored order.
        ASSERT_EQ(dialog.ComboBox->count(), 17);
        EXPECT_EQ(dialog.ComboBox->itemText(0), QStringLiteral("/p0"));
        EXPECT_EQ(dialog.ComboBox->itemText(16), QStringLiteral("/p16"));
        EXPECT_EQ(dialog.ComboBox->currentText(), QString());
        EXPECT_FALSE(dialog.btnOK->isEnabled());
        EXPECT_TRUE(WaitFor([&] { return dialog.ComboBox->hasFocus(); }, 2000));
        // Typing enables OK, an empty text disables it again; Enter does not add what was typed.
        QTest::keyClicks(dialog.ComboBox->lineEdit(), "/x");
        EXPECT_TRUE(dialog.btnOK->isEnabled());
        QTest::keyClick(dialog.ComboBox->lineEdit(), Qt::Key_Backspace);
        QTest::keyClick(dialog.ComboBox->lineEdit(), Qt::Key_Backspace);
        EXPECT_FALSE(dialog.btnOK->isEnabled());
        // A new text goes first in the list; only 17 entries outlive the dialog.
        dialog.ComboBox->setEditText(QStringLiteral("/new"));
        dialog.AddToMRU();
        // Inside the open dialog the list holds 18; the cap applies only when it is written.
        EXPECT_EQ(dialog.ComboBox->count(), 18);
        EXPECT_EQ(dialog.ComboBox->itemText(0), QStringLiteral("/new"));
        QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    });
    // The written list traces as /new followed by /p0 to /p15, making 17, so /p16 is dropped.
    QStringList expected{"/new"};
    for (int i = 0; i < 16; ++i)
        expected << QStringLiteral("/p%1").arg(i);
    EXPECT_EQ(Places(), expected) << "written on every close, Cancel too";
}

TEST_F(OpenLocationTest, EnterInTheComboBoxWorksOK) {
    const QString tone = Wav("tone.wav");
    Open([&](TfrmOpenLocation& dialog) {
        QTest::keyClicks(dialog.ComboBox->lineEdit(), tone);
        QTest::keyClick(dialog.ComboBox->lineEdit(), Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
        // Enter accepts the dialog just as OK does.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    EXPECT_TRUE(Heard());
    EXPECT_EQ(Places(), QStringList{tone});
}

TEST_F(OpenLocationTest, BrowseDropsItsMenuAndACancelledBrowseChangesNothing) {
    const QString tone = Wav("tone.wav");
    ASSERT_TRUE(QDir(Dir.path()).mkdir("Albums"));
    Open([&](TfrmOpenLocation& dialog) {
        QTest::mouseClick(dialog.btnBrowse, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return dialog.PopupMenu->isVisible(); }, 2000));
        // The menu drops from the button's bottom-left corner.
        EXPECT_EQ(dialog.PopupMenu->pos(),
                  dialog.btnBrowse->mapToGlobal(QPoint(0, dialog.btnBrowse->height())));
        EXPECT_EQ(dialog.ForFile1->text(), QStringLiteral("For F&ile..."));
        EXPECT_EQ(dialog.ForFolder1->text(), QStringLiteral("For &Folder..."));
        dialog.PopupMenu->hide();

        // Cancelled browses leave the text and OK as they were.
        QTest::keyClicks(dialog.ComboBox->lineEdit(), "typed");
        {
            // The answers are used in order: the folder browse first, then the file browse.
            DialogAnswerer cancel({[](QDialog& d) { d.reject(); }, [](QDialog& d) { d.reject(); }});
            dialog.ForFolder1->trigger();
            dialog.ForFile1->trigger();
            EXPECT_EQ(cancel.Left(), 0);
        }
        EXPECT_EQ(dialog.ComboBox->currentText(), QStringLiteral("typed"));
        EXPECT_TRUE(dialog.btnOK->isEnabled());
        dialog.ComboBox->clearEditText();
        {
            DialogAnswerer cancel({[](QDialog& d) { d.reject(); }});
            dialog.ForFolder1->trigger();
        }
        // A cancelled browse also leaves an empty text empty, with OK still disabled.
        EXPECT_EQ(dialog.ComboBox->currentText(), QString());
        EXPECT_FALSE(dialog.btnOK->isEnabled());

        // A folder chosen; then a file, in a dialog that starts in the folder list's folder.
        {
            DialogAnswerer choose({[&](QDialog& d) {
                EXPECT_EQ(d.windowTitle(), QStringLiteral("Select folder"));
                auto& files = static_cast<QFileDialog&>(d);
                // The answer moves the dialog to the temporary folder before choosing Albums
                // inside it.
                files.setDirectory(Dir.path());
                files.selectFile(Dir.filePath("Albums"));
                d.accept();
            }});
            dialog.ForFolder1->trigger();
        }
        EXPECT_EQ(dialog.ComboBox->currentText(), Dir.filePath("Albums"));
        {
            DialogAnswerer choose({[&](QDialog& d) {
                auto& files = static_cast<QFileDialog&>(d);
                // The file dialog starts in the folder list's folder, which SetUp set to the
                // temporary folder.
                EXPECT_EQ(files.directory().absolutePath(), QDir(Dir.path()).absolutePath());
                // The filters must match those parsed from kMediaFilesFilter, duplicates and order
                // included.
                EXPECT_EQ(files.nameFilters(), NameFiltersOf(kMediaFilesFilter));
                files.selectFile(tone);
                d.accept();
            }});
            dialog.ForFile1->trigger();
        }
        EXPECT_EQ(dialog.ComboBox->currentText(), tone);
        EXPECT_TRUE(dialog.btnOK->isEnabled());
        dialog.btnOK->click();
    });
    EXPECT_TRUE(Heard());
    // Only the file is remembered; the folder chosen earlier was replaced in the text before OK.
    EXPECT_EQ(Places(), QStringList{tone});
}

} // namespace

// The properties dialog on the MP3 that plays, over the test sound server: writing or removing the
// tag stops the player and lets go of the file, and the sound comes back where it stopped, also
// when the write fails (the file on a volume that has become read-only).
#include "shell/dialogs/PropertiesDialog.h"

#include "catalogue/ID3Info.h"
#include "catalogue/views/PlayList.h"
#include "platform/media/TMSMediaPlayer.h"
#include "platform/media/TMediaPlayer.h"
#include "playback/Player.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using tavtest::FileBytes;
using tavtest::MessageBoxRecorder;
using tavtest::WaitFor;

namespace {

class PropPlayingTest : public ::testing::Test {
protected:
    void SetUp() override {
        TAVTEST_NEED_NULL_SINK();
        ASSERT_TRUE(Dir.isValid());
        Monitor = std::make_unique<tavtest::SinkMonitor>();
        ASSERT_TRUE(Monitor->Started());
    }
    // Makes "Artist - Title.mp3" in Folder and plays it as the list's playing entry, as the main
    // window starts it, until it is well on its way.
    void Play(const QString& folder) {
        Path = folder + QStringLiteral("/Artist - Title.mp3");
        ASSERT_TRUE(tavtest::MakeMp3File(Path, 8.0)) << "sox could not make an MP3";
        Player = std::make_unique<TPlayer>(&Host);
        Control = std::make_unique<TMSMediaPlayer>(&Host);
        Player->SetMSMediaPlayer(Control.get());
        List = std::make_unique<TPlayList>();
        List->GetLocationList()->SetLocation(lkPlayList);
        ASSERT_TRUE(List->GetList()->AddObject(mtFile, -1, false, Path, 0, 0));
        List->UpdateItems();
        TTAVObject* item = List->GetList()->GetItem(0);
        List->GetList()->SetItemIndex(0);
        List->Document()->SetPlaying(true);
        Player->SetTAVObject(item);
        ASSERT_FALSE(Player->ErrorOccurred);
        ASSERT_EQ(Player->GetInterface(), piDirectShow);
        Player->Play();
        ASSERT_TRUE(WaitFor([&] { return Player->GetPosition() > 1500; }, 10000));
        ASSERT_TRUE(Heard());
    }
    void TearDown() override {
        Dialog.reset();
        if (Player) Player->Stop();
    }

    bool Heard() {
        return WaitFor([&] { return Monitor->PeakOfLast(300) > 5000; }, 8000);
    }
    TfrmProp& Open() {
        List->SetItemIndex(0);
        Dialog = std::make_unique<TfrmProp>(PropHost{List.get(), Player.get(), {}});
        Dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
        return *Dialog;
    }
    // The player let go of the file while it played and took it again, playing on from there.
    void ExpectResumedWhereItStopped() {
        EXPECT_GT(Player->SavedPosition, 1.4) << "released while it played";
        EXPECT_FALSE(Player->Busy);
        EXPECT_EQ(Control->FileName(), Path);
        EXPECT_TRUE(WaitFor([&] { return Player->GetPlayState() == psPlaying; }, 8000));
        EXPECT_GE(Player->GetPosition(), qint64(Player->SavedPosition * 1000) - 100);
        EXPECT_TRUE(Heard()) << "the sound comes back";
    }

    QTemporaryDir Dir;
    QString Path;
    QWidget Host;
    std::unique_ptr<tavtest::SinkMonitor> Monitor;
    std::unique_ptr<TMSMediaPlayer> Control;
    std::unique_ptr<TPlayer> Player;
    std::unique_ptr<TPlayList> List;
    std::unique_ptr<TfrmProp> Dialog;
};

TEST_F(PropPlayingTest, ATagEditStopsThePlayingFileWritesAndPlaysOn) {
    ASSERT_NO_FATAL_FAILURE(Play(Dir.path()));
    const qint64 size = QFileInfo(Path).size();
    TfrmProp& dialog = Open();
    dialog.edtYear->setText(QStringLiteral("1999"));
    dialog.btnOK->click();
    TID3Info tag;
    tag.ReadFromFile(Path);
    EXPECT_TRUE(tag.HasTag);
    EXPECT_EQ(tag.Year, QStringLiteral("1999"));
    EXPECT_EQ(tag.Title, QStringLiteral("Title"));
    EXPECT_EQ(QFileInfo(Path).size(), size + 128);
    EXPECT_FALSE(List->FileOpRunning);
    ExpectResumedWhereItStopped();
}

TEST_F(PropPlayingTest, RemoveTagStopsThePlayingFileCutsAndPlaysOn) {
    ASSERT_NO_FATAL_FAILURE(Play(Dir.path()));
    {
        // The tag is written first, through the dialog, so that there is one to remove.
        TfrmProp& dialog = Open();
        dialog.edtAlbum->setText(QStringLiteral("Album"));
        dialog.btnOK->click();
        ASSERT_TRUE(WaitFor([&] { return Player->GetPlayState() == psPlaying; }, 8000));
        ASSERT_TRUE(WaitFor([&] { return Player->GetPosition() > 2500; }, 8000));
    }
    const qint64 size = QFileInfo(Path).size();
    TfrmProp& dialog = Open();
    EXPECT_EQ(dialog.edtAlbum->text(), QStringLiteral("Album"));
    {
        MessageBoxRecorder boxes({mrYes});
        dialog.btnRemoveTag->click();
        EXPECT_EQ(boxes.Boxes().size(), 1u);
    }
    EXPECT_EQ(QFileInfo(Path).size(), size - 128);
    EXPECT_EQ(dialog.edtAlbum->text(), QString());
    EXPECT_EQ(dialog.edtTitle->text(), QStringLiteral("Title")) << "the guesses";
    EXPECT_EQ(dialog.edtArtist->text(), QStringLiteral("Artist"));
    EXPECT_GT(Player->SavedPosition, 2.4);
    ExpectResumedWhereItStopped();
    dialog.btnCancel->click();
    EXPECT_EQ(QFileInfo(Path).size(), size - 128);
}

TEST_F(PropPlayingTest, AFailingTagWriteIsShownAndPlaybackGoesOn) {
    // The file plays from a volume that has become read-only, so the tag cannot be written.
    tavtest::MountNamespace ns;
    if (!ns.Ready())
        GTEST_SKIP() << "a mount namespace of its own is not permitted here (unshare --mount): "
                     << ns.Failure().toStdString();
    const QString volume = Dir.filePath(QStringLiteral("volume"));
    ASSERT_TRUE(QDir().mkdir(volume));
    ns.Run(QStringLiteral("mount -t tmpfs -o size=4m tmpfs '%1'").arg(volume));
    ASSERT_NO_FATAL_FAILURE(Play(ns.Inside(volume)));
    ns.Run(QStringLiteral("mount -o remount,ro '%1'").arg(volume));
    const QByteArray bytes = FileBytes(Path);

    TfrmProp& dialog = Open();
    dialog.edtYear->setText(QStringLiteral("1999"));
    MessageBoxRecorder boxes;
    dialog.btnOK->click();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0],
              QStringLiteral("Cannot open file \"%1\". Read-only file system").arg(Path));
    EXPECT_FALSE(dialog.isVisible()) << "the dialog closed";
    EXPECT_EQ(FileBytes(Path), bytes);
    ExpectResumedWhereItStopped();
    Player->Stop();
}

// Only the playing entry's file is let go of.
TEST_F(PropPlayingTest, AnotherEntryLeavesThePlayerAlone) {
    ASSERT_NO_FATAL_FAILURE(Play(Dir.path()));
    const QString other = Dir.filePath(QStringLiteral("Other - Song.mp3"));
    ASSERT_TRUE(tavtest::MakeMp3File(other, 0.5));
    ASSERT_TRUE(List->GetList()->AddObject(mtFile, -1, false, other, 0, 0));
    List->UpdateItems();
    List->SetItemIndex(1);
    Dialog = std::make_unique<TfrmProp>(PropHost{List.get(), Player.get(), {}});
    Dialog->show();
    const qint64 before = Player->GetPosition();
    Dialog->btnOK->click();
    TID3Info tag;
    tag.ReadFromFile(other);
    EXPECT_EQ(tag.Artist, QStringLiteral("Other"));
    EXPECT_EQ(Player->SavedPosition, 0) << "not released";
    EXPECT_EQ(Player->GetPlayState(), psPlaying);
    EXPECT_GE(Player->GetPosition(), before);
}

} // namespace

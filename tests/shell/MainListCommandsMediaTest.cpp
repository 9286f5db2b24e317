// The list commands that need something playing, with the real player on the test sound server:
// Save Media As (the extension step, an existing name, the playing file itself) and Select
// Playing Item, also after the playing item left its list.
#include "shell/mainwindow/MainWindow.h"

#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "platform/settings/Registry.h"
#include "playback/Player.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

using tavtest::Drive;

QString Q(const char* Text) {
    return QString::fromUtf8(Text);
}

QByteArray Bytes(const QString& Path) {
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class MainPlayingTest : public ::testing::Test {
protected:
    void SetUp() override {
        TAVTEST_NEED_NULL_SINK();
        ASSERT_TRUE(Folder.isValid());
        TRegIniFile(QStringLiteral("Software\\Orsvik\\Tavelin\\Preferences"))
            .WriteString(Q("General"), Q("ShowWelcomeScreen"), Q("0"));
        Main = std::make_unique<TfrmMain>();
        bool done = false;
        QObject::connect(Main.get(), &TfrmMain::FirstShowingDone, [&] { done = true; });
        Main->show();
        ASSERT_TRUE(tavtest::WaitFor([&] { return done; }, 30000));

        Song = tavtest::MakeWav(Folder.filePath(Q("song.wav")), 20);
        Other = tavtest::MakeWav(Folder.filePath(Q("other.wav")), 20, 660);
        ASSERT_FALSE(Song.isEmpty() || Other.isEmpty());
        List = Main->GetPlayListPL();
        List->NewPlayList(false);
        for (const QString& file : {Other, Song})
            List->GetList()->AddObject(mtFile, -1, false, file, 0, 0);
        List->UpdateItems();
        List->GetList()->Modified = false;
        Main->CPLEnter(Drive(*Main).PlayList());
        EXPECT_FALSE(RunAction(*A("AudioSaveMediaAs"))) << "nothing plays yet";
        List->SelectNone();
        List->SetItemIndex(1);
        List->SetItemSelected(1, true);
        ASSERT_TRUE(RunAction(*Drive(*Main).Command("AudioPlay")));
        ASSERT_TRUE(tavtest::WaitFor([&] { return Main->PlayingPL() == List; }, 20000));
    }

    void TearDown() override {
        if (Main && Main->Player()->TAVObject()) Main->Player()->Stop();
        Main.reset();
    }

    TAction* A(const char* Name) { return Main->FindAction(QString::fromLatin1(Name)); }

    // Runs Save Media As and answers its dialog with Name (as typed, in Folder/out).
    void SaveMediaAs(const QString& Name) {
        tavtest::DialogAnswerer answer({[&](QDialog& Dialog) {
            auto& files = static_cast<QFileDialog&>(Dialog);
            Dialogs << files.directory().absolutePath();
            EXPECT_TRUE(files.testOption(QFileDialog::DontConfirmOverwrite));
            files.selectFile(Name);
            Dialog.accept();
        }});
        ASSERT_TRUE(RunAction(*A("AudioSaveMediaAs")));
        EXPECT_EQ(answer.Left(), 0);
    }

    QTemporaryDir Folder;
    tavtest::ScopedXdgHome Home;
    std::unique_ptr<TfrmMain> Main;
    TPlayList* List = nullptr;
    QString Song;
    QString Other;
    QStringList Dialogs;
};

TEST_F(MainPlayingTest, SaveMediaAsCopiesThePlayingFileUnderTheChosenName) {
    const QString out = Folder.filePath(Q("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    Main->Preferences().DefaultSaveMediaAsDir = out + Q("/");
    const QByteArray song = Bytes(Song);

    // No extension, and a bare ".": the playing file's extension is added.
    SaveMediaAs(out + Q("/copy"));
    EXPECT_EQ(Bytes(out + Q("/copy.wav")), song);
    EXPECT_EQ(Dialogs.value(0), out);
    SaveMediaAs(out + Q("/dotted."));
    EXPECT_EQ(Bytes(out + Q("/dotted.wav")), song);
    EXPECT_FALSE(QFileInfo::exists(out + Q("/dotted.")));
    EXPECT_EQ(Main->Preferences().DefaultSaveMediaAsDir, out);

    // An existing final name: asked first; "No" keeps what is there, "Yes" replaces it.
    ASSERT_TRUE(tavtest::WriteFile(out + Q("/copy.wav"), "older"));
    {
        tavtest::MessageBoxRecorder boxes({mrNo});
        SaveMediaAs(out + Q("/copy"));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_TRUE(boxes.Texts()[0].contains(Q("copy.wav"))) << boxes.Texts()[0].toStdString();
    }
    EXPECT_EQ(Bytes(out + Q("/copy.wav")), QByteArray("older"));
    {
        tavtest::MessageBoxRecorder boxes({mrYes});
        SaveMediaAs(out + Q("/copy.wav"));
        EXPECT_EQ(boxes.Boxes().size(), 1u);
    }
    EXPECT_EQ(Bytes(out + Q("/copy.wav")), song);

    // The playing file itself, by its own name, a symbolic or a hard link: refused with a box.
    ASSERT_TRUE(QFile::link(Song, out + Q("/soft.wav")));
    ASSERT_EQ(::link(QFile::encodeName(Song).constData(),
                     QFile::encodeName(out + Q("/hard.wav")).constData()),
              0);
    for (const QString& name :
         {Folder.filePath(Q("song")), out + Q("/soft.wav"), out + Q("/hard")}) {
        tavtest::MessageBoxRecorder boxes;
        SaveMediaAs(name);
        ASSERT_EQ(boxes.Boxes().size(), 1u) << name.toStdString();
        EXPECT_EQ(boxes.Boxes()[0].Type, mtError);
    }
    EXPECT_EQ(Bytes(Song), song);
    EXPECT_EQ(Main->Preferences().DefaultSaveMediaAsDir, out);

    // A folder that does not exist: nothing is copied and the start folder stays.
    SaveMediaAs(Folder.filePath(Q("nowhere/copy")));
    EXPECT_FALSE(QFileInfo::exists(Folder.filePath(Q("nowhere"))));
    EXPECT_EQ(Main->Preferences().DefaultSaveMediaAsDir, out);
}

TEST_F(MainPlayingTest, SelectPlayingItemSelectsItOrSaysItIsGone) {
    List->SelectNone();
    List->SetItemIndex(0);
    List->SetItemSelected(0, true);
    ASSERT_TRUE(RunAction(*A("EditSelectPlayingItem")));
    EXPECT_EQ(List->SelCount(), 1);
    EXPECT_TRUE(List->ItemSelected(1));
    EXPECT_EQ(List->GetItemIndex(), 1);

    // The playing item leaves its list: the command says it cannot find it.
    List->RemoveItem(1);
    ASSERT_EQ(List->GetCount(), 1);
    tavtest::MessageBoxRecorder boxes;
    ASSERT_TRUE(RunAction(*A("EditSelectPlayingItem")));
    EXPECT_EQ(boxes.Texts(),
              QStringList{Q("Tavelin cannot find the currently playing item in this Play List.")});
}

} // namespace

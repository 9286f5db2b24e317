// The dialogs that choose a file or a folder: the filters in the class library's form, the
// patterns that ignore letter case, the folder the dialog starts in, and a choice or a cancel.
#include "platform/app/FileDialogs.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavtest;

namespace {

// NameFiltersOf turns "description|patterns" pairs into Qt name filters. Patterns are split at ';'
// with spaces dropped, the repeated *.mid is kept once, and "*.*" becomes "*". A pair with no
// patterns is left out ("Nothing||", "Odd|"), and an empty filter gives no filters.
TEST(FileDialogs, FiltersOfTheClassLibrarysFormBecomeNameFilters) {
    const struct {
        const char* filter;
        QStringList names;
    } cases[] = {
        {"All Media Files|*.mid;*.wav;*.mid;|All Files|*.*;",
         {"All Media Files (*.mid *.wav)", "All Files (*)"}},
        {"Play Lists|*.tav; *.m3u", {"Play Lists (*.tav *.m3u)"}},
        {"Nothing||Text|*.txt;", {"Text (*.txt)"}},
        {"", {}},
        {"Odd|", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameFiltersOf(QString::fromUtf8(c.filter)), c.names) << c.filter;
}

// Each test gets a temporary folder with two sound files whose extensions differ in letter case, a
// text file and a subfolder Albums.
class FileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        for (const char* name : {"Song.MP3", "tune.wav", "notes.txt"}) {
            QFile file(Dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("Albums")));
    }

    // Whether the dialog lists Name in its folder and lets it be chosen.
    static bool Offers(QFileDialog& dialog, const QString& name) {
        // The listing is read from the dialog's QFileSystemModel child, so this works only on a
        // dialog Qt draws itself. A missing model fails the test.
        auto* model = dialog.findChild<QFileSystemModel*>();
        if (!model) {
            ADD_FAILURE() << "the dialog has no file model";
            return false;
        }
        const QModelIndex folder = model->index(dialog.directory().absolutePath());
        for (int row = 0; row < model->rowCount(folder); ++row) {
            const QModelIndex item = model->index(row, 0, folder);
            // A listed name counts only while its item is enabled, so a name shown greyed out by
            // the filter is not taken as offered.
            if (item.data().toString() == name) return model->flags(item) & Qt::ItemIsEnabled;
        }
        return false;
    }

    // Waits until the dialog lists Name, as it does once it has read the folder.
    static bool WaitUntilOffered(QFileDialog& dialog, const QString& name) {
        // QFileSystemModel reads a folder in the background, so the check is repeated for up to
        // five seconds.
        return WaitFor([&] { return Offers(dialog, name); }, 5000);
    }

    QTemporaryDir Dir;
};

TEST_F(FileDialogsTest, TheOpenDialogStartsWhereAskedAndItsPatternsIgnoreLetterCase) {
    TOpenDialog open;
    open.Filter = QStringLiteral("All Media Files|*.mp3;*.wav;|All Files|*.*;");
    open.InitialDir = Dir.path();
    {
        // The answerer plays the user. It checks the start folder and filters, sees notes.txt held
        // back until "All Files" is chosen, and accepts Song.MP3. Afterwards it must have no
        // answers left.
        DialogAnswerer answerer({[&](QDialog& dialog) {
            auto& files = static_cast<QFileDialog&>(dialog);
            EXPECT_EQ(dialog.objectName(), QStringLiteral("OpenDialog"));
            EXPECT_EQ(files.directory().absolutePath(), QDir(Dir.path()).absolutePath());
            EXPECT_EQ(files.nameFilters(),
                      (QStringList{"All Media Files (*.mp3 *.wav)", "All Files (*)"}));
            // Song.MP3 is offered under the pattern *.mp3, which shows the patterns ignore letter
            // case.
            EXPECT_TRUE(WaitUntilOffered(files, QStringLiteral("Song.MP3")));
            EXPECT_TRUE(WaitUntilOffered(files, QStringLiteral("tune.wav")));
            EXPECT_FALSE(Offers(files, QStringLiteral("notes.txt")));
            files.selectNameFilter(QStringLiteral("All Files (*)"));
            EXPECT_TRUE(WaitUntilOffered(files, QStringLiteral("notes.txt")));
            files.selectFile(Dir.filePath(QStringLiteral("Song.MP3")));
            dialog.accept();
        }});
        ASSERT_TRUE(open.Execute());
        EXPECT_EQ(answerer.Left(), 0);
    }
    EXPECT_EQ(open.FileName, Dir.filePath(QStringLiteral("Song.MP3")));

    DialogAnswerer cancel({[](QDialog& dialog) { dialog.reject(); }});
    // A cancel makes Execute answer false and leaves FileName at the last accepted choice.
    EXPECT_FALSE(open.Execute());
    EXPECT_EQ(open.FileName, Dir.filePath(QStringLiteral("Song.MP3")));
}

TEST_F(FileDialogsTest, SelectDirectoryAnswersTheFolderChosenOrNothing) {
    QString folder;
    {
        // The folder dialog starts in the home folder in directory mode with the title given. It
        // is moved to the temporary folder and accepts Albums.
        DialogAnswerer answerer({[&](QDialog& dialog) {
            auto& files = static_cast<QFileDialog&>(dialog);
            EXPECT_EQ(dialog.objectName(), QStringLiteral("SelectDirectory"));
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select folder"));
            EXPECT_EQ(files.directory().absolutePath(), QDir::homePath());
            EXPECT_EQ(files.fileMode(), QFileDialog::Directory);
            files.setDirectory(Dir.path());
            files.selectFile(Dir.filePath(QStringLiteral("Albums")));
            dialog.accept();
        }});
        ASSERT_TRUE(SelectDirectory(QStringLiteral("Select folder"), folder));
    }
    EXPECT_EQ(folder, Dir.filePath(QStringLiteral("Albums")));

    DialogAnswerer cancel({[](QDialog& dialog) { dialog.reject(); }});
    // Cancelling answers false and keeps the folder from the earlier choice.
    EXPECT_FALSE(SelectDirectory(QStringLiteral("Select folder"), folder));
    EXPECT_EQ(folder, Dir.filePath(QStringLiteral("Albums")));
}

} // namespace

// File-name and folder edits: browsing through the answered file dialogs with the edit's title,
// filter and start folder, programs only for a program edit, and what a drop brings.
#include "base/FileNameEdit.h"

#include "tests/support/TestSupport.h"

#include <QAbstractProxyModel>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// The file is created empty. When executable is set, the owner and user execute bits are added, so
// a program edit can tell "mixer" apart from the other files. An ASSERT here only leaves Touch,
// not the calling test.
void Touch(const QString& path, bool executable = false) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

// Builds drag data with one local-file URL per path, in the order given. The cases below put
// rejected entries before the accepted one.
std::unique_ptr<QMimeData> Urls(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

// Every test gets a fresh temporary folder holding a picture, a text file, an executable and a
// subfolder. These four entries are what the program-edit test waits to see loaded.
class FileNameEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Touch(Dir.filePath(QStringLiteral("sky.jpg")));
        Touch(Dir.filePath(QStringLiteral("notes.txt")));
        Touch(Dir.filePath(QStringLiteral("mixer")), true);
        ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("sub")));
    }
    QTemporaryDir Dir;
};

// The edit's filter uses '|' separators. The dialog must show it as Qt name filters: "*.bmp;*.jpg"
// becomes "(*.bmp *.jpg)" and "*.*" becomes "(*)". The answerer handles the dialog when it opens,
// and Left() == 0 proves the dialog did open.
TEST_F(FileNameEditTest, BrowsingOpensTheDialogWithTheEditsSettingsAndTakesTheChoice) {
    FileNameEdit edit(FileNameEdit::File);
    edit.DialogTitle = QStringLiteral("Select Background");
    edit.Filter = QStringLiteral("BMP and JPEG Bitmaps|*.bmp;*.jpg|All Files|*.*");
    edit.InitialDir = Dir.path();
    int changes = 0;
    edit.OnChange = [&](QObject*) { ++changes; };
    tavtest::DialogAnswerer answers({[&](QDialog& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        EXPECT_EQ(files.windowTitle(), QStringLiteral("Select Background"));
        EXPECT_EQ(files.nameFilters(),
                  (QStringList{QStringLiteral("BMP and JPEG Bitmaps (*.bmp *.jpg)"),
                               QStringLiteral("All Files (*)")}));
        // Folders are compared by canonical path, so two spellings of the same temporary folder,
        // for example through a symbolic link, still match.
        EXPECT_EQ(QDir(files.directory()).canonicalPath(), QDir(Dir.path()).canonicalPath());
        files.selectFile(Dir.filePath(QStringLiteral("sky.jpg")));
        dialog.accept();
    }});
    QTest::mouseClick(edit.Button(), Qt::LeftButton);
    EXPECT_EQ(answers.Left(), 0);
    EXPECT_EQ(QFileInfo(edit.Text()).fileName(), QStringLiteral("sky.jpg"));
    // Accepting the dialog changes the text once, so OnChange runs exactly once.
    EXPECT_EQ(changes, 1);

    // Browsing again starts beside the file named; Cancel keeps the text.
    tavtest::DialogAnswerer cancel({[&](QDialog& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        EXPECT_EQ(QDir(files.directory()).canonicalPath(), QDir(Dir.path()).canonicalPath());
        dialog.reject();
    }});
    // Rejecting leaves both the text and the change count as they were.
    edit.Browse();
    EXPECT_EQ(QFileInfo(edit.Text()).fileName(), QStringLiteral("sky.jpg"));
    EXPECT_EQ(changes, 1);
}

TEST_F(FileNameEditTest, AFolderEditChoosesAFolder) {
    FileNameEdit edit(FileNameEdit::Folder);
    edit.DialogTitle = QStringLiteral("Select default folder:");
    edit.SetText(Dir.path());
    tavtest::DialogAnswerer answers({[&](QDialog& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        EXPECT_EQ(files.windowTitle(), QStringLiteral("Select default folder:"));
        EXPECT_EQ(files.fileMode(), QFileDialog::Directory);
        files.selectFile(Dir.filePath(QStringLiteral("sub")));
        dialog.accept();
    }});
    // The accepted folder becomes the text exactly as the dialog reports it, not in canonical
    // form.
    edit.Browse();
    EXPECT_EQ(edit.Text(), Dir.filePath(QStringLiteral("sub")));
}

TEST_F(FileNameEditTest, ADropBringsOnlyWhatTheEditTakes) {
    const QString picture = Dir.filePath(QStringLiteral("sky.jpg"));
    const QString text = Dir.filePath(QStringLiteral("notes.txt"));
    const QString program = Dir.filePath(QStringLiteral("mixer"));
    const QString folder = Dir.filePath(QStringLiteral("sub"));
    const QString missing = Dir.filePath(QStringLiteral("gone.jpg"));

    FileNameEdit file(FileNameEdit::File);
    // A file edit takes an existing local file. It passes over a folder and a missing file in
    // favour of the text file, and gives an empty result for a folder alone or a web URL.
    EXPECT_EQ(file.DroppedPath(Urls({picture}).get()), picture);
    EXPECT_EQ(file.DroppedPath(Urls({folder, missing, text}).get()), text);
    EXPECT_TRUE(file.DroppedPath(Urls({folder}).get()).isEmpty());
    auto web = std::make_unique<QMimeData>();
    web->setUrls({QUrl(QStringLiteral("https://example.org/a.jpg"))});
    EXPECT_TRUE(file.DroppedPath(web.get()).isEmpty());

    FileNameEdit programs(FileNameEdit::File);
    programs.ExecutablesOnly = true;
    // With ExecutablesOnly set, the text file is refused even when it is the only entry, and the
    // executable is taken.
    EXPECT_TRUE(programs.DroppedPath(Urls({text}).get()).isEmpty());
    EXPECT_EQ(programs.DroppedPath(Urls({text, program}).get()), program);

    FileNameEdit folders(FileNameEdit::Folder);
    // A folder edit takes only a folder. A picture alone gives an empty result.
    EXPECT_EQ(folders.DroppedPath(Urls({picture, folder}).get()), folder);
    EXPECT_TRUE(folders.DroppedPath(Urls({picture}).get()).isEmpty());
}

// Even with the filter "*", a program edit's dialog must offer only the executable and the
// subfolder through its proxy model.
TEST_F(FileNameEditTest, AProgramEditOffersProgramsOnly) {
    FileNameEdit edit(FileNameEdit::File);
    edit.ExecutablesOnly = true;
    edit.Filter = QStringLiteral("Programs|*");
    edit.InitialDir = Dir.path();
    tavtest::DialogAnswerer answers({[&](QDialog& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        QAbstractProxyModel* proxy = files.proxyModel();
        ASSERT_NE(proxy, nullptr);
        auto* model = qobject_cast<QFileSystemModel*>(proxy->sourceModel());
        ASSERT_NE(model, nullptr);
        const QModelIndex root = model->index(Dir.path());
        // The file-system model fills its rows asynchronously, so the test waits up to 10000 ms
        // for all four entries before reading what the proxy lets through.
        ASSERT_TRUE(tavtest::WaitFor([&] { return model->rowCount(root) == 4; }, 10000));
        QStringList offered;
        const QModelIndex proxyRoot = proxy->mapFromSource(root);
        for (int row = 0; row < proxy->rowCount(proxyRoot); ++row)
            offered << proxy->index(row, 0, proxyRoot).data().toString();
        offered.sort();
        EXPECT_EQ(offered, (QStringList{QStringLiteral("mixer"), QStringLiteral("sub")}));
        dialog.reject();
    }});
    edit.Browse();
    EXPECT_EQ(answers.Left(), 0);
}

} // namespace

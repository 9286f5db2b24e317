#include "platform/FindFiles.h"

#include "base/SHHelp.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace {

class FindFilesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        for (const char* name :
             {"a.mp3", "B.MP3", "c.wav", "notes.txt", "sub/d.mp3", "sub/deeper/e.Mp3"}) {
            const QString path = Dir.path() + u'/' + QString::fromLatin1(name);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    QStringList Find(const QString& patterns, bool recursive) {
        QStringList found;
        FindFilesIn(Dir.path(), patterns, recursive, [&](const QString& path) {
            found << QDir(Dir.path()).relativeFilePath(path);
            return true;
        });
        found.sort();
        return found;
    }
    QTemporaryDir Dir;
};

TEST_F(FindFilesFixture, PatternsIgnoreCaseAndSubfoldersAreOptional) {
    EXPECT_EQ(Find(QStringLiteral("*.mp3"), false),
              (QStringList{QStringLiteral("B.MP3"), QStringLiteral("a.mp3")}));
    EXPECT_EQ(Find(QStringLiteral("*.mp3"), true),
              (QStringList{QStringLiteral("B.MP3"), QStringLiteral("a.mp3"),
                           QStringLiteral("sub/d.mp3"), QStringLiteral("sub/deeper/e.Mp3")}));
    EXPECT_EQ(Find(QStringLiteral("*.wav; notes.*"), false),
              (QStringList{QStringLiteral("c.wav"), QStringLiteral("notes.txt")}));
    EXPECT_EQ(Find(QString(), false).size(), 5) << "no pattern finds every name, folders included";
    int calls = 0;
    EXPECT_FALSE(FindFilesIn(Dir.path(), QStringLiteral("*"), true,
                             [&](const QString&) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2) << "answering false stops the search";
}

TEST_F(FindFilesFixture, TheWindowStartsInTheKindsFolderAndDragsFileLists) {
    ShowFindFiles(rDrives);
    FindFilesWindow* window = ShowFindFilesWindow(Dir.path());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    ShowFindFiles(rDrives);
    EXPECT_EQ(window->Folder(), u"/") << "one window, its folder from the kind";
    ShowFindFiles(rPrinters);
    EXPECT_EQ(window->Folder(), QDir::homePath()) << "a kind without a folder starts at home";

    window->SetFolder(Dir.path());
    window->SetPattern(QStringLiteral("*.mp3"));
    window->SetRecursive(true);
    window->FindNow();
    QStringList results = window->Results();
    results.sort();
    ASSERT_EQ(results.size(), 4);
    EXPECT_EQ(results[0], Dir.path() + QStringLiteral("/B.MP3"));

    QTreeWidget* list = window->ResultList();
    const QModelIndexList rows{list->model()->index(0, 0), list->model()->index(1, 0)};
    std::unique_ptr<QMimeData> data(list->model()->mimeData(rows));
    ASSERT_TRUE(data);
    ASSERT_EQ(data->urls().size(), 2);
    EXPECT_TRUE(data->urls()[0].isLocalFile());
    EXPECT_TRUE(window->Results().contains(data->urls()[0].toLocalFile()));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QFileInfo(window->Results()[0]).absolutePath())
        << "the folder column";

    window->SetRecursive(false);
    window->FindNow();
    EXPECT_EQ(window->Results().size(), 2);
    window->close();
    EXPECT_TRUE(
        tavtest::WaitFor([&] { return !ShowFindFilesWindow(Dir.path())->Searching(); }, 2000));
    ShowFindFilesWindow(Dir.path())->close();
}

} // namespace

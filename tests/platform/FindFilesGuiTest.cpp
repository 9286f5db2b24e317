#include "platform/files/FindFiles.h"

#include "base/SHHelpFindFiles.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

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

TEST_F(FindFilesFixture, ResultsAreSortedAndSizedAsTheListsShowThem) {
    const QString folder = Dir.path() + QStringLiteral("/sized");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const auto& [name, size] :
         {std::pair{"gamma.mp3", 2048}, {"Beta.mp3", 0}, {"alpha.mp3", 5000}, {"delta.mp3", 100}}) {
        QFile f(folder + u'/' + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
    }
    FindFilesWindow* window = ShowFindFilesWindow(folder);
    window->SetPattern(QStringLiteral("*.mp3"));
    QPushButton* findNow = nullptr;
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("&Find Now")) findNow = button;
    ASSERT_NE(findNow, nullptr);
    QTest::mouseClick(findNow, Qt::LeftButton);

    QTreeWidget* list = window->ResultList();
    const auto column = [&](int c) {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(c);
        return texts;
    };
    // By name as people read names, whatever the disk's order; sizes as the lists give them.
    EXPECT_EQ(column(0), (QStringList{"alpha.mp3", "Beta.mp3", "delta.mp3", "gamma.mp3"}));
    EXPECT_EQ(column(2), (QStringList{"4 kB", "0 kB", "1 kB", "2 kB"}));
    // A click on the Size heading sorts by the sizes themselves, not by their texts.
    QHeaderView* header = list->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    EXPECT_EQ(column(0), (QStringList{"Beta.mp3", "delta.mp3", "gamma.mp3", "alpha.mp3"}));
    EXPECT_EQ(window->Results().first(), folder + QStringLiteral("/Beta.mp3"));
    window->close();
}

} // namespace

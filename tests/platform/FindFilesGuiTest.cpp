/*
 * Tests file search. FindFilesIn walks a folder, and its subfolders if asked, and hands each
 * matching path to a callback whose false answer stops the walk. The window from ShowFindFiles or
 * ShowFindFilesWindow runs such a search beside the event loop and lists what it finds. Repeated
 * show calls reuse one window and reset its folder. Each test starts a search with FindNow or the
 * Find Now button, then waits for Searching to turn false before reading Results, the list or the
 * status line.
 */
#include "platform/files/FindFiles.h"

#include "base/SHHelpFindFiles.h"
#include "tests/support/PumpCounter.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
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
    // A closed window goes at the next turn of the event loop: the next test starts without it.
    void TearDown() override {
        // Closing only posts the window's deletion, so deferred deletes are delivered here to have
        // it gone before the next test.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<FindFilesWindow*>(widget)) widget->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        // The top folder holds four files plus the folder "sub", five names in all, which is why
        // an empty pattern finds five.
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
        // The callback collects each path relative to Dir and answers true to go on, and the list
        // is sorted so the walk's order does not matter.
        FindFilesIn(Dir.path(), patterns, recursive, [&](const QString& path) {
            found << QDir(Dir.path()).relativeFilePath(path);
            return true;
        });
        found.sort();
        return found;
    }
    // Count empty files "fN.mp3" in folders of 100 under Dir/many, and a text file beside each.
    QString MakeTree(int Count) {
        const QString top = Dir.path() + QStringLiteral("/many");
        for (int i = 0; i < Count; ++i) {
            // i / 100 picks the folder, so 3000 files fill d0 to d29. Each folder is made at its
            // first index, which is a multiple of 100. With the text file beside each, the tree
            // holds 6000 files.
            const QString folder = top + QStringLiteral("/d%1").arg(i / 100);
            if (i % 100 == 0) QDir().mkpath(folder);
            QFile(folder + QStringLiteral("/f%1.mp3").arg(i)).open(QIODevice::WriteOnly);
            QFile(folder + QStringLiteral("/f%1.txt").arg(i)).open(QIODevice::WriteOnly);
        }
        return top;
    }
    static QPushButton* Button(FindFilesWindow* Window, const QString& Text) {
        // The text is compared with its '&' mnemonic, as in "&Find Now".
        for (QPushButton* button : Window->findChildren<QPushButton*>())
            if (button->text() == Text) return button;
        return nullptr;
    }
    static QString StatusLine(FindFilesWindow* Window) {
        // The first label with no buddy is taken as the status line.
        for (QLabel* label : Window->findChildren<QLabel*>())
            if (!label->buddy()) return label->text();
        return QString();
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
    // ++calls < 2 is true only on the first call, so the walk stops at the second path and
    // FindFilesIn answers false.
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
    // rDrives sets the folder to "/", and rPrinters, which has no folder, to the home folder.
    EXPECT_EQ(window->Folder(), u"/") << "one window, its folder from the kind";
    ShowFindFiles(rPrinters);
    EXPECT_EQ(window->Folder(), QDir::homePath()) << "a kind without a folder starts at home";

    window->SetFolder(Dir.path());
    window->SetPattern(QStringLiteral("*.mp3"));
    window->SetRecursive(true);
    window->FindNow();
    ASSERT_TRUE(tavtest::WaitFor([&] { return !window->Searching(); }, 10000));
    QStringList results = window->Results();
    results.sort();
    // The four are a.mp3, B.MP3, sub/d.mp3 and sub/deeper/e.Mp3. Sorted, "B.MP3" comes first
    // because upper-case letters sort before lower-case.
    ASSERT_EQ(results.size(), 4);
    EXPECT_EQ(results[0], Dir.path() + QStringLiteral("/B.MP3"));

    QTreeWidget* list = window->ResultList();
    const QModelIndexList rows{list->model()->index(0, 0), list->model()->index(1, 0)};
    // Dragging two rows gives their paths as local file URLs, and the caller owns the returned
    // mime data.
    std::unique_ptr<QMimeData> data(list->model()->mimeData(rows));
    ASSERT_TRUE(data);
    ASSERT_EQ(data->urls().size(), 2);
    EXPECT_TRUE(data->urls()[0].isLocalFile());
    EXPECT_TRUE(window->Results().contains(data->urls()[0].toLocalFile()));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QFileInfo(window->Results()[0]).absolutePath())
        << "the folder column";

    window->SetRecursive(false);
    window->FindNow();
    ASSERT_TRUE(tavtest::WaitFor([&] { return !window->Searching(); }, 10000));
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
    ASSERT_TRUE(tavtest::WaitFor([&] { return !window->Searching(); }, 10000));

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
    // The click lands five pixels inside the Size section, at half the header's height.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    EXPECT_EQ(column(0), (QStringList{"Beta.mp3", "delta.mp3", "gamma.mp3", "alpha.mp3"}));
    // Results follows the list's current order, so after sorting by size the empty Beta.mp3 comes
    // first.
    EXPECT_EQ(window->Results().first(), folder + QStringLiteral("/Beta.mp3"));
    window->close();
}

// Find Now returns at once without running the event loop inside; the files come in batches and
// the end is told in the status line.
TEST_F(FindFilesFixture, FindNowSearchesBesideTheWindow) {
    const QString top = MakeTree(3000);
    FindFilesWindow* window = ShowFindFilesWindow(top);
    window->SetPattern(QStringLiteral("*.mp3"));
    window->SetRecursive(true);
    // While Inside is set, PumpCounter counts turns of the event loop, so a zero shows the click
    // returned without pumping.
    tavtest::PumpCounter pumps;
    pumps.Inside = true;
    QTest::mouseClick(Button(window, QStringLiteral("&Find Now")), Qt::LeftButton);
    pumps.Inside = false;
    EXPECT_EQ(pumps.Pumped, 0) << "Find Now ran the event loop";
    ASSERT_TRUE(tavtest::WaitFor([&] { return !window->Searching(); }, 30000));
    const QStringList results = window->Results();
    EXPECT_EQ(results.size(), 3000);
    // The last file, index 2999, lies in folder d29 because 2999 / 100 is 29.
    EXPECT_TRUE(results.contains(top + QStringLiteral("/d29/f2999.mp3")));
    EXPECT_EQ(StatusLine(window), QStringLiteral("3000 file(s) found"));
    EXPECT_TRUE(Button(window, QStringLiteral("&Find Now"))->isEnabled());
    EXPECT_FALSE(Button(window, QStringLiteral("S&top"))->isEnabled());
    window->close();
}

// Stop ends the search with what the list shows; nothing found later is added.
TEST_F(FindFilesFixture, StopEndsTheSearchWithWhatTheListShows) {
    const QString top = MakeTree(3000);
    FindFilesWindow* window = ShowFindFilesWindow(top);
    window->SetPattern(QStringLiteral("*"));
    window->SetRecursive(true);
    QPushButton* stop = Button(window, QStringLiteral("S&top"));
    // The user presses Stop once the first files show.
    int shownAtStop = -1;
    // Stop is clicked at the first inserted rows and the list's count is recorded. Later inserts
    // return early because Stop is then disabled.
    QObject::connect(window->ResultList()->model(), &QAbstractItemModel::rowsInserted, window,
                     [&] {
                         if (!stop->isEnabled()) return;
                         QTest::mouseClick(stop, Qt::LeftButton);
                         shownAtStop = window->ResultList()->topLevelItemCount();
                     });
    QTest::mouseClick(Button(window, QStringLiteral("&Find Now")), Qt::LeftButton);
    ASSERT_TRUE(tavtest::WaitFor([&] { return !window->Searching(); }, 30000));
    ASSERT_GT(shownAtStop, 0);
    EXPECT_EQ(StatusLine(window),
              QStringLiteral("Search stopped: %1 file(s) found").arg(shownAtStop));
    EXPECT_TRUE(Button(window, QStringLiteral("&Find Now"))->isEnabled());
    // The batch in hand is listed whole; nothing the worker found later comes.
    QTest::qWait(300);
    // With the pattern "*", a full search would list 6000 files and 30 folders, 6030 names in all.
    // Fewer shows the search ended at Stop.
    EXPECT_LT(window->ResultList()->topLevelItemCount(), 6030);
    window->close();
}

// The window closed during a search goes at once; its worker stops.
TEST_F(FindFilesFixture, ClosingTheWindowDuringASearchIsHarmless) {
    const QString top = MakeTree(3000);
    // The QPointer turns null once the closed window is deleted, which is what the wait below
    // checks.
    QPointer<FindFilesWindow> window = ShowFindFilesWindow(top);
    window->SetPattern(QStringLiteral("*"));
    QTest::mouseClick(Button(window, QStringLiteral("&Find Now")), Qt::LeftButton);
    window->close();
    EXPECT_TRUE(tavtest::WaitFor([&] { return window.isNull(); }, 10000));
    // A new window searches as usual.
    FindFilesWindow* again = ShowFindFilesWindow(top);
    again->SetPattern(QStringLiteral("*.txt"));
    again->FindNow();
    ASSERT_TRUE(tavtest::WaitFor([&] { return !again->Searching(); }, 30000));
    // The new window finds every one of the 3000 text files in the subfolders, so the stopped
    // worker left nothing behind that gets in its way.
    EXPECT_EQ(again->Results().size(), 3000);
    again->close();
}

} // namespace

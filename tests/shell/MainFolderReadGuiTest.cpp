// Reading a large folder in the main window's browser pane while the window goes on answering:
// the double click on the folder's row returns at once, Esc and Backspace in the list during the
// read stop it, and a window closed during the read goes without harm.
#include "catalogue/views/PlayList.h"
#include "catalogue/views/PlayListModel.h"
#include "shell/mainwindow/MainWindow.h"
#include "tests/support/MainWindow.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using tavtest::WaitForLoad;

namespace {

constexpr int kFiles = 20000;

// One folder "big" of 20,000 empty files and one folder "small" with a file, below a root
// folder; made once for all tests.
class Folders {
public:
    static const Folders& Get() {
        static const Folders folders;
        return folders;
    }
    QString Root() const { return FDir.path(); }
    QString Big() const { return FDir.filePath(QStringLiteral("big")); }
    QString Small() const { return FDir.filePath(QStringLiteral("small")); }
    bool Made() const { return FMade; }

private:
    Folders() {
        FMade = FDir.isValid() && QDir().mkpath(Big()) && QDir().mkpath(Small()) &&
                QFile(Small() + QStringLiteral("/one.wav")).open(QIODevice::WriteOnly);
        for (int i = 0; FMade && i < kFiles; ++i)
            FMade = QFile(Big() + QStringLiteral("/Track %1.wav").arg(i, 5, 10, QChar(u'0')))
                        .open(QIODevice::WriteOnly);
    }
    QTemporaryDir FDir;
    bool FMade = false;
};

class FolderReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Folders::Get().Made());
        Main = tavtest::ShowMainWindow();
        ASSERT_TRUE(Main);
        Browser = Main->GetBrowserPL();
        ASSERT_TRUE(Browser);
        Browser->SetFilter(QStringLiteral("*.*;"));
        Browser->OpenFolder(Folders::Get().Root());
        ASSERT_TRUE(WaitForLoad(*Browser));
        ASSERT_EQ(Browser->FileName(), Folders::Get().Root());
    }
    void TearDown() override { Main.reset(); }

    QAbstractItemView* View() const { return Browser->ActiveView(); }

    // The row of the entry Path; -1 when the list does not show it.
    int RowOf(const QString& Path) const {
        for (int i = 0; i < Browser->GetCount(); ++i)
            if (QDir(Browser->GetList()->GetItem(i)->FileName) == QDir(Path)) return i;
        return -1;
    }

    // What the window system delivers for a double click on the row of Path: a click, the
    // double click and its release. Before the double click, Then is posted to run from the
    // event loop; InClick tells whether the double click is still being handled.
    void DoubleClickRow(const QString& Path, const std::function<void()>& Then = {}) {
        const int row = RowOf(Path);
        ASSERT_GE(row, 0) << Path.toStdString();
        const QPoint at = View()->visualRect(View()->model()->index(row, 0)).center();
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, at);
        if (Then) QTimer::singleShot(0, Browser, Then);
        InClick = true;
        QTest::mouseDClick(View()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(View()->viewport(), Qt::LeftButton, {}, at);
        InClick = false;
    }

    // A double click on the row of the large folder, and Key pressed in the list while it is
    // read; false when the key came too late or the list did not settle.
    bool PressDuringRead(Qt::Key Key) {
        bool during = false;
        DoubleClickRow(Folders::Get().Big(), [&] {
            during = Browser->Loading();
            QTest::keyClick(View(), Key);
        });
        return WaitForLoad(*Browser) && during;
    }

    // The names of the rows, in order.
    QStringList Rows() const {
        QStringList names;
        for (int i = 0; i < Browser->GetList()->Count(); ++i)
            names << QFileInfo(Browser->GetList()->GetItem(i)->FileName).fileName();
        return names;
    }

    std::unique_ptr<TfrmMain> Main;
    TPlayList* Browser = nullptr;
    bool InClick = false;
};

// The double click returns while the folder is read; a call queued before it runs during the
// read, outside the click; the list ends with the first 5,000 files the folder gives, sorted.
TEST_F(FolderReadTest, TheWindowAnswersWhileALargeFolderIsRead) {
    QSignalSpy loaded(Browser, &TPlayList::Loaded);
    bool answered = false;
    std::function<void()> probe = [&] {
        if (!InClick && Browser->Status() == stReadingFolder) answered = true;
        // Still inside the click, or before the read began: looked at again.
        else if (InClick) QTimer::singleShot(0, Browser, probe);
    };
    DoubleClickRow(Folders::Get().Big(), probe);
    EXPECT_EQ(Browser->Status(), stReadingFolder) << "the click returned before the folder was read";
    EXPECT_TRUE(Browser->Loading());
    ASSERT_TRUE(WaitForLoad(*Browser));
    EXPECT_TRUE(answered) << "the event loop ran during the read";
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(Browser->Status(), stReady);
    EXPECT_EQ(Browser->FileName(), Folders::Get().Big() + u'/');
    EXPECT_EQ(Browser->Document()->LoadedFile(), Browser->FileName());

    // The first 5,000 names in the order the file system gives them, sorted by name.
    QStringList expected;
    QDirIterator it(Folders::Get().Big(),
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext() && expected.size() < kMaxCreatedItems)
        expected << it.nextFileInfo().fileName();
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(Browser->ListModel()->rowCount(), kMaxCreatedItems);
    EXPECT_EQ(Browser->GetItemIndex(), 0) << "the first row has the focus";
}

// Esc in the list during the read stops it: the list stands empty and ready at the folder, which a
// refresh reads again, and nothing of the read arrives later.
TEST_F(FolderReadTest, EscStopsTheRead) {
    QSignalSpy loaded(Browser, &TPlayList::Loaded);
    ASSERT_TRUE(PressDuringRead(Qt::Key_Escape));
    EXPECT_EQ(Browser->Status(), stReady);
    QTest::qWait(500);
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_EQ(Browser->GetCount(), 0);
    EXPECT_EQ(Browser->GetLocation(), lkFolder);
    EXPECT_EQ(Browser->FileName(), Folders::Get().Big() + u'/');
    EXPECT_NE(Browser->Document()->LoadedFile(), Browser->FileName());

    Browser->RefreshLocation(false);
    ASSERT_TRUE(WaitForLoad(*Browser));
    EXPECT_EQ(Browser->GetCount(), kMaxCreatedItems);
    EXPECT_EQ(loaded.count(), 1);
}

// Backspace during the read goes up at once: only the folder above shows, never the one left.
TEST_F(FolderReadTest, GoingOnDuringTheReadShowsTheNextFolderOnly) {
    QSignalSpy loaded(Browser, &TPlayList::Loaded);
    ASSERT_TRUE(PressDuringRead(Qt::Key_Backspace));
    QTest::qWait(500);
    EXPECT_EQ(Browser->FileName(), Folders::Get().Root() + u'/');
    EXPECT_EQ(Rows(), (QStringList{"big", "small"}));
    EXPECT_EQ(loaded.count(), 1);
}

// The main window closed while its browser reads a folder goes at once; the read's result is
// dropped.
TEST_F(FolderReadTest, AWindowClosedDuringTheReadGoesWithoutHarm) {
    DoubleClickRow(Folders::Get().Big());
    ASSERT_TRUE(Browser->Loading());
    const QPointer<TPlayList> browser(Browser);
    Main.reset();
    EXPECT_TRUE(browser.isNull());
    // Long enough for the worker to finish and post what it read.
    QTest::qWait(1500);
}

} // namespace

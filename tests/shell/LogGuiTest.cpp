// The log viewer over logs that the play lists themselves wrote beside real play-list files:
// which logs a list has, the tabs that show, switching, Remove with both answers and the trash,
// Enter and Esc, the lists that have no logs, a log that cannot be read, and the layout on
// resizing.
#include "shell/dialogs/LogWindow.h"

#include "base/TextLinesView.h"
#include "catalogue/views/PlayList.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tavtest;

namespace {

// Each test gets a private XDG home (Home); the play lists and their logs live in its lists
// folder, and Remove's trash is looked for under its data home.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The trash of the home folder serves files on its own file system.
        ASSERT_TRUE(QDir().mkpath(Home.Path() + QStringLiteral("/lists")));
        // Folder keeps a trailing slash, so Path only appends a bare file name:
        // Path("Evening.tav") is the home's lists/Evening.tav.
        Folder = Home.Path() + QStringLiteral("/lists/");
    }

    QString Path(const QString& name) const { return Folder + name; }

    // Opening with WriteOnly truncates, so an empty byte array leaves an empty file; a failed open
    // ends only this helper, not the calling test, and names the path in the failure.
    static void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }

    // A plain file entry that carries just its path; its log line ends with ": " and that path.
    static TTAVObjectRef FileItem(const QString& path) {
        auto* item = new TTAVObject;
        item->Kind = mtFile;
        item->FileName = path;
        return TTAVObjectRef::Adopt(item);
    }

    // A CD track entry; its log line ends with the name and the disc in brackets, as "Track 3
    // (Some Disc)".
    static TTAVObjectRef TrackItem(const QString& name, const QString& disc) {
        auto* item = new TTAVObject;
        item->Kind = mtCDTrack;
        item->Name = name;
        item->DiscName = disc;
        return TTAVObjectRef::Adopt(item);
    }

    // Logs Items to the error log or the play log of the saved play list PlayList, as a list
    // that shows it does while it plays.
    static void WriteLog(const QString& playList, bool errorLog,
                         const std::vector<TTAVObjectRef>& items) {
        // The writer is a list of its own; the lists shown later still see its logs, which hang on
        // the play list's file name.
        TPlayList writer;
        // The app name and version head each log, as in "Tavelin 5.0 error log file for
        // Evening.tav".
        writer.Document()->SetApp(QStringLiteral("Tavelin"), QStringLiteral("5.0"));
        // Both switches are on, so WriteLog writes whichever of the two logs ErrorLog picks.
        writer.Document()->SetLogPlayOps(true);
        writer.Document()->SetLogErrors(true);
        // Only a play-list location gets log file names; the tests expect a folder location to get
        // none.
        writer.GetLocationList()->SetLocation(lkPlayList);
        writer.SetFileName(playList);
        for (const TTAVObjectRef& item : items)
            writer.WriteLog(item.get(), errorLog);
        // Fails the helper at once if the log did not appear under the name that
        // PlayListLogFileName gives.
        ASSERT_TRUE(QFileInfo::exists(PlayListLogFileName(playList, errorLog)));
    }

    // A list that shows the play list at Path (saved when Saved).
    void ShowPlayList(TPlayList& list, const QString& path, bool saved = true,
                      TLocationKind kind = lkPlayList) {
        // A saved list is a real file with one entry; an unsaved one has no file, and its log
        // names come back empty.
        if (saved) Write(path, "[FILE=\"/music/a.mp3\", L=-1, P=0]\r\n");
        list.GetLocationList()->SetLocation(kind);
        list.SetFileName(path);
    }

    // Shows the viewer and waits until it is exposed; the caller owns it, so leaving a scope frees
    // that viewer.
    std::unique_ptr<TfrmLog> Show(const TPlayList& list) {
        auto viewer = std::make_unique<TfrmLog>(&list);
        viewer->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(viewer.get()));
        return viewer;
    }

    static QStringList Tabs(const TfrmLog& viewer) {
        QStringList tabs;
        for (int i = 0; i < viewer.TabControl->count(); ++i)
            tabs << viewer.TabControl->tabText(i);
        return tabs;
    }

    // From the default start position to End, which is the memo's whole text.
    static QString Shown(const TfrmLog& viewer) {
        const TextLines& lines = viewer.Memo->Lines();
        return lines.TextBetween({}, lines.End());
    }

    ScopedXdgHome Home;
    QString Folder;
};

TEST_F(LogTest, OnlyASavedPlayListHasLogs) {
    TPlayList saved, favourite, untitled, unsaved, folder;
    ShowPlayList(saved, Path("Evening.tav"));
    ShowPlayList(favourite, Path("Best.m3u"), true, lkFavoritePlayList);
    ShowPlayList(untitled, QString(), false);
    ShowPlayList(unsaved, Path("Never.tav"), false);
    // A folder "a.b" beside a play list "a" would name that list's logs.
    ASSERT_TRUE(QDir().mkpath(Path("a.b")));
    ShowPlayList(folder, Path("a.b"), false, lkFolder);
    // Play logs end in .tvl and error logs in .tve beside the list, a .m3u favourite included; the
    // untitled, unsaved, folder and null lists get empty names.
    const struct {
        const TPlayList* list;
        QString play, error;
    } cases[] = {
        {&saved, Path("Evening.tvl"), Path("Evening.tve")},
        {&favourite, Path("Best.tvl"), Path("Best.tve")},
        {&untitled, "", ""},
        {&unsaved, "", ""},
        {&folder, "", ""},
        {nullptr, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetLogFileName(c.list, false), c.play) << c.play.toStdString();
        EXPECT_EQ(GetLogFileName(c.list, true), c.error) << c.error.toStdString();
    }

    // Names alone are not enough: HasLogFiles turns true only once a log exists, and an error log
    // by itself suffices.
    EXPECT_FALSE(HasLogFiles(&saved));
    WriteLog(Path("Evening.tav"), true, {FileItem("/music/a.mp3")});
    EXPECT_TRUE(HasLogFiles(&saved));
    // The folder "a.b" still has no logs even after the play list a.tav beside it gets a.tvl.
    Write(Path("a.tav"), "");
    WriteLog(Path("a.tav"), false, {FileItem("/music/a.mp3")});
    EXPECT_FALSE(HasLogFiles(&folder));
}

TEST_F(LogTest, EachLogOnDiscHasItsTabAndSwitchingReplacesTheText) {
    TPlayList list;
    ShowPlayList(list, Path("Evening.tav"));
    WriteLog(Path("Evening.tav"), true, {FileItem("/music/broken.mp3")});
    {
        // The first viewer lives in this block and is gone before the second one is built.
        auto viewer = Show(list);
        EXPECT_EQ(Tabs(*viewer), QStringList{"Error Log"});
        EXPECT_TRUE(Shown(*viewer).endsWith(": /music/broken.mp3"));
        EXPECT_TRUE(Shown(*viewer).startsWith("Tavelin 5.0 error log file for Evening.tav"));
        EXPECT_TRUE(viewer->btnRemove->isEnabled());
        EXPECT_EQ(viewer->TabLogFileName(0), Path("Evening.tve"));
    }

    WriteLog(Path("Evening.tav"), false,
             {FileItem("/music/a.mp3"), TrackItem("Track 3", "Some Disc")});
    auto viewer = Show(list);
    EXPECT_EQ(Tabs(*viewer), (QStringList{"Play Log", "Error Log"}));
    EXPECT_EQ(viewer->TabControl->currentIndex(), 0);
    // The play log has four header lines, the fourth being "List of played items:", then one line
    // per item: 4 + 2 = 6.
    EXPECT_EQ(viewer->Memo->Lines().Count(), 6);
    EXPECT_TRUE(viewer->Memo->Lines().Line(5).endsWith(u": Track 3 (Some Disc)"));
    EXPECT_EQ(viewer->Memo->Lines().Line(3), u"List of played items:");
    // A real click at the tab's centre, so the switch goes through the tab bar as a user's would.
    QTest::mouseClick(viewer->TabControl, Qt::LeftButton, {},
                      viewer->TabControl->tabRect(1).center());
    EXPECT_EQ(viewer->TabControl->currentIndex(), 1);
    // The error log: four header lines and its one entry, 4 + 1 = 5.
    EXPECT_EQ(viewer->Memo->Lines().Count(), 5);
    EXPECT_TRUE(Shown(*viewer).endsWith("/music/broken.mp3"));
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("View Log"));
    EXPECT_EQ(viewer->GroupBox->title(), QStringLiteral("Logs"));
}

TEST_F(LogTest, RemoveAsksAndMovesTheShownLogToTheTrash) {
    TPlayList list;
    ShowPlayList(list, Path("Evening.tav"));
    WriteLog(Path("Evening.tav"), false, {FileItem("/music/a.mp3")});
    WriteLog(Path("Evening.tav"), true, {FileItem("/music/b.mp3")});
    // Moved logs land in the trash under the private home's data folder.
    const QString trash = Home.DataHome() + QStringLiteral("/Trash/files/");

    // The viewer as View > Log Files shows it; Remove closes it whatever the answer.
    const auto removeShown = [&](int tab, int answer) {
        // The one confirmation gets Answer; afterwards exactly that box must have been shown, and
        // frmLog must be null once ViewLog returns.
        MessageBoxRecorder boxes({answer});
        // The handler runs once the modal viewer is up, picks Tab and clicks Remove while frmLog
        // still points at the viewer.
        DialogAnswerer answerer({[&](QDialog& dialog) {
            EXPECT_EQ(frmLog.data(), &dialog);
            auto& viewer = static_cast<TfrmLog&>(dialog);
            viewer.TabControl->setCurrentIndex(tab);
            viewer.btnRemove->click();
            EXPECT_FALSE(dialog.isVisible());
        }});
        QWidget owner;
        ViewLog(&list, &owner);
        EXPECT_EQ(answerer.Left(), 0);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].Text,
                  QStringLiteral("Are you sure you want to delete the log?"));
        EXPECT_EQ(boxes.Boxes()[0].Type, mtConfirmation);
        EXPECT_EQ(boxes.Boxes()[0].Buttons, mbYes | mbNo);
        EXPECT_EQ(frmLog, nullptr);
    };

    // No keeps both logs where they are.
    removeShown(0, mrNo);
    EXPECT_TRUE(QFileInfo::exists(Path("Evening.tvl")));
    EXPECT_TRUE(QFileInfo::exists(Path("Evening.tve")));

    // Yes on the error tab trashes only the .tve; the play list and its play log stay.
    removeShown(1, mrYes);
    EXPECT_TRUE(QFileInfo::exists(Path("Evening.tvl")));
    EXPECT_FALSE(QFileInfo::exists(Path("Evening.tve")));
    EXPECT_TRUE(QFileInfo::exists(trash + "Evening.tve"));
    EXPECT_TRUE(QFileInfo::exists(Path("Evening.tav")));
    EXPECT_TRUE(HasLogFiles(&list)) << "Log Files is still offered";

    // With the error log gone, tab 0 is the play log; trashing it leaves the list with no log at
    // all.
    removeShown(0, mrYes);
    EXPECT_FALSE(QFileInfo::exists(Path("Evening.tvl")));
    EXPECT_TRUE(QFileInfo::exists(trash + "Evening.tvl"));
    EXPECT_FALSE(HasLogFiles(&list)) << "Log Files is offered no more";
}

TEST_F(LogTest, EnterAndEscClose) {
    TPlayList list;
    ShowPlayList(list, Path("Evening.tav"));
    WriteLog(Path("Evening.tav"), false, {FileItem("/music/a.mp3")});
    // Enter and Esc, each from the three focused widgets, close the viewer as Accepted, Esc
    // included, and never touch the log.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        for (const char* focus : {"Memo", "TabControl", "btnClose"}) {
            auto viewer = Show(list);
            // findChild goes by object name, so the widgets must keep these names.
            QWidget* target = viewer->findChild<QWidget*>(QString::fromLatin1(focus));
            ASSERT_NE(target, nullptr);
            target->setFocus();
            QTest::keyClick(target, key);
            EXPECT_FALSE(viewer->isVisible()) << key << " " << focus;
            EXPECT_EQ(viewer->result(), QDialog::Accepted) << key << " " << focus;
            EXPECT_TRUE(QFileInfo::exists(Path("Evening.tvl")));
        }
    }
}

TEST_F(LogTest, AListWithoutLogsShowsNoTabAndCannotRemove) {
    // An untitled list, and a folder "a.b" beside the play list "a" and its log.
    Write(Path("a.tav"), "");
    WriteLog(Path("a.tav"), false, {FileItem("/music/a.mp3")});
    ASSERT_TRUE(QDir().mkpath(Path("a.b")));
    TPlayList untitled, folder;
    ShowPlayList(untitled, QString(), false);
    ShowPlayList(folder, Path("a.b"), false, lkFolder);
    // Neither list has log names, so each shows no tab, an empty memo and a disabled Remove;
    // clicking Remove anyway leaves a.tvl on disc.
    for (const TPlayList* list : {&untitled, &folder}) {
        auto viewer = Show(*list);
        EXPECT_TRUE(Tabs(*viewer).isEmpty());
        EXPECT_EQ(viewer->Memo->Lines().Count(), 0);
        EXPECT_FALSE(viewer->btnRemove->isEnabled());
        QTest::mouseClick(viewer->btnRemove, Qt::LeftButton);
        EXPECT_TRUE(QFileInfo::exists(Path("a.tvl")));
    }
}

TEST_F(LogTest, ALogThatCannotBeReadShowsNoTextAndSaysWhy) {
    TPlayList list;
    ShowPlayList(list, Path("Evening.tav"));
    // A named pipe in the log's place would wait for a writer for ever.
    ASSERT_EQ(mkfifo(QFile::encodeName(Path("Evening.tvl")).constData(), 0600), 0);
    // The error log is written as usual, so only the play log is unreadable.
    WriteLog(Path("Evening.tav"), true, {FileItem("/music/b.mp3")});
    MessageBoxRecorder boxes;
    auto viewer = Show(list);
    // Both tabs are listed even though the play log cannot be read; the memo stays empty and one
    // error box names the file.
    EXPECT_EQ(Tabs(*viewer), (QStringList{"Play Log", "Error Log"}));
    EXPECT_EQ(viewer->Memo->Lines().Count(), 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Type, mtError);
    EXPECT_TRUE(boxes.Texts()[0].contains(Path("Evening.tvl"))) << boxes.Texts()[0].toStdString();
    // The failure does not stick: the error tab still shows its five lines.
    viewer->TabControl->setCurrentIndex(1);
    EXPECT_EQ(viewer->Memo->Lines().Count(), 5);
}

TEST_F(LogTest, ResizingKeepsTheLayout) {
    TPlayList list;
    auto viewer = Show(list);
    // The default and least sizes; the loop below ends back at the default.
    EXPECT_EQ(viewer->size(), QSize(633, 388));
    EXPECT_EQ(viewer->minimumSize(), QSize(350, 200));
    for (const QSize size : {QSize(800, 500), QSize(350, 200), QSize(633, 388)}) {
        viewer->resize(size);
        QGroupBox* box = viewer->GroupBox;
        EXPECT_EQ(box->pos(), QPoint(8, 8));
        // Widths add up as 8 margin + box + 8 + button + 8 = window width, so at 800 wide the box
        // is 776 less the Close button's width.
        EXPECT_EQ(box->width(), size.width() - viewer->btnClose->width() - 24);
        // The box keeps 8 above and below: at 500 high it is 484, and the memo inside it is 436.
        EXPECT_EQ(box->height(), size.height() - 16);
        EXPECT_EQ(viewer->Memo->pos(), QPoint(8, 40));
        EXPECT_EQ(viewer->Memo->size(), QSize(box->width() - 16, box->height() - 48));
        EXPECT_EQ(viewer->TabControl->width(), viewer->Memo->width());
        // Close sits 8 right of the box at 14 down, and Remove 32 below it at 46.
        EXPECT_EQ(viewer->btnClose->pos(), QPoint(box->x() + box->width() + 8, 14));
        EXPECT_EQ(viewer->btnRemove->pos(), QPoint(box->x() + box->width() + 8, 46));
        // The buttons keep to the window's right edge.
        EXPECT_EQ(viewer->btnClose->geometry().right(), size.width() - 9);
    }
}

} // namespace

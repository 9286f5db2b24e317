// The play-list pane over real folders of media and real play-list files: where its children
// lie, what its header says, which buttons it enables where, and how its events reach a host.
#include "catalogue/views/PlayList.h"

#include "base/LnkLabel.h"
#include "base/SpeedButton.h"
#include "catalogue/Entry.h"
#include "catalogue/views/PlayListModel.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/PlayListLoads.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using tavtest::WaitFor;
using tavtest::WaitForLoad;

namespace {

const QString kRegKey = QStringLiteral("Software\\Orsvik\\Tavelin");

QString Q(const char* s) {
    return QString::fromUtf8(s);
}

class PaneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        // A folder of real media: a subfolder and three one-second tones.
        ASSERT_TRUE(QDir(Dir.path()).mkpath(Q("Live")));
        for (const char* name : {"one", "two", "three"})
            ASSERT_FALSE(tavtest::MakeMediaFile(Dir.path(), Q("wav"), Q(name)).isEmpty());
        Pane = std::make_unique<TCompoundPL>();
        Pane->SetRegKey(kRegKey);
        Pane->SetOnGetCDDBData(Pane.get(), [this](QObject*, QStringList*& SL) { SL = &CDText; });
        QObject::connect(Pane.get(), &TCompoundPL::ChangeButtonStatus, Pane.get(),
                         [this](QObject* Sender) { ButtonReports.push_back(Sender); });
        Pane->resize(480, 320);
        Pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Pane.get()));
    }

    TPlayList& List() { return *Pane->PlayList(); }
    QString Path(const QString& name) const { return Dir.filePath(name); }
    QString WriteList(const QString& name, const QStringList& files) {
        QStringList lines;
        for (const QString& file : files)
            lines << TTAVEntry::MakeFileLine(Path(file), -1, false);
        QFile out(Path(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write((lines.join(Q("\r\n")) + Q("\r\n")).toUtf8());
        return out.fileName();
    }
    // Focuses row Index (-1: none) and selects exactly the rows of Selected.
    void Select(int Index, std::initializer_list<int> Selected) {
        List().SelectNone();
        for (int row : Selected)
            List().SetItemSelected(row, true);
        List().SetItemIndex(Index);
        Pane->UpdateButtons();
        Pane->UpdateHeader();
    }
    // Up, new folder, move up, move down, remove.
    std::vector<bool> Buttons() const {
        return {Pane->UpButton()->isEnabled(), Pane->NewFolderButton()->isEnabled(),
                Pane->MoveUpButton()->isEnabled(), Pane->MoveDownButton()->isEnabled(),
                Pane->RemoveButton()->isEnabled()};
    }

    QTemporaryDir Dir;
    QStringList CDText;
    std::vector<QObject*> ButtonReports;
    std::unique_ptr<TCompoundPL> Pane;
};

// --- Layout ------------------------------------------------------------------------------------

TEST_F(PaneFixture, ChildrenFillThePaneAndTheButtonRowEndsAtItsRightEdge) {
    for (const QSize size : {QSize(480, 320), QSize(300, 500), QSize(200, 200)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        Pane->resize(size);
        const QRect header = Pane->Header()->geometry();
        const QRect combo = Pane->ComboBox()->geometry();
        const int bw = Pane->UpButton()->width();
        EXPECT_EQ(header.topLeft(), QPoint(0, 0));
        EXPECT_EQ(header.width(), size.width());
        EXPECT_GT(header.height(), 0);
        EXPECT_EQ(combo.topLeft(), QPoint(0, header.height()));
        EXPECT_EQ(combo.width(), size.width() - 5 * bw - 12);

        // Up and new folder together, 4 pixels, move down and move up, 4 pixels, remove.
        const std::vector<std::pair<QWidget*, int>> row = {
            {Pane->UpButton(), combo.right() + 1 + 4},
            {Pane->NewFolderButton(), combo.right() + 1 + 4 + bw},
            {Pane->MoveDownButton(), combo.right() + 1 + 8 + 2 * bw},
            {Pane->MoveUpButton(), combo.right() + 1 + 8 + 3 * bw},
            {Pane->RemoveButton(), combo.right() + 1 + 12 + 4 * bw},
        };
        for (const auto& [button, left] : row) {
            EXPECT_EQ(button->pos(), QPoint(left, combo.top()))
                << button->objectName().toStdString();
            EXPECT_TRUE(button->isVisible());
        }
        EXPECT_EQ(Pane->RemoveButton()->geometry().right() + 1, size.width());

        const QRect list = Pane->PlayList()->geometry();
        EXPECT_EQ(list.topLeft(), QPoint(0, combo.bottom() + 1 + 4));
        EXPECT_EQ(list.width(), size.width());
        EXPECT_EQ(list.bottom() + 1, size.height());
    }
}

TEST_F(PaneFixture, ALargerFontMakesTheHeaderTallerAndMovesTheRestDown) {
    const int before = Pane->Header()->height();
    QFont font = Pane->font();
    font.setPointSize(font.pointSize() * 2);
    Pane->setFont(font);
    const int after = Pane->Header()->height();
    EXPECT_GT(after, before);
    EXPECT_EQ(after, QFontMetrics(Pane->Header()->font()).height() + 1);
    EXPECT_EQ(Pane->ComboBox()->y(), after);
    EXPECT_EQ(Pane->UpButton()->y(), after);
    EXPECT_EQ(Pane->PlayList()->geometry().bottom() + 1, Pane->height());
}

TEST_F(PaneFixture, ButtonsCarryTheirHintsGlyphsAndRepeat) {
    const std::vector<std::pair<QAbstractButton*, const char*>> buttons = {
        {Pane->UpButton(), "Move up one level"},
        {Pane->NewFolderButton(), "Create new folder"},
        {Pane->MoveUpButton(), "Move selected items up"},
        {Pane->MoveDownButton(), "Move selected items down"},
        {Pane->RemoveButton(), "Remove selected items"},
    };
    for (const auto& [button, hint] : buttons) {
        EXPECT_EQ(button->toolTip(), Q(hint));
        EXPECT_FALSE(button->icon().isNull()) << hint;
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << hint;
    }
    EXPECT_TRUE(Pane->MoveUpButton()->AllowTimer());
    EXPECT_TRUE(Pane->MoveDownButton()->AllowTimer());
    EXPECT_FALSE(Pane->UpButton()->autoRepeat());
    EXPECT_FALSE(Pane->RemoveButton()->autoRepeat());

    // Held down, a move button clicks again and again until it is let go.
    TTimerSpeedButton* button = Pane->MoveDownButton();
    button->setEnabled(true);
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, button, [&] { ++clicks; });
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return clicks >= 3; }, 5000));
    QTest::mouseRelease(button, Qt::LeftButton);
}

// --- Header and buttons
// ---------------------------------------------------------------------------

TEST_F(PaneFixture, AFolderCountsItsEntriesAndEnablesWhatCanAct) {
    List().OpenFolder(Dir.path());
    ASSERT_TRUE(WaitForLoad(List()));
    ASSERT_EQ(List().GetLocation(), lkFolder);
    ASSERT_EQ(List().GetCount(), 4); // Live, one, three, two

    struct Case {
        int Focus;
        std::initializer_list<int> Selected;
        const char* Header;
        std::vector<bool> Buttons; // up, new folder, move up, move down, remove
    };
    const Case cases[] = {
        {-1, {}, "Browser: 0 of 4, 0 selected", {true, true, false, false, false}},
        {0, {0}, "Browser: 1 of 4, 1 selected", {true, true, false, true, false}},
        {2, {1, 2}, "Browser: 3 of 4, 2 selected", {true, true, true, true, false}},
        // With the focus on the last entry nothing moves down, whatever else is selected.
        {3, {1, 3}, "Browser: 4 of 4, 2 selected", {true, true, true, false, false}},
        // A focus without a selection moves nothing.
        {2, {}, "Browser: 3 of 4, 0 selected", {true, true, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Header);
        Select(c.Focus, c.Selected);
        EXPECT_EQ(Pane->Header()->Caption(), Q(c.Header));
        EXPECT_EQ(Buttons(), c.Buttons);
    }

    Pane->SetActive(true);
    EXPECT_EQ(Pane->Header()->Caption(), Q("<B>Browser:</B> 3 of 4, 0 selected"));
    Pane->SetActive(false);
    EXPECT_EQ(Pane->Header()->Caption(), Q("Browser: 3 of 4, 0 selected"));
}

TEST_F(PaneFixture, APlayListCanRemoveAndAnEmptyOneCanDoNothing) {
    const QString file = WriteList(Q("Mix.tav"), {Q("one.wav"), Q("two.wav"), Q("three.wav")});
    List().LoadFromFile(file);
    EXPECT_TRUE(tavtest::WaitForLoad(List()));
    ASSERT_EQ(List().GetLocation(), lkPlayList);
    Pane->SetActive(true);

    Select(1, {1});
    EXPECT_EQ(Pane->Header()->Caption(), Q("<B>Play List:</B> 2 of 3, 1 selected"));
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, false, true, true, true}));

    List().NewPlayList(true);
    ASSERT_EQ(List().GetLocation(), lkPlayList);
    Pane->UpdateButtons();
    EXPECT_EQ(Pane->Header()->Caption(), Q("<B>Play List:</B> 0 of 0, 0 selected"));
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, false, false, false, false}));
}

TEST_F(PaneFixture, VirtualLocationsMoveNothingAndOnlyTheRootHasNoUp) {
    List().SetLocation(lkRoot);
    ASSERT_GE(List().GetCount(), 3);
    Select(1, {0, 1});
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, false, false, false}));
    EXPECT_EQ(Pane->Header()->Caption(),
              QStringLiteral("Browser: 2 of %1, 2 selected").arg(List().GetCount()));

    List().OpenLocationEntry(1); // Play Lists
    ASSERT_EQ(List().GetLocation(), lkPlayLists);
    Select(0, {0, 1});
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, false, false, false, false}));
}

// The list's own changes reach the header and the host's button handler without the host
// asking: the pane rewrites its header on every info change of the list.
TEST_F(PaneFixture, TheListsChangesRewriteTheHeaderAndReportTheButtons) {
    List().OpenFolder(Dir.path());
    ASSERT_TRUE(WaitForLoad(List()));
    ASSERT_TRUE(WaitFor([&] { return Pane->Header()->Caption().contains(Q("of 4")); }, 5000));
    ButtonReports.clear();
    // The user clicks the third entry.
    QAbstractItemView* view = List().ActiveView();
    const QRect row = view->visualRect(view->model()->index(2, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    ASSERT_TRUE(WaitFor([&] { return !ButtonReports.empty(); }, 5000));
    EXPECT_EQ(ButtonReports.back(), Pane.get());
    EXPECT_TRUE(Pane->MoveUpButton()->isEnabled());
    EXPECT_EQ(Pane->Header()->Caption(), Q("Browser: 3 of 4, 1 selected"));
}

// The header follows the list's own steps: a folder read focuses its first entry, and a switch
// to an empty new play list changes the pane's name although no item came or went.
TEST_F(PaneFixture, TheHeaderFollowsTheFocusOfAFolderReadAndASwitchOfKind) {
    List().OpenFolder(Dir.path());
    ASSERT_TRUE(WaitForLoad(List()));
    ASSERT_EQ(List().GetItemIndex(), 0);
    EXPECT_EQ(Pane->Header()->Caption(), Q("Browser: 1 of 4, 0 selected"));
    List().SetLocation(lkRoot);
    ASSERT_EQ(List().GetList()->Count(), 0);
    EXPECT_TRUE(Pane->Header()->Caption().startsWith(Q("Browser:")));
    List().SetLocation(lkNewPlayList);
    ASSERT_EQ(List().GetLocation(), lkPlayList);
    EXPECT_EQ(Pane->Header()->Caption(), Q("Play List: 0 of 0, 0 selected"));
}

// The header names the row that has the focus whichever road moved it: the list going on to
// the next item by itself, Previous and Next, and a step into another location of fewer rows.
TEST_F(PaneFixture, TheHeaderFollowsTheListsOwnStepsFromItemToItem) {
    const QString file = WriteList(Q("Mix.tav"), {Q("one.wav"), Q("two.wav"), Q("three.wav")});
    List().LoadFromFile(file);
    EXPECT_TRUE(tavtest::WaitForLoad(List()));
    std::vector<TTAVObject*> started;
    QObject::connect(Pane.get(), &TCompoundPL::ItemToPlay, Pane.get(),
                     [&](QObject*, TTAVObject* Item) { started.push_back(Item); });
    // The user starts the first item with a double click.
    QAbstractItemView* view = List().ActiveView();
    const QPoint first = view->visualRect(view->model()->index(0, 0)).center();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, first);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(Pane->Header()->Caption(), Q("Play List: 1 of 3, 1 selected"));

    // The player went on to the second item without a gap and tells the list so.
    List().Document()->Advanced(List().GetList()->GetItem(1));
    ASSERT_EQ(List().GetItemIndex(), 1);
    EXPECT_EQ(Pane->Header()->Caption(), Q("Play List: 2 of 3, 1 selected"));
    ASSERT_TRUE(List().SelectItemToPlay(false, true, true, false)); // Next
    EXPECT_EQ(Pane->Header()->Caption(), Q("Play List: 3 of 3, 1 selected"));
    ASSERT_TRUE(List().SelectItemToPlay(true, true, true, false)); // Previous
    EXPECT_EQ(Pane->Header()->Caption(), Q("Play List: 2 of 3, 1 selected"));

    // From the root, with "Play Lists" focused, into "Play Lists" and its two entries.
    List().SetLocation(lkRoot);
    ASSERT_EQ(List().GetCount(), 3);
    const QPoint second = view->visualRect(view->model()->index(1, 0)).center();
    QTest::mouseDClick(List().ActiveView()->viewport(), Qt::LeftButton, Qt::NoModifier, second);
    ASSERT_EQ(List().GetLocation(), lkPlayLists);
    ASSERT_EQ(List().GetCount(), 2);
    EXPECT_EQ(Pane->Header()->Caption(), QStringLiteral("Browser: %1 of 2, %2 selected")
                                             .arg(List().GetItemIndex() + 1)
                                             .arg(List().SelCount()));
}

// A pane given its place while hidden (as a window's stored panes are, before the window shows
// them) reads it at its first showing: the list, its combo box and its header.
TEST_F(PaneFixture, APlaceGivenWhileHiddenIsShownAtTheFirstShowing) {
    TCompoundPL hidden;
    hidden.SetRegKey(kRegKey);
    TPlayList& list = *hidden.PlayList();
    list.BeginUpdate();
    list.SetLocation(lkFolder);
    list.SetFileName(Dir.path() + u'/');
    list.EndUpdate(true);
    EXPECT_EQ(list.GetCount(), 0) << "nothing is read for a list nobody sees";
    hidden.resize(480, 320);
    hidden.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden));
    ASSERT_TRUE(WaitForLoad(list));
    EXPECT_EQ(list.Document()->LoadedFile(), Dir.path() + u'/');
    EXPECT_EQ(list.GetCount(), 4);
    QString shown;
    hidden.ComboBox()->GetSelectedPath(shown);
    EXPECT_EQ(shown, Dir.path() + u'/');
    EXPECT_EQ(hidden.ComboBox()->GetSelectedLocation(), lkFolder);
    EXPECT_EQ(hidden.Header()->Caption(), Q("Browser: 1 of 4, 0 selected"));
    // Shown again later, it reads nothing again.
    hidden.hide();
    list.GetList()->Clear();
    hidden.show();
    EXPECT_EQ(list.GetList()->Count(), 0);
}

TEST_F(PaneFixture, TheUpButtonGoesToTheParentFolder) {
    const QString live = Path(Q("Live"));
    List().OpenFolder(live);
    ASSERT_TRUE(WaitForLoad(List()));
    ASSERT_EQ(List().GetCount(), 0);
    QTest::mouseClick(Pane->UpButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitForLoad(List()));
    EXPECT_EQ(QDir(List().FileName()).canonicalPath(), QDir(Dir.path()).canonicalPath());
    EXPECT_EQ(List().GetCount(), 4);
    EXPECT_EQ(Pane->Header()->Caption(), QStringLiteral("Browser: %1 of 4, %2 selected")
                                             .arg(List().GetItemIndex() + 1)
                                             .arg(List().SelCount()));
}

// In a play list the move buttons move the selection and remove takes it out of the list (not
// off the disk); in a folder the new-folder button makes one.
TEST_F(PaneFixture, TheButtonsRunTheirCommands) {
    const QString file = WriteList(Q("Mix.tav"), {Q("one.wav"), Q("two.wav"), Q("three.wav")});
    List().LoadFromFile(file);
    EXPECT_TRUE(tavtest::WaitForLoad(List()));
    const auto names = [this] {
        QStringList result;
        for (int i = 0; i < List().GetList()->Count(); ++i)
            result << QFileInfo(List().GetList()->GetItem(i)->FileName).fileName();
        return result;
    };
    Select(0, {0});
    QTest::mouseClick(Pane->MoveDownButton(), Qt::LeftButton);
    EXPECT_EQ(names(), (QStringList{"two.wav", "one.wav", "three.wav"}));
    EXPECT_EQ(List().GetItemIndex(), 1);
    EXPECT_EQ(Pane->Header()->Caption(), Q("Play List: 2 of 3, 1 selected"));
    QTest::mouseClick(Pane->MoveUpButton(), Qt::LeftButton);
    EXPECT_EQ(names(), (QStringList{"one.wav", "two.wav", "three.wav"}));
    EXPECT_FALSE(Pane->MoveUpButton()->isEnabled()) << "the focus is on the first entry again";

    Select(1, {1});
    QTest::mouseClick(Pane->RemoveButton(), Qt::LeftButton);
    EXPECT_EQ(names(), (QStringList{"one.wav", "three.wav"}));
    EXPECT_TRUE(QFileInfo::exists(Path(Q("two.wav"))));

    List().OpenFolder(Dir.path());
    ASSERT_TRUE(WaitForLoad(List()));
    ASSERT_TRUE(Pane->NewFolderButton()->isEnabled());
    QTest::mouseClick(Pane->NewFolderButton(), Qt::LeftButton);
    EXPECT_TRUE(QFileInfo(Path(Q("New Folder"))).isDir());
}

// The list shows a new folder itself: the folder monitor's notice of it, which comes after, does
// not read the folder again, so the row the folder was given stays as it is.
TEST_F(PaneFixture, TheNewFolderButtonShowsTheFolderWithoutReadingTheFolderAgain) {
    List().OpenFolder(Dir.path());
    ASSERT_TRUE(WaitForLoad(List()));
    ASSERT_EQ(List().GetCount(), 4);
    auto* monitor = List().findChild<QTimer*>(Q("folderMonitorTimer"));
    ASSERT_NE(monitor, nullptr);
    int looks = 0;
    QObject::connect(monitor, &QTimer::timeout, monitor, [&] { ++looks; });

    QTest::mouseClick(Pane->NewFolderButton(), Qt::LeftButton);
    ASSERT_EQ(List().GetCount(), 5);
    const TTAVObjectRef added(List().GetList()->GetItem(4));
    EXPECT_EQ(QFileInfo(added->FileName).fileName(), Q("New Folder"));
    EXPECT_TRUE(QFileInfo(Path(Q("New Folder"))).isDir());
    ASSERT_TRUE(List().IsEditing());
    // The user keeps the name offered.
    QWidget* editor = List().ActiveView()->indexWidget(List().ListModel()->index(4, vcName));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return !List().IsEditing(); }, 5000));

    // The monitor hears of the new folder and looks at the folder once it settled.
    ASSERT_TRUE(WaitFor([&] { return looks > 0 && !monitor->isActive(); }, 10000));
    ASSERT_EQ(List().GetCount(), 5);
    EXPECT_EQ(List().GetList()->GetItem(4), added.get()) << "the folder was read again";
}

// --- Forwarded properties and events
// --------------------------------------------------------------

TEST_F(PaneFixture, PropertiesAndEventsReachTheListAndTheComboBox) {
    EXPECT_EQ(List().RegKey(), kRegKey);
    EXPECT_EQ(Pane->ComboBox()->RegKey(), kRegKey);
    EXPECT_TRUE(List().OnGetCDDBData.Assigned());
    EXPECT_TRUE(Pane->ComboBox()->OnGetCDDBData().Assigned());

    Pane->SetPlayMode(TPlayModes());
    EXPECT_EQ(List().Document()->PlayMode(), TPlayModes());
    Pane->SetPlayMode(PlayModes({pmAutoPlay}));
    EXPECT_EQ(Pane->PlayMode(), PlayModes({pmAutoPlay}));

    bool askedForDisc = false;
    Pane->SetOnGetCDInfo(nullptr, [&](QObject*, int& CDID, int& Tracks) {
        askedForDisc = true;
        CDID = -1;
        Tracks = 0;
    });
    EXPECT_TRUE(Pane->ComboBox()->OnGetCDInfo().Assigned());
    int cdid = 0, tracks = 0;
    Pane->OnGetCDInfo()(nullptr, cdid, tracks);
    EXPECT_TRUE(askedForDisc);

    // Playing an entry names it to the host through the pane's signal, the list as sender;
    // while nobody hears the pane's signal, nothing starts.
    Pane->SetFileName(Dir.path());
    ASSERT_TRUE(WaitForLoad(List()));
    List().OpenFolder(Dir.path());
    ASSERT_TRUE(WaitForLoad(List()));
    const int row = 1; // one.wav
    List().PlayItem(row, false);
    EXPECT_FALSE(List().Document()->Playing());
    QObject* sender = nullptr;
    QString played;
    {
        QObject host;
        QObject::connect(Pane.get(), &TCompoundPL::ItemToPlay, &host,
                         [&](QObject* Sender, TTAVObject* Item) {
                             sender = Sender;
                             played = Item->FileName;
                         });
        List().PlayItem(row, false);
        EXPECT_TRUE(List().Document()->Playing());
    }
    // The host went: the list starts nothing again.
    List().ResetPlayback();
    sender = nullptr;
    List().PlayItem(row, false);
    EXPECT_FALSE(List().Document()->Playing());
    EXPECT_EQ(sender, nullptr);
    QObject::connect(Pane.get(), &TCompoundPL::ItemToPlay, [&](QObject* Sender, TTAVObject* Item) {
        sender = Sender;
        played = Item->FileName;
    });
    List().PlayItem(row, false);
    EXPECT_EQ(sender, Pane->PlayList());
    EXPECT_EQ(QFileInfo(played).fileName(), Q("one.wav"));
    EXPECT_EQ(QDir(Pane->FileName()).canonicalPath(), QDir(Dir.path()).canonicalPath());
}

TEST_F(PaneFixture, EitherChildTakingTheFocusEntersThePane) {
    Pane->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Pane.get()));
    int entered = 0;
    QObject::connect(Pane.get(), &TCompoundPL::Enter, Pane.get(), [&](QObject* Sender) {
        EXPECT_EQ(Sender, Pane.get());
        ++entered;
    });
    // Whichever of the two has the focus first, going to the other enters the pane again.
    for (int round = 1; round <= 2; ++round) {
        List().ActiveView()->setFocus();
        ASSERT_TRUE(WaitFor([&] { return List().ActiveView()->hasFocus(); }, 5000));
        Pane->ComboBox()->setFocus();
        ASSERT_TRUE(WaitFor([&] { return Pane->ComboBox()->hasFocus(); }, 5000));
        EXPECT_EQ(entered, 2 * round) << round;
    }
}

TEST_F(PaneFixture, TheContextMenuOpensOverTheListAfterTheHostWasTold) {
    List().OpenFolder(Dir.path());
    ASSERT_TRUE(WaitForLoad(List()));
    QMenu menu;
    menu.addAction(Q("Play"));
    Pane->SetPopupMenu(&menu);
    std::vector<QPoint> told;
    QObject::connect(Pane.get(), &TCompoundPL::ContextPopup, Pane.get(),
                     [&](QObject* Sender, const QPoint& Pos) {
                         EXPECT_EQ(Sender, Pane.get());
                         EXPECT_FALSE(menu.isVisible()) << "the host is told before the menu shows";
                         told.push_back(Pos);
                     });
    bool shown = false;
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&] {
        shown = true;
        QTimer::singleShot(0, &menu, &QMenu::close);
    });

    QWidget* viewport = List().ActiveView()->viewport();
    const QPoint local(20, 10);
    QContextMenuEvent byMouse(QContextMenuEvent::Mouse, local, viewport->mapToGlobal(local));
    QApplication::sendEvent(viewport, &byMouse);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], viewport->mapToGlobal(local));
    EXPECT_TRUE(shown);

    // From the keyboard the menu opens at the focused row.
    shown = false;
    Select(2, {2});
    QAbstractItemView* view = List().ActiveView();
    QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(0, 0), view->mapToGlobal(QPoint()));
    QApplication::sendEvent(view, &byKey);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1], viewport->mapToGlobal(view->visualRect(view->currentIndex()).bottomLeft()));
    EXPECT_TRUE(shown);

    // Without a menu the host is still told: it may show one of its own.
    Pane->SetPopupMenu(nullptr);
    QApplication::sendEvent(viewport, &byMouse);
    EXPECT_EQ(told.size(), 3u);
}

// A host's handlers stay bound to the host; the pane going first takes its children along
// without calling into anything of them afterwards.
TEST_F(PaneFixture, DestroyingThePaneTakesItsChildrenAlong) {
    List().OpenFolder(Dir.path());
    ASSERT_TRUE(WaitForLoad(List()));
    QPointer<TPlayList> list = Pane->PlayList();
    QPointer<TPLComboBox> combo = Pane->ComboBox();
    QPointer<TLinkLabel> header = Pane->Header();
    Pane.reset();
    EXPECT_TRUE(list.isNull());
    EXPECT_TRUE(combo.isNull());
    EXPECT_TRUE(header.isNull());
}

} // namespace

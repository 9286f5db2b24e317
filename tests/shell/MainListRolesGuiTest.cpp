// The roles of the main window's lists as the user sets them: a click into a pane makes its list
// the one the menus' list commands act on and its pane the highlighted one.
#include "shell/mainwindow/MainWindow.h"

#include "catalogue/views/CompoundPL.h"
#include "catalogue/views/PlayList.h"
#include "tests/support/MainWindow.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// List shows a play list of Count files named after Prefix, none of them selected.
void ShowPlayList(TPlayList* List, const QTemporaryDir& Folder, const QString& Prefix, int Count) {
    List->NewPlayList(false);
    for (int i = 0; i < Count; ++i) {
        const QString path = Folder.filePath(QStringLiteral("%1-%2.wav").arg(Prefix).arg(i));
        ASSERT_TRUE(tavtest::WriteFile(path, "RIFF"));
        List->GetList()->AddObject(mtFile, -1, false, path, 0, 0);
    }
    List->UpdateItems();
    List->GetList()->Modified = false;
    List->SelectNone();
}

bool HasFocus(const TPlayList* List) {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == List || List->isAncestorOf(focus));
}

TEST(MainListRoles, AClickInAPaneMakesTheMenusListCommandsActOnItsList) {
    tavtest::ScopedXdgHome home;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto main = tavtest::ShowMainWindow();
    ASSERT_NE(main, nullptr);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    const tavtest::MainWindowDriver drive(*main);
    TCompoundPL* playList = drive.PlayList();
    TCompoundPL* browser = drive.Browser();
    ShowPlayList(playList->PlayList(), folder, QStringLiteral("left"), 3);
    ShowPlayList(browser->PlayList(), folder, QStringLiteral("right"), 4);

    // The browser is the active pane at the start: the play-list pane comes first.
    const struct {
        TCompoundPL* Clicked;
        TCompoundPL* Other;
    } steps[] = {{playList, browser}, {browser, playList}, {playList, browser}};
    for (const auto& step : steps) {
        TPlayList* list = step.Clicked->PlayList();
        TPlayList* other = step.Other->PlayList();
        list->SelectNone();
        other->SelectNone();
        QAbstractItemView* view = list->ActiveView();
        const QRect row = view->visualRect(view->model()->index(1, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        ASSERT_TRUE(tavtest::WaitFor([&] { return HasFocus(list); }, 5000));

        ASSERT_TRUE(drive.Trigger({"Edit", "Select All"}));
        EXPECT_EQ(list->SelCount(), list->GetCount());
        EXPECT_EQ(other->SelCount(), 0);
        EXPECT_TRUE(step.Clicked->Active());
        EXPECT_FALSE(step.Other->Active());
        EXPECT_EQ(main->Preferences().PlayListActive, step.Clicked == playList);
    }
}

} // namespace

// The tray icon as the play state moves it in the main window, through the real player: while the
// player's error box shows, the tray's clicks and menu do nothing.
#include "shell/mainwindow/MainWindow.h"

#include "catalogue/views/PlayList.h"
#include "platform/app/Dialogs.h"
#include "playback/Player.h"
#include "tests/support/MainWindow.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/TestSupport.h"

#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavtest;

namespace {

TEST(MainTrayPlayTest, TheTrayMenuRestsWhileThePlayErrorBoxShows) {
    TAVTEST_NEED_NULL_SINK();
    QTemporaryDir media;
    ASSERT_TRUE(media.isValid());
    ScopedXdgHome home;
    std::unique_ptr<TfrmMain> main = ShowMainWindow();
    ASSERT_NE(main, nullptr);
    main->Preferences().WhenEncounteringErrors = true;
    main->Player()->ShowErrors = true;
    const QString text = media.filePath(QStringLiteral("text.wav"));
    ASSERT_TRUE(WriteFile(text, "This is no sound at all, only text.\n"));
    TPlayList* list = main->GetPlayListPL();
    list->GetLocationList()->SetLocation(lkPlayList);
    ASSERT_TRUE(list->GetList()->AddObject(mtFile, -1, false, text, 0, 0));
    list->UpdateItems();

    int boxes = 0;
    bool menuWhileShown = true;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest&) {
        ++boxes;
        menuWhileShown = main->SystemTray().TrayPopupMenu->isEnabled();
        return mrOk;
    });
    list->PlayItem(0, true);
    const bool shown = WaitFor([&] { return boxes > 0; }, 20000);
    SetMessageBoxHandler(previous);
    ASSERT_TRUE(shown);
    EXPECT_EQ(boxes, 1);
    EXPECT_FALSE(menuWhileShown);
    // The box closed: the menu works again.
    EXPECT_TRUE(main->SystemTray().TrayPopupMenu->isEnabled());
}

} // namespace

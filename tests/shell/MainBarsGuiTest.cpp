// The main window's standard tool bar and pictures on the real window: the buttons in their
// order with their pictures, the quick-select button switching hot tracking in every list and
// following the menu item, and the tool-bar images themselves.
#include "shell/mainwindow/MainWindow.h"

#include "base/MenuBar.h"
#include "base/ZRCustomListView.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "shell/commands/ToolbarImages.h"
#include "tests/support/MainWindow.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

using tavtest::Drive;
using tavtest::MainWindowDriver;

class MainBarsTest : public ::testing::Test {
protected:
    static QImage Picture(const QIcon& Icon) {
        return Icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    }

    tavtest::ScopedXdgHome Home;
};

TEST_F(MainBarsTest, TheStandardBarHoldsItsButtonsInOrderWithTheirPictures) {
    auto main = tavtest::ShowMainWindow();
    ASSERT_TRUE(main);
    QStringList names;
    for (QAction* action : Drive(*main).ToolBar("Standard")->actions()) {
        if (action->isSeparator()) {
            names << QStringLiteral("-");
            continue;
        }
        QWidget* widget = Drive(*main).ToolBar("Standard")->widgetForAction(action);
        names << (widget == main->CD().tbCDDB ? QStringLiteral("CDDB") : action->objectName());
        auto* button = qobject_cast<QToolButton*>(widget);
        ASSERT_TRUE(button) << names.back().toStdString();
        EXPECT_FALSE(button->icon().isNull()) << names.back().toStdString();
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // The tool tip is the caption without its accelerator.
        if (widget != main->CD().tbCDDB) {
            EXPECT_FALSE(button->toolTip().contains(u'&'));
        }
    }
    EXPECT_EQ(names, QStringList({"FileNew",
                                  "FileOpen",
                                  "FileSave",
                                  "-",
                                  "AudioPlay",
                                  "AudioPause",
                                  "AudioStop",
                                  "AudioRewind",
                                  "AudioEject",
                                  "-",
                                  "AudioPrevious",
                                  "AudioNext",
                                  "-",
                                  "ViewCD",
                                  "CDDB",
                                  "-",
                                  "ViewQuickSelect",
                                  "-",
                                  "ViewFloatingPalette",
                                  "EditPreferences",
                                  "ViewMixer",
                                  "-",
                                  "HelpContents"}));
    // At the window's first size every bar is in sight: the menu and the position bar on the
    // first line, the standard buttons and the volume bar on the second.
    EXPECT_EQ(main->size(), QSize(706, 477));
    for (QToolBar* bar : {Drive(*main).ToolBar("Menu"), Drive(*main).ToolBar("Position"),
                          Drive(*main).ToolBar("Standard"), Drive(*main).ToolBar("Volume")}) {
        EXPECT_TRUE(bar->isVisible()) << bar->objectName().toStdString();
        EXPECT_LE(bar->geometry().right(), main->width()) << bar->objectName().toStdString();
    }
    EXPECT_EQ(Drive(*main).ToolBar("Position")->y(), Drive(*main).ToolBar("Menu")->y());
    EXPECT_EQ(Drive(*main).ToolBar("Volume")->y(), Drive(*main).ToolBar("Standard")->y());
    EXPECT_GT(Drive(*main).ToolBar("Standard")->y(), Drive(*main).ToolBar("Menu")->y());
    // Pause and Quick Select are check-style buttons.
    for (const char* name : {"AudioPause", "ViewQuickSelect"})
        EXPECT_TRUE(qobject_cast<QToolButton*>(
                        Drive(*main)
                            .ToolBar("Standard")
                            ->widgetForAction(main->FindAction(QString::fromLatin1(name))))
                        ->isCheckable())
            << name;
    // The CD-database button drops its three commands down, each with its picture.
    EXPECT_EQ(main->CD().tbCDDB->toolTip(), u"Internet CDDB");
    EXPECT_EQ(Picture(main->CD().tbCDDB->icon()), Picture(ToolbarImage(tiInternetCDDB)));
    for (QAction* item : main->CD().tbCDDB->menu()->actions())
        EXPECT_TRUE(item->isSeparator() || !item->icon().isNull()) << item->text().toStdString();
    // The menus show the same pictures; the lists' pop-up menu gives Remove its own.
    EXPECT_EQ(Picture(main->FindAction(QStringLiteral("ViewQuickSelect"))->icon()),
              Picture(ToolbarImage(tiQuickSelect)));
    EXPECT_EQ(Picture(Drive(*main).PopupItem({"Remove"})->icon()), Picture(ToolbarImage(tiRemove)));
    // Compact Disc turns into Folder while the CD shows, with the folder's picture, and back.
    TAction* viewCD = main->FindAction(QStringLiteral("ViewCD"));
    EXPECT_EQ(Picture(viewCD->icon()), Picture(ToolbarImage(tiCompactDisc)));
    viewCD->setProperty("ImageIndex", tiFolder);
    viewCD->setText(QStringLiteral("F&older"));
    EXPECT_EQ(Picture(viewCD->icon()), Picture(ToolbarImage(tiFolder)));
    viewCD->Update();
    EXPECT_EQ(viewCD->text(), u"&Compact Disc");
    EXPECT_EQ(Picture(viewCD->icon()), Picture(ToolbarImage(tiCompactDisc)));
    // The lists' pop-up menu hides its own Play item over nothing selected, never the tool
    // bar's button or the Audio menu's item; its item runs the Play action and shows its picture.
    main->GetBrowserPL()->SelectNone();
    main->PopupMenuPopup(Drive(*main).Browser());
    EXPECT_FALSE(Drive(*main).PopupItem({"Play"})->isVisible());
    EXPECT_TRUE(Drive(*main).Command("AudioPlay")->isVisible());
    EXPECT_FALSE(Drive(*main)
                     .ToolBar("Standard")
                     ->widgetForAction(Drive(*main).Command("AudioPlay"))
                     ->isHidden());
    EXPECT_EQ(Picture(Drive(*main).PopupItem({"Play"})->icon()), Picture(ToolbarImage(tiPlay)));
    int plays = 0;
    Drive(*main).Command("AudioPlay")->OnUpdate = nullptr;
    Drive(*main).Command("AudioPlay")->OnExecute = [&](TAction*) { ++plays; };
    Drive(*main).PopupItem({"Play"})->setVisible(true);
    Drive(*main).Command("AudioPlay")->setEnabled(true);
    EXPECT_TRUE(Drive(*main).PopupItem({"Play"})->isEnabled());
    Drive(*main).PopupItem({"Play"})->trigger();
    EXPECT_EQ(plays, 1);
    // The add buttons carry the arrows of their layout.
    for (const bool stacked : {false, true}) {
        main->Panes().LayoutChange(stacked);
        EXPECT_EQ(Picture(Drive(*main).Button("btnAddToPlayList")->icon()),
                  Picture(ToolbarImage(stacked ? tiAddUp : tiAddLeft)));
        EXPECT_EQ(Picture(Drive(*main).Button("btnAddAllToBrowser")->icon()),
                  Picture(ToolbarImage(stacked ? tiAddDown : tiAddRight)));
    }
}

TEST_F(MainBarsTest, QuickSelectSwitchesHotTrackingInEveryListFromTheButtonOrTheMenu) {
    auto main = tavtest::ShowMainWindow();
    ASSERT_TRUE(main);
    // A pane of a play-list window is in the list of panes too.
    auto* windowPane = new TCompoundPL;
    main->ListRoles().Panes().Add(windowPane);
    TAction* action = main->FindAction(QStringLiteral("ViewQuickSelect"));
    auto* button =
        qobject_cast<QToolButton*>(Drive(*main).ToolBar("Standard")->widgetForAction(action));
    ASSERT_TRUE(button);
    const auto expectQuickSelect = [&](bool On) {
        EXPECT_EQ(action->isChecked(), On);
        EXPECT_EQ(button->isChecked(), On);
        const std::vector<TPlayList*> lists = main->ListRoles().PaneLists();
        ASSERT_EQ(lists.size(), 3U);
        for (TPlayList* list : lists) {
            EXPECT_EQ(list->HotTrack(), On);
            for (QAbstractItemView* view : list->findChildren<QAbstractItemView*>())
                EXPECT_EQ(view->viewport()->cursor().shape(),
                          On ? Qt::PointingHandCursor : Qt::ArrowCursor);
        }
    };
    expectQuickSelect(false);
    QTest::mouseClick(button, Qt::LeftButton);
    expectQuickSelect(true);
    // The menu item switches it back, and the button comes up with it.
    action->trigger();
    expectQuickSelect(false);
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    expectQuickSelect(false);
    main->ListRoles().Panes().Remove(windowPane);
}

TEST_F(MainBarsTest, TheToolbarsMenuShowsAndHidesTheBarsAndKeepsTheirPreferences) {
    auto main = tavtest::ShowMainWindow();
    ASSERT_TRUE(main);
    main->activateWindow();
    ASSERT_TRUE(tavtest::WaitFor([&] { return QApplication::activeWindow() == main.get(); }, 5000));
    QStringList items;
    for (QAction* item : Drive(*main).Menu({"View", "Toolbars"})->actions())
        items << item->text();
    EXPECT_EQ(items, QStringList({"&Standard", "&Position", "&Volume", "&Rate"}));
    // Opening the menu checks the bars that show.
    emit Drive(*main).Menu({"View", "Toolbars"})->aboutToShow();
    const std::vector<bool> shown = {true, true, true, false};
    for (int tag = 0; tag < 4; ++tag)
        EXPECT_EQ(
            MainWindowDriver::Choices(Drive(*main).Menu({"View", "Toolbars"}))[tag]->isChecked(),
            shown[tag])
            << tag;
    // Choosing an item toggles its bar and the preference that brings it back next time.
    EXPECT_TRUE(Drive(*main).Trigger({"View", "Toolbars", "Position"}));
    EXPECT_TRUE(Drive(*main).ToolBar("Position")->isHidden());
    EXPECT_FALSE(main->Preferences().PositionVisible);
    EXPECT_TRUE(Drive(*main).Trigger({"View", "Toolbars", "Rate"}));
    EXPECT_FALSE(Drive(*main).ToolBar("Rate")->isHidden());
    EXPECT_TRUE(main->Preferences().RateVisible);
    // A right click on the control bar offers the same four, never the menu bar itself.
    std::unique_ptr<QMenu> popup(main->createPopupMenu());
    ASSERT_TRUE(popup);
    ASSERT_EQ(popup->actions().size(), 4);
    EXPECT_EQ(popup->actions()[0], Drive(*main).MenuItem({"View", "Toolbars", "Standard"}));
    EXPECT_FALSE(popup->actions()[1]->isChecked());
    EXPECT_TRUE(popup->actions()[3]->isChecked());
}

TEST_F(MainBarsTest, EveryToolbarImageIsDrawnAndDiffersFromTheOthers) {
    QSet<QByteArray> seen;
    for (int index = 0; index < tiImageCount; ++index) {
        const QIcon icon = ToolbarImage(index);
        ASSERT_FALSE(icon.isNull()) << index;
        for (const int size : {16, 32}) {
            const QImage image =
                icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(image.size(), QSize(size, size)) << index;
            // Something is drawn, and the picture leaves room around it.
            int opaque = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    if (qAlpha(image.pixel(x, y)) > 128) ++opaque;
            EXPECT_GT(opaque, size * size / 10) << index << " at " << size;
            EXPECT_LT(opaque, size * size) << index << " at " << size;
            if (size == 16) {
                const QByteArray bits(reinterpret_cast<const char*>(image.constBits()),
                                      image.sizeInBytes());
                EXPECT_FALSE(seen.contains(bits)) << index << " looks like another picture";
                seen.insert(bits);
            }
        }
    }
    EXPECT_TRUE(ToolbarImage(-1).isNull());
    EXPECT_TRUE(ToolbarImage(tiImageCount).isNull());
}

} // namespace

// Preferences confirmed in the dialog are in the settings file at once, read back by another
// process, so that an end of the program that saves nothing (File > Exit, the tray's Exit, the
// remote Quit) loses none of them; Cancel after Apply takes them back there too. The window's own
// state is left to the close of the window.
#include "shell/mainwindow/MainWindow.h"

#include "base/FileNameEdit.h"
#include "base/GrapChg.h"
#include "base/ZRTrackB.h"
#include "platform/app/ActionList.h"
#include "platform/settings/Registry.h"
#include "shell/dialogs/TipsWindow.h"
#include "shell/playlists/PlayListWindow.h"
#include "tests/support/MainWindow.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace tavtest;

namespace {

// What another process reads of a key of the settings file: "name=value" lines.
// What another process reads of a key of the settings file: "name=value" lines, none for a key
// that is not there.
QStringList StoredValues(const QString& key) {
    QString output;
    const int status = RunTool(HelperProgram(QStringLiteral("RegistryWriter")),
                               {QStringLiteral("read"), key}, &output);
    EXPECT_TRUE(status == 0 || status == 2) << status;
    return output.split(u'\n', Qt::SkipEmptyParts);
}

const QString kPreferences = QStringLiteral("Software\\Orsvik\\Tavelin\\Preferences");

class MainPreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Main = ShowMainWindow();
        ASSERT_NE(Main, nullptr);
    }

    // Opens the dialog with its shortcut (F10), as the user does, and lets Work fill it in and
    // end it with the real buttons.
    void InDialog(const std::function<void(QDialog&)>& Work) {
        DialogAnswerer answerer({[Work](QDialog& dialog) {
            dialog.show();
            Work(dialog);
        }});
        QTest::keyClick(Main.get(), Qt::Key_F10);
        EXPECT_EQ(answerer.Left(), 0) << "the preferences did not show";
    }

    static void Fill(QDialog& dialog, bool tips, int fontSize, int port) {
        DialogChild<QCheckBox>(dialog, "cbxTips")->setChecked(tips);
        DialogChild<QSpinBox>(dialog, "speFont")->setValue(fontSize);
        DialogChild<QSpinBox>(dialog, "spePort")->setValue(port);
    }
    static void Click(QDialog& dialog, const char* button) {
        QTest::mouseClick(DialogChild<QPushButton>(dialog, button), Qt::LeftButton);
    }

    ScopedXdgHome Home;
    std::unique_ptr<TfrmMain> Main;
};

TEST_F(MainPreferencesTest, OKWritesThePreferencesAtOnceAndNothingOfTheWindow) {
    InDialog([](QDialog& dialog) {
        Fill(dialog, false, 12, 4812);
        Click(dialog, "btnOK");
    });
    EXPECT_TRUE(StoredValues(kPreferences + QStringLiteral("\\General"))
                    .contains(QStringLiteral("ShowTips=0")));
    EXPECT_TRUE(StoredValues(kPreferences + QStringLiteral("\\Font"))
                    .contains(QStringLiteral("Size=12")));
    EXPECT_TRUE(StoredValues(kPreferences + QStringLiteral("\\Internet Control"))
                    .contains(QStringLiteral("Port=4812")));
    EXPECT_TRUE(StoredValues(kPreferences + QStringLiteral("\\Browser Control")).isEmpty())
        << "the panes' state is saved when the window closes";
}

TEST_F(MainPreferencesTest, CancelAfterApplyTakesBackWhatApplyWrote) {
    InDialog([](QDialog& dialog) {
        Fill(dialog, true, 9, 4801);
        Click(dialog, "btnOK");
    });
    InDialog([](QDialog& dialog) {
        Fill(dialog, false, 14, 4899);
        Click(dialog, "btnApply");
        EXPECT_TRUE(StoredValues(kPreferences + QStringLiteral("\\Font"))
                        .contains(QStringLiteral("Size=14")));
        Click(dialog, "btnCancel");
    });
    const QStringList font = StoredValues(kPreferences + QStringLiteral("\\Font"));
    EXPECT_TRUE(font.contains(QStringLiteral("Size=9"))) << font.join(u' ').toStdString();
    EXPECT_TRUE(StoredValues(kPreferences + QStringLiteral("\\Internet Control"))
                    .contains(QStringLiteral("Port=4801")));
    EXPECT_EQ(Main->Preferences().FontSize, 9);
}

// What OK confirms reaches the part of the window that shows it: the buttons' look on the main
// tool bar and on a play-list window's, the divider's tint and the panes' layout, the tips, and
// View Mixer, which has no program to run once the mixer's name is cleared.
TEST_F(MainPreferencesTest, OKReachesEveryPartThatShowsThePreferences) {
    ASSERT_TRUE(Main->Control().Run(Command::WindowNewWindow));
    const QPointer<TfrmPlayList> window = frmPlayList;
    ASSERT_TRUE(window);
    auto* standard = Main->findChild<QToolBar*>(QStringLiteral("ToolBar"),
                                                Qt::FindDirectChildrenOnly);
    auto* divider = Main->findChild<TGraphicChanger*>(QStringLiteral("Divider"));
    ASSERT_NE(standard, nullptr);
    ASSERT_NE(divider, nullptr);
    ASSERT_TRUE(standard->styleSheet().isEmpty()) << "the buttons start flat";
    ASSERT_EQ(divider->cursor().shape(), Qt::SplitHCursor) << "the panes start side by side";
    const bool tipsShown = frmTips && frmTips->isVisible();

    InDialog([tipsShown](QDialog& dialog) {
        DialogChild<QCheckBox>(dialog, "cbxFlatButtons")->setChecked(false);
        DialogChild<QCheckBox>(dialog, "cbxTips")->setChecked(!tipsShown);
        DialogChild<TZRTrackBar>(dialog, "tbrRed")->setValue(110);
        QTest::mouseClick(DialogChild<QRadioButton>(dialog, "rbtnHorizontally"), Qt::LeftButton);
        DialogChild<FileNameEdit>(dialog, "fneMixer")->SetText(QString());
        Click(dialog, "btnOK");
    });

    EXPECT_FALSE(standard->styleSheet().isEmpty()) << "the main tool bar's buttons stand out";
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->ToolBar->styleSheet().isEmpty()) << "and the play-list window's";
    EXPECT_EQ(divider->ColorRed(), 110);
    EXPECT_EQ(divider->cursor().shape(), Qt::SplitVCursor) << "the panes are stacked";
    EXPECT_EQ(frmTips && frmTips->isVisible(), !tipsShown);
    // The actions are brought up to date before a menu opens.
    Main->UpdateAllActions();
    EXPECT_FALSE(Main->Action(Command::ViewMixer)->isEnabled());
}

// The lists' look set in the preferences reaches the list of an open play-list window at OK,
// and a window opened afterwards starts with it.
TEST_F(MainPreferencesTest, TheListsLookReachesAnOpenPlayListWindowAndANewOne) {
    ASSERT_TRUE(Drive(*Main).Trigger({"Window", "New"}));
    const QPointer<TfrmPlayList> open = frmPlayList;
    ASSERT_TRUE(open);
    const bool grid = !open->GetPlayList()->GridLines();
    const int size = open->GetPlayList()->font().pointSize() + 3;

    InDialog([&](QDialog& dialog) {
        DialogChild<QCheckBox>(dialog, "cbxGridLines")->setChecked(grid);
        DialogChild<QSpinBox>(dialog, "speFont")->setValue(size);
        Click(dialog, "btnOK");
    });

    ASSERT_TRUE(open);
    EXPECT_EQ(open->GetPlayList()->GridLines(), grid);
    EXPECT_EQ(open->GetPlayList()->font().pointSize(), size);
    ASSERT_TRUE(Drive(*Main).Trigger({"Window", "New"}));
    ASSERT_TRUE(frmPlayList && frmPlayList != open);
    EXPECT_EQ(frmPlayList->GetPlayList()->GridLines(), grid) << "the new window's list";
    EXPECT_EQ(frmPlayList->GetPlayList()->font().pointSize(), size);
}

} // namespace

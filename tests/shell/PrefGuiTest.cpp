// The preferences dialog over a settings record of its own: every control shows its member and
// stores it back, OK, Apply and every way of closing, the rules between the controls, input it
// refuses, the server buttons against a real server and curl, and the file types and audio CDs
// written to private XDG folders and read back by xdg-mime and gio.
#include "shell/preferences/PreferencesDialog.h"

#include "base/ColorButton.h"
#include "base/FileNameEdit.h"
#include "base/GrapChg.h"
#include "base/LnkLabel.h"
#include "base/TAVError.h"
#include "base/ZRTools.h"
#include "base/ZRTrackB.h"
#include "base/ZRTreeVw.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/Help.h"
#include "platform/cddb/CddbControl.h"
#include "platform/desktop/Associations.h"
#include "platform/settings/Registry.h"
#include "playback/CDDB2.h"
#include "shell/commands/MenuShortCuts.h"
#include "shell/mainwindow/MainSettings.h"
#include "shell/preferences/ShortCutEditor.h"
#include "shell/remote/RemoteServer.h"
#include "tests/support/LinkClicks.h"
#include "tests/support/NetSupport.h"
#include "tests/support/NoDiscPreferencesHost.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// The path ProgramPath hands the dialog, fixed at build time through TAVELIN_PROGRAM.
const QString kProgram = QStringLiteral(TAVELIN_PROGRAM);

// Joins the folder and the name exactly as they are, with no separator added between them.
QString Picture(const char* name) {
    return BackgroundPicturesFolder() + QString::fromLatin1(name);
}

// The main window as far as the dialog reaches it: the record, and every application of it kept
// as a copy; the server gets the applied port and password, as the settings give them.
class PrefHost : public tavtest::NoDiscPreferencesHost {
public:
    // A main menu of three counted items: File, and Open and Exit in it.
    PrefHost() {
        // The items carry object names because the record's ShortCuts name the same three items,
        // and the shortcut page lists them in this order.
        QMenu* file = Bar.addMenu(QStringLiteral("&File"));
        file->menuAction()->setObjectName(QStringLiteral("mitFile"));
        for (const char* name : {"mitOpen", "mitExit"})
            file->addAction(QString::fromLatin1(name))->setObjectName(QString::fromLatin1(name));
        std::vector<TKeyboardShortCut> names;
        // Runs before any SetRecord puts a record's shortcuts on the items, so Defaults is built
        // from the menu as first made.
        BuildShortCutArrays(Bar.actions(), names, Defaults);
    }
    // The record, whose shortcuts the menu items then carry, as applying it gives them.
    void SetRecord(const TPreferences& record) {
        Record = record;
        // The items now carry the record's shortcuts, as they would after an application, so the
        // dialog's shortcut page starts from them.
        ApplyMenuShortCuts(Bar.actions(), Record.ShortCuts);
    }
    QList<QAction*> MenuItems() override { return Bar.actions(); }
    std::vector<TShortCut> DefaultShortCuts() override { return Defaults; }
    TPreferences& Prefs() override { return Record; }
    // Each call keeps a copy, so a test can read how often the dialog applied and with what: OK
    // alone gives one, Apply then any other close gives two, and Cancel without Apply gives none.
    void ApplySettings() override {
        Applications.push_back(Record);
        // Without a server the port and password go nowhere; with one, a restoring application
        // after Cancel puts the earlier password back on the running server.
        if (Server) {
            Server->SetPort(Record.Port);
            Server->SetPassword(Record.Password);
        }
    }
    // Kept apart from Applications, so storing and applying can be told apart.
    void SavePreferences() override { Saved.push_back(Record); }
    THTTPAutoServer* HTTPAutoServer() override { return Server; }
    TCDDB2* CDDB() override { return Cddb; }
    // Counted: Apply repaints once, while OK with nothing changed leaves the count at 0.
    void RepaintPanes() override { ++Repaints; }
    QString ProgramPath() override { return kProgram; }

    QMenuBar Bar;
    std::vector<TShortCut> Defaults;
    TPreferences Record;
    std::vector<TPreferences> Applications;
    std::vector<TPreferences> Saved;
    // Null unless a test sets one; with no server, both server buttons end up disabled.
    THTTPAutoServer* Server = nullptr;
    // Null unless a test sets a client; the CD-database page then shows its box on each visit.
    TCDDB2* Cddb = nullptr;
    int Repaints = 0;
};

// A record in which every member the dialog shows differs from what the controls start with.
TPreferences Unusual() {
    // Built fresh on each call, so tests compare against Unusual() as the untouched record even
    // after the host's copy has changed.
    TPreferences p;
    p.ShowWelcomeScreen = true;
    p.ShowTips = false;
    p.Mixer = QStringLiteral("/usr/bin/pavucontrol --tab=3");
    p.TrayEnabled = true;
    p.MinimizeToTray = true;
    p.FlatButtons = true;
    p.MainBackground = Picture("Clouds.jpg");
    p.FloatingPaletteBackground = Picture("Rainbow.jpg");
    p.DividerRed = 10;
    p.DividerGreen = 64;
    p.DividerBlue = 128;
    p.StartPlaying = true;
    p.GridLines = true;
    p.RowSelect = false;
    p.FlatScrollBars = true;
    p.StackHorisontally = false;
    // 2500 milliseconds, which the interval box shows as 2.5 seconds.
    p.IntervalValue = 2500;
    p.IntervalEnabled = true;
    p.WhenOpeningPlayList = true;
    p.WhenEncounteringErrors = false;
    p.AttemptToKeepPlaying = true;
    // 2 ticks the Folder button and 1 ticks Play List; a value no button stands for ticks none.
    p.StartupOption = 2;
    p.DefaultLocation = lkPlayLists;
    p.DefaultPlayList = QStringLiteral("/music/my list.tav");
    p.DefaultFolder = QStringLiteral("/music/jazz");
    // Loop and auto-play set and random not, so clicking loop and random flips both.
    p.DefaultPlayMode.set(pmLoopPlayList);
    p.DefaultPlayMode.set(pmAutoPlay);
    // Style flags combine as bits; clicking one style box adds or removes only its own flag.
    p.NormalStyle = fsBold | fsUnderline;
    p.NormalColor = clWindowText;
    p.PlayingStyle = fsStrikeOut;
    p.PlayingColor = 0x0000FF;
    p.PlayedStyle = fsItalic | fsStrikeOut;
    p.PlayedColor = 0x123456;
    p.FontName = QStringLiteral("DejaVu Sans");
    p.FontSize = 13;
    p.ShowCDIfPlayingAtStartup = true;
    p.StopPlayingOnExit = true;
    p.StopPlayingWhenBrowsing = false;
    p.DriveToUse = QStringLiteral("/dev/sr7");
    p.CDDBAutoConnect = true;
    // A port inside the spin box's range; 0 is refused, while 65535 is accepted.
    p.Port = 4811;
    p.Password = QStringLiteral("s3cret");
    p.AutoStart = true;
    p.LogPlayOps = true;
    p.LogErrors = false;
    p.DisplayString = QStringLiteral("%artist%: %title%");
    // One entry per menu item, in the bar's order; the shortcut page's nodes follow the same
    // order, so node 1 is mitOpen with Ctrl+P.
    p.ShortCuts = {{scNone, QStringLiteral("mitFile")},
                   {scCtrl | 'P', QStringLiteral("mitOpen")},
                   {scAlt | 0x73, QStringLiteral("mitExit")}};
    // Members no control shows.
    p.RootFolder = QStringLiteral("/srv/music/");
    p.CurrentTip = 7;
    // Ends with a separator, the form the dialog writes when a picture is chosen.
    p.DefaultBackgrDir = IncludeTrailingBackslash(BackgroundPicturesFolder());
    p.PlayListVisible = true;
    return p;
}

class PrefTest : public ::testing::Test {
protected:
    // Every test starts from a host holding the unusual record, with its shortcuts on the menu.
    void SetUp() override { Host.SetRecord(Unusual()); }
    // A test may leave its dialog open; it is closed here before the test's members are destroyed.
    void TearDown() override {
        if (Dialog) Dialog->close();
    }

    // The dialog as ShowPreferences makes it, shown without a loop of its own.
    TfrmPref& Open(const QString& page = QStringLiteral("General")) {
        // Assigning a new dialog destroys the previous one, so a reference from an earlier Open
        // must not be used after the next; the host is declared before Dialog and so outlives it.
        Dialog = std::make_unique<TfrmPref>(Host);
        // An unknown page name leaves the dialog on whatever page it opens on.
        if (QTreeWidgetItem* node = Dialog->TreeView->IndexOf(page))
            Dialog->TreeView->setCurrentItem(node);
        // Shown rather than run modally, so the test drives it without a nested loop; after OK or
        // Cancel it is hidden and result() can still be read.
        Dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Dialog.get()));
        return *Dialog;
    }
    void GoTo(const QString& page) {
        Dialog->TreeView->setCurrentItem(Dialog->TreeView->IndexOf(page));
    }
    // Looks a control up by object name; a missing one fails the test but still returns null.
    template <typename T> T* Child(const char* name) {
        T* child = Dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    // Declared first so it is destroyed last: the private XDG folders stay in place until the
    // dialog and the host are gone.
    tavtest::ScopedXdgHome Xdg;
    PrefHost Host;
    // Kept after OK or Cancel, so tests can read the result and visibility of a dialog that has
    // closed.
    std::unique_ptr<TfrmPref> Dialog;
};

// --- The record both ways ------------------------------------------------------------------------

TEST_F(PrefTest, EveryControlShowsItsMemberAndOKWithoutAChangeStoresTheSameRecord) {
    // Copied before opening, since OK without a change must store exactly this record.
    const TPreferences before = Host.Record;
    TfrmPref& d = Open();

    EXPECT_TRUE(d.cbxWelcomeScreen->isChecked());
    EXPECT_FALSE(d.cbxTips->isChecked());
    EXPECT_EQ(d.fneMixer->Text(), before.Mixer);
    EXPECT_TRUE(d.cbxMinimizeToTray->isChecked());
    // Enabled because TrayEnabled is set; unticking Use Tray disables it.
    EXPECT_TRUE(d.cbxMinimizeToTray->isEnabled());
    EXPECT_EQ(d.fneMainWindowBitmap->Text(), before.MainBackground);
    EXPECT_EQ(d.tbrRed->value(), 10);
    EXPECT_EQ(d.tbrGreen->value(), 64);
    EXPECT_EQ(d.tbrBlue->value(), 128);
    EXPECT_FALSE(d.cbxSynchronize->isChecked());
    EXPECT_FALSE(d.rbtnHorizontally->isChecked());
    EXPECT_TRUE(d.rbtnVertically->isChecked());
    EXPECT_DOUBLE_EQ(d.speInterval->value(), 2.5);
    EXPECT_TRUE(d.speInterval->isEnabled());
    // Enabled because WhenEncounteringErrors is off; ticking the errors box disables it.
    EXPECT_TRUE(d.cbxAttemptToKeepPlaying->isEnabled());
    // StartupOption 2 ticks Folder, which enables only the folder edit; the combo is disabled yet
    // still shows the record's location.
    EXPECT_TRUE(d.rbtnFolder->isChecked());
    EXPECT_FALSE(d.rbtnLocation->isChecked());
    EXPECT_FALSE(d.rbtnPlayList->isChecked());
    EXPECT_TRUE(d.fneFolder->isEnabled());
    EXPECT_FALSE(d.fnePlayList->isEnabled());
    EXPECT_FALSE(d.PLComboBox->isEnabled());
    EXPECT_EQ(d.PLComboBox->GetSelectedLocation(), lkPlayLists);
    EXPECT_EQ(d.fnePlayList->Text(), before.DefaultPlayList);
    EXPECT_TRUE(d.cbxLoopPlayList->isChecked());
    EXPECT_FALSE(d.cbxRandomPlay->isChecked());
    EXPECT_TRUE(d.cbxAutoPlay->isChecked());
    EXPECT_TRUE(d.cbxNormalBold->isChecked());
    EXPECT_FALSE(d.cbxNormalItalic->isChecked());
    EXPECT_TRUE(d.cbxNormalUnderline->isChecked());
    EXPECT_TRUE(d.cbxPlayedStrikeOut->isChecked());
    EXPECT_EQ(d.cbtnNormal->Color(), clWindowText);
    EXPECT_EQ(d.cbtnPlayed->Color(), TColor(0x123456));
    EXPECT_EQ(d.cbxFont->currentText(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(d.speFont->value(), 13);
    EXPECT_EQ(d.cbxDrives->currentText(), QStringLiteral("/dev/sr7"));
    EXPECT_EQ(d.spePort->value(), 4811);
    EXPECT_EQ(d.edtPassword->text(), QStringLiteral("s3cret"));
    EXPECT_EQ(d.edtPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(d.edtDisplayString->text(), before.DisplayString);
    // Three nodes, one for each item of the host's menu bar.
    ASSERT_EQ(d.ShortCutEdit->NodeCount(), 3);
    EXPECT_EQ(d.ShortCutEdit->NodeAt(1)->text(0), QStringLiteral("mitOpen"));
    EXPECT_EQ(ShortCutEditor::NodeShortCut(d.ShortCutEdit->NodeAt(1)), scCtrl | 'P');

    // Every page visited, as a user looking around would, changes nothing either (the CD-database
    // page says that its client is missing).
    tavtest::MessageBoxRecorder boxes;
    // Selecting each node switches the notebook; no page's first showing may alter a control's
    // value.
    for (int page = 0; page < d.PageCount(); ++page)
        d.TreeView->setCurrentItem(d.NodeOfPage(page));
    QTest::mouseClick(d.btnOK, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Whole records are compared, so any control that stored a changed value on OK fails here.
    EXPECT_TRUE(Host.Record == before);
    ASSERT_EQ(Host.Applications.size(), 1u);
    EXPECT_TRUE(Host.Applications[0] == before);
    // OK without a change causes no repaint.
    EXPECT_EQ(Host.Repaints, 0);
}

// Each row: what the user does on the dialog, and what the record must then hold.
struct EditCase {
    const char* name;
    std::function<void(TfrmPref&)> edit;
    std::function<void(const TPreferences&)> check;
};

TEST_F(PrefTest, EachControlStoresWhatItShowsIntoItsMember) {
    const EditCase cases[] = {
        {"welcome and tips",
         [](TfrmPref& d) {
             d.cbxWelcomeScreen->click();
             d.cbxTips->click();
         },
         [](const TPreferences& p) {
             EXPECT_FALSE(p.ShowWelcomeScreen);
             EXPECT_TRUE(p.ShowTips);
         }},
        {"mixer", [](TfrmPref& d) { d.fneMixer->SetText(QStringLiteral("alsamixer")); },
         [](const TPreferences& p) { EXPECT_EQ(p.Mixer, QStringLiteral("alsamixer")); }},
        {"tray", [](TfrmPref& d) { d.cbxUseTray->click(); },
         [](const TPreferences& p) {
             // Minimize to tray stays set, although its box is disabled once the tray is off: the
             // disabled box still stores its tick.
             EXPECT_FALSE(p.TrayEnabled);
             EXPECT_TRUE(p.MinimizeToTray);
         }},
        {"flat buttons", [](TfrmPref& d) { d.cbxFlatButtons->click(); },
         [](const TPreferences& p) { EXPECT_FALSE(p.FlatButtons); }},
        {"palette picture", [](TfrmPref& d) { d.fneFloatingPalBitmap->SetText(QString()); },
         [](const TPreferences& p) { EXPECT_TRUE(p.FloatingPaletteBackground.isEmpty()); }},
        {"divider", [](TfrmPref& d) { d.tbrGreen->setValue(0); },
         [](const TPreferences& p) {
             // Synchronise is off in the record, so only the moved bar's member changes.
             EXPECT_EQ(p.DividerGreen, 0);
             EXPECT_EQ(p.DividerRed, 10);
         }},
        {"list look",
         [](TfrmPref& d) {
             d.cbxGridLines->click();
             d.cbxRowSelect->click();
             d.cbxStartPlaying->click();
             d.rbtnHorizontally->click();
         },
         [](const TPreferences& p) {
             EXPECT_FALSE(p.GridLines);
             EXPECT_TRUE(p.RowSelect);
             EXPECT_FALSE(p.StartPlaying);
             EXPECT_TRUE(p.StackHorisontally);
         }},
        {"interval of half a second", [](TfrmPref& d) { d.speInterval->setValue(0.5); },
         [](const TPreferences& p) { EXPECT_EQ(p.IntervalValue, 500); }},
        // 0.285 s is a little less than 285 ms as a double: rounded, not cut.
        {"interval rounded to the millisecond", [](TfrmPref& d) { d.speInterval->setValue(0.285); },
         [](const TPreferences& p) { EXPECT_EQ(p.IntervalValue, 285); }},
        {"interruptions",
         [](TfrmPref& d) {
             d.cbxOpeningPlayLists->click();
             d.cbxEncounteringErrors->click();
         },
         [](const TPreferences& p) {
             EXPECT_FALSE(p.WhenOpeningPlayList);
             EXPECT_TRUE(p.WhenEncounteringErrors);
             // Still set: ticking the errors box disables Attempt to keep playing, yet its tick is
             // stored all the same.
             EXPECT_TRUE(p.AttemptToKeepPlaying);
         }},
        {"start-up play list", [](TfrmPref& d) { d.rbtnPlayList->click(); },
         [](const TPreferences& p) { EXPECT_EQ(p.StartupOption, 1); }},
        {"play modes",
         [](TfrmPref& d) {
             d.cbxLoopPlayList->click();
             d.cbxRandomPlay->click();
         },
         [](const TPreferences& p) {
             // Loop cleared, random added, and auto-play kept from the record.
             TPlayModes modes;
             modes.set(pmRandomPlay);
             modes.set(pmAutoPlay);
             EXPECT_EQ(p.DefaultPlayMode, modes);
         }},
        {"font styles",
         [](TfrmPref& d) {
             d.cbxNormalBold->click();
             d.cbxPlayingItalic->click();
             d.cbxPlayedStrikeOut->click();
         },
         [](const TPreferences& p) {
             // Bold|Underline less Bold; StrikeOut plus Italic; Italic|StrikeOut less StrikeOut.
             EXPECT_EQ(p.NormalStyle, fsUnderline);
             EXPECT_EQ(p.PlayingStyle, fsItalic | fsStrikeOut);
             EXPECT_EQ(p.PlayedStyle, fsItalic);
         }},
        {"colour from the palette",
         [](TfrmPref& d) {
             // Dropping down makes the palette, whose swatches are found by object name; Swatch0
             // is the first of PaletteColors().
             d.cbtnPlaying->DropDown();
             ASSERT_NE(d.cbtnPlaying->Palette(), nullptr);
             auto* swatch =
                 d.cbtnPlaying->Palette()->findChild<QAbstractButton*>(QStringLiteral("Swatch0"));
             ASSERT_NE(swatch, nullptr);
             swatch->click();
         },
         [](const TPreferences& p) {
             EXPECT_EQ(p.PlayingColor, ColorButton::PaletteColors()[0]);
             // Picking a colour for one button leaves the other buttons' colours alone.
             EXPECT_EQ(p.NormalColor, clWindowText);
         }},
        {"font",
         [](TfrmPref& d) {
             // The family is stored from the combo's edit text, so a typed name counts without
             // choosing a list entry.
             d.cbxFont->setEditText(QStringLiteral("DejaVu Serif"));
             d.speFont->setValue(72);
         },
         [](const TPreferences& p) {
             EXPECT_EQ(p.FontName, QStringLiteral("DejaVu Serif"));
             EXPECT_EQ(p.FontSize, 72);
         }},
        {"CD switches",
         [](TfrmPref& d) {
             d.cbxDisplayContentsOfCDIfPlaying->click();
             d.cbxStopPlaybackWhenBrowsing->click();
             d.cbxCDDBAutoConnect->click();
         },
         [](const TPreferences& p) {
             EXPECT_FALSE(p.ShowCDIfPlayingAtStartup);
             EXPECT_TRUE(p.StopPlayingWhenBrowsing);
             EXPECT_FALSE(p.CDDBAutoConnect);
         }},
        {"server settings",
         [](TfrmPref& d) {
             // 65535, the top of the port range, is stored as typed.
             d.spePort->setValue(65535);
             d.edtPassword->setText(QStringLiteral("n3w"));
             d.cbxStartServerAutomatically->click();
         },
         [](const TPreferences& p) {
             EXPECT_EQ(p.Port, 65535);
             EXPECT_EQ(p.Password, QStringLiteral("n3w"));
             EXPECT_FALSE(p.AutoStart);
         }},
        {"logs",
         [](TfrmPref& d) {
             d.cbxLogPlayOps->click();
             d.cbxLogErrors->click();
         },
         [](const TPreferences& p) {
             EXPECT_FALSE(p.LogPlayOps);
             EXPECT_TRUE(p.LogErrors);
         }},
        {"display string sample",
         [](TfrmPref& d) {
             // Clicks the second sample link of the MP3 Title page, which puts its sample in place
             // of the display string.
             d.TreeView->setCurrentItem(d.TreeView->IndexOf(QStringLiteral("MP3 Title")));
             ASSERT_TRUE(tavtest::ClickLink(*d.llbDisplayStringSamples, 1));
         },
         [](const TPreferences& p) {
             EXPECT_EQ(p.DisplayString,
                       QStringLiteral("Playing \"%title%\" by %artist% from %album%, released in "
                                      "%year%"));
         }},
    };
    // Each row starts from the unusual record, an empty application list and a dialog of its own,
    // which destroys the previous row's.
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        Host.SetRecord(Unusual());
        Host.Applications.clear();
        TfrmPref& d = Open();
        c.edit(d);
        QTest::mouseClick(d.btnOK, Qt::LeftButton);
        // OK applies exactly once per dialog.
        ASSERT_EQ(Host.Applications.size(), 1u);
        c.check(Host.Record);
        // What the row did not touch stays.
        EXPECT_EQ(Host.Record.RootFolder, QStringLiteral("/srv/music/"));
        EXPECT_EQ(Host.Record.ShortCuts, Unusual().ShortCuts);
        EXPECT_EQ(Host.Record.DefaultPlayList, Unusual().DefaultPlayList);
    }
}

TEST_F(PrefTest, AShortcutChangedOnItsPageIsStoredOnlyByOKOrApply) {
    constexpr TShortCut kCtrlQ = scCtrl | 'Q';
    TfrmPref& d = Open(QStringLiteral("Shortcuts"));
    // Node 2 is mitExit; the change lives only in the page until OK or Apply.
    ShortCutEditor::SetNodeShortCut(d.ShortCutEdit->NodeAt(2), kCtrlQ);
    // Cancel without Apply drops the change, so the record's shortcuts stay as the unusual record
    // has them.
    QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    EXPECT_EQ(Host.Record.ShortCuts, Unusual().ShortCuts);

    // This second Open destroys the first dialog, so d is not used from here on.
    TfrmPref& again = Open(QStringLiteral("Shortcuts"));
    ShortCutEditor::SetNodeShortCut(again.ShortCutEdit->NodeAt(2), kCtrlQ);
    QTest::mouseClick(again.btnOK, Qt::LeftButton);
    ASSERT_EQ(Host.Record.ShortCuts.size(), 3u);
    // Only the third entry changes, and it keeps its name; the others keep their keys.
    EXPECT_EQ(Host.Record.ShortCuts[2].ShortCut, kCtrlQ);
    EXPECT_EQ(Host.Record.ShortCuts[2].Name, QStringLiteral("mitExit"));
    EXPECT_EQ(Host.Record.ShortCuts[1].ShortCut, scCtrl | 'P');
}

TEST_F(PrefTest, NoTickedStartUpButtonKeepsTheMemberAndTheOthersAreUntickedOnShowing) {
    TfrmPref& d = Open();
    // A record of another program version: a value no button stands for.
    Host.Record.StartupOption = 7;
    // LoadPrefs shows the record's current values in the dialog that is already open.
    d.LoadPrefs();
    EXPECT_FALSE(d.rbtnLocation->isChecked());
    EXPECT_FALSE(d.rbtnPlayList->isChecked());
    EXPECT_FALSE(d.rbtnFolder->isChecked());
    // ProcessPrefs(true) writes the controls into the record; with no start-up button ticked the
    // value stays 7.
    d.ProcessPrefs(true);
    EXPECT_EQ(Host.Record.StartupOption, 7);

    // Option 1 ticks Play List, which enables only the play-list edit.
    Host.Record.StartupOption = 1;
    d.LoadPrefs();
    EXPECT_TRUE(d.rbtnPlayList->isChecked());
    EXPECT_TRUE(d.fnePlayList->isEnabled());
    EXPECT_FALSE(d.fneFolder->isEnabled());
    EXPECT_FALSE(d.PLComboBox->isEnabled());
}

// --- OK, Apply and closing -----------------------------------------------------------------------

TEST_F(PrefTest, ApplyThenAnyOtherCloseGivesBackTheOpeningRecordAndKeepsTheRemoteFolder) {
    // Three ways to close other than OK, each run on a fresh record and a fresh dialog.
    const std::pair<const char*, std::function<void(TfrmPref&)>> closes[] = {
        {"Cancel", [](TfrmPref& d) { QTest::mouseClick(d.btnCancel, Qt::LeftButton); }},
        {"Esc", [](TfrmPref& d) { QTest::keyClick(d.cbxTips, Qt::Key_Escape); }},
        {"title bar", [](TfrmPref& d) { d.close(); }},
    };
    for (const auto& [name, close] : closes) {
        SCOPED_TRACE(name);
        Host.SetRecord(Unusual());
        Host.Applications.clear();
        Host.Repaints = 0;
        const TPreferences opening = Host.Record;
        TfrmPref& d = Open();
        d.cbxTips->click();
        d.spePort->setValue(5000);
        // Apply stores and applies at once, keeps the dialog open, sets Applied and repaints once.
        QTest::mouseClick(d.btnApply, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.Applied);
        EXPECT_EQ(Host.Repaints, 1);
        ASSERT_EQ(Host.Applications.size(), 1u);
        EXPECT_TRUE(Host.Applications[0].ShowTips);
        EXPECT_EQ(Host.Applications[0].Port, 5000);
        // A remote command sets the folder meanwhile.
        Host.Record.RootFolder = QStringLiteral("/srv/other/");

        // Closing after Apply applies a second time, putting back the record as it was when the
        // dialog opened.
        close(d);
        EXPECT_FALSE(d.isVisible());
        ASSERT_EQ(Host.Applications.size(), 2u);
        // No control shows RootFolder, so the restore keeps the value set while the dialog was
        // open rather than the one it opened with.
        TPreferences expected = opening;
        expected.RootFolder = QStringLiteral("/srv/other/");
        EXPECT_TRUE(Host.Record == expected);
        EXPECT_TRUE(Host.Applications[1] == expected);
    }
}

TEST_F(PrefTest, CancelWithoutApplyStoresAndAppliesNothing) {
    const TPreferences before = Host.Record;
    TfrmPref& d = Open();
    d.cbxTips->click();
    d.tbrRed->setValue(100);
    QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    EXPECT_TRUE(Host.Record == before);
    // No Apply happened, so closing has nothing to restore and applies nothing at all.
    EXPECT_TRUE(Host.Applications.empty());
}

TEST_F(PrefTest, ApplyThenEnterFromAnotherControlKeepsTheValues) {
    TfrmPref& d = Open(QStringLiteral("MP3 Title"));
    d.edtDisplayString->setText(QStringLiteral("%name%"));
    QTest::mouseClick(d.btnApply, Qt::LeftButton);
    d.edtDisplayString->setText(QStringLiteral("%title%"));
    d.edtDisplayString->setFocus();
    // Return in the line edit closes the dialog through OK, storing the text typed after Apply.
    QTest::keyClick(d.edtDisplayString, Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(Host.Record.DisplayString, QStringLiteral("%title%"));
    // Two applications: one from Apply and one from the OK reached by Return.
    ASSERT_EQ(Host.Applications.size(), 2u);
    EXPECT_EQ(Host.Applications.back().DisplayString, QStringLiteral("%title%"));
}

TEST_F(PrefTest, TheFolderOfTheMainPictureIsWhereTheNextPictureIsLookedFor) {
    QTemporaryDir folder;
    const QString picture = folder.path() + QStringLiteral("/sky.jpg");
    ASSERT_TRUE(QFile::copy(Picture("Clouds.jpg"), picture));
    TfrmPref& d = Open();
    // Setting the picture's path records its folder at once.
    d.fneMainWindowBitmap->SetText(picture);
    // Also after Cancel.
    QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    // The folder, with a trailing '/', is kept even though Cancel threw the picture itself away.
    EXPECT_EQ(Host.Record.DefaultBackgrDir, folder.path() + u'/');
    EXPECT_EQ(Host.Record.MainBackground, Unusual().MainBackground);
}

TEST_F(PrefTest, InputTheRecordCannotTakeIsRefusedWithABoxAndNothingIsStored) {
    // Each case spoils one control and returns it, so the test can check that the notebook turned
    // to that control's page.
    const std::pair<const char*, std::function<QWidget*(TfrmPref&)>> cases[] = {
        {"port 0",
         [](TfrmPref& d) -> QWidget* {
             d.spePort->setValue(0);
             return d.spePort;
         }},
        {"no type face",
         [](TfrmPref& d) -> QWidget* {
             d.cbxFont->setEditText(QStringLiteral("  "));
             return d.cbxFont;
         }},
    };
    for (const auto& [name, spoil] : cases) {
        SCOPED_TRACE(name);
        Host.SetRecord(Unusual());
        Host.Applications.clear();
        const TPreferences before = Host.Record;
        TfrmPref& d = Open();
        // A valid change made alongside, which must not be stored either.
        d.cbxTips->click();
        QWidget* control = spoil(d);
        for (QPushButton* button : {d.btnApply, d.btnOK}) {
            // A recorder for each click, so each click must give exactly one box.
            tavtest::MessageBoxRecorder boxes;
            QTest::mouseClick(button, Qt::LeftButton);
            ASSERT_EQ(boxes.Texts().size(), 1);
            EXPECT_FALSE(boxes.Texts()[0].isEmpty());
            EXPECT_TRUE(d.isVisible());
            EXPECT_FALSE(d.Applied);
            // The refusal brings the page holding the offending control to the front.
            EXPECT_TRUE(d.Notebook->currentWidget()->isAncestorOf(control));
            EXPECT_TRUE(Host.Record == before);
            EXPECT_TRUE(Host.Applications.empty());
        }
        // Cancel closes the refused dialog, so the next case opens a fresh one.
        QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    }
    // A recorder made after the loop holds no texts left over.
    EXPECT_TRUE(tavtest::MessageBoxRecorder().Texts().isEmpty());
}

// --- Pages and the rules between controls --------------------------------------------------------

TEST_F(PrefTest, OpeningOnDividerShowsItsPageTitleAndTintedPreview) {
    // Opened on Divider, the seventh page and index 6 of the notebook.
    TfrmPref& d = Open(QStringLiteral("Divider"));
    EXPECT_EQ(d.Title->text(), QStringLiteral("Appearance, Divider"));
    EXPECT_EQ(d.Notebook->currentIndex(), 6);
    EXPECT_EQ(d.PageCaption(6), QStringLiteral("Appearance, Divider"));
    EXPECT_EQ(d.gcPreview->ColorRed(), 10);
    EXPECT_EQ(d.gcPreview->ColorGreen(), 64);
    EXPECT_EQ(d.gcPreview->ColorBlue(), 128);

    // Synchronised bars move together, and so do the preview's factors.
    d.cbxSynchronize->click();
    // With Synchronise ticked, moving red carries green, blue and the preview's three factors to
    // 100.
    d.tbrRed->setValue(100);
    EXPECT_EQ(d.tbrGreen->value(), 100);
    EXPECT_EQ(d.tbrBlue->value(), 100);
    EXPECT_EQ(d.gcPreview->ColorRed(), 100);
    EXPECT_EQ(d.gcPreview->ColorGreen(), 100);
    EXPECT_EQ(d.gcPreview->ColorBlue(), 100);
    // Unticked again, the bars move alone.
    d.cbxSynchronize->click();
    d.tbrBlue->setValue(3);
    EXPECT_EQ(d.tbrRed->value(), 100);
    EXPECT_EQ(d.gcPreview->ColorBlue(), 3);
}

TEST_F(PrefTest, TheTreeNamesEveryPageAndOnlyThreeBranchesStartOpen) {
    TfrmPref& d = Open();
    const char* const titles[] = {"General",
                                  "General, Tray",
                                  "General, File Types",
                                  "General, Shortcuts",
                                  "Appearance",
                                  "Appearance, Backgrounds",
                                  "Appearance, Divider",
                                  "Play List",
                                  "Play List, Defaults",
                                  "Play List, Font",
                                  "CD Audio",
                                  "CD Audio, Internet",
                                  "Advanced",
                                  "Advanced, Internet Control",
                                  "Advanced, Log Files",
                                  "Advanced, MP3 Title"};
    // General, Appearance and Play List start expanded; CD Audio and Advanced start collapsed.
    for (const char* name : {"General", "Appearance", "Play List"})
        EXPECT_TRUE(d.TreeView->IndexOf(QString::fromLatin1(name))->isExpanded()) << name;
    for (const char* name : {"CD Audio", "Advanced"})
        EXPECT_FALSE(d.TreeView->IndexOf(QString::fromLatin1(name))->isExpanded()) << name;
    // Sixteen tree nodes and sixteen notebook pages, in the same order.
    ASSERT_EQ(d.PageCount(), 16);
    ASSERT_EQ(d.Notebook->count(), 16);
    tavtest::MessageBoxRecorder boxes; // the CD-database page says the control is missing
    for (int page = 0; page < 16; ++page) {
        d.TreeView->setCurrentItem(d.NodeOfPage(page));
        EXPECT_EQ(d.Notebook->currentIndex(), page);
        EXPECT_EQ(d.PageCaption(page), QString::fromUtf8(titles[page]));
        // AbsoluteIndex undoes NodeOfPage for every page.
        EXPECT_EQ(d.AbsoluteIndex(d.NodeOfPage(page)), page);
        // The title joins the node's text to its parent's; only one page's caption is shorter.
        EXPECT_EQ(d.Title->text(), page == 11 ? QStringLiteral("CD Audio, Internet CDDB")
                                              : QString::fromUtf8(titles[page]));
    }
    // The dialog's width is fixed at 401 pixels, and the layout test checks that every page fits
    // it.
    EXPECT_EQ(d.width(), 401);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Preferences"));
}

// Every page shows its whole content at the dialog's size: no page scrolls, no control is cut at
// the page's edges, every caption fits its control and every text its label, and the shortcut
// tree shows a dozen rows.
TEST_F(PrefTest, EveryPageShowsItsWholeContentAtTheDialogsSize) {
    TfrmPref& d = Open();
    tavtest::MessageBoxRecorder boxes; // the CD-database page says the control is missing
    for (int page = 0; page < d.PageCount(); ++page) {
        d.TreeView->setCurrentItem(d.NodeOfPage(page));
        // Lets the newly shown page lay itself out before its geometry is measured.
        QCoreApplication::processEvents();
        const std::string caption = d.PageCaption(page).toStdString();
        // Each notebook page is a scroll area around the page's content.
        auto* area = qobject_cast<QScrollArea*>(d.Notebook->widget(page));
        ASSERT_NE(area, nullptr) << caption;
        EXPECT_FALSE(area->verticalScrollBar()->isVisible()) << caption;
        const QRect shown = area->viewport()->rect();
        // Every visible descendant must lie wholly inside the viewport.
        for (const QWidget* control : area->widget()->findChildren<QWidget*>()) {
            if (!control->isVisible()) continue;
            const std::string name = caption + " " + control->objectName().toStdString() + " \"" +
                                     control->property("text").toString().toStdString() + "\"";
            EXPECT_TRUE(shown.contains(QRect(control->mapTo(area->viewport(), QPoint()),
                                             control->size())))
                << name;
            if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
                if (!button->text().isEmpty()) {
                    // A captioned button at least as wide as its size hint shows its whole
                    // caption.
                    EXPECT_LE(button->sizeHint().width(), button->width()) << name;
                }
            } else if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
                // For a group box, the minimum size hint covers its title and content.
                EXPECT_LE(group->minimumSizeHint().width(), group->width()) << name;
            } else if (const auto* label = qobject_cast<const QLabel*>(control)) {
                if (label->wordWrap()) {
                    // A wrapped label needs the height heightForWidth gives at its content width.
                    EXPECT_LE(label->heightForWidth(label->contentsRect().width()),
                              label->height())
                        << name;
                } else {
                    // Unwrapped text is measured without its ampersands, which mark mnemonics and
                    // take no room.
                    EXPECT_LE(label->fontMetrics().boundingRect(StripAmpersands(label->text()))
                                  .width(),
                              label->contentsRect().width())
                        << name;
                }
            } else if (const auto* text = qobject_cast<const TLinkLabel*>(control)) {
                EXPECT_LE(text->Layout().AutoHeight(), text->height())
                    << caption << " " << text->objectName().toStdString();
            }
        }
    }
    const QTreeWidget* tree = d.ShortCutEdit->tvShortCuts;
    ASSERT_GT(tree->topLevelItemCount(), 0);
    // At least twelve rows of the first row's height must fit the shortcut tree's viewport.
    EXPECT_GE(tree->viewport()->height() / tree->sizeHintForRow(0), 12);
}

TEST_F(PrefTest, TheEnablingRulesFollowTheBoxes) {
    TfrmPref& d = Open();
    // Ticking the errors box disables Attempt to keep playing, and unticking enables it again.
    d.cbxEncounteringErrors->click();
    EXPECT_FALSE(d.cbxAttemptToKeepPlaying->isEnabled());
    d.cbxEncounteringErrors->click();
    EXPECT_TRUE(d.cbxAttemptToKeepPlaying->isEnabled());
    d.cbxUseTray->click();
    EXPECT_FALSE(d.cbxMinimizeToTray->isEnabled());
    d.cbxInterval->click();
    EXPECT_FALSE(d.speInterval->isEnabled());
    // Showing a record applies the rules too.
    Host.Record.IntervalEnabled = true;
    Host.Record.TrayEnabled = true;
    Host.Record.WhenEncounteringErrors = true;
    // Loading a record applies the same rules: interval and tray on enable their controls, and
    // errors on disables the attempt box.
    d.LoadPrefs();
    EXPECT_TRUE(d.speInterval->isEnabled());
    EXPECT_TRUE(d.cbxMinimizeToTray->isEnabled());
    EXPECT_FALSE(d.cbxAttemptToKeepPlaying->isEnabled());
}

TEST_F(PrefTest, TheLocationComboNeverKeepsASingleListOrFolderAndFillsTheEdits) {
    TfrmPref& d = Open(QStringLiteral("Defaults"));
    // Location enables the combo and disables the folder edit.
    d.rbtnLocation->click();
    EXPECT_TRUE(d.PLComboBox->isEnabled());
    EXPECT_FALSE(d.fneFolder->isEnabled());

    // Choosing a folder entry: its path into the folder edit, "Folder" ticked, the combo off.
    const int folder = d.PLComboBox->IndexOfKind(lkFolder);
    // A folder entry must exist past the combo's first entry.
    ASSERT_GT(folder, 0);
    QString path = d.PLComboBox->LocationList()->GetItem(folder)->Path;
    d.PLComboBox->setCurrentIndex(folder);
    // The change handler is called directly after the index is set.
    d.PLComboBoxChange();
    EXPECT_EQ(d.fneFolder->Text(), path);
    EXPECT_TRUE(d.rbtnFolder->isChecked());
    // Choosing a folder hands over to the Folder button: the combo turns off and the folder edit
    // turns on.
    EXPECT_FALSE(d.PLComboBox->isEnabled());
    EXPECT_TRUE(d.fneFolder->isEnabled());

    // The combo's own choice, when taken again, goes one level up.
    d.rbtnLocation->click();
    // Ticking Location again shows the chosen folder's parent, not the folder itself.
    EXPECT_EQ(d.PLComboBox->GetSelectedLocation(), ParentLocation(lkFolder));
    d.ProcessPrefs(true);
    EXPECT_EQ(Host.Record.DefaultLocation, ParentLocation(lkFolder));
    // The folder edit keeps the path taken from the folder entry.
    EXPECT_EQ(Host.Record.DefaultFolder, path);

    // An entry that is neither a list nor a folder changes no edit.
    d.PLComboBox->SelectLocation(lkCompactDiscs);
    d.PLComboBoxChange();
    EXPECT_EQ(d.fneFolder->Text(), path);
    // An entry of another kind leaves Location ticked and the folder edit as it was.
    EXPECT_TRUE(d.rbtnLocation->isChecked());

    // Any other sender of the radio handler is a programming error.
    tavtest::MessageBoxRecorder boxes;
    // The handler takes only its own radio buttons; any other sender raises ETAVError.
    EXPECT_THROW(d.DefPLRadioButtonClick(d.cbxTips), ETAVError);
}

TEST_F(PrefTest, WithoutACDDatabaseClientItsPageSaysSoEachTimeAndTheRestWorks) {
    TfrmPref& d = Open();
    tavtest::MessageBoxRecorder boxes;
    GoTo(QStringLiteral("Internet CDDB"));
    GoTo(QStringLiteral("CD Audio"));
    GoTo(QStringLiteral("Internet CDDB"));
    // Entering the CD-database page twice gives two boxes; the visit to CD Audio in between gives
    // none.
    ASSERT_EQ(boxes.Texts().size(), 2);
    EXPECT_TRUE(boxes.Texts()[0].startsWith(QStringLiteral("Tavelin cannot find the CDDB")));
    // Every CD-database button is disabled while the client is missing.
    for (QPushButton* button : {d.btnCDDBReg, d.btnCDDBAbout, d.btnCDDBStatus, d.btnCDDBUpdate,
                                d.btnCDDBCache, d.btnCDDBProxy})
        EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(d.cbxCDDBAutoConnect->isEnabled());
    // A client whose control could not be made counts as missing too.
    TCDDB2 missing([] { return std::unique_ptr<CddbControl>(); });
    Host.Cddb = &missing;
    GoTo(QStringLiteral("CD Audio"));
    GoTo(QStringLiteral("Internet CDDB"));
    // One more visit gives one more box.
    EXPECT_EQ(boxes.Texts().size(), 3);
    QTest::mouseClick(d.btnOK, Qt::LeftButton);
    EXPECT_EQ(Host.Applications.size(), 1u);
    // OK still works, and the disabled auto-connect box keeps the record's value.
    EXPECT_EQ(Host.Record.CDDBAutoConnect, true);
}

TEST_F(PrefTest, FlushCacheAsksFirstAndThenStaysOffForTheRestOfTheDialog) {
    TCDDB2 cddb;
    // A client with its control, so the cache button starts enabled.
    ASSERT_FALSE(cddb.IsControlMissing());
    Host.Cddb = &cddb;
    TfrmPref& d = Open(QStringLiteral("Internet CDDB"));
    EXPECT_TRUE(d.btnCDDBCache->isEnabled());
    {
        // Answering No leaves the cache and the button as they were.
        tavtest::MessageBoxRecorder boxes({mrNo});
        QTest::mouseClick(d.btnCDDBCache, Qt::LeftButton);
        ASSERT_EQ(boxes.Texts().size(), 1);
        EXPECT_TRUE(boxes.Texts()[0].endsWith(
            QStringLiteral("Are you sure you want to flush CDDB's cache?")));
        EXPECT_TRUE(d.btnCDDBCache->isEnabled());
    }
    {
        // Yes goes on to the service, which first asks the user to sign up.
        tavtest::MessageBoxRecorder boxes({mrYes});
        // The sign-up dialog is rejected; Left() at 0 shows that it appeared and took the one
        // answer.
        tavtest::DialogAnswerer signUp({[](QDialog& dialog) { dialog.reject(); }});
        QTest::mouseClick(d.btnCDDBCache, Qt::LeftButton);
        EXPECT_EQ(signUp.Left(), 0);
        // After Yes, the button stays disabled for the rest of this dialog.
        EXPECT_FALSE(d.btnCDDBCache->isEnabled());
    }
}

TEST_F(PrefTest, EveryControlCarriesItsHelpNumberAndWhatsThisShowsIt) {
    TfrmPref& d = Open();
    const std::pair<QWidget*, int> samples[] = {
        {d.TreeView, 1},
        {d.btnOK, 2},
        {d.btnApply, 4},
        {d.cbxTips, 102},
        {d.fneMixer, 103},
        {d.tbrBlue, 601},
        {d.speInterval, 706},
        {d.PLComboBox, 801},
        {d.cbtnPlayed, 903},
        {d.cbxAssociateCDs, 1501},
        {d.lbxExt, 1502},
        {d.spePort, 1601},
        {d.btnStopServer, 1605},
        {d.edtDisplayString, 1401},
        {d.ShortCutEdit->tvShortCuts, 301},
        {d.ShortCutEdit->btnRestoreAllShortCuts, 305},
    };
    // Sample controls from several pages, each with its help number.
    for (const auto& [control, number] : samples)
        EXPECT_EQ(GetHelpContext(control), number) << control->objectName().toStdString();
    // Every input control of every page has one.
    for (QWidget* control : d.Notebook->findChildren<QWidget*>()) {
        const bool input = qobject_cast<QAbstractButton*>(control) ||
                           qobject_cast<QComboBox*>(control) || qobject_cast<QLineEdit*>(control) ||
                           qobject_cast<QAbstractSpinBox*>(control) ||
                           qobject_cast<QAbstractSlider*>(control);
        if (input && !control->objectName().isEmpty() &&
            !control->objectName().startsWith(QStringLiteral("qt_"))) {
            EXPECT_FALSE(control->whatsThis().isEmpty()) << control->objectName().toStdString();
        }
    }
    // The title bar offers the context-help button.
    EXPECT_TRUE(d.windowFlags() & Qt::WindowContextHelpButtonHint);
    // The right-click menu's item takes the control under the pointer.
    d.PopupMenuPopup(d.cbxTips->mapToGlobal(d.cbxTips->rect().center()));
    EXPECT_EQ(d.PopupComponent.data(), d.cbxTips);
}

// --- The remote-control server ---------------------------------------------------------------

TEST_F(PrefTest, StartServerTakesTheTypedPasswordAndCancelPutsTheAppliedOneBack) {
    THTTPAutoServer server;
    server.SetServerSoftware(QStringLiteral("Tavelin 5.0"));
    // Answers 1 to any request that passes the password check, so a body of 1 means the command
    // was let through.
    server.OnAction = [](THTTPAutoServer*, HTTPAutoRequest& request) {
        request.Response = QStringLiteral("1");
    };
    Host.Server = &server;
    // A port free at this moment, so the server can bind it.
    Host.Record.Port = tavtest::FreeTcpPort();
    Host.Record.Password = QStringLiteral("a");
    // Applies password a to the server before the dialog opens; the list is then cleared, so only
    // the dialog's applications are counted.
    Host.ApplySettings();
    Host.Applications.clear();

    TfrmPref& d = Open(QStringLiteral("Internet Control"));
    // The server is not running: Start is enabled and Stop is not.
    EXPECT_TRUE(d.btnStartServer->isEnabled());
    EXPECT_FALSE(d.btnStopServer->isEnabled());
    // Typed but not applied; Start must pick it up.
    d.edtPassword->setText(QStringLiteral("b"));
    QTest::mouseClick(d.btnStartServer, Qt::LeftButton);
    ASSERT_TRUE(server.Active());
    EXPECT_FALSE(d.btnStartServer->isEnabled());
    EXPECT_TRUE(d.btnStopServer->isEnabled());
    // Start applied the record first, so the typed password is now both the record's and the
    // server's.
    EXPECT_TRUE(d.Applied);
    EXPECT_EQ(Host.Record.Password, QStringLiteral("b"));

    // The password travels in the p query parameter.
    const QString url = QStringLiteral("http://127.0.0.1:%1/GetAppName?p=").arg(Host.Record.Port);
    QByteArray out;
    EXPECT_EQ(tavtest::Curl({url + u'b'}, &out), 0);
    EXPECT_EQ(out, "1");
    // The old password is refused with this body, while curl itself still succeeds.
    EXPECT_EQ(tavtest::Curl({url + u'a'}, &out), 0);
    EXPECT_EQ(out, "Incorrect or missing password.");

    // Cancel: the password applied before the dialog counts again.
    QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    // Cancel after Start restores the opening record and applies it, and the host hands a back to
    // the running server.
    EXPECT_EQ(Host.Record.Password, QStringLiteral("a"));
    EXPECT_EQ(tavtest::Curl({url + u'a'}, &out), 0);
    EXPECT_EQ(out, "1");
    server.SetActive(false);
}

// What the page and the password's What's This say about who may send commands is what the
// server started from the page does: this computer alone without a password, any computer with one.
TEST_F(PrefTest, TheInternetControlPageSaysWhoMaySendCommandsAsTheServerDoes) {
    Host.Record.Port = tavtest::FreeTcpPort();
    Host.Record.Password.clear();
    TfrmPref& d = Open(QStringLiteral("Internet Control"));
    // Everything the page and the password's What's This say, joined into one text to search.
    const QString said = d.LinkLabel13->Caption() + u' ' + d.edtPassword->whatsThis();
    const struct {
        const char* Password;
        bool Everywhere;
        const char* Words;
    } cases[] = {
        {"", false, "only programs on this computer"},
        {"pw", true, "any computer that reaches the port"},
    };
    for (const auto& c : cases) {
        d.edtPassword->setText(QString::fromLatin1(c.Password));
        SCOPED_TRACE(c.Password);
        // A fresh server for each case, which the host points to only while that case runs.
        THTTPAutoServer server;
        Host.Server = &server;
        // Refreshes the buttons for the new server.
        d.UpdateServerButtons();
        // A port of its own each time: the port just left may not be free again at once.
        Host.Record.Port = tavtest::FreeTcpPort();
        d.spePort->setValue(Host.Record.Port);
        QTest::mouseClick(d.btnStartServer, Qt::LeftButton);
        ASSERT_TRUE(server.Active());
        // Addresses on which something is listening on the port.
        const QStringList addresses = tavtest::ListeningAddresses(Host.Record.Port);
        ASSERT_FALSE(addresses.isEmpty());
        // True when every listening address is a wildcard.
        const bool everywhere =
            std::all_of(addresses.begin(), addresses.end(), [](const QString& Address) {
                return Address == u"*" || Address == u"0.0.0.0" || Address == u"[::]";
            });
        // True when every listening address is a loopback one.
        const bool loopback =
            std::all_of(addresses.begin(), addresses.end(), [](const QString& Address) {
                return Address.startsWith(u"127.") || Address == u"[::1]";
            });
        // Without a password the server listens on loopback only; with one, it listens on every
        // interface.
        EXPECT_EQ(everywhere, c.Everywhere) << addresses.join(u' ').toStdString();
        EXPECT_EQ(loopback, !c.Everywhere) << addresses.join(u' ').toStdString();
        EXPECT_TRUE(said.contains(QString::fromLatin1(c.Words))) << said.toStdString();
        QTest::mouseClick(d.btnStopServer, Qt::LeftButton);
        ASSERT_FALSE(server.Active());
        // Cleared before the server is destroyed at the end of the loop body, so the host keeps no
        // pointer to it.
        Host.Server = nullptr;
    }
}

TEST_F(PrefTest, AServerThatCannotStartShowsTheErrorAndStartStaysEnabled) {
    QTcpServer busy;
    // Listens on a port the system picks, which keeps that port busy for the test.
    ASSERT_TRUE(busy.listen(QHostAddress::LocalHost));
    THTTPAutoServer server;
    Host.Server = &server;
    TfrmPref& d = Open(QStringLiteral("Internet Control"));
    // Port 0 is refused before the server is asked.
    d.spePort->setValue(0);
    {
        tavtest::MessageBoxRecorder boxes;
        QTest::mouseClick(d.btnStartServer, Qt::LeftButton);
        // Port 0 gives one box and applies nothing.
        EXPECT_EQ(boxes.Texts().size(), 1);
        EXPECT_FALSE(d.Applied);
    }
    d.spePort->setValue(busy.serverPort());
    tavtest::MessageBoxRecorder boxes;
    // Starting on the busy port fails: one box with the error, the server inactive, Start still
    // enabled and Stop disabled.
    QTest::mouseClick(d.btnStartServer, Qt::LeftButton);
    EXPECT_EQ(boxes.Texts().size(), 1);
    EXPECT_FALSE(server.Active());
    EXPECT_TRUE(d.btnStartServer->isEnabled());
    EXPECT_FALSE(d.btnStopServer->isEnabled());
    // Without a server both buttons are off.
    Host.Server = nullptr;
    d.UpdateServerButtons();
    EXPECT_FALSE(d.btnStartServer->isEnabled());
    EXPECT_FALSE(d.btnStopServer->isEnabled());
}

// --- File types and audio CDs --------------------------------------------------------------------

using tavtest::ReadFileBytes;
using tavtest::WriteFileBytes;

// Holds a comment line and an unrelated text/plain entry, so a byte-for-byte match after unticking
// shows that nothing else in the file was touched.
const QByteArray kOriginalList = "[Default Applications]\n"
                                 "# chosen by hand\n"
                                 "audio/mpeg=fixtureplayer.desktop;\n"
                                 "x-content/audio-cdda=fixtureplayer.desktop;\n"
                                 "text/plain=vim.desktop;\n";

// The desktop file xdg-mime names as the default for a type, trimmed of its line break.
QString Default(const QString& type) {
    QString out;
    tavtest::RunTool(QStringLiteral("xdg-mime"),
                     {QStringLiteral("query"), QStringLiteral("default"), type}, &out);
    return out.trimmed();
}

// Picks the default out of gio's report by its line starting "Default application for"; empty when
// gio prints no such line.
QString GioDefault(const QString& type) {
    QString out;
    tavtest::RunTool(QStringLiteral("gio"), {QStringLiteral("mime"), type}, &out);
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Default application for .*: (\\S+)$"),
                           QRegularExpression::MultilineOption)
            .match(out);
    return match.hasMatch() ? match.captured(1) : QString();
}

class PrefFileTypesTest : public PrefTest {
protected:
    void SetUp() override {
        PrefTest::SetUp();
        // A desktop file in the private data folder claiming both types, which the list file makes
        // their default.
        WriteFileBytes(Xdg.DataHome() + QStringLiteral("/applications/fixtureplayer.desktop"),
                       "[Desktop Entry]\nType=Application\nName=Fixture Player\nExec=/bin/true %F\n"
                       "MimeType=audio/mpeg;x-content/audio-cdda;\n");
        WriteFileBytes(ListFile(), kOriginalList);
    }
    // mimeapps.list in the private config folder.
    QString ListFile() const { return Xdg.ConfigHome() + QStringLiteral("/mimeapps.list"); }
    // The shown row whose text is exactly the extension, or null when that extension is not
    // listed.
    QListWidgetItem* Item(const QString& ext) {
        const auto found = Dialog->lbxExt->findItems(ext, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
};

TEST_F(PrefFileTypesTest, TickingAnswersOursUntickingGivesTheOldDefaultBackByteForByte) {
    // The player written in SetUp is the default before the dialog runs.
    ASSERT_EQ(Default(QStringLiteral("audio/mpeg")), QStringLiteral("fixtureplayer.desktop"));
    TfrmPref& d = Open(QStringLiteral("File Types"));
    // Nine extensions show by default; showing all of them gives 35.
    ASSERT_EQ(d.lbxExt->count(), 9);
    ASSERT_NE(Item(QStringLiteral("mp3")), nullptr);
    EXPECT_EQ(Item(QStringLiteral("mp3"))->checkState(), Qt::Unchecked);
    EXPECT_FALSE(d.cbxAssociateCDs->isChecked());
    // The database knows no type for "rmi": it cannot be ticked.
    EXPECT_FALSE(Item(QStringLiteral("rmi"))->flags() & Qt::ItemIsUserCheckable);

    Item(QStringLiteral("mp3"))->setCheckState(Qt::Checked);
    d.cbxAssociateCDs->click();
    // Nothing is written while ticking.
    EXPECT_EQ(ReadFileBytes(ListFile()), kOriginalList);
    QTest::mouseClick(d.btnApply, Qt::LeftButton);
    // Apply writes the defaults at once, and xdg-mime and gio agree on them.
    EXPECT_EQ(Default(QStringLiteral("audio/mpeg")), QStringLiteral("tavelin.desktop"));
    EXPECT_EQ(GioDefault(QStringLiteral("audio/mpeg")), QStringLiteral("tavelin.desktop"));
    EXPECT_EQ(Default(QStringLiteral("x-content/audio-cdda")),
              QStringLiteral("tavelin-playcd.desktop"));
    // The dialog reads the associations back as set.
    EXPECT_TRUE(d.IsCDAssociated());
    EXPECT_TRUE(d.IsExtAssociated(QStringLiteral("mp3")));
    // The play-list type is ours in the database.
    // xdg-mime asks gio, as on a GNOME desktop.
    const QByteArray desktop = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    QString type;
    // A file with the play-list extension, whose type the database is asked for.
    WriteFileBytes(Xdg.Path() + QStringLiteral("/x.tav"), "#\n");
    tavtest::RunTool(QStringLiteral("xdg-mime"),
                     {QStringLiteral("query"), QStringLiteral("filetype"),
                      Xdg.Path() + QStringLiteral("/x.tav")},
                     &type);
    EXPECT_EQ(type.trimmed(), Associations::PlayListMimeType());
    // A null value means the variable was unset before.
    if (desktop.isNull())
        qunsetenv("XDG_CURRENT_DESKTOP");
    else
        qputenv("XDG_CURRENT_DESKTOP", desktop);

    // Cancel after Apply: the associations stay.
    QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    EXPECT_EQ(Default(QStringLiteral("audio/mpeg")), QStringLiteral("tavelin.desktop"));

    // A new dialog starts with them ticked; unticking gives the old defaults back.
    TfrmPref& again = Open(QStringLiteral("File Types"));
    EXPECT_EQ(Item(QStringLiteral("mp3"))->checkState(), Qt::Checked);
    EXPECT_TRUE(again.cbxAssociateCDs->isChecked());
    // Check None, together with unticking CDs, clears every association on OK.
    QTest::mouseClick(again.btnCheckNone, Qt::LeftButton);
    again.cbxAssociateCDs->click();
    QTest::mouseClick(again.btnOK, Qt::LeftButton);
    EXPECT_EQ(Default(QStringLiteral("audio/mpeg")), QStringLiteral("fixtureplayer.desktop"));
    EXPECT_EQ(Default(QStringLiteral("x-content/audio-cdda")),
              QStringLiteral("fixtureplayer.desktop"));
    // The list file comes back identical to the one written in SetUp, comment line included.
    EXPECT_EQ(ReadFileBytes(ListFile()), kOriginalList);
}

TEST_F(PrefFileTypesTest, OKWithoutAChangeLeavesTheListFileAlone) {
    // The modification time before the dialog, to show that the file is not written again.
    const QDateTime written = QFileInfo(ListFile()).lastModified();
    TfrmPref& d = Open(QStringLiteral("File Types"));
    // Ticking all and then none ends where it started, so OK has nothing to write.
    QTest::mouseClick(d.btnCheckAll, Qt::LeftButton);
    QTest::mouseClick(d.btnCheckNone, Qt::LeftButton);
    // Showing all extensions lists 35, the last being m3u.
    d.cbxShowAllExts->click();
    EXPECT_EQ(d.lbxExt->count(), 35);
    EXPECT_EQ(d.lbxExt->item(34)->text(), QStringLiteral("m3u"));
    QTest::mouseClick(d.btnOK, Qt::LeftButton);
    EXPECT_EQ(ReadFileBytes(ListFile()), kOriginalList);
    // The file is not even rewritten with the same bytes.
    EXPECT_EQ(QFileInfo(ListFile()).lastModified(), written);
}

TEST_F(PrefFileTypesTest, AListThatCannotBeWrittenIsReportedTheRecordAppliedAndTheTicksReadAgain) {
    // A directory takes the list file's path, so writing the list must fail.
    QFile::remove(ListFile());
    ASSERT_TRUE(QDir().mkpath(ListFile()));
    TfrmPref& d = Open(QStringLiteral("File Types"));
    d.cbxTips->click();
    Item(QStringLiteral("mp3"))->setCheckState(Qt::Checked);
    tavtest::MessageBoxRecorder boxes;
    QTest::mouseClick(d.btnOK, Qt::LeftButton);
    ASSERT_EQ(boxes.Texts().size(), 1);
    // The box names the list file's path.
    EXPECT_TRUE(boxes.Texts()[0].contains(ListFile())) << boxes.Texts()[0].toStdString();
    // The record was stored and applied all the same, and OK closed the dialog.
    EXPECT_TRUE(Host.Record.ShowTips);
    EXPECT_EQ(Host.Applications.size(), 1u);
    EXPECT_FALSE(d.isVisible());
    // The ticks are read again after the failure and show mp3 unassociated.
    EXPECT_EQ(Item(QStringLiteral("mp3"))->checkState(), Qt::Unchecked);
    EXPECT_TRUE(QFileInfo(ListFile()).isDir());
    // Nothing was created inside the directory.
    EXPECT_TRUE(QDir(ListFile()).isEmpty());
    // The CD desktop file was not written either.
    EXPECT_FALSE(QFileInfo::exists(Xdg.DataHome() + QStringLiteral("/applications/") +
                                   Associations::CDDesktopFileName()));
}

TEST_F(PrefFileTypesTest, ExtensionsOfOneTypeTickTogether) {
    TfrmPref& d = Open(QStringLiteral("File Types"));
    // All extensions are shown, so every member of mpg's group is in the list.
    d.cbxShowAllExts->click();
    Item(QStringLiteral("mpg"))->setCheckState(Qt::Checked);
    // The group that ticks together with mpg, worked out from the extensions currently shown.
    const QStringList together = Associations::TickedTogether(QStringLiteral("mpg"), [&] {
        QStringList shown;
        for (int i = 0; i < d.lbxExt->count(); ++i)
            shown << d.lbxExt->item(i)->text();
        return shown;
    }());
    ASSERT_GT(together.size(), 1);
    for (const QString& ext : together)
        EXPECT_EQ(Item(ext)->checkState(), Qt::Checked) << ext.toStdString();
    // mp3 lies outside the group and stays unticked.
    EXPECT_EQ(Item(QStringLiteral("mp3"))->checkState(), Qt::Unchecked);
    // Switching lists drops the ticks not yet written.
    d.cbxShowAllExts->click();
    EXPECT_EQ(Item(QStringLiteral("mpg"))->checkState(), Qt::Unchecked);
}

} // namespace

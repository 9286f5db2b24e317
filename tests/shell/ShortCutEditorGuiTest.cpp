// The shortcut editor over a small real main menu: the tree numbered as the stored shortcuts,
// keys typed into the box and the focus leaving it by key and by click, the clash question and
// its three answers, the conflicts list, the reset buttons, the refusals, and the edits stored
// into the settings, given to the actions, run from the keyboard and saved and read back.
#include "shell/preferences/ShortCutEditor.h"

#include "base/HotKey.h"
#include "playback/Player.h"
#include "shell/commands/MenuShortCuts.h"
#include "shell/mainwindow/MainSettings.h"
#include "tests/support/NoWindowSettingsHost.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using tavtest::MessageBoxRecorder;
using tavtest::WaitFor;

namespace {

const QString kClash = QStringLiteral(
    "The shortcut of this item has already been assigned to one or more items. \r\nWould you "
    "like to assign the shortcut to this item and leave the shortcut \r\nproperty of the "
    "remaining items that share this shortcut blank?\r\n\r\nIf you choose to ignore this, "
    "please check the Conflicting Shortcuts box \r\nto locate the other items that share this "
    "shortcut.");
const QString kParent =
    QStringLiteral("You cannot assign shortcuts to items that contain other items.");
const QString kResetAll =
    QStringLiteral("Would you like to reset all keyboard shortcuts to their default values?");

constexpr TShortCut kCtrlN = scCtrl | 'N';
constexpr TShortCut kCtrlO = scCtrl | 'O';
constexpr TShortCut kCtrlC = scCtrl | 'C';
constexpr TShortCut kCtrlA = scCtrl | 'A';
constexpr TShortCut kCtrlK = scCtrl | 'K';
constexpr TShortCut kF = 'F';

// A main window with a small menu: counted items, a separator, items built at run time (tagged)
// with an item below one, and a submenu.
class Menu {
public:
    Menu() {
        Window.setWindowTitle(QStringLiteral("Tavelin"));
        Window.resize(400, 300);
        QMenu* file = Bar()->addMenu(QStringLiteral("&File"));
        file->menuAction()->setObjectName(QStringLiteral("mitFile"));
        Add(file, "mitNew", "&New", kCtrlN);
        Add(file, "mitOpen", "&Open...", kCtrlO);
        file->addSeparator();
        QMenu* recent = file->addMenu(QStringLiteral("1 recent.tav"));
        SetMenuItemTag(recent->menuAction(), 1);
        Add(recent, "mitUnder", "Under a tagged item", scNone);
        Add(file, "mitExit", "E&xit", scAlt | 0x73);
        QMenu* edit = Bar()->addMenu(QStringLiteral("&Edit"));
        edit->menuAction()->setObjectName(QStringLiteral("mitEdit"));
        Add(edit, "mitCopy", "&Copy", kCtrlC);
        QMenu* select = edit->addMenu(QStringLiteral("  &Select  "));
        select->menuAction()->setObjectName(QStringLiteral("mitSelect"));
        Add(select, "mitAll", "&All", kCtrlA);
        Add(select, "mitNone", "&None", scNone);
        QAction* windowItem = edit->addAction(QStringLiteral("&1 Play list"));
        SetMenuItemTag(windowItem, 2);
        BuildShortCutArrays(Items(), ShortCuts, Defaults);
    }
    QMenuBar* Bar() { return Window.menuBar(); }
    QList<QAction*> Items() { return Bar()->actions(); }
    QAction* Action(const char* name) {
        return Window.findChild<QAction*>(QString::fromLatin1(name));
    }
    void Add(QMenu* menu, const char* name, const char* caption, TShortCut shortCut) {
        QAction* action = menu->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(ShortCutToKeySequence(shortCut));
        QObject::connect(action, &QAction::triggered, [this, name] { ++Runs[name]; });
    }

    QMainWindow Window;
    std::vector<TKeyboardShortCut> ShortCuts;
    std::vector<TShortCut> Defaults;
    std::map<std::string, int> Runs;
};

// The page as the preferences show it: the editor in a dialog with an OK button after it.
class ShortCutEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&Dialog);
        Editor = new ShortCutEditor(&Dialog);
        Editor->setMinimumSize(241, 337);
        layout->addWidget(Editor);
        OK = new QPushButton(QStringLiteral("OK"), &Dialog);
        layout->addWidget(OK);
        Editor->BuildShortCutTree(M.Items(), M.Defaults);
        Dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
        Dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Dialog));
    }

    QTreeWidgetItem* Node(const QString& text) {
        for (QTreeWidgetItemIterator it(Editor->tvShortCuts); *it; ++it)
            if ((*it)->text(0) == text) return *it;
        ADD_FAILURE() << "no node " << text.toStdString();
        return nullptr;
    }
    TShortCut ShortCutOf(const QString& text) { return ShortCutEditor::NodeShortCut(Node(text)); }
    QStringList Conflicts() {
        QStringList items;
        for (int i = 0; i < Editor->cbxConflictingShortCuts->count(); ++i)
            items << Editor->cbxConflictingShortCuts->itemText(i);
        return items;
    }
    void Select(const QString& text) { Editor->tvShortCuts->setCurrentItem(Node(text)); }
    // Selects the node, puts the focus into the box and types the key.
    void Type(const QString& text, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        Select(text);
        Editor->HotKey->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(WaitFor([&] { return Editor->HotKey->hasFocus(); }, 5000));
        QTest::keyClick(Editor->HotKey, key, modifiers);
    }
    void Tab() { QTest::keyClick(Editor->HotKey, Qt::Key_Tab); }
    void Click(const QString& text) {
        QTreeWidget* tree = Editor->tvShortCuts;
        // Opens the parents, so that the row can be clicked.
        tree->scrollToItem(Node(text));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(Node(text)).center());
    }
    QString Selected() {
        return Editor->SelectedNode() ? Editor->SelectedNode()->text(0) : QString();
    }

    Menu M;
    QDialog Dialog;
    ShortCutEditor* Editor = nullptr;
    QPushButton* OK = nullptr;
};

TEST_F(ShortCutEditorTest, TheTreeIsNumberedAsTheStoredShortcuts) {
    // Separators, tagged items and what lies below them are not counted.
    const QStringList expected{"File", "New",    "Open...", "Exit", "Edit",
                               "Copy", "Select", "All",     "None"};
    QStringList texts;
    Editor->ProcessTreeNodes([&](QTreeWidgetItem* node, int index) {
        EXPECT_EQ(Editor->AbsoluteIndex(node), index);
        texts << node->text(0);
    });
    EXPECT_EQ(texts, expected);
    ASSERT_EQ(M.Defaults.size(), size_t(expected.size()));
    EXPECT_EQ(M.ShortCuts[1].Name, QStringLiteral("mitNew"));
    EXPECT_EQ(M.Defaults[1], kCtrlN);
    EXPECT_EQ(Node("Select")->parent(), Node("Edit"));
    EXPECT_TRUE(Editor->Consistent());

    // Changed shortcuts all go back to their defaults on "R&eset All Shortcuts".
    for (const char* name : {"New", "Open...", "None"})
        ShortCutEditor::SetNodeShortCut(Node(QString::fromLatin1(name)), kCtrlK);
    {
        MessageBoxRecorder boxes({mrNo});
        Editor->btnRestoreAllShortCuts->click();
        EXPECT_EQ(ShortCutOf("New"), kCtrlK);
    }
    MessageBoxRecorder boxes({mrYes});
    Editor->btnRestoreAllShortCuts->click();
    EXPECT_EQ(boxes.Texts(), QStringList{kResetAll});
    Editor->ProcessTreeNodes([&](QTreeWidgetItem* node, int index) {
        EXPECT_EQ(ShortCutEditor::NodeShortCut(node), M.Defaults[index]) << index;
    });

    // "&Reset This Shortcut" gives back one.
    ShortCutEditor::SetNodeShortCut(Node("Copy"), kCtrlK);
    ShortCutEditor::SetNodeShortCut(Node("Open..."), kCtrlK);
    Select(QStringLiteral("Copy"));
    Editor->btnRestoreThisShortCut->click();
    EXPECT_EQ(ShortCutOf("Copy"), kCtrlC);
    EXPECT_EQ(Editor->HotKey->GetHotKey(), kCtrlC);
    EXPECT_EQ(ShortCutOf("Open..."), kCtrlK);
}

TEST_F(ShortCutEditorTest, AClashIsAnsweredOnLeavingTheBox) {
    struct Case {
        const char* What;
        int Answer;
        TShortCut New, Open; // afterwards
        QStringList Conflicts;
        TShortCut Box;
    };
    const Case cases[] = {
        {"OK takes it from the other", mrOk, kCtrlO, scNone, {"None"}, kCtrlO},
        {"Cancel gives the old one back", mrCancel, kCtrlN, kCtrlO, {"None"}, kCtrlN},
        {"Ignore leaves it on both", mrIgnore, kCtrlO, kCtrlO, {"Open..."}, kCtrlO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Editor->BuildShortCutTree(M.Items(), M.Defaults);
        MessageBoxRecorder boxes({c.Answer});
        Type(QStringLiteral("New"), Qt::Key_O, Qt::ControlModifier);
        EXPECT_TRUE(boxes.Texts().isEmpty());
        Tab();
        EXPECT_EQ(boxes.Texts(), QStringList{kClash});
        EXPECT_EQ(ShortCutOf("New"), c.New);
        EXPECT_EQ(ShortCutOf("Open..."), c.Open);
        EXPECT_EQ(Conflicts(), c.Conflicts);
        EXPECT_EQ(Editor->cbxConflictingShortCuts->isEnabled(), c.Answer == mrIgnore);
        EXPECT_EQ(Editor->HotKey->GetHotKey(), c.Box);
    }

    // After Ignore, leaving the item and coming back asks nothing, and neither does leaving the
    // box again with the same shortcut.
    MessageBoxRecorder boxes;
    Select(QStringLiteral("Copy"));
    EXPECT_EQ(Conflicts(), QStringList{"None"});
    Select(QStringLiteral("New"));
    EXPECT_EQ(Conflicts(), QStringList{"Open..."});
    for (const bool byClick : {false, true}) {
        Editor->HotKey->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(WaitFor([&] { return Editor->HotKey->hasFocus(); }, 5000));
        if (byClick)
            Click(QStringLiteral("Copy"));
        else
            Tab();
    }
    EXPECT_EQ(Selected(), QStringLiteral("Copy"));
    EXPECT_EQ(ShortCutOf("New"), kCtrlO);
    EXPECT_EQ(ShortCutOf("Open..."), kCtrlO);
    EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join(u'|').toStdString();

    // Choosing the other item in the conflicts list selects it.
    Select(QStringLiteral("New"));
    Editor->cbxConflictingShortCuts->setCurrentIndex(0);
    emit Editor->cbxConflictingShortCuts->activated(0);
    EXPECT_EQ(Selected(), QStringLiteral("Open..."));
    EXPECT_EQ(Editor->tvShortCuts->currentItem(), Node("Open..."));
    EXPECT_EQ(Conflicts(), QStringList{"New"});

    // A new clash asks again: Ignore was for that shortcut only.
    MessageBoxRecorder again({mrCancel});
    Type(QStringLiteral("New"), Qt::Key_C, Qt::ControlModifier);
    Tab();
    EXPECT_EQ(again.Texts(), QStringList{kClash});
    EXPECT_EQ(ShortCutOf("New"), kCtrlO);
}

TEST_F(ShortCutEditorTest, AClickElsewhereWaitsForTheAnswer) {
    MessageBoxRecorder boxes({mrOk});
    Type(QStringLiteral("New"), Qt::Key_O, Qt::ControlModifier);
    // The click takes the focus from the box: the question comes, the selection stays.
    Click(QStringLiteral("Exit"));
    EXPECT_EQ(boxes.Texts(), QStringList{kClash});
    EXPECT_EQ(Selected(), QStringLiteral("New"));
    EXPECT_EQ(Editor->tvShortCuts->currentItem(), Node("New"));
    EXPECT_EQ(ShortCutOf("New"), kCtrlO);
    EXPECT_EQ(ShortCutOf("Open..."), scNone);
    // Answered: the next click moves.
    Click(QStringLiteral("Exit"));
    EXPECT_EQ(Selected(), QStringLiteral("Exit"));
    EXPECT_EQ(boxes.Texts().size(), 1);

    // Without a clash a click from the box assigns and moves at once.
    Type(QStringLiteral("Exit"), Qt::Key_K, Qt::ControlModifier);
    Click(QStringLiteral("Copy"));
    EXPECT_EQ(Selected(), QStringLiteral("Copy"));
    EXPECT_EQ(ShortCutOf("Exit"), kCtrlK);
    EXPECT_EQ(Conflicts(), QStringList{"None"});
    EXPECT_FALSE(Editor->cbxConflictingShortCuts->isEnabled());
    EXPECT_EQ(boxes.Texts().size(), 1);
}

TEST_F(ShortCutEditorTest, WhatTheBoxRefusesOrChanges) {
    // An item with a submenu takes no shortcut.
    {
        MessageBoxRecorder boxes;
        Type(QStringLiteral("Select"), Qt::Key_K, Qt::ControlModifier);
        Tab();
        EXPECT_EQ(boxes.Texts(), QStringList{kParent});
        EXPECT_EQ(ShortCutOf("Select"), scNone);
    }
    MessageBoxRecorder boxes;
    // A cleared box keeps the item's shortcut.
    Type(QStringLiteral("Copy"), Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_EQ(Editor->HotKey->GetHotKey(), scNone);
    EXPECT_EQ(Editor->HotKey->text(), QStringLiteral("None"));
    Tab();
    EXPECT_EQ(ShortCutOf("Copy"), kCtrlC);
    // Shift alone is no modifier: Shift+F gives F.
    Type(QStringLiteral("None"), Qt::Key_F, Qt::ShiftModifier);
    Tab();
    EXPECT_EQ(ShortCutOf("None"), kF);
    EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join(u'|').toStdString();
}

// A main window's settings as far as the shortcuts go: the menu's actions take what is applied.
class ShortCutHost final : public tavtest::NoWindowSettingsHost {
public:
    explicit ShortCutHost(Menu& M) : M(M) {}
    SettingsParts Parts() { return NoWindowSettingsHost::Parts(NoPlayer); }
    void ApplyShortCuts(const std::vector<TKeyboardShortCut>& ShortCuts) override {
        ApplyMenuShortCuts(M.Items(), ShortCuts);
    }

private:
    Menu& M;
    std::unique_ptr<TPlayer> NoPlayer;
};

TEST_F(ShortCutEditorTest, StoredEditsReachTheActionsAndTheSettings) {
    tavtest::ScopedXdgHome home;
    TPreferences prefs;
    prefs.ShortCuts = M.ShortCuts;
    ShortCutHost host(M);
    MainSettings settings(prefs, M.Defaults, host.Parts());
    settings.LoadSettings();
    ASSERT_EQ(prefs.ShortCuts[1].ShortCut, kCtrlN);

    MessageBoxRecorder boxes({mrOk});
    Type(QStringLiteral("New"), Qt::Key_K, Qt::ControlModifier);
    Tab();
    Type(QStringLiteral("Exit"), Qt::Key_C, Qt::ControlModifier);
    Tab();
    // Without storing, the settings know nothing of it (Cancel without Apply).
    EXPECT_EQ(prefs.ShortCuts[1].ShortCut, kCtrlN);
    const TPreferences before = prefs;

    // Apply: the record takes node i as element i, and the actions carry it.
    Editor->ProcessShortCuts(true, prefs.ShortCuts);
    Editor->ProcessTreeNodes([&](QTreeWidgetItem* node, int index) {
        EXPECT_EQ(prefs.ShortCuts[index].ShortCut, ShortCutEditor::NodeShortCut(node)) << index;
    });
    EXPECT_EQ(prefs.ShortCuts[1].ShortCut, kCtrlK);
    EXPECT_EQ(prefs.ShortCuts[3].ShortCut, kCtrlC);
    EXPECT_EQ(prefs.ShortCuts[5].ShortCut, scNone);
    settings.ApplySettings();
    EXPECT_EQ(M.Action("mitNew")->shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));
    EXPECT_EQ(M.Action("mitExit")->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    EXPECT_TRUE(M.Action("mitCopy")->shortcut().isEmpty());

    // The keys run their new actions in the main window; the old key runs nothing.
    M.Window.show();
    M.Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&M.Window));
    QTest::keyClick(&M.Window, Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(&M.Window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(M.Runs["mitNew"], 1);
    EXPECT_EQ(M.Runs["mitExit"], 0);
    QTest::keyClick(&M.Window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(M.Runs["mitExit"], 1);
    EXPECT_EQ(M.Runs["mitCopy"], 0);

    // Saved with the other settings, and read back into a new record.
    settings.SaveSettings();
    TPreferences reread;
    std::vector<TKeyboardShortCut> names;
    std::vector<TShortCut> defaults;
    BuildShortCutArrays(M.Items(), names, defaults);
    reread.ShortCuts = names;
    MainSettings again(reread, M.Defaults, host.Parts());
    again.LoadSettings();
    EXPECT_EQ(reread.ShortCuts, prefs.ShortCuts);

    // Apply, then Cancel: the record as it was, applied again, puts the old keys back.
    prefs = before;
    settings.ApplySettings();
    EXPECT_EQ(M.Action("mitNew")->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(M.Action("mitCopy")->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
}

TEST_F(ShortCutEditorTest, AMenuThatNoLongerMatchesStoresNothing) {
    // An item added after the arrays were numbered.
    QMenu* file = M.Action("mitFile")->menu();
    M.Add(file, "mitLate", "&Late", kCtrlK);
    MessageBoxRecorder boxes;
    ShortCutEditor editor;
    editor.BuildShortCutTree(M.Items(), M.Defaults);
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].contains(QStringLiteral("TfrmPref.BuildShortCutTree")));
    EXPECT_FALSE(editor.Consistent());
    EXPECT_FALSE(editor.isEnabled());
    std::vector<TKeyboardShortCut> shortCuts = M.ShortCuts;
    editor.ProcessShortCuts(true, shortCuts);
    EXPECT_EQ(shortCuts, M.ShortCuts);
    EXPECT_EQ(boxes.Texts().size(), 1);

    // A record of another length than the tree: told once, nothing stored.
    std::vector<TKeyboardShortCut> shorter(M.ShortCuts.begin(), M.ShortCuts.end() - 1);
    const auto kept = shorter;
    Editor->ProcessShortCuts(true, shorter);
    Editor->ProcessShortCuts(true, shorter);
    EXPECT_EQ(shorter, kept);
    EXPECT_EQ(boxes.Texts().size(), 2);
}

} // namespace

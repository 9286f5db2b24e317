/*
 * Tests the hot-key box inside a live dialog: key presses become shortcut codes, the box shows
 * their text and signals each change, and Tab, Esc and Enter pass on to the dialog. HotKeyDialog
 * builds the dialog, shows it and waits until the box holds focus, because every key click goes to
 * the box and later checks look at where focus moved. Codes are compared as numbers. From the
 * cases, the low byte is the key, 0x4000 is Ctrl, 0x8000 is Alt and 0x2000 is Shift. For example,
 * Ctrl+Shift+T is 0x4000 + 0x2000 + 0x54 = 0x6054.
 */
#include "base/HotKey.h"

#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A dialog with the box between two edits, OK as its default button and Cancel, and a window
// shortcut that the box must not let through.
struct HotKeyDialog {
    // The dialog must be declared before the action, because the action's initializer takes
    // &dialog as its parent. The three widgets start without a parent and come under the dialog
    // once the constructor adds them to its layout.
    QDialog dialog;
    QLineEdit* before = new QLineEdit;
    HotKey* box = new HotKey;
    QLineEdit* after = new QLineEdit;
    QAction* windowShortcut = new QAction(&dialog);
    int windowShortcutRuns = 0;

    // Marking OK as the default button is what lets Enter accept the dialog in the Enter case
    // below. These EXPECTs cannot stop construction; they only record a failure when the window or
    // the focus never arrives.
    HotKeyDialog() {
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(before);
        layout->addWidget(box);
        layout->addWidget(after);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        layout->addWidget(buttons);
        buttons->button(QDialogButtonBox::Ok)->setDefault(true);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        windowShortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
        dialog.addAction(windowShortcut);
        QObject::connect(windowShortcut, &QAction::triggered, [this] { ++windowShortcutRuns; });
        dialog.show();
        box->setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_TRUE(tavtest::WaitFor([this] { return box->hasFocus(); }, 5000));
    }
};

} // namespace

// Each of the eight cases gives a code different from the one before, so the spy must count
// exactly eight changes. Ctrl+N is taken by the box as a value, so the dialog's Ctrl+N action must
// never run.
TEST(HotKeyGui, TakesOneKeyWithItsModifiers) {
    HotKeyDialog d;
    QSignalSpy changed(d.box, &HotKey::HotKeyChanged);
    EXPECT_EQ(d.box->GetHotKey(), scNone);
    EXPECT_EQ(d.box->text(), QStringLiteral("None"));

    struct KeyCase {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        TShortCut expected;
    };
    const KeyCase cases[] = {
        {Qt::Key_N, Qt::ControlModifier, 0x404E},                     // window shortcut: ours
        {Qt::Key_F4, Qt::AltModifier, 0x8073},                        // Alt+F4
        {Qt::Key_F, Qt::ShiftModifier, 0x0046},                       // Shift alone is dropped
        {Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier, 0x6054}, // Ctrl+Shift+T
        {Qt::Key_Return, Qt::AltModifier, 0x800D},                    // Alt+Enter is a shortcut
        {Qt::Key_Delete, Qt::NoModifier, 0x002E},                     // Del alone
        {Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, 0xC041},   // Ctrl+Alt+A
        {Qt::Key_F10, Qt::NoModifier, 0x0079},                        // F10
    };
    for (const auto& c : cases) {
        QTest::keyClick(d.box, c.key, c.modifiers);
        EXPECT_EQ(d.box->GetHotKey(), c.expected) << c.key;
        EXPECT_EQ(d.box->text(), ShortCutToText(c.expected));
    }
    EXPECT_EQ(changed.count(), int(std::size(cases)));
    EXPECT_EQ(d.windowShortcutRuns, 0);
    EXPECT_EQ(d.box->text(), QStringLiteral("F10"));

    // Modifiers alone show while held; the value comes back when they are let go.
    QTest::keyPress(d.box, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(d.box->text(), QStringLiteral("Ctrl+"));
    QTest::keyRelease(d.box, Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(d.box->text(), QStringLiteral("F10"));
    EXPECT_EQ(d.box->GetHotKey(), 0x0079);

    // Backspace clears; the same key again changes nothing.
    QTest::keyClick(d.box, Qt::Key_Backspace);
    EXPECT_EQ(d.box->GetHotKey(), scNone);
    EXPECT_EQ(d.box->text(), QStringLiteral("None"));
    const int before = changed.count();
    QTest::keyClick(d.box, Qt::Key_Backspace);
    EXPECT_EQ(changed.count(), before);
    EXPECT_TRUE(d.dialog.isVisible());
}

// Each block uses a fresh dialog because Esc and Enter close theirs. Tab and Shift+Tab move focus
// to the next and previous edits and keep the value. Esc rejects the dialog with the box still
// empty, and Enter accepts it through the default OK button.
TEST(HotKeyGui, TabLeavesAndEscAndEnterReachTheDialog) {
    {
        HotKeyDialog d;
        d.box->SetHotKey(0x404E);
        QTest::keyClick(d.box, Qt::Key_Tab);
        EXPECT_TRUE(tavtest::WaitFor([&] { return d.after->hasFocus(); }, 5000));
        d.box->setFocus();
        ASSERT_TRUE(tavtest::WaitFor([&] { return d.box->hasFocus(); }, 5000));
        QTest::keyClick(d.box, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(tavtest::WaitFor([&] { return d.before->hasFocus(); }, 5000));
        EXPECT_EQ(d.box->GetHotKey(), 0x404E);
    }
    {
        HotKeyDialog d;
        QTest::keyClick(d.box, Qt::Key_Escape);
        EXPECT_FALSE(d.dialog.isVisible());
        EXPECT_EQ(d.dialog.result(), QDialog::Rejected);
        EXPECT_EQ(d.box->GetHotKey(), scNone);
    }
    {
        HotKeyDialog d;
        d.box->SetHotKey(0x0046);
        QTest::keyClick(d.box, Qt::Key_Return);
        EXPECT_FALSE(d.dialog.isVisible());
        EXPECT_EQ(d.dialog.result(), QDialog::Accepted);
        EXPECT_EQ(d.box->GetHotKey(), 0x0046);
    }
}

// Setting a code in code emits no HotKeyChanged. A code with Shift as its only modifier is reduced
// the same way as when typed: 0x2046 becomes 0x0046.
TEST(HotKeyGui, SetHotKeyShowsTheCodeWithoutSignalling) {
    HotKey box;
    QSignalSpy changed(&box, &HotKey::HotKeyChanged);
    box.SetHotKey(0x6073);
    EXPECT_EQ(box.text(), ShortCutToText(0x6073));
    box.SetHotKey(0x2046); // Shift alone: dropped as when typed
    EXPECT_EQ(box.GetHotKey(), 0x0046);
    box.SetHotKey(scNone);
    EXPECT_EQ(box.text(), QStringLiteral("None"));
    EXPECT_EQ(changed.count(), 0);
}

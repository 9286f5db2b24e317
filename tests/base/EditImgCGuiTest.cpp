// The in-place editor of the image combo box, driven by clicks and keys: Enter commits, Escape
// cancels, and a new selection, a lost focus or a click elsewhere ends the edit unconfirmed.
#include "base/EditImgC.h"

#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using tavtest::WaitFor;

// Items may be edited while Editable is on; a confirmed text is stored as the item's text.
class RenamingBox : public TEditImgComboBox {
public:
    using TEditImgComboBox::TEditImgComboBox;
    // Switch for the permission check below: while false, a click in the edit area opens the list
    // as in a plain box, and CommitItemEdit is refused.
    bool Editable = true;
    // Every text that reached ItemEdited, in order; the tests check that it stays empty whenever
    // an edit ends without Enter.
    QStringList Edited;
    // Editing also needs a current item, so a box with currentIndex() of -1 never opens the
    // editor.
    bool CanEditItem() override { return Editable && currentIndex() >= 0; }
    // Records the text, lets the base close the editor, then writes the text into the current
    // item, so a commit both renames the item and shows in Edited.
    void ItemEdited(const QString& Text) override {
        Edited << Text;
        TEditImgComboBox::ItemEdited(Text);
        setItemText(currentIndex(), Text);
    }
};

// A window with the editable box of three items, the first selected, and a second line edit that
// can take the keyboard away from the editor.
class EditFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Window = std::make_unique<QWidget>();
        Window->resize(320, 120);
        // The box and the line edit are children of Window and are destroyed with it when the
        // unique_ptr is reset after the test.
        Box = new RenamingBox(Window.get());
        Box->setGeometry(10, 10, 200, 26);
        for (const char* name : {"My Play List", "Party", "Quiet Evening"})
            Box->AddItem(QString::fromLatin1(name), {}, -1);
        Box->setCurrentIndex(0);
        Other = new QLineEdit(Window.get());
        Other->setGeometry(10, 60, 200, 24);
        Window->show();
        Window->activateWindow();
        // The focus checks in the tests need an active window; a fatal failure here stops the test
        // before any of them run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }
    void TearDown() override {
        // A list a test left open is closed before the window goes away.
        if (Box->DroppedDown()) Box->hidePopup();
    }
    // x = 60 lies right of the image column (InEditArea is false at 25 and true at 26) and left of
    // the button; the vertical middle avoids the top and bottom margins that InEditArea rejects.
    QPoint EditPoint() const { return QPoint(60, Box->height() / 2); }
    void ClickToEdit() {
        QTest::mouseClick(Box, Qt::LeftButton, {}, EditPoint());
        ASSERT_TRUE(Box->Editing());
    }

    std::unique_ptr<QWidget> Window;
    RenamingBox* Box = nullptr;
    QLineEdit* Other = nullptr;
};

// The editor starts with the whole item text selected, so typing replaces it; it sits over the
// text part of the box, e.g. a 200 wide box with a scroll bar extent of 16 gives an editor 157
// wide starting at x 25.
TEST_F(EditFixture, AClickInTheEditAreaOpensTheEditorOverTheItem) {
    ClickToEdit();
    QLineEdit* editor = Box->Editor();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(Box->DroppedDown()) << "the list does not open";
    EXPECT_EQ(editor->text(), u"My Play List");
    EXPECT_EQ(editor->selectedText(), u"My Play List");
    // The focus arrives through the event loop, so it is polled for up to 5000 instead of checked
    // at once.
    EXPECT_TRUE(WaitFor([&] { return editor->hasFocus(); }, 5000));
    const int scrollBar = Box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Box);
    EXPECT_EQ(editor->geometry().left(), 25);
    EXPECT_EQ(editor->geometry().top(), 4);
    EXPECT_EQ(editor->width(), Box->width() - scrollBar - 27);
    EXPECT_GE(editor->height(), 14);
}

TEST_F(EditFixture, EnterCommitsTheText) {
    ClickToEdit();
    QTest::keyClicks(Box->Editor(), QStringLiteral("Road Trip"));
    // Because the old text was fully selected, the keys typed leave exactly "Road Trip" in the
    // editor, and Return passes that text to ItemEdited once.
    QTest::keyClick(Box->Editor(), Qt::Key_Return);
    EXPECT_EQ(Box->Edited, QStringList{QStringLiteral("Road Trip")});
    EXPECT_EQ(Box->itemText(0), u"Road Trip");
    EXPECT_FALSE(Box->Editing());
    EXPECT_FALSE(Box->Editor()->isVisible());
    EXPECT_TRUE(Box->hasFocus()) << "the keyboard returns to the box";
}

TEST_F(EditFixture, EscapeCancelsAndTheBaseOnlyClosesTheEditor) {
    ClickToEdit();
    QTest::keyClicks(Box->Editor(), QStringLiteral("Nonsense"));
    QTest::keyClick(Box->Editor(), Qt::Key_Escape);
    EXPECT_TRUE(Box->Edited.isEmpty());
    EXPECT_EQ(Box->itemText(0), u"My Play List");
    EXPECT_FALSE(Box->Editing());

    // The base class confirms nothing: Enter only closes its editor.
    TEditImgComboBox* base = Box;
    Box->ShowEditor();
    base->TEditImgComboBox::ItemEdited(QStringLiteral("ignored"));
    EXPECT_FALSE(Box->Editing());
    EXPECT_EQ(Box->itemText(0), u"My Play List");
}

TEST_F(EditFixture, ANewSelectionEndsTheEditUnconfirmed) {
    ClickToEdit();
    QTest::keyClicks(Box->Editor(), QStringLiteral("Half typed"));
    // A programmatic change of the current item ends the edit, and neither the old item nor the
    // new one receives the half typed text.
    Box->setCurrentIndex(2);
    EXPECT_FALSE(Box->Editing());
    EXPECT_FALSE(Box->Editor()->isVisible());
    EXPECT_TRUE(Box->Edited.isEmpty());
    EXPECT_EQ(Box->itemText(0), u"My Play List");
    EXPECT_EQ(Box->itemText(2), u"Quiet Evening");

    // The user choosing the same item again from the list ends it too.
    ClickToEdit();
    Box->showPopup();
    // Return in the open list chooses the item that is already current, so the index does not
    // change, yet the edit still ends.
    QTest::keyClick(Box->view(), Qt::Key_Return);
    EXPECT_FALSE(Box->Editing());
    EXPECT_TRUE(Box->Edited.isEmpty());
}

TEST_F(EditFixture, LosingTheFocusEndsTheEdit) {
    ClickToEdit();
    QTest::keyClicks(Box->Editor(), QStringLiteral("Elsewhere"));
    QTest::mouseClick(Other, Qt::LeftButton);
    // The focus is also set directly and waited for, so the result does not depend on the click
    // alone moving the keyboard to the line edit.
    Other->setFocus();
    ASSERT_TRUE(WaitFor([&] { return Other->hasFocus(); }, 5000));
    EXPECT_FALSE(Box->Editing());
    EXPECT_FALSE(Box->Editor()->isVisible());
    EXPECT_TRUE(Box->Edited.isEmpty());
}

TEST_F(EditFixture, AMenuOverTheEditorOnlyBorrowsTheFocus) {
    ClickToEdit();
    // A focus loss for a popup, such as a context menu over the editor, keeps the edit, and so
    // does the window losing activation.
    QFocusEvent borrowed(QEvent::FocusOut, Qt::PopupFocusReason);
    QCoreApplication::sendEvent(Box->Editor(), &borrowed);
    EXPECT_TRUE(Box->Editing());
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(Box->Editor(), &away);
    EXPECT_TRUE(Box->Editing()) << "another program taking the keyboard keeps the edit";
}

TEST_F(EditFixture, TheImageColumnAndTheButtonOpenTheList) {
    // x = 10 is in the image column and width - 8 is on the button; both open the list instead of
    // the editor.
    for (const QPoint point : {QPoint(10, 13), QPoint(Box->width() - 8, 13)}) {
        QTest::mouseClick(Box, Qt::LeftButton, {}, point);
        EXPECT_FALSE(Box->Editing()) << point.x();
        EXPECT_TRUE(Box->DroppedDown()) << point.x();
        Box->hidePopup();
    }
    // The edit area starts at x 26 and excludes rows 2 pixels from the top and bottom edges.
    EXPECT_FALSE(Box->InEditArea(QPoint(25, 13)));
    EXPECT_TRUE(Box->InEditArea(QPoint(26, 13)));
    EXPECT_FALSE(Box->InEditArea(QPoint(60, 2)));
    EXPECT_FALSE(Box->InEditArea(QPoint(60, Box->height() - 2)));
}

TEST_F(EditFixture, AnItemThatMayNotBeEditedBehavesAsThePlainBox) {
    Box->Editable = false;
    // With editing refused, the same click that would open the editor drops the list down.
    QTest::mouseClick(Box, Qt::LeftButton, {}, EditPoint());
    EXPECT_FALSE(Box->Editing());
    EXPECT_TRUE(Box->DroppedDown());
    Box->hidePopup();

    // A double click in the edit area of an editable item does nothing at all.
    Box->Editable = true;
    // A double click in the edit area neither starts an edit nor opens the list.
    QTest::mouseDClick(Box, Qt::LeftButton, {}, EditPoint());
    EXPECT_FALSE(Box->DroppedDown());
}

TEST_F(EditFixture, TheRoutinesForOtherWindows) {
    // GetSelectedItemText returns the current item's text, and an empty string for a plain
    // QComboBox or for nullptr.
    EXPECT_EQ(GetSelectedItemText(Box), u"My Play List");
    QComboBox plain;
    EXPECT_EQ(GetSelectedItemText(&plain), QString());
    EXPECT_EQ(GetSelectedItemText(nullptr), QString());

    // CommitItemEdit reaches ItemEdited only while CanEditItem allows it; on a plain QComboBox it
    // changes nothing.
    CommitItemEdit(Box, QStringLiteral("Renamed"));
    EXPECT_EQ(Box->Edited, QStringList{QStringLiteral("Renamed")});
    Box->Editable = false;
    CommitItemEdit(Box, QStringLiteral("Refused"));
    EXPECT_EQ(Box->Edited.size(), 1);
    plain.addItem(QStringLiteral("x"));
    CommitItemEdit(&plain, QStringLiteral("Nothing happens"));
    EXPECT_EQ(plain.itemText(0), u"x");
}

} // namespace

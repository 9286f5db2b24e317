// A slow second click on the name of the selected item starts naming it in place, as in a file
// manager; a double click (or with Quick Select, a single one) plays instead, and clicks that are
// no such second click (the first one, another column, with a modifier, into a list without the
// focus) only select. The mouse is the real one of the offscreen platform; a short double-click
// time keeps the waits short, and a timer armed after the rename's own stands for "long enough":
// both run in order.
#include "catalogue/views/PlayList.h"

#include "tests/catalogue/ListEditFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

namespace {

constexpr int kDoubleClickMs = 60;

class RenameClickFixture : public tavtest::ListEditFixture {
protected:
    void SetUp() override {
        FOldInterval = QApplication::doubleClickInterval();
        QApplication::setDoubleClickInterval(kDoubleClickMs);
        ListEditFixture::SetUp();
        PlayListOf(List, {QStringLiteral("one.mp3"), QStringLiteral("two.mp3"),
                          QStringLiteral("three.mp3")});
        QObject::connect(&List, &TPlayList::ItemToPlay,
                         [this](QObject*, TTAVObject* item) { Played << item->FileName; });
        List.activateWindow();
        List.ActiveView()->setFocus();
        ASSERT_TRUE(tavtest::WaitFor([&] { return List.ActiveView()->hasFocus(); }, 5000));
    }
    void TearDown() override {
        if (List.IsEditing()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::setDoubleClickInterval(FOldInterval);
    }

    QWidget* Viewport() { return List.ActiveView()->viewport(); }
    // A point on the name of row Row, and one in the same column right of the name.
    QPoint OnName(int row) {
        QRect label;
        EXPECT_TRUE(List.GetSubItemRect(row, 0, ItemPart::Label, label));
        return {label.left() + 8, label.center().y()};
    }
    QPoint BesideName(int row) {
        QRect label;
        EXPECT_TRUE(List.GetSubItemRect(row, 0, ItemPart::Label, label));
        EXPECT_GT(label.width(), 150) << "the name column leaves room beside the name";
        return {label.right() - 4, label.center().y()};
    }
    // In another column of row Row.
    QPoint OtherColumn(int row) {
        for (int column = 1; column < List.ListModel()->columnCount(); ++column) {
            QRect cell;
            if (List.GetSubItemRect(row, column, ItemPart::Bounds, cell) && cell.width() > 10 &&
                Viewport()->rect().contains(cell.center()))
                return cell.center();
        }
        ADD_FAILURE() << "no other column shows";
        return {};
    }
    void Click(QPoint pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(Viewport(), Qt::LeftButton, modifiers, pos);
    }
    // Lets more than the double-click time pass through the event loop: a timer armed now, for
    // longer, runs after any rename armed before it.
    static void PastTheDoubleClickTime() {
        bool passed = false;
        QTimer::singleShot(3 * kDoubleClickMs, [&] { passed = true; });
        ASSERT_TRUE(tavtest::WaitFor([&] { return passed; }, 5000));
    }
    QLineEdit* Editor(int row) {
        return qobject_cast<QLineEdit*>(
            List.ActiveView()->indexWidget(List.ListModel()->index(row, vcName)));
    }

    QStringList Played;

private:
    int FOldInterval = 0;
};

TEST_F(RenameClickFixture, ASlowSecondClickOnTheSelectedNameStartsNamingIt) {
    Click(OnName(1));
    PastTheDoubleClickTime();
    EXPECT_FALSE(List.IsEditing()) << "the first click only selects";
    EXPECT_EQ(List.GetItemIndex(), 1);
    EXPECT_EQ(Selected(List), QList<int>{1});

    Click(OnName(1));
    EXPECT_FALSE(List.IsEditing()) << "not before the double-click time has passed";
    ASSERT_TRUE(tavtest::WaitFor([&] { return List.IsEditing(); }, 5000));
    QLineEdit* editor = Editor(1);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), u"two.mp3");
    // The editor renames as F2's does.
    editor->setText(QStringLiteral("second"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(tavtest::WaitFor([&] { return !List.IsEditing(); }, 5000));
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("second.mp3"))));
    EXPECT_EQ(Names(List), (QStringList{"one.mp3", "second.mp3", "three.mp3"}));
    EXPECT_TRUE(Played.isEmpty());
}

TEST_F(RenameClickFixture, ADoubleClickOnTheSelectedNamePlaysAndNamesNothing) {
    Click(OnName(0));
    PastTheDoubleClickTime();
    ASSERT_EQ(Selected(List), QList<int>{0});
    QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnName(0));
    PastTheDoubleClickTime();
    EXPECT_FALSE(List.IsEditing());
    EXPECT_EQ(Played, QStringList{Path(QStringLiteral("one.mp3"))});
    // Nor does a slow click after it, then a double click, start naming.
    Click(OnName(0));
    QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnName(0));
    PastTheDoubleClickTime();
    EXPECT_FALSE(List.IsEditing());
    EXPECT_EQ(Played.size(), 2);
    // With Quick Select a click on a name plays it, and that click names nothing either.
    List.SetHotTrack(true);
    Click(OnName(0));
    PastTheDoubleClickTime();
    EXPECT_FALSE(List.IsEditing());
    EXPECT_EQ(Played.size(), 3);
}

TEST_F(RenameClickFixture, ClicksThatAreNoSecondClickOnTheNameOnlySelect) {
    const struct {
        const char* What;
        std::function<void()> Second;
    } cases[] = {
        {"beside the name", [&] { Click(BesideName(2)); }},
        {"in another column", [&] { Click(OtherColumn(2)); }},
        {"with Ctrl", [&] { Click(OnName(2), Qt::ControlModifier); }},
        {"with Shift", [&] { Click(OnName(2), Qt::ShiftModifier); }},
        {"on another item", [&] { Click(OnName(0)); }},
        {"followed by a key",
         [&] {
             Click(OnName(2));
             QTest::keyClick(List.ActiveView(), Qt::Key_Down);
         }},
        {"into a list that had lost the focus",
         [&] {
             auto* other = new QLineEdit(&List);
             other->show();
             other->setFocus();
             ASSERT_TRUE(tavtest::WaitFor([&] { return other->hasFocus(); }, 5000));
             Click(OnName(2));
             delete other;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The first click on item 2 comes from another selected item.
        List.SetItemIndex(0);
        Select(List, {0});
        List.ActiveView()->setFocus();
        ASSERT_TRUE(tavtest::WaitFor([&] { return List.ActiveView()->hasFocus(); }, 5000));
        Click(OnName(2));
        PastTheDoubleClickTime();
        ASSERT_EQ(List.GetItemIndex(), 2);
        ASSERT_EQ(Selected(List), QList<int>{2});
        c.Second();
        PastTheDoubleClickTime();
        EXPECT_FALSE(List.IsEditing());
        if (List.IsEditing()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    EXPECT_TRUE(Played.isEmpty());
}

} // namespace

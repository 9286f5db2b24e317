// The combo boxes on screen: the drop-down list's width and sideways scrolling, the flat look,
// the keyboard interfaces, tool tips and the owner-drawn items.
#include "base/EnhCBox.h"

#include "platform/desktop/IconCache.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using tavtest::WaitFor;

// The style's scroll bar width for the widget, which is the amount the automatic drop-down width
// adds when the list has to scroll.
int ScrollBarExtent(const QWidget& widget) {
    return widget.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &widget);
}

// A 120 wide box in a 300 by 200 window whose callbacks count drop-downs, close-ups and changes;
// the window is shown only by ShowWindow, so tests can set the box up first.
class ComboFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Window = std::make_unique<QWidget>();
        Window->resize(300, 200);
        Box = new TCustomImgComboBox(Window.get());
        Box->setGeometry(10, 10, 120, 24);
        Box->OnDropDown = [this](QObject*) { ++DropDowns; };
        Box->OnCloseUp = [this](QObject*) { ++CloseUps; };
        Box->OnChange = [this](QObject*) { ++Changes; };
    }
    void TearDown() override {
        if (Box->DroppedDown()) Box->hidePopup();
    }
    // The default text is wider than the 120 wide box, so the filled items do not fit it.
    void Fill(int count, const QString& text = QStringLiteral("Item number %1 of the list")) {
        for (int i = 0; i < count; ++i)
            Box->AddItem(text.arg(i), {}, -1);
    }
    void ShowWindow() {
        Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }
    // The list's top-level window, whose width and position are those of the drop-down.
    QWidget* Popup() const { return Box->view()->window(); }

    std::unique_ptr<QWidget> Window;
    TCustomImgComboBox* Box = nullptr;
    int DropDowns = 0, CloseUps = 0, Changes = 0;
};

TEST_F(ComboFixture, TheListIsAsWideAsTheControlUnlessToldOtherwise) {
    Fill(5);
    ShowWindow();
    Box->showPopup();
    EXPECT_EQ(DropDowns, 1);
    // Each showPopup and hidePopup fires one drop-down or close-up callback; the list width
    // follows the box, not its items, until SetDropDownWidth sets 250.
    EXPECT_EQ(Popup()->width(), 120) << "long items do not widen the list by themselves";
    Box->hidePopup();
    EXPECT_EQ(CloseUps, 1);
    Box->SetDropDownWidth(250);
    Box->showPopup();
    EXPECT_EQ(Popup()->width(), 250);
}

TEST_F(ComboFixture, AnAutomaticWidthFitsTheWidestItemAndAScrollBar) {
    Box->SetAutoDropDownWidth(true);
    Box->SetDropDownCount(16);
    Fill(20);
    ShowWindow();
    Box->showPopup();
    const int widest = Box->MaxItemExtent();
    // Twenty items with a drop-down count of 16 need a scroll bar, e.g. a widest item of 200 and
    // an extent of 16 give 224; the ten items after the refill give 208.
    EXPECT_EQ(Box->DropDownWidth(), widest + 8 + ScrollBarExtent(*Box));
    EXPECT_EQ(Popup()->width(), Box->DropDownWidth());
    Box->hidePopup();

    Box->clear();
    Fill(10);
    // The width is fitted again on each showPopup, so clearing and refilling changes it.
    Box->showPopup();
    EXPECT_EQ(Box->DropDownWidth(), Box->MaxItemExtent() + 8)
        << "ten items show without a scroll bar";
    EXPECT_EQ(Popup()->width(), Box->DropDownWidth());
}

TEST_F(ComboFixture, TheListDropsBelowTheBoxDropDownCountItemsTall) {
    Box->SetDropDownCount(5);
    Fill(12);
    ShowWindow();
    Box->setCurrentIndex(8);
    Box->showPopup();
    QAbstractItemView* view = Box->view();
    // Not a menu over the box that lines the chosen item up with it, whatever the style.
    EXPECT_GE(Popup()->geometry().top(), Box->mapToGlobal(QPoint(0, Box->height() - 1)).y());
    // Five visible rows of the twelve leave a scroll range of 7, and the current row 8 stays
    // current in the open list.
    EXPECT_EQ(view->viewport()->height(), 5 * Box->ItemRowHeight());
    ASSERT_TRUE(WaitFor([&] { return view->verticalScrollBar()->isVisible(); }, 5000));
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 12 - 5);
    EXPECT_EQ(view->currentIndex().row(), 8);
}

TEST_F(ComboFixture, NearTheRightScreenEdgeTheListEndsAtTheEdge) {
    Box->SetAutoDropDownWidth(true);
    Fill(3, QStringLiteral("A rather long entry that needs much more room than there is %1"));
    ShowWindow();
    const QRect screen = Box->screen()->geometry();
    const int right = screen.x() + screen.width();
    const QPoint target(right - 200, screen.y() + 50);
    // The window is placed 200 pixels from the right screen edge, so the box's left edge is less
    // than 200 from it.
    Window->move(target);
    // The window system may place the window late or not at all, so the test stops instead of
    // measuring a misplaced window.
    ASSERT_TRUE(WaitFor([&] { return Window->pos() == target; }, 5000)) << "the window stays";
    const int left = Box->mapToGlobal(QPoint(0, 0)).x();
    // Precondition: the uncapped width (widest item + 8) would pass the edge, so the cap applies.
    ASSERT_GT(left + Box->MaxItemExtent() + 8, right) << "the widest item must not fit";
    Box->showPopup();
    // The width is cut to end at the edge; QRect::right() is x + width - 1, hence right - 1.
    EXPECT_EQ(Box->DropDownWidth(), right - left);
    EXPECT_EQ(Popup()->geometry().right(), right - 1);
}

TEST_F(ComboFixture, AutomaticScrollingSetsTheExtentOfTheWidestItem) {
    Box->SetAutoHorizontalScroll(true);
    Fill(4, QStringLiteral("A rather long entry that does not fit into the narrow list %1"));
    ShowWindow();
    Box->showPopup();
    // Sideways scrolling sets the extent to the widest item + 8 while the list keeps the box's 120
    // width, so the horizontal scroll bar gets a range.
    EXPECT_EQ(Box->HorizontalExtent(), Box->MaxItemExtent() + 8);
    EXPECT_EQ(Popup()->width(), 120);
    ASSERT_TRUE(WaitFor([&] { return Box->view()->horizontalScrollBar()->maximum() > 0; }, 5000))
        << "the list does not scroll sideways";
}

TEST_F(ComboFixture, TheKeyboardChoosesAndTheExtendedInterfaceOpensWithDown) {
    Fill(3);
    ShowWindow();
    Box->setFocus();
    // Without the extended interface, Down changes the selection (one change) without opening the
    // list.
    QTest::keyClick(Box, Qt::Key_Down);
    EXPECT_EQ(Box->currentIndex(), 1);
    EXPECT_EQ(Changes, 1);
    EXPECT_FALSE(Box->DroppedDown());

    Box->SetExtendedInterface(true);
    // With the extended interface, F4 is ignored and Down opens the list without changing the
    // selection; Down and Return in the list choose item 2, giving a second change and one
    // close-up.
    QTest::keyClick(Box, Qt::Key_F4);
    EXPECT_FALSE(Box->DroppedDown()) << "F4 does nothing";
    QTest::keyClick(Box, Qt::Key_Down);
    EXPECT_TRUE(Box->DroppedDown());
    EXPECT_EQ(Box->currentIndex(), 1);
    // Choosing in the open list.
    QTest::keyClick(Box->view(), Qt::Key_Down);
    QTest::keyClick(Box->view(), Qt::Key_Return);
    EXPECT_FALSE(Box->DroppedDown());
    EXPECT_EQ(Box->currentIndex(), 2);
    EXPECT_EQ(Changes, 2);
    EXPECT_EQ(CloseUps, 1);
}

TEST_F(ComboFixture, TheButtonIsDrawnPressedUntilTheMouseIsReleasedOrTheListCloses) {
    Fill(3);
    ShowWindow();
    // x = 110 of the 120 wide box lies on the button, which opens the list on press.
    QTest::mousePress(Box, Qt::LeftButton, {}, QPoint(110, 12));
    EXPECT_TRUE(Box->ButtonPressed());
    EXPECT_TRUE(Box->DroppedDown());
    QTest::mouseRelease(Popup(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(Box->ButtonPressed());
    Box->hidePopup();

    Box->SetButtonStaysPushed(true);
    QTest::mousePress(Box, Qt::LeftButton, {}, QPoint(110, 12));
    QTest::mouseRelease(Popup(), Qt::LeftButton, {}, QPoint(5, 5));
    // With ButtonStaysPushed, releasing over the list keeps the button drawn pressed until
    // hidePopup.
    EXPECT_TRUE(Box->ButtonPressed()) << "stays pushed while the list is open";
    Box->hidePopup();
    EXPECT_FALSE(Box->ButtonPressed());
}

TEST_F(ComboFixture, TheToolTipShowsASelectedTextThatDoesNotFit) {
    Box->SetToolTip(true);
    Box->AddItem(QStringLiteral("A text far too long for a box of this width"), {}, -1);
    Box->AddItem(QStringLiteral("Short"), {}, -1);
    ShowWindow();
    const auto hover = [&] {
        // Leave before Enter makes every call a fresh entry, so the tool tip is worked out again
        // for the current item.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(Box, &leave);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), Box->mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(Box, &enter);
    };
    hover();
    EXPECT_TRUE(Box->MouseInControl());
    // The long selected text does not fit and becomes the tool tip; the short one fits and leaves
    // it empty.
    EXPECT_EQ(Box->toolTip(), Box->itemText(0));
    Box->setCurrentIndex(1);
    hover();
    EXPECT_TRUE(Box->toolTip().isEmpty());
}

TEST_F(ComboFixture, TheHotBorderFollowsItsSettings) {
    Fill(2);
    auto* other = new QLineEdit(Window.get());
    other->setGeometry(10, 100, 100, 24);
    ShowWindow();
    other->setFocus();
    ASSERT_TRUE(WaitFor([&] { return other->hasFocus(); }, 5000));
    // With the focus on the other line edit and no hover, the box has its flat look.
    EXPECT_FALSE(Box->ActiveLook()) << "neither hovered nor focused";
    const QImage cold = Box->grab().toImage();
    Box->SetAlwaysShowBorder(true);
    EXPECT_TRUE(Box->ActiveLook());
    const QImage hot = Box->grab().toImage();
    // The left edge at mid height shows the sunken border when hot and the button colour when
    // flat.
    EXPECT_NE(cold.pixelColor(0, 12), hot.pixelColor(0, 12)) << "the sunken edge is drawn";
    EXPECT_EQ(cold.pixelColor(0, 12), Box->palette().color(QPalette::Button));

    Box->SetAlwaysShowBorder(false);
    Box->SetShowBorderWhenInactive(true);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), Box->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(Box, &enter);
    // ShowBorderWhenInactive makes hovering alone turn the border on; leaving turns it off again.
    EXPECT_TRUE(Box->ActiveLook()) << "hovered, and hot even while the program is inactive";
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(Box, &leave);
    EXPECT_FALSE(Box->ActiveLook());
}

TEST_F(ComboFixture, ADisabledFlatBoxShowsItsParentsColour) {
    QPalette own = Box->palette();
    own.setColor(QPalette::Base, QColor(250, 250, 200));
    Box->setPalette(own);
    ShowWindow();
    Box->setEnabled(false);
    // While disabled, the base colour becomes the parent's window colour; enabling brings back the
    // box's own colour.
    EXPECT_EQ(Box->palette().color(QPalette::Base), Window->palette().color(QPalette::Window));
    Box->setEnabled(true);
    EXPECT_EQ(Box->palette().color(QPalette::Base), QColor(250, 250, 200));

    // A box without a colour of its own goes back to inheriting one.
    auto* plain = new TCustomEnhComboBox(Window.get());
    plain->setEnabled(false);
    plain->setEnabled(true);
    // A box that had no palette of its own ends the round trip without one, so it keeps following
    // its parent.
    EXPECT_FALSE(plain->testAttribute(Qt::WA_SetPalette));
}

// Solid 16 x 16 icons of the cache, under keys of this test.
int SolidIcon(const QColor& colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    // The key is built from the colour name, so each colour has one cache entry and the same index
    // on every call.
    return IconCache::Instance().IndexOfIcon(QStringLiteral("test:") + colour.name(),
                                             QIcon(pixmap));
}

// A red square with a transparent right half: an overlay leaves the image's right half alone.
int HalfIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    // The temporary painter ends at the end of this statement, so painting is finished before the
    // pixmap becomes an icon.
    QPainter(&pixmap).fillRect(0, 0, 8, 16, Qt::red);
    return IconCache::Instance().IndexOfIcon(QStringLiteral("test:half-red"), QIcon(pixmap));
}

TEST_F(ComboFixture, ItemsAreIndentedAndShowTheirImages) {
    TImageList images(true);
    const int green = SolidIcon(Qt::green);
    const int blue = SolidIcon(Qt::blue);
    // Registers the half red icon as overlay number 0 of the list.
    images.Overlay(HalfIcon(), 0);
    Box->SetImages(&images);
    Box->SetIndentWidth(10);
    Box->AddItem(QStringLiteral("Root"), {}, green);
    // Indent 2, green image, blue selected image, overlay 0.
    Box->AddItem(QStringLiteral("Child"), {}, green, 2, blue, 0);
    QList<int> defaults;
    Box->OnDrawItemDefault = [&](QObject*, int index) { defaults << index; };

    const QColor base = Box->palette().color(QPalette::Base);
    const auto draw = [&](int index, TOwnerDrawState state) {
        // Unpainted pixels stay black, so a base colour proves the background was filled.
        QImage image(200, 20, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        Box->DrawItemNotification(painter, index, QRect(0, 0, 200, 20), state);
        return image;
    };

    // In the list: moved right by two indent steps, the overlay over the image's left half.
    const QImage child = draw(1, {});
    EXPECT_EQ(child.pixelColor(5, 10), base);
    // Two indent steps of 10 plus a 2 margin put the image at x 22; x 26 is in the overlay's red
    // half and x 34 in its transparent half, where the green image shows.
    EXPECT_EQ(child.pixelColor(20 + 2 + 4, 10), QColor(Qt::red));
    EXPECT_EQ(child.pixelColor(20 + 2 + 12, 10), QColor(Qt::green));
    // OnDrawItemDefault is called twice per list item, before the background fill and before the
    // drawing.
    EXPECT_EQ(defaults, (QList<int>{1, 1})) << "once before filling, once before drawing";

    // Selected: the selected image, blended with the highlight colour.
    const QImage selected = draw(1, odSelected | odFocused);
    // Selected items use the blue selected image tinted by the highlight, so the pixel is not pure
    // blue but stays bluer than green.
    const QColor blended = selected.pixelColor(20 + 2 + 12, 10);
    EXPECT_NE(blended, QColor(Qt::blue));
    EXPECT_GT(blended.blue(), blended.green());

    // In the edit area: no indent, and the owner is asked once.
    defaults.clear();
    const QImage edit = draw(1, odComboBoxEdit);
    // The edit area ignores the indent: the image starts at x 2, so x 14 is green, and the owner
    // is asked only once.
    EXPECT_EQ(edit.pixelColor(2 + 12, 10), QColor(Qt::green));
    EXPECT_EQ(defaults, QList<int>{1});

    // No item: only the background.
    const QImage none = draw(-1, odComboBoxEdit);
    // Index -1 draws only the background, at both the image and the text positions.
    EXPECT_EQ(none.pixelColor(10, 10), base);
    EXPECT_EQ(none.pixelColor(150, 10), base);

    // An owner that draws the item alone.
    int owned = 0;
    Box->OnDrawItem = [&](QObject*, int index, const QRect& rect, TOwnerDrawState) {
        EXPECT_EQ(index, 0);
        EXPECT_EQ(rect, QRect(0, 0, 200, 20));
        // OnDrawItem replaces the default drawing and paints through the box's Canvas painter,
        // which is the one passed to DrawItemNotification.
        Box->Canvas().Painter->fillRect(rect, Qt::magenta);
        ++owned;
    };
    EXPECT_EQ(draw(0, {}).pixelColor(100, 10), QColor(Qt::magenta));
    EXPECT_EQ(owned, 1);
}

TEST_F(ComboFixture, TheOpenListDrawsItsItemsTheSameWay) {
    TImageList images(true);
    const int green = SolidIcon(Qt::green);
    Box->SetImages(&images);
    Box->AddItem(QStringLiteral("Root"), {}, green);
    Box->AddItem(QStringLiteral("Deep"), {}, green, 3);
    Box->setCurrentIndex(0);
    ShowWindow();
    Box->showPopup();
    QAbstractItemView* list = Box->view();
    const QRect deep = list->visualRect(Box->model()->index(1, 0));
    EXPECT_EQ(deep.height(), Box->ItemRowHeight());
    const QImage shot = list->viewport()->grab().toImage();
    const int middle = deep.center().y();
    // Indent 3 with the default step of 8 moves the image to left + 24 + 2; its middle is green,
    // while the unindented position is not.
    EXPECT_EQ(shot.pixelColor(deep.left() + 3 * 8 + 2 + 8, middle), QColor(Qt::green));
    EXPECT_NE(shot.pixelColor(deep.left() + 2 + 8, middle), QColor(Qt::green));
}

} // namespace

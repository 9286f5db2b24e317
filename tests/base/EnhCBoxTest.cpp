// The combo boxes' arithmetic and records: the fitted drop-down width, item extents, the records
// that follow the items, and the settings that exclude each other.
#include "base/EnhCBox.h"

#include "base/TAVError.h"
#include "platform/desktop/IconCache.h"

#include <QFontMetrics>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

TEST(EnhComboBox, FittedDropDownWidth) {
    // The second screen begins at x 1280, where the first one ends.
    const QRect screen(0, 0, 1280, 800);
    const QRect secondScreen(1280, 0, 1024, 768);
    struct Case {
        const char* what;
        int widest, count, dropDownCount, left;
        QRect screen;
        int expected;
    } cases[] = {
        {"more items than show at once take a scroll bar", 100, 20, 16, 10, screen, 123},
        {"fewer items need no scroll bar", 100, 10, 16, 10, screen, 108},
        {"exactly as many as show need none", 100, 16, 16, 10, screen, 108},
        {"one more needs one", 100, 17, 16, 10, screen, 123},
        {"ending exactly at the screen edge is kept", 100, 20, 16, 1157, screen, 123},
        {"passing the edge ends at the edge", 100, 20, 16, 1200, screen, 80},
        {"the control's own screen counts, not the first", 100, 20, 16, 2200, secondScreen, 104},
        {"on the second screen with room", 100, 20, 16, 1300, secondScreen, 123},
        {"an empty list is 8 wide", 0, 0, 16, 10, screen, 8},
    };
    // The result is widest + 8, plus the extent 15 when count exceeds dropDownCount, cut to end at
    // the right edge of the given screen: 123 from left 1157 ends exactly at 1280 and is kept,
    // from 1200 it becomes 80, and on the second screen (right edge 2304) 2200 gives 104.
    for (const Case& c : cases)
        EXPECT_EQ(FitDropDownWidth(c.widest, c.count, c.dropDownCount, 15, c.left, c.screen),
                  c.expected)
            << c.what;
}

TEST(EnhComboBox, AutomaticWidthAndScrollingExcludeEachOther) {
    TCustomEnhComboBox box;
    // A new box is flat with both automatic settings off; switching one on switches the other off,
    // and switching it off again leaves both off.
    EXPECT_TRUE(box.Flat());
    EXPECT_FALSE(box.AutoDropDownWidth());
    EXPECT_FALSE(box.AutoHorizontalScroll());
    box.SetAutoDropDownWidth(true);
    EXPECT_TRUE(box.AutoDropDownWidth());
    box.SetAutoHorizontalScroll(true);
    EXPECT_TRUE(box.AutoHorizontalScroll());
    EXPECT_FALSE(box.AutoDropDownWidth());
    box.SetAutoDropDownWidth(true);
    EXPECT_FALSE(box.AutoHorizontalScroll());
    box.SetAutoDropDownWidth(false);
    EXPECT_FALSE(box.AutoHorizontalScroll()) << "turning one off leaves the other off";
}

TEST(EnhComboBox, DropDownWidthIsNeverLessThanTheControl) {
    TCustomEnhComboBox box;
    // The drop-down width never drops below the box's width, so 90 still gives 150 while 260 is
    // taken.
    box.resize(150, 24);
    EXPECT_EQ(box.DropDownWidth(), 150);
    box.SetDropDownWidth(90);
    EXPECT_EQ(box.DropDownWidth(), 150);
    box.SetDropDownWidth(260);
    EXPECT_EQ(box.DropDownWidth(), 260);
    // The button is one pixel wider than the style's scroll bar extent.
    EXPECT_EQ(box.ButtonWidth(), box.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1);
}

TEST(ImgComboBox, ItemExtentsAddImageAndIndentOutsideTheEditArea) {
    TCustomImgComboBox box;
    TImageList images(true);
    box.SetImages(&images);
    // Image 1, indent 3; 16 is the image width this list adds to an extent.
    box.AddItem(QStringLiteral("Music"), {}, 1, 3);
    box.SetIndentWidth(10);
    const QFontMetrics metrics = box.fontMetrics();
    const int text = metrics.horizontalAdvance(QStringLiteral("Music"));
    struct Case {
        int index;
        bool inEditArea;
        int width;
    } cases[] = {
        {0, false, text + 16 + 3 * 10 + 6},
        {0, true, text + 16},
        {-1, false, 0},
    };
    // In the list, an item takes text + image + 3 indent steps of 10 + 6; in the edit area only
    // text + image; index -1 has no extent.
    for (const Case& c : cases) {
        QSize size;
        box.GetItemExtent(nullptr, c.index, c.inEditArea, size);
        EXPECT_EQ(size.width(), c.width) << c.index << " " << c.inEditArea;
    }
    // With a single item, the widest extent is that item's list extent, text + 16 + 36.
    EXPECT_EQ(box.MaxItemExtent(), text + 16 + 36);
}

TEST(ImgComboBox, RecordsFollowTheItems) {
    TCustomImgComboBox box;
    struct Added {
        const char* text;
        int image;
        quint8 indent;
        int selected, overlay;
        TEnhComboItem expected;
    } added[] = {
        {"Desktop", 0, 0, -1, -1, {0, 0, 0, -1}},
        {"Home", 3, 1, -1, -1, {1, 3, 3, -1}},
        {"Music", 4, 2, 5, 0, {2, 4, 5, 0}},
        {"Plain", -1, 0, -1, -1, {0, -1, -1, -1}},
    };
    // A record reads indent, image, selected image, overlay; a selected image of -1 takes the
    // image index, as Home and Plain show.
    for (const Added& a : added)
        box.AddItem(QString::fromLatin1(a.text), {}, a.image, a.indent, a.selected, a.overlay);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(box.Item(i), added[i].expected) << added[i].text;

    // An item inserted by other means starts with the defaults; the others keep theirs.
    box.insertItem(1, QStringLiteral("Inserted"));
    EXPECT_EQ(box.Item(1), TEnhComboItem());
    EXPECT_EQ(box.Item(2), added[1].expected);
    // A removed item takes its record along.
    box.removeItem(1);
    box.removeItem(0);
    EXPECT_EQ(box.Item(0), added[1].expected);
    EXPECT_EQ(box.Item(1), added[2].expected);

    box.SetIndent(0, 7);
    box.SetOverlayIndex(0, 2);
    box.SetSelectedImageIndex(0, 9);
    box.SetImageIndex(0, 8);
    EXPECT_EQ(box.Item(0), (TEnhComboItem{7, 8, 9, 2}));
    EXPECT_EQ(box.itemText(0), u"Home");

    // Two items remain, so index 3 throws, and the message names the method and the index.
    try {
        box.Item(3);
        ADD_FAILURE() << "no error for an index out of range";
    } catch (const ETAVError& e) {
        EXPECT_TRUE(e.Message().endsWith(
            QStringLiteral("TCustomImgComboBox.Item: List index out of bounds (3)")));
    }
    EXPECT_THROW(box.SetIndent(-1, 1), ETAVError);

    // After clear, a new item gets a fresh record whose selected image again follows the image.
    box.clear();
    EXPECT_EQ(box.count(), 0);
    box.AddItem(QStringLiteral("Again"), {}, 2);
    EXPECT_EQ(box.Item(0), (TEnhComboItem{0, 2, 2, -1}));
}

TEST(ImgComboBox, SettingAnImageListResetsTheRecordsAndTheItemHeight) {
    TCustomImgComboBox box;
    // Without an image list the row height is 16; the large list sets 32 and resets every record,
    // while texts and item data stay.
    EXPECT_EQ(box.ItemHeight(), 16);
    box.AddItem(QStringLiteral("One"), 42, 3, 2, 4, 1);
    box.AddItem(QStringLiteral("Two"), 43, 5, 1);
    TImageList large(false);
    box.SetImages(&large);
    EXPECT_EQ(box.ItemHeight(), 32);
    EXPECT_EQ(box.Item(0), TEnhComboItem());
    EXPECT_EQ(box.Item(1), TEnhComboItem());
    EXPECT_EQ(box.itemText(1), u"Two") << "texts and objects stay";
    EXPECT_EQ(box.itemData(0).toInt(), 42);

    // A change of the list itself keeps the records.
    box.SetImageIndex(0, 6);
    // A change inside the assigned list leaves the records as they are.
    large.Overlay(6, 0);
    EXPECT_EQ(box.ImageIndex(0), 6);
    {
        // The list is destroyed at the end of this block, and the box then reports no image list.
        TImageList dying(true);
        box.SetImages(&dying);
    }
    EXPECT_EQ(box.Images(), nullptr) << "a freed list is forgotten";
}

TEST(ImgComboBox, StyleIsAlwaysOwnerDrawnFixed) {
    TCustomImgComboBox box;
    EXPECT_EQ(box.Style(), csOwnerDrawFixed);
    // Every attempt to change the style is ignored, so the image box stays owner drawn fixed and
    // not editable.
    for (const TComboBoxStyle style : {csDropDown, csSimple, csDropDownList, csOwnerDrawVariable})
        box.SetStyle(style);
    EXPECT_EQ(box.Style(), csOwnerDrawFixed);
    EXPECT_FALSE(box.isEditable());

    TCustomEnhComboBox plain;
    // The plain box takes the style: csDropDown makes it editable and csDropDownList does not.
    plain.SetStyle(csDropDown);
    EXPECT_TRUE(plain.isEditable());
    plain.SetStyle(csDropDownList);
    EXPECT_FALSE(plain.isEditable());
}

} // namespace

// The tree view that finds a node by its text.
#include "base/ZRTreeVw.h"

#include <gtest/gtest.h>

namespace {

// Makes a child of parent with its text in column 0. The parent owns the new item, so the test
// deletes none of them.
QTreeWidgetItem* Node(QTreeWidgetItem* parent, const char* text) {
    auto* node = new QTreeWidgetItem(parent);
    node->setText(0, QString::fromLatin1(text));
    return node;
}

// Like Node, but given the tree itself, so the item is added as the tree's next top-level root.
QTreeWidgetItem* Root(TZRTreeView& tree, const char* text) {
    auto* node = new QTreeWidgetItem(&tree);
    node->setText(0, QString::fromLatin1(text));
    return node;
}

TEST(ZRTreeView, FindsTheFirstNodeInTreeOrderWithExactlyThatText) {
    TZRTreeView tree;
    QTreeWidgetItem* general = Root(tree, "General");
    QTreeWidgetItem* tray = Node(general, "Tray");
    QTreeWidgetItem* divider = Node(Node(general, "Layout"), "Divider");
    QTreeWidgetItem* secondTray = Root(tree, "Tray");
    QTreeWidgetItem* playList = Root(tree, "Play List");

    // A child of the first root comes before the second root.
    EXPECT_EQ(tree.IndexOf(QStringLiteral("Tray")), tray);
    // The later root with the same text is not returned: the search stops at the first match in
    // depth-first order.
    EXPECT_NE(tree.IndexOf(QStringLiteral("Tray")), secondTray);
    EXPECT_EQ(tree.IndexOf(QStringLiteral("General")), general);
    EXPECT_EQ(tree.IndexOf(QStringLiteral("Divider")), divider);
    EXPECT_EQ(tree.IndexOf(QStringLiteral("Play List")), playList);
    EXPECT_EQ(tree.IndexOf(QStringLiteral("divider")), nullptr) << "letter case counts";
    // A prefix of "Play List" finds nothing, because only the whole text matches.
    EXPECT_EQ(tree.IndexOf(QStringLiteral("Play")), nullptr);
    EXPECT_EQ(tree.IndexOf(QString()), nullptr);
}

TEST(ZRTreeView, AnEmptyTreeFindsNothing) {
    TZRTreeView tree;
    EXPECT_EQ(tree.IndexOf(QStringLiteral("General")), nullptr);
    // A fresh tree also hides its header.
    EXPECT_TRUE(tree.isHeaderHidden());
}

} // namespace

/*
 * Finds a node by its exact first-column text through a preorder, depth-first search over each
 * top-level item of a single-column tree with a hidden header.
 */
#include "base/ZRTreeVw.h"

#include "platform/app/SysUtils.h"

namespace {
// Returns the node itself before searching its children, so the first match in preorder wins; a
// null node throws instead.
QTreeWidgetItem* RecurseTreeView(QTreeWidgetItem* Node, const QString& Text) {
    if (!Node)
        throw Exception(
            QStringLiteral("TZRTreeView.IndexOf -> RecurseTreeView: Node is not assigned"));
    if (Node->text(0) == Text) return Node;
    for (int i = 0; i < Node->childCount(); ++i)
        if (QTreeWidgetItem* found = RecurseTreeView(Node->child(i), Text)) return found;
    return nullptr;
}
} // namespace

TZRTreeView::TZRTreeView(QWidget* Parent) : QTreeWidget(Parent) {
    // A plain tree of texts, without the header of a multi-column view.
    setColumnCount(1);
    setHeaderHidden(true);
}

QTreeWidgetItem* TZRTreeView::IndexOf(const QString& Text) const {
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (QTreeWidgetItem* found = RecurseTreeView(topLevelItem(i), Text)) return found;
    return nullptr;
}

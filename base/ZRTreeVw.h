#pragma once
// A tree view that finds a node by its text (the page tree of the preferences dialog).

#include <QTreeWidget>

class TZRTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TZRTreeView(QWidget* Parent = nullptr);

    // The first node, in the tree's order (each node before its children, siblings in order),
    // whose text is exactly Text, letter case included; nullptr when none is.
    QTreeWidgetItem* IndexOf(const QString& Text) const;
};

#pragma once
// A tree of the computer's folders for choosing one: a top node for the desktop holding one for
// My Computer, whose children are the places My Computer lists ("/", the home folder, the mounted
// volumes), each with its folders below. Only folders show, hidden (dot) folders left out, sorted
// by name without regard to case. A folder's children are read when it is first opened, or when a
// path below it is selected, and from then on follow the disk: folders made, renamed or removed
// outside appear and go on their own.
//
// The tree only picks a folder: it never renames, deletes or moves anything, and takes no drops,
// so that it cannot change files behind the lists' backs.
//
// Paths are compared exactly, as the file system does. A folder that lies under two places (the
// home folder is also under "/") is found under the deepest place that holds it.

#include <QFileSystemWatcher>
#include <QString>
#include <QTreeWidget>

class FolderTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit FolderTree(QWidget* Parent = nullptr);

    // The folder a node stands for; "" for the desktop and My Computer, which are no folders.
    static QString NodePath(const QTreeWidgetItem* Node);
    // The folder of the selected node; "" when none or a place without a folder is selected.
    QString SelectedPath() const;
    // Opens the tree down to the folder Path (absolute, cleaned) and selects it. False, and the
    // selection kept, when Path is not an existing folder below one of the places. Selecting the
    // folder already selected changes nothing.
    bool SelectPath(const QString& Path);
    // The node of Path, its ancestors read as needed; nullptr when it has none.
    QTreeWidgetItem* FindPath(const QString& Path);

    QTreeWidgetItem* DesktopNode() const { return topLevelItemCount() ? topLevelItem(0) : nullptr; }

private:
    // Reads Node's folders when it has not been read yet.
    void EnsureChildren(QTreeWidgetItem* Node);
    // Brings Node's children in line with its folder on disk.
    void SyncChildren(QTreeWidgetItem* Node);
    QTreeWidgetItem* MakeFolderNode(const QString& Text, const QString& Path);
    void FolderChanged(const QString& Path);
    void Watch(const QString& Path);

    QFileSystemWatcher FWatcher;
};

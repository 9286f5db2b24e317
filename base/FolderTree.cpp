/*
 * Builds and keeps up the folder-picking tree. The constructor makes the desktop and My Computer
 * nodes and one node per place, and each folder node stores its path in kPathRole and a read flag
 * in kReadRole. A node's children are read lazily by EnsureChildren, either when the node is
 * expanded or while FindPath walks through it. EnsureChildren marks the node read, syncs its
 * children with the disk and watches its folder. A watcher signal calls FolderChanged, which
 * resyncs every read node of that path; SelectPath relies on FindPath, so a deep path reads each
 * ancestor on the way down.
 */
#include "base/FolderTree.h"

#include "base/SHHelp.h"
#include "platform/desktop/ShellInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QSet>
#include <QStyle>
#include <QTreeWidgetItemIterator>
#include <map>

namespace {

// The desktop and My Computer nodes never get a kPathRole value, so NodePath gives "" for them.
constexpr int kPathRole = Qt::UserRole;
constexpr int kReadRole = Qt::UserRole + 1;

// Folder names under Path as the tree lists them.
QStringList SubFolders(const QString& Path) {
    return QDir(Path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

// The icons are made once for the run (each fresh icon decodes its pictures again when first
// painted) and go with the application object, before the pictures they hold lose their owner.
QIcon StandardIcon(const QStyle* Style, QStyle::StandardPixmap Which) {
    using IconMap = std::map<QStyle::StandardPixmap, QIcon>;
    static IconMap* icons = nullptr;
    if (!icons) {
        icons = new IconMap;
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] {
            delete icons;
            icons = nullptr;
        });
    }
    auto it = icons->find(Which);
    // The cache is keyed by pixmap kind alone, so once a kind is cached, the Style passed on later
    // calls is not consulted.
    if (it == icons->end()) it = icons->emplace(Which, Style->standardIcon(Which)).first;
    return it->second;
}

QString ChildPath(const QString& Parent, const QString& Name) {
    return Parent.endsWith(u'/') ? Parent + Name : Parent + u'/' + Name;
}

// Whether Path is Place or lies below it.
bool IsUnder(const QString& Path, const QString& Place) {
    if (Path == Place) return true;
    // The added slash stops "/home/ab" from counting as under "/home/a"; a Place that already ends
    // in "/", such as "/", is used unchanged.
    return Path.startsWith(Place.endsWith(u'/') ? Place : Place + u'/');
}

} // namespace

FolderTree::FolderTree(QWidget* Parent) : QTreeWidget(Parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setContextMenuPolicy(Qt::NoContextMenu);
    setUniformRowHeights(true);

    auto* desktop = new QTreeWidgetItem(this, {GetSpecialFolderDisplayName(0)});
    desktop->setIcon(0, StandardIcon(style(), QStyle::SP_DesktopIcon));
    // Marked read so that EnsureChildren never tries to list these two nodes, which have no path.
    desktop->setData(0, kReadRole, true);
    auto* computer = new QTreeWidgetItem(desktop, {GetSpecialFolderDisplayName(17)});
    computer->setIcon(0, StandardIcon(style(), QStyle::SP_ComputerIcon));
    computer->setData(0, kReadRole, true);
    for (const QString& place : ShellMyComputerEntries()) {
        QString text = GetShellDisplayName(place);
        if (text.isEmpty()) text = place;
        QTreeWidgetItem* node = MakeFolderNode(text, place);
        node->setIcon(0, StandardIcon(style(), QStyle::SP_DriveHDIcon));
        computer->addChild(node);
    }
    desktop->setExpanded(true);

    connect(this, &QTreeWidget::itemExpanded, this, &FolderTree::EnsureChildren);
    connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this, &FolderTree::FolderChanged);
}

QString FolderTree::NodePath(const QTreeWidgetItem* Node) {
    return Node ? Node->data(0, kPathRole).toString() : QString();
}

QString FolderTree::SelectedPath() const {
    return NodePath(currentItem());
}

QTreeWidgetItem* FolderTree::MakeFolderNode(const QString& Text, const QString& Path) {
    auto* node = new QTreeWidgetItem(QStringList{Text});
    node->setData(0, kPathRole, Path);
    node->setIcon(0, StandardIcon(style(), QStyle::SP_DirIcon));
    // The expand arrow shows before the folder is read; EnsureChildren later switches the node to
    // hiding the arrow when it is childless.
    node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return node;
}

void FolderTree::EnsureChildren(QTreeWidgetItem* Node) {
    if (!Node || Node->data(0, kReadRole).toBool()) return;
    // The flag is set before syncing, so a second expansion or FindPath step does not read the
    // folder again.
    Node->setData(0, kReadRole, true);
    Node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    SyncChildren(Node);
    Watch(NodePath(Node));
}

void FolderTree::SyncChildren(QTreeWidgetItem* Node) {
    const QString path = NodePath(Node);
    const QStringList names = SubFolders(path);
    const QSet<QString> present(names.cbegin(), names.cend());
    // The loop runs backwards so that takeChild does not shift the indexes still to be visited.
    for (int i = Node->childCount() - 1; i >= 0; --i)
        if (!present.contains(Node->child(i)->text(0))) delete Node->takeChild(i);
    // What is left is in the order of Names: new folders go into their gaps.
    for (int i = 0; i < names.size(); ++i) {
        // With children [a, c] and names [a, b, c]: i=0 matches a; at i=1 the child c differs from
        // b, so b is inserted; at i=2 c matches.
        if (i < Node->childCount() && Node->child(i)->text(0) == names[i]) continue;
        Node->insertChild(i, MakeFolderNode(names[i], ChildPath(path, names[i])));
    }
}

void FolderTree::Watch(const QString& Path) {
    if (!Path.isEmpty() && !FWatcher.directories().contains(Path)) FWatcher.addPath(Path);
}

void FolderTree::FolderChanged(const QString& Path) {
    // The same folder can stand under two places; every node of it that was read follows.
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if ((*it)->data(0, kReadRole).toBool() && NodePath(*it) == Path) nodes.append(*it);
    // A vanished folder leaves the watcher, but its nodes are still synced: the listing comes back
    // empty, so they lose all their children.
    if (!QFileInfo(Path).isDir()) FWatcher.removePath(Path);
    for (QTreeWidgetItem* node : nodes)
        SyncChildren(node);
}

QTreeWidgetItem* FolderTree::FindPath(const QString& Path) {
    QTreeWidgetItem* desktop = DesktopNode();
    // Only absolute paths are looked up, and My Computer is taken to be the desktop's first child.
    if (!desktop || desktop->childCount() == 0 || !Path.startsWith(u'/')) return nullptr;
    QTreeWidgetItem* computer = desktop->child(0);
    QTreeWidgetItem* node = nullptr;
    for (int i = 0; i < computer->childCount(); ++i) {
        QTreeWidgetItem* place = computer->child(i);
        // The longest matching place wins: "/home/u/x" lies under both "/" and "/home/u", and
        // "/home/u" is chosen.
        if (IsUnder(Path, NodePath(place)) &&
            (!node || NodePath(place).size() > NodePath(node).size()))
            node = place;
    }
    if (!node) return nullptr;
    // The place's own prefix is cut off: for place "/home/u", "/home/u/x" leaves "/x", giving the
    // single step "x".
    const QStringList steps = Path.mid(NodePath(node).size()).split(u'/', Qt::SkipEmptyParts);
    for (const QString& step : steps) {
        // Reading each node first lets a path be found even inside folders the user never opened.
        EnsureChildren(node);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < node->childCount() && !next; ++i)
            if (node->child(i)->text(0) == step) next = node->child(i);
        if (!next) return nullptr;
        node = next;
    }
    return node;
}

bool FolderTree::SelectPath(const QString& Path) {
    // Returns early without expanding or scrolling.
    if (currentItem() && NodePath(currentItem()) == Path) return true;
    QTreeWidgetItem* node = FindPath(Path);
    if (!node) return false;
    // Expanding ancestors fires itemExpanded, but EnsureChildren returns at once because FindPath
    // already read each of them.
    for (QTreeWidgetItem* up = node->parent(); up; up = up->parent())
        up->setExpanded(true);
    setCurrentItem(node);
    scrollToItem(node);
    return true;
}

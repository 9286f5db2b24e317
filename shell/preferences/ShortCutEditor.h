#pragma once
// The shortcut editor: the preferences page "General, Shortcuts". It shows the counted items of
// the main menu as a tree (built by the same walk that numbers the stored shortcuts, so node i is
// element i), a box that takes the selected item's new shortcut, the other items that use the
// same shortcut, and buttons that give back the design-time shortcuts. Edits stay in the tree
// until the preferences store them (OK or Apply): ProcessShortCuts copies node i into element i
// of the settings record, and applying the record gives the actions their shortcuts.
//
// Leaving the box gives its shortcut to the selected item. When other items use it, the user is
// asked: OK takes it from them, Cancel gives the item its shortcut back, Ignore leaves it on all
// of them (listed under "Co&nflicting Shortcuts:"), and is remembered for that item and shortcut
// so that the question does not come back each time the item is left; a new shortcut or another
// clash asks again. While a new clashing shortcut waits for its answer, a click on another item
// keeps the selection where it is. A cleared box assigns nothing: a shortcut is replaced or reset,
// never removed through the box.
//
// A tree that does not match the arrays it is numbered with (an item added to the menu after
// they were built) is an internal error: it is shown once, the page is disabled and it stores
// nothing.
//
// The preferences dialog puts the editor on its page and calls BuildShortCutTree once, when it is
// created, and ProcessShortCuts with every store.

#include "base/ShortCuts.h"
#include "shell/preferences/Preferences.h"

#include <QList>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

class HotKey;
class QAction;
class QComboBox;
class QLabel;
class QPushButton;

// The editor's tree: a selection change can be refused before it happens. OnChanging is asked
// before the selection moves, with whether the move began with a click while the shortcut box
// had the focus; false keeps the selection. OnChange follows every move.
class ShortCutTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit ShortCutTree(QWidget* Parent = nullptr);

    std::function<bool(bool Active)> OnChanging;
    std::function<void(QTreeWidgetItem* Node)> OnChange;
    // A click that began while the shortcut box had the focus and leaves the selection where it
    // is.
    std::function<void()> OnActiveClick;
    // The focus came from the shortcut box by a click: the press that follows began there.
    void SetPressFromHotKey(bool Value) { FPressFromHotKey = Value; }

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;

private:
    bool FPressFromHotKey = false;
    // OnChanging was asked for the press being handled.
    bool FAsked = false;
    // The press was refused: its moves and release go nowhere.
    bool FSwallowing = false;
};

class ShortCutEditor : public QWidget {
    Q_OBJECT
public:
    explicit ShortCutEditor(QWidget* Parent = nullptr);
    ~ShortCutEditor() override;

    // Fills the tree from the counted items below MenuItems (a menu bar's actions), each node
    // showing the item's caption without "&" and carrying its present shortcut. Defaults holds
    // the design-time shortcut of each counted item.
    void BuildShortCutTree(const QList<QAction*>& MenuItems,
                           const std::vector<TShortCut>& Defaults);
    // Calls Callback for every node in the order of the walk, with its number.
    void ProcessTreeNodes(const std::function<void(QTreeWidgetItem* Node, int Index)>& Callback);
    // Storing (Save): element i of ShortCuts takes node i's shortcut. Showing changes nothing: the
    // tree shows what the menu items carry.
    void ProcessShortCuts(bool Save, std::vector<TKeyboardShortCut>& ShortCuts);
    // Rebuilds the list of other items with the shortcut now in the box, when Force or when
    // another node is selected than at the last rebuild; answers whether there are any.
    bool UpdateConflicts(bool Force);
    // Gives the selected node the shortcut of the box, asking about a clash.
    void AssignShortCut();

    // The node's shortcut, and its number in the walk (-1 for none).
    static TShortCut NodeShortCut(const QTreeWidgetItem* Node);
    static void SetNodeShortCut(QTreeWidgetItem* Node, TShortCut ShortCut);
    int AbsoluteIndex(const QTreeWidgetItem* Node) const;
    QTreeWidgetItem* NodeAt(int Index) const;
    int NodeCount() const;
    // The node the editor works on: the selected one, also while the selection is moving.
    QTreeWidgetItem* SelectedNode() const { return FSelected; }
    // The clash now listed was answered for the selected node and the shortcut in the box.
    bool ConflictAnswered() const;
    // The tree matches the arrays; otherwise the page is disabled.
    bool Consistent() const { return FConsistent; }
    // The height at which the tree shows Rows rows at the editor's width; the tree takes every
    // height the editor has beyond its other controls.
    int HeightForTreeRows(int Rows) const;

    // The handlers.
    bool tvShortCutsChanging(bool Active);
    void tvShortCutsChange(QTreeWidgetItem* Node);
    void HotKeyExit(QWidget* NewFocus, Qt::FocusReason Reason);
    void btnRestoreThisShortCutClick();
    void btnRestoreAllShortCutsClick();
    void cbxConflictingShortCutsChange();

    QLabel* ShortCutInfo = nullptr;
    QLabel* MenuItemsLabel = nullptr;
    ShortCutTree* tvShortCuts = nullptr;
    QLabel* ShortCutLabel = nullptr;
    ::HotKey* HotKey = nullptr;
    QLabel* ConflictingShortCutsLabel = nullptr;
    QComboBox* cbxConflictingShortCuts = nullptr;
    QPushButton* btnRestoreThisShortCut = nullptr;
    QPushButton* btnRestoreAllShortCuts = nullptr;
    // The node whose conflicts the list shows.
    QTreeWidgetItem* LastConflictNode = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void PlaceControls();
    int InfoHeight() const;
    // An answer to the clash question: for which node, shortcut and other nodes it was given.
    struct Answer {
        TShortCut ShortCut = scNone;
        QList<QTreeWidgetItem*> Others;
    };
    bool Answered(const std::map<QTreeWidgetItem*, Answer>& Answers) const;
    // AssignShortCut for Node; Answered says whether the clash was answered already.
    void AssignTo(QTreeWidgetItem* Node, bool Answered);
    // The arrays do not match the tree: told once, the page disabled.
    void ReportMismatch(int Expected);

    std::vector<TShortCut> FDefaults;
    QTreeWidgetItem* FSelected = nullptr;
    // The other nodes with the shortcut now in the box, as last listed.
    QList<QTreeWidgetItem*> FConflicts;
    // The answer given since the selection last moved, and every Ignore.
    std::map<QTreeWidgetItem*, Answer> FLastAnswer;
    std::map<QTreeWidgetItem*, Answer> FIgnored;
    bool FConsistent = true;
    bool FMismatchTold = false;
    bool FAssigning = false;
};

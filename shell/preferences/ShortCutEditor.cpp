/*
 * Builds a tree of menu items from the main menu's actions, with each node keeping its shortcut in
 * its item data, and lets the user change those shortcuts through a hot-key box. Selecting a node
 * loads its shortcut into the box. Leaving the box, or clicking another node, assigns the box's
 * value to the selected node and asks about any other node that already holds it. Answers are
 * remembered per node, shortcut and conflict list, so the same question is not asked twice.
 * ShortCutTree lets the editor refuse a mouse selection change while a conflict is open.
 * ProcessShortCuts copies the node shortcuts into the settings record by tree position, and only
 * when the node count matches the record.
 */
#include "shell/preferences/ShortCutEditor.h"

#include "base/Debug.h"
#include "base/HotKey.h"
#include "base/TAVError.h"
#include "base/ZRTools.h"
#include "platform/app/Application.h"
#include "platform/app/Dialogs.h"
#include "platform/app/Help.h"
#include "shell/commands/MenuShortCuts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <utility>

namespace {

// Column 0 of each node keeps its shortcut under this role, stored as an unsigned integer.
constexpr int kShortCutRole = Qt::UserRole;

// The editor's design size, and the parts of its column: the explanation's least height, the
// tree's label under it, and what stands under the tree (label and box, label and list of
// conflicts, the buttons).
constexpr int kDesignedWidth = 241;
constexpr int kDesignedHeight = 337;
constexpr int kInfoHeight = 70;
constexpr int kLabelHeight = 16;
constexpr int kTreeTop = 26;
constexpr int kBoxHeight = 22;
constexpr int kGap = 5;
// The space under the tree is 16 for the shortcut label, 22 for its box, 4 spare, 16 and 22 for
// the conflicts label and box (80 in all), a gap of 5, and 22 for the buttons: 80 + 5 + 22 = 107.
constexpr int kBelowTree = 107;

// The line breaks are written as \r\n inside the text.
const QString kConflictQuestion = QStringLiteral(
    "The shortcut of this item has already been assigned to one or more items. \r\nWould you "
    "like to assign the shortcut to this item and leave the shortcut \r\nproperty of the "
    "remaining items that share this shortcut blank?\r\n\r\nIf you choose to ignore this, "
    "please check the Conflicting Shortcuts box \r\nto locate the other items that share this "
    "shortcut.");

// Controls are created with an empty rectangle here; PlaceControls gives them their real places.
QLabel* MakeLabel(const QString& Name, const QString& Text, QWidget* Parent, QRect Geometry) {
    auto* label = new QLabel(Text, Parent);
    label->setObjectName(Name);
    label->setGeometry(Geometry);
    return label;
}

QPushButton* MakeButton(const QString& Name, const QString& Text, const QString& Hint,
                        QWidget* Parent, QRect Geometry) {
    auto* button = new QPushButton(Text, Parent);
    button->setObjectName(Name);
    button->setToolTip(Hint);
    button->setGeometry(Geometry);
    return button;
}

} // namespace

// --- The tree ----------------------------------------------------------------------------------

ShortCutTree::ShortCutTree(QWidget* Parent) : QTreeWidget(Parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setUniformRowHeights(true);
}

// FPressFromHotKey is cleared by the exchange, so it marks only the one press that follows leaving
// the hot-key box.
void ShortCutTree::mousePressEvent(QMouseEvent* Event) {
    const bool active = std::exchange(FPressFromHotKey, false);
    const QModelIndex target = indexAt(Event->position().toPoint());
    // Only a press on a different, valid row is put to OnChanging; a press on the current row or
    // on empty space is never refused.
    if (target.isValid() && target != currentIndex()) {
        if (OnChanging && !OnChanging(active)) {
            // A refused press is eaten, and FSwallowing makes the move and release events that
            // follow it be ignored as well.
            FSwallowing = true;
            Event->accept();
            return;
        }
        // FAsked stops currentChanged from calling OnChanging a second time for this same press.
        FAsked = true;
        QTreeWidget::mousePressEvent(Event);
        FAsked = false;
        return;
    }
    // A press on the current row made just after leaving the box still has to assign the typed
    // shortcut, and OnActiveClick does that.
    if (active && OnActiveClick) OnActiveClick();
    QTreeWidget::mousePressEvent(Event);
}

void ShortCutTree::mouseMoveEvent(QMouseEvent* Event) {
    // A refused press must not select by dragging either.
    if (FSwallowing) return;
    QTreeWidget::mouseMoveEvent(Event);
}

void ShortCutTree::mouseReleaseEvent(QMouseEvent* Event) {
    // The exchange clears FSwallowing at release, so the next press starts fresh.
    if (std::exchange(FSwallowing, false)) return;
    QTreeWidget::mouseReleaseEvent(Event);
}

void ShortCutTree::currentChanged(const QModelIndex& Current, const QModelIndex& Previous) {
    // Keys and programmatic moves begin in the tree itself: asked here, they are never refused.
    if (!FAsked && OnChanging && Current != Previous) OnChanging(false);
    QTreeWidget::currentChanged(Current, Previous);
    // OnChange gets a null item when there is no current index.
    if (OnChange) OnChange(itemFromIndex(Current));
}

// --- The editor --------------------------------------------------------------------------------

ShortCutEditor::ShortCutEditor(QWidget* Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("ShortCutEditor"));
    resize(kDesignedWidth, kDesignedHeight);

    ShortCutInfo = MakeLabel(
        QStringLiteral("ShortCutInfo"),
        QStringLiteral("If you aren't happy with the default keyboard shortcuts, you can easily "
                       "change them here. Simply click the desired menu item in the box below and "
                       "change the shortcut in the box labeled &Shortcut."),
        this, QRect());
    ShortCutInfo->setWordWrap(true);
    ShortCutInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The text names the box by its label, with the label's underlined letter; it is no
    // mnemonic of its own.
    ShortCutInfo->setTextFormat(Qt::RichText);
    // The text is escaped first, which turns &Shortcut into &amp;Shortcut, and that exact string
    // is then replaced by the underlined form.
    ShortCutInfo->setText(ShortCutInfo->text().toHtmlEscaped().replace(
        QStringLiteral("&amp;Shortcut"), QStringLiteral("<u>S</u>hortcut")));

    MenuItemsLabel = MakeLabel(QStringLiteral("MenuItemsLabel"), QStringLiteral("&Menu Items:"),
                               this, QRect());
    tvShortCuts = new ShortCutTree(this);
    tvShortCuts->setObjectName(QStringLiteral("tvShortCuts"));
    // The buddy link sends the label's Alt shortcut to the tree.
    MenuItemsLabel->setBuddy(tvShortCuts);

    ShortCutLabel = MakeLabel(QStringLiteral("ShortCutLabel"), QStringLiteral("&Shortcut:"), this,
                              QRect());
    // The leading :: names the type, because the member HotKey has the same name.
    HotKey = new ::HotKey(this);
    HotKey->setObjectName(QStringLiteral("HotKey"));
    ShortCutLabel->setBuddy(HotKey);

    ConflictingShortCutsLabel =
        MakeLabel(QStringLiteral("ConflictingShortCutsLabel"),
                  QStringLiteral("Co&nflicting Shortcuts:"), this, QRect());
    cbxConflictingShortCuts = new QComboBox(this);
    cbxConflictingShortCuts->setObjectName(QStringLiteral("cbxConflictingShortCuts"));
    // The "None" entry also comes back from UpdateConflicts whenever there is no conflict.
    cbxConflictingShortCuts->addItem(QStringLiteral("None"));
    cbxConflictingShortCuts->setEnabled(false);
    ConflictingShortCutsLabel->setBuddy(cbxConflictingShortCuts);

    btnRestoreThisShortCut = MakeButton(
        QStringLiteral("btnRestoreThisShortCut"), QStringLiteral("&Reset This Shortcut"),
        QStringLiteral("Reset this shortcut to its default value"), this, QRect());
    btnRestoreAllShortCuts =
        MakeButton(QStringLiteral("btnRestoreAllShortCuts"), QStringLiteral("R&eset All Shortcuts"),
                   QStringLiteral("Reset all shortcuts to their default values"), this, QRect());

    // This first layout uses the design size; resizeEvent and font changes redo it.
    PlaceControls();

    SetHelpContext(tvShortCuts, 301);
    SetHelpContext(HotKey, 302);
    SetHelpContext(cbxConflictingShortCuts, 303);
    SetHelpContext(btnRestoreThisShortCut, 304);
    SetHelpContext(btnRestoreAllShortCuts, 305);

    // OnChanging is called directly, because the tree needs its yes-or-no answer.
    tvShortCuts->OnChanging = [this](bool Active) { return tvShortCutsChanging(Active); };
    tvShortCuts->OnChange = [this](QTreeWidgetItem* Node) {
        GuardHandler([this, Node] { tvShortCutsChange(Node); });
    };
    tvShortCuts->OnActiveClick = [this] { GuardHandler([this] { AssignShortCut(); }); };
    // The filter is used only to see focus leaving the hot-key box; see eventFilter.
    HotKey->installEventFilter(this);
    connect(btnRestoreThisShortCut, &QPushButton::clicked, this,
            [this] { GuardHandler([this] { btnRestoreThisShortCutClick(); }); });
    connect(btnRestoreAllShortCuts, &QPushButton::clicked, this,
            [this] { GuardHandler([this] { btnRestoreAllShortCutsClick(); }); });
    // activated fires only on a choice the user makes, not on the refills done by UpdateConflicts.
    connect(cbxConflictingShortCuts, &QComboBox::activated, this,
            [this] { GuardHandler([this] { cbxConflictingShortCutsChange(); }); });
}

ShortCutEditor::~ShortCutEditor() {
    // The children go after this body: none may call back into the editor meanwhile.
    HotKey->removeEventFilter(this);
    tvShortCuts->OnChanging = nullptr;
    tvShortCuts->OnChange = nullptr;
    tvShortCuts->OnActiveClick = nullptr;
}

TShortCut ShortCutEditor::NodeShortCut(const QTreeWidgetItem* Node) {
    // A null node reads as scNone.
    return Node ? static_cast<TShortCut>(Node->data(0, kShortCutRole).toUInt()) : scNone;
}

void ShortCutEditor::SetNodeShortCut(QTreeWidgetItem* Node, TShortCut ShortCut) {
    if (Node) Node->setData(0, kShortCutRole, static_cast<uint>(ShortCut));
}

void ShortCutEditor::BuildShortCutTree(const QList<QAction*>& MenuItems,
                                       const std::vector<TShortCut>& Defaults) {
    // FDefaults is indexed by tree position, in the same order as ProcessTreeNodes, for the two
    // reset buttons.
    FDefaults = Defaults;
    tvShortCuts->setUpdatesEnabled(false);
    {
        const QSignalBlocker quiet(tvShortCuts);
        // clear() deletes every item, so all the state that points at old nodes, including the
        // keys of both answer maps, is dropped first to avoid dangling pointers.
        FSelected = nullptr;
        LastConflictNode = nullptr;
        FLastAnswer.clear();
        FIgnored.clear();
        tvShortCuts->clear();
        QHash<QAction*, QTreeWidgetItem*> nodes;
        // A node goes under its parent's node only if that parent was visited before it; otherwise
        // nodes.value gives null and the node becomes a top-level node.
        ForEachMenuItem(MenuItems, [&](QAction* Parent, QAction* Item, int, int) {
            QTreeWidgetItem* parentNode = Parent ? nodes.value(Parent) : nullptr;
            auto* node =
                parentNode ? new QTreeWidgetItem(parentNode) : new QTreeWidgetItem(tvShortCuts);
            node->setText(0, StripAmpersands(Item->text()).trimmed());
            SetNodeShortCut(node, KeySequenceToShortCut(Item->shortcut()));
            nodes.insert(Item, node);
        });
    }
    tvShortCuts->setUpdatesEnabled(true);
    UpdateConflicts(false);
    // Saving and the reset buttons pair nodes with entries by position, so the counts have to
    // agree.
    if (NodeCount() != static_cast<int>(FDefaults.size()))
        ReportMismatch(static_cast<int>(FDefaults.size()));
}

void ShortCutEditor::ReportMismatch(int Expected) {
    // With FConsistent false, ProcessShortCuts no longer writes anything, and the editor stays
    // disabled; the message box appears only the first time.
    FConsistent = false;
    setEnabled(false);
    if (std::exchange(FMismatchTold, true)) return;
    const ETAVError error(QStringLiteral("TfrmPref.BuildShortCutTree: The menu has %1 items with "
                                         "shortcuts, but %2 shortcuts are kept")
                              .arg(NodeCount())
                              .arg(Expected));
    ShowExceptionBox(error.Message());
}

void ShortCutEditor::ProcessTreeNodes(
    const std::function<void(QTreeWidgetItem* Node, int Index)>& Callback) {
    int index = 0;
    // QTreeWidgetItemIterator walks parents before their children, depth first. NodeCount,
    // AbsoluteIndex and NodeAt count in the same order, so their indices agree.
    for (QTreeWidgetItemIterator it(tvShortCuts); *it; ++it, ++index) {
        Callback(*it, index);
        DebugTrace(QStringLiteral("TfrmPref.ProcessTreeNodes: Main loop; I=%1; Text=%2")
                       .arg(index)
                       .arg((*it)->text(0)));
    }
}

// Walks the whole tree on each call.
int ShortCutEditor::NodeCount() const {
    int count = 0;
    for (QTreeWidgetItemIterator it(tvShortCuts); *it; ++it)
        ++count;
    return count;
}

// Gives -1 for a null node or a node that is not in this tree.
int ShortCutEditor::AbsoluteIndex(const QTreeWidgetItem* Node) const {
    int index = 0;
    for (QTreeWidgetItemIterator it(tvShortCuts); *it; ++it, ++index)
        if (*it == Node) return index;
    return -1;
}

// Gives null for a negative or out-of-range index.
QTreeWidgetItem* ShortCutEditor::NodeAt(int Index) const {
    int index = 0;
    for (QTreeWidgetItemIterator it(tvShortCuts); *it; ++it, ++index)
        if (index == Index) return *it;
    return nullptr;
}

void ShortCutEditor::ProcessShortCuts(bool Save, std::vector<TKeyboardShortCut>& ShortCuts) {
    DebugTrace(QStringLiteral("TfrmPref.ProcessPrefs -> ProcessShortCuts: 1"));
    // Loading does nothing here: the tree keeps the shortcuts it read from the menu in
    // BuildShortCutTree.
    if (Save && FConsistent) {
        // A shortcut typed and confirmed with Enter never left the box; it counts all the same.
        if (HotKey->hasFocus()) GuardHandler([this] { AssignShortCut(); });
        // Every node is written, parents included, so the record needs exactly one entry per node.
        if (NodeCount() != static_cast<int>(ShortCuts.size()))
            ReportMismatch(static_cast<int>(ShortCuts.size()));
        else
            ProcessTreeNodes([&](QTreeWidgetItem* Node, int Index) {
                ShortCuts[Index].ShortCut = NodeShortCut(Node);
            });
    }
    DebugTrace(QStringLiteral("TfrmPref.ProcessPrefs -> ProcessShortCuts: 2"));
}

bool ShortCutEditor::UpdateConflicts(bool Force) {
    // Without Force, the list is rebuilt only when the selection has moved since the last rebuild;
    // otherwise the cached result is returned.
    if (Force || FSelected != LastConflictNode) {
        LastConflictNode = FSelected;
        // The check uses the box's value, not the node's stored shortcut, so a key that has been
        // typed but not yet assigned is checked too.
        const TShortCut value = HotKey->GetHotKey();
        FConflicts.clear();
        cbxConflictingShortCuts->setUpdatesEnabled(false);
        cbxConflictingShortCuts->clear();
        ProcessTreeNodes([&](QTreeWidgetItem* Node, int) {
            const TShortCut shortCut = NodeShortCut(Node);
            // scNone never conflicts. For example, with Ctrl+O in the box and both Open and Open
            // URL holding Ctrl+O while Open is selected, the list shows only Open URL.
            if (shortCut != scNone && shortCut == value && Node != FSelected) {
                cbxConflictingShortCuts->addItem(Node->text(0));
                FConflicts.append(Node);
            }
        });
        cbxConflictingShortCuts->setEnabled(!FConflicts.isEmpty());
        if (FConflicts.isEmpty()) cbxConflictingShortCuts->addItem(QStringLiteral("None"));
        cbxConflictingShortCuts->setCurrentIndex(0);
        cbxConflictingShortCuts->setUpdatesEnabled(true);
    }
    // The combo's enabled state is what tells the caller whether any conflict exists.
    return cbxConflictingShortCuts->isEnabled();
}

// An answer counts only for the same node, the same shortcut and the same list of conflicting
// nodes in the same order; a change in any of these brings the question back.
bool ShortCutEditor::Answered(const std::map<QTreeWidgetItem*, Answer>& Answers) const {
    const auto it = Answers.find(FSelected);
    return it != Answers.end() && it->second.ShortCut == HotKey->GetHotKey() &&
           it->second.Others == FConflicts;
}

bool ShortCutEditor::ConflictAnswered() const {
    // FLastAnswer holds only the most recent answer, while FIgnored keeps every Ignore per node.
    return Answered(FLastAnswer) || Answered(FIgnored);
}

void ShortCutEditor::AssignShortCut() {
    AssignTo(FSelected, ConflictAnswered());
}

void ShortCutEditor::AssignTo(QTreeWidgetItem* Node, bool IsAnswered) {
    const TShortCut value = HotKey->GetHotKey();
    // An empty box never clears a node's shortcut through this path, and a call made while an
    // assignment is running is dropped.
    if (!Node || value == scNone || FAssigning) return;
    if (Node->childCount() > 0) {
        MessageDlg(QStringLiteral("You cannot assign shortcuts to items that contain other items."),
                   mtInformation, mbOK);
        Abort();
    }
    FAssigning = true;
    // Reset clears FAssigning on every way out of this function, including the early return after
    // UpdateConflicts.
    struct Reset {
        bool& Flag;
        ~Reset() { Flag = false; }
    } reset{FAssigning};

    // The old value is kept so that Cancel can put it back.
    const TShortCut previous = NodeShortCut(Node);
    SetNodeShortCut(Node, value);
    // The question is asked only when a conflict exists and no stored answer covers it.
    if (!UpdateConflicts(true) || IsAnswered || Answered(FIgnored)) return;
    const int answer = MessageDlg(kConflictQuestion, mtWarning, mbOK | mbCancel | mbIgnore);
    if (answer == mrOk) {
        // OK clears only the nodes that still hold the value.
        for (QTreeWidgetItem* other : std::as_const(FConflicts))
            if (NodeShortCut(other) == value) SetNodeShortCut(other, scNone);
    } else if (answer == mrIgnore) {
        FIgnored[Node] = Answer{value, FConflicts};
    } else {
        SetNodeShortCut(Node, previous);
        // If the node already had this value, the box is emptied, so a later AssignTo stops at the
        // scNone check instead of asking again.
        HotKey->SetHotKey(previous == value ? scNone : previous);
    }
    UpdateConflicts(true);
    FLastAnswer.clear();
    // After OK the conflict list is empty, so the stored answer records a state with no conflicts.
    FLastAnswer[Node] = Answer{HotKey->GetHotKey(), FConflicts};
}

bool ShortCutEditor::tvShortCutsChanging(bool Active) {
    // Active means the press came right after leaving the hot-key box; only then are the conflicts
    // recomputed against the typed value.
    const bool conflicts = UpdateConflicts(Active);
    const bool answered = ConflictAnswered();
    // The move is refused only for such a press with an open conflict that has no answer; AssignTo
    // still runs and asks, and the user stays on the node.
    const bool allow = !(conflicts && !answered && Active);
    if (Active) GuardHandler([this, answered] { AssignTo(FSelected, answered); });
    if (allow) FLastAnswer.clear();
    return allow;
}

void ShortCutEditor::tvShortCutsChange(QTreeWidgetItem* Node) {
    // FSelected moves first, so a null Node simply leaves the editor with no selection.
    QTreeWidgetItem* previous = std::exchange(FSelected, Node);
    if (!Node) return;
    // The tree opens the selected item and closes the one left, unless it holds the new one.
    Node->setExpanded(true);
    if (previous && previous != Node) {
        bool holds = false;
        for (QTreeWidgetItem* up = Node->parent(); up && !holds; up = up->parent())
            holds = up == previous;
        if (!holds) previous->setExpanded(false);
    }
    // FSelected now differs from LastConflictNode, so this call rebuilds the conflict list for the
    // new node.
    HotKey->SetHotKey(NodeShortCut(Node));
    UpdateConflicts(false);
}

int ShortCutEditor::InfoHeight() const {
    // The explanation gets the lines its font needs.
    return std::max(kInfoHeight, ShortCutInfo->heightForWidth(width()));
}

int ShortCutEditor::HeightForTreeRows(int Rows) const {
    // An empty tree uses the font's height plus 2 as the row height.
    const int row = tvShortCuts->topLevelItemCount() > 0
                        ? tvShortCuts->sizeHintForRow(0)
                        : tvShortCuts->fontMetrics().height() + 2;
    const int frame = 2 * tvShortCuts->frameWidth();
    // Mirrors PlaceControls. For example, with an explanation 70 high, rows of 18 and a frame
    // width of 1, ten rows need 70 + 26 + 180 + 2 + 5 + 107 = 390.
    return InfoHeight() + kTreeTop + Rows * row + frame + kGap + kBelowTree;
}

void ShortCutEditor::PlaceControls() {
    // From the top the explanation and the tree's label; from the bottom edge the box, the
    // conflicts and the buttons; the tree takes the height between them.
    const int width = this->width();
    const int top = InfoHeight();
    ShortCutInfo->setGeometry(0, 0, width, top);
    // The label takes the lower 16 of the 26 pixels above the tree.
    MenuItemsLabel->setGeometry(0, top + kTreeTop - kLabelHeight, width, kLabelHeight);
    const int bottom = height();
    const int below = bottom - kBelowTree;
    tvShortCuts->setGeometry(0, top + kTreeTop, width,
                             std::max(kLabelHeight, below - kGap - top - kTreeTop));
    ShortCutLabel->setGeometry(0, below, width, kLabelHeight);
    HotKey->setGeometry(0, below + kLabelHeight, width, kBoxHeight);
    ConflictingShortCutsLabel->setGeometry(0, below + 42, width, kLabelHeight);
    cbxConflictingShortCuts->setGeometry(0, below + 42 + kLabelHeight, width, kBoxHeight);
    // A gap of 7 between the buttons: (241 − 7) / 2 = 117, so the second button starts at 124.
    const int half = (width - 7) / 2;
    btnRestoreThisShortCut->setGeometry(0, bottom - kBoxHeight, half, kBoxHeight);
    btnRestoreAllShortCuts->setGeometry(width - half, bottom - kBoxHeight, half, kBoxHeight);
}

void ShortCutEditor::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    // A new font changes the height the explanation needs.
    if (Event->type() == QEvent::FontChange) PlaceControls();
}

void ShortCutEditor::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    PlaceControls();
}

bool ShortCutEditor::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == HotKey && Event->type() == QEvent::FocusOut)
        HotKeyExit(QApplication::focusWidget(), static_cast<QFocusEvent*>(Event)->reason());
    // The base result is returned, so the focus event still reaches the hot-key box.
    return QWidget::eventFilter(Watched, Event);
}

void ShortCutEditor::HotKeyExit(QWidget* NewFocus, Qt::FocusReason Reason) {
    // A box or menu coming up takes the focus for a while; the user has not left the box.
    if (FAssigning || Reason == Qt::ActiveWindowFocusReason || Reason == Qt::PopupFocusReason)
        return;
    // A click into the tree: the tree's selection change assigns, and may refuse to move first.
    if (NewFocus == tvShortCuts && Reason == Qt::MouseFocusReason) {
        tvShortCuts->SetPressFromHotKey(true);
        return;
    }
    // Any other way of leaving the box, such as Tab, assigns straight away.
    GuardHandler([this] { AssignShortCut(); });
}

void ShortCutEditor::btnRestoreThisShortCutClick() {
    if (!FSelected) return;
    const int index = AbsoluteIndex(FSelected);
    // FDefaults is matched to nodes by tree position; a position it does not cover is left alone.
    if (index < 0 || index >= static_cast<int>(FDefaults.size())) return;
    SetNodeShortCut(FSelected, FDefaults[index]);
    HotKey->SetHotKey(FDefaults[index]);
    UpdateConflicts(true);
}

void ShortCutEditor::btnRestoreAllShortCutsClick() {
    if (MessageDlg(QStringLiteral("Would you like to reset all keyboard shortcuts to their "
                                  "default values?"),
                   mtConfirmation, mbYes | mbNo) == mrYes)
        ProcessTreeNodes([this](QTreeWidgetItem* Node, int Index) {
            if (Index < static_cast<int>(FDefaults.size())) SetNodeShortCut(Node, FDefaults[Index]);
        });
    // Runs whether or not the answer was Yes, so the box and the conflict list show the selected
    // node again.
    tvShortCutsChange(FSelected);
    UpdateConflicts(true);
}

void ShortCutEditor::cbxConflictingShortCutsChange() {
    const QString text = cbxConflictingShortCuts->currentText();
    QList<QTreeWidgetItem*> matches;
    ProcessTreeNodes([&](QTreeWidgetItem* Node, int) {
        // Nodes are matched by their text, so every node with the same name counts; the last match
        // ends up as the current item.
        if (Node->text(0) == text) matches.append(Node);
    });
    for (QTreeWidgetItem* node : std::as_const(matches)) {
        tvShortCuts->setCurrentItem(node);
        tvShortCuts->scrollToItem(node);
    }
}

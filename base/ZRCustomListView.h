#pragma once
// The list view every list of the program is built on.
//
// One item model is shown in four styles: the report style by a tree view with a column header,
// the icon, small-icon and list styles by one list view in its modes. Both views share one
// selection model, so a change of style keeps the selection, the focused item and the model.
// The list does not own the model; it fetches rows only as the views ask for them (uniform row
// and item sizes, so no view measures every row).
//
// What every list needs beyond Qt's views:
// - GetItemIndex is the focused item (the current index), never the selection: commands that act
//   on the selected items read the selection states.
// - SelectionChanged reports every item that gains or loses the selection, once per item, in
//   index order. Select All and Select None report once for all items, with item -1.
// - Sub-item rectangles and hit tests, in the coordinates of the shown view's viewport.
// - Info tips: resting the mouse on an item whose text does not fit (or that has a tool tip of
//   its own in the model) shows the tip after the application's HintPause, for HintHidePause.
// - While something dragged from one of these lists rests near an edge of the view, the view
//   scrolls one line every 100 ms; drags from other controls never scroll it. Qt's own drag
//   auto-scroll never runs: the views hand every drag event to the list instead of handling it.
//   (The views keep Qt's scrolling to the current item and while drag-selecting.)
// - The user's input reaches the list as the class library reports it, each through a virtual
//   method whose base fires the event of the same name: KeyDown before the view acts on a key
//   (setting Key to 0 keeps the view from acting), KeyPress for a typed character (setting it to
//   0 keeps the view from searching for it), KeyUp, MouseDown after the view took a press, Click
//   when the left button is released after a single press, DblClick on a double click, ColClick
//   on a click on a column header, DoEnter and DoExit when the focus comes into the list from
//   another control or leaves for one. A change of view style moves the focus within the list,
//   and a menu or another window takes it only for a while: neither reports anything. An exception
//   in any of them is shown in the error box and goes no further.
// - With HotTrack set, the item under the mouse is the hot item; the view is repainted when it
//   changes.
// - A slow second click names an item in place, as in a file manager: a click without modifiers
//   on the name of the item that already has the focus and the selection, in a list that already
//   had the focus, starts editing that name once the double-click time has passed without a
//   second click (a double click, a drag, a key or the focus leaving call it off). Only names the
//   model lets edit are edited, and never while HotTrack is set: a single click acts there.

#include "base/BoundEvent.h"
#include "platform/app/Classes.h"
#include "platform/app/Controls.h"

#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <cstdint>

class QAbstractItemModel;
class QAbstractItemView;
class QDropEvent;
class QFocusEvent;
class QHeaderView;
class QItemSelection;
class QItemSelectionModel;
class QKeyEvent;
class QListView;
class QMimeData;
class QMouseEvent;
class QStackedLayout;
class QStyle;
class QStyleOptionViewItem;
class QTimer;
class QTreeView;
class TListItemDelegate;

// View styles, numbered as the settings store them (3 is the report).
enum TViewStyle : int { vsIcon, vsSmallIcon, vsList, vsReport };

enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };

// Manual: the program starts drags; automatic: pressing on a selected item and moving starts one.
enum TDragMode { dmManual, dmAutomatic };

// The part of an item that GetSubItemRect measures.
enum class ItemPart { Bounds, Icon, Label };

// Edge zone of a drag position over a list.
enum ScrollZone : std::uint8_t { szTop, szBottom, szLeft, szRight, szNone };

// The zone of the point (X, Y) in a client area of Width by Height pixels whose edge zones are
// ZoneWidth pixels wide. Top and bottom come before left and right, so a corner scrolls
// vertically only.
ScrollZone ScrollZoneAt(int X, int Y, int Width, int Height, int ZoneWidth);

using TLVColumnClickEvent = std::function<void(QObject* Sender, int Column)>;

class TZRCustomListView : public QWidget {
    Q_OBJECT
public:
    explicit TZRCustomListView(QWidget* parent = nullptr);
    ~TZRCustomListView() override;

    // Shows Model in every style, with the list's selection model set over it (a new one, with
    // no selection and no focused item, unless SetSelectionModel gave one). The list does not own
    // the model.
    virtual void SetModel(QAbstractItemModel* Model);
    QAbstractItemModel* Model() const;
    // The selection model both views share.
    QItemSelectionModel* SelectionModel() const { return FSelection; }
    // The views share Selection from now on (nullptr: a new one of the list's own), whose owner
    // keeps it and keeps it alive while the list shows it; it is set over whatever model the
    // list shows, here and at each SetModel, so that it always numbers the rows the views show.
    void SetSelectionModel(QItemSelectionModel* Selection);
    int ItemCount() const;

    TViewStyle ViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle Value);
    // The view of the current style; the report view; the view of the three other styles.
    QAbstractItemView* ActiveView() const;
    QTreeView* ReportView() const;
    QListView* IconView() const;
    // The report view's column header.
    QHeaderView* Header() const;

    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    TDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TDragMode Value);

    // The focused item, -1 when no item has the focus.
    int GetItemIndex() const;
    // Gives the item at Index the focus (-1: no item) without touching the selection.
    void SetItemIndex(int Index);
    bool ItemSelected(int Index) const;
    void SetItemSelected(int Index, bool Selected);
    int SelCount() const;

    // The rectangle of column SubItem of item Item (in the list styles only column 0 exists);
    // False when there is no such item or column. A hidden column has a rectangle of width 0.
    bool GetSubItemRect(int Item, int SubItem, ItemPart Part, QRect& Rect) const;
    // The item and column at (X, Y): answers the item's index and sets Item and SubItem, or
    // answers -1 and leaves them alone when the point is on no item.
    int SubItemHitTest(int X, int Y, int& Item, int& SubItem) const;

    // Each view draws its items through a delegate that Make makes for it (the list's own
    // delegates go), so that a list can give its items looks of their own.
    void SetItemDelegates(const std::function<TListItemDelegate*(QAbstractItemView* View)>& Make);

    // The selection commands; lists that must do more around them override them.
    virtual void SelectAll();
    virtual void SelectNone();
    // Every item's selected state is reversed: one change, and one report, per item.
    virtual void InvertSelection();

    // Takes the tip delays of the application; runs again whenever the view style changes.
    void SetupInfoTips();
    // The tip of the item at Index in View: the model's tool tip, else the item's text when it
    // does not fit; empty for none.
    virtual QString InfoTip(QAbstractItemView* View, const QModelIndex& Index) const;

    bool HotTrack() const { return FHotTrack; }
    void SetHotTrack(bool Value);

    // --- Look of the lists (the settings give every list the same) ---------------------------
    // Lines between the rows and the columns of the report style.
    bool GridLines() const { return FGridLines; }
    void SetGridLines(bool Value);
    // A selected item is highlighted across every column of the report style; without it, in
    // its name only. On until the settings say otherwise.
    bool RowSelect() const { return FRowSelect; }
    void SetRowSelect(bool Value);
    // The scroll bars are drawn flat: no bevel on the groove, the thumb or the arrows.
    bool FlatScrollBars() const { return FFlatScrollBars; }
    void SetFlatScrollBars(bool Value);
    // The item under the mouse while HotTrack is set; -1 otherwise.
    int HotItem() const { return FHotItem; }
    // An item's caption is being edited in the shown view.
    bool IsEditing() const;

    // The key events: a handler may change the key (0 or a null character takes it, so that the
    // view does not act on it), so each has one handler (see BoundEvent).
    BoundEvent<TKeyEvent> OnKeyDown;
    BoundEvent<TKeyEvent> OnKeyUp;
    BoundEvent<TKeyPressEvent> OnKeyPress;

signals:
    // The list's notifications, each with the list as the sender.
    void Clicked(QObject* Sender);
    void DoubleClicked(QObject* Sender);
    void Entered(QObject* Sender);
    void Exited(QObject* Sender);
    // X and Y in the shown view's viewport, as SubItemHitTest takes them.
    void MousePressed(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                      int Y);
    void ColumnClicked(QObject* Sender, int Column);

protected:
    // After Item gained (Selected) or lost the selection; Item -1 stands for every item.
    virtual void SelectionChanged(int Item, bool Selected);

    // The user's input, as the header describes; each base fires its event.
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    virtual void KeyDown(int& Key, Qt::KeyboardModifiers Shift);
    virtual void KeyPress(QChar& Key);
    virtual void KeyUp(int& Key, Qt::KeyboardModifiers Shift);
    virtual void ColClick(int Column);
    virtual void DoEnter();
    virtual void DoExit();

    // Something is dragged over the list (Source is the control it comes from, or nullptr from
    // another program; Data is nullptr on leaving; Pos in the shown view's viewport). Accept says
    // whether a drop would be taken: False unless an override takes it. Here it runs the edge
    // scrolling, which never changes Accept; overrides call it.
    virtual void DragOver(QObject* Source, const QMimeData* Data, QPoint Pos, TDragState State,
                          bool& Accept);
    // Something was dropped where DragOver accepted it.
    virtual void DragDrop(QObject* Source, const QMimeData* Data, QPoint Pos);
    // A drag that started here ended without a drop.
    virtual void DragCanceled();
    // Starts dragging the selected items as DragRowsData; never removes rows itself, whatever
    // the target did with them.
    virtual void StartDrag(Qt::DropActions Actions);
    // What a drag of the selected rows Rows carries: here the model's mime data for them.
    virtual QMimeData* DragRowsData(const QModelIndexList& Rows) const;

    // One tick of the edge scrolling.
    void ScrollTimerTimer();
    ScrollZone CurrentScrollZone() const { return FScrollZone; }
    bool ScrollTimerActive() const;

    void changeEvent(QEvent* Event) override;

private:
    class ViewAccess;
    template <class Base> class EventView;

    void ApplyViewStyle();
    // Sets the selection model (SetSelectionModel's or a new one) over the model shown and on
    // both views.
    void ShareSelection();
    void SelectionModelChanged(const QItemSelection& Selected, const QItemSelection& Deselected);
    QModelIndex RowIndex(int Row) const;
    QStyleOptionViewItem ItemOption(QAbstractItemView* View, const QModelIndex& Index) const;

    // From the views.
    void ViewDragEvent(QDropEvent* Event, TDragState State);
    void ViewDragLeave();
    void ViewDrop(QDropEvent* Event);
    void ViewStartDrag(Qt::DropActions Actions) { StartDrag(Actions); }
    bool ViewViewportEvent(QAbstractItemView* View, QEvent* Event);
    // After the view handled Event.
    void ViewViewportEventDone(QAbstractItemView* View, QEvent* Event);
    // True when the list took the key and the view must not act on it.
    bool ViewKeyPress(QKeyEvent* Event);
    void ViewKeyRelease(QKeyEvent* Event);
    void ViewFocusIn(QFocusEvent* Event);
    void ViewFocusOut(QFocusEvent* Event);
    void SetHotItem(int Item);
    void HideInfoTip();
    void ShowInfoTip();
    // A slow second click's rename (see the header).
    bool IsOnItemName(QAbstractItemView* View, const QModelIndex& Index, QPoint Pos) const;
    void RenamePress(QAbstractItemView* View, const QMouseEvent* Event);
    void RenameRelease(QAbstractItemView* View, const QMouseEvent* Event);
    void CancelRename();
    void RenameTimerTimer();

    QStackedLayout* FStack;
    QTreeView* FReport;
    QListView* FIcons;
    QPointer<QAbstractItemModel> FModel;
    QItemSelectionModel* FSelection = nullptr;
    // The selection model given by SetSelectionModel; the list's own are its children.
    QPointer<QItemSelectionModel> FSharedSelection;
    TViewStyle FViewStyle = vsReport;
    bool FMultiSelect = false;
    TDragMode FDragMode = dmManual;
    // Select All and Select None report once for every item, not per item.
    bool FReportingAll = false;
    // Input: a left press waits for its release to become a click; the focus moves between the
    // views while the style changes.
    bool FClickPending = false;
    bool FSwitchingViews = false;
    // The focus went to a menu or another window and comes back without leaving the list.
    bool FFocusAway = false;
    bool FHotTrack = false;
    int FHotItem = -1;
    bool FGridLines = false;
    bool FRowSelect = true;
    bool FFlatScrollBars = false;
    QStyle* FFlatScrollBarStyle = nullptr;

    // Edge scrolling while dragging.
    QTimer* FScrollTimer;
    QPointer<QObject> FDragSource;
    ScrollZone FScrollZone = szNone;
    QPoint FDragPos;
    bool FDragAccepted = false;

    // A slow second click's rename: the item the press chose and where, until the double-click
    // time after its release.
    QTimer* FRenameTimer;
    QPointer<QAbstractItemView> FRenameView;
    QPersistentModelIndex FRenameIndex;
    QPoint FRenamePressPos;
    bool FRenameFocusByMouse = false;

    // Info tips.
    QTimer* FTipTimer;
    int FTipHidePause = 2500;
    QPointer<QAbstractItemView> FTipView;
    QPersistentModelIndex FTipIndex;
    QPoint FTipPos;
};

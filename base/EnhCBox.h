#pragma once
// Enhanced combo boxes, the ground of every play-list pane's location combo box.
//
// TCustomEnhComboBox: a combo box with a flat look (a hot border drawn while the mouse is over
// it or it has the focus, and its own drop button), a drop-down list that can fit itself to its
// widest item or scroll sideways, a tool tip with the selected text when that does not fit, and
// a close-up event. The drop-down list is exactly DropDownWidth wide (never narrower than the
// control), as wide as the control unless told otherwise.
//
// TCustomImgComboBox: adds to each item an image, an image for the selected state, an overlay
// and an indent level, and draws the items itself, in the list and in the edit area alike. The
// records live with the items: an inserted item starts with the defaults, a removed item takes
// its record along. Setting the image list resets every record, so owners set Images before they
// add items.

#include "platform/app/Controls.h"
#include "platform/desktop/IconCache.h"

#include <QComboBox>
#include <QPointer>

class QFontMetrics;
class QPainter;

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

using TDrawItemDefaultEvent = std::function<void(QObject* Sender, int Index)>;
using TDrawItemEvent =
    std::function<void(QObject* Sender, int Index, const QRect& Rect, TOwnerDrawState State)>;

// The width of an automatically fitted drop-down list: the widest item's extent plus 8, plus a
// scroll bar when not every item shows at once, cut so that the list ends at the right edge of
// Screen when the control's left edge (Left, on the screen) plus that width would pass it.
int FitDropDownWidth(int MaxExtent, int Count, int DropDownCount, int ScrollBarWidth, int Left,
                     const QRect& Screen);

class TCustomEnhComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TCustomEnhComboBox(QWidget* Parent = nullptr);
    ~TCustomEnhComboBox() override;

    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    bool AlwaysShowBorder() const { return FAlwaysShowBorder; }
    void SetAlwaysShowBorder(bool Value);
    bool ShowBorderWhenInactive() const { return FShowBorderWhenInactive; }
    void SetShowBorderWhenInactive(bool Value) { FShowBorderWhenInactive = Value; }
    // The drop button stays drawn pressed after the mouse is released, until the list closes.
    bool ButtonStaysPushed() const { return FButtonStaysPushed; }
    void SetButtonStaysPushed(bool Value) { FButtonStaysPushed = Value; }
    // At most one of the two automatic fits is on: turning one on turns the other off.
    bool AutoDropDownWidth() const { return FAutoDropDownWidth; }
    void SetAutoDropDownWidth(bool Value);
    bool AutoHorizontalScroll() const { return FAutoHorizontalScroll; }
    void SetAutoHorizontalScroll(bool Value);
    // Never less than the control's width. Setting it closes an open list.
    int DropDownWidth() const;
    void SetDropDownWidth(int Value);
    // How wide the list's contents are for scrolling sideways; 0 for no sideways scrolling.
    // Setting it closes an open list.
    int HorizontalExtent() const { return FHorizontalExtent; }
    void SetHorizontalExtent(int Value);
    // The keyboard interface where Down opens the list, F4 does nothing and the wheel does not
    // change a closed list's selection.
    bool ExtendedInterface() const { return FExtendedInterface; }
    void SetExtendedInterface(bool Value) { FExtendedInterface = Value; }
    // Shows the selected text as a tool tip when it does not fit.
    bool ToolTip() const { return FToolTip; }
    void SetToolTip(bool Value) { FToolTip = Value; }
    int DropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(int Value) { setMaxVisibleItems(Value); }
    TComboBoxStyle Style() const { return FStyle; }
    virtual void SetStyle(TComboBoxStyle Value);

    int ButtonWidth() const { return FButtonWidth; }
    bool ButtonPressed() const { return FButtonPressed; }
    bool MouseInControl() const { return FMouseInControl; }
    bool DroppedDown() const { return FDroppedDown; }
    // Whether the border and button are drawn in their hot form now.
    bool ActiveLook() const;
    // Where the selected item is drawn while the list is closed.
    virtual QRect EditRect() const;
    // The widest item's extent in the control's font (InEditArea false).
    int MaxItemExtent() const;
    // The least height of an item row.
    virtual int ItemRowHeight() const;

    // The size of item Index's text in Metrics (the control's font when none is given); (0, 0)
    // for index -1. Derived boxes add what they draw beside the text.
    virtual void GetItemExtent(const QFontMetrics* Metrics, int Index, bool InEditArea,
                               QSize& Size) const;

    TNotifyEvent OnChange;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    TDrawItemDefaultEvent OnDrawItemDefault;

    void showPopup() override;
    void hidePopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // Fires OnDropDown, then fits the list when an automatic fit is on; runs before the list
    // opens.
    virtual void DropDown();
    // Fires OnCloseUp after the list closed.
    virtual void CloseUp();
    // The user chose an item (also the one already selected): fires OnChange.
    virtual void Change();
    // Runs once, when the control is first polished (before it is first shown).
    virtual void CreateWnd() {}
    // Draws the selected item into Rect of the closed control.
    virtual void PaintEditArea(QPainter& Painter, const QRect& Rect);

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrawFlatFrame(QPainter& Painter);
    void DrawFlatButton(QPainter& Painter);
    void SetButtonPressed(bool Value);
    void UpdateToolTip();
    void FitPopup();

    int FButtonWidth;
    bool FFlat = true;
    bool FAlwaysShowBorder = false;
    bool FShowBorderWhenInactive = false;
    bool FButtonStaysPushed = false;
    bool FAutoDropDownWidth = false;
    bool FAutoHorizontalScroll = false;
    int FDropDownWidth = 0;
    int FHorizontalExtent = 0;
    bool FExtendedInterface = false;
    bool FToolTip = false;
    TComboBoxStyle FStyle = csDropDownList;

    bool FButtonPressed = false;
    bool FMouseInControl = false;
    bool FDroppedDown = false;
    bool FCreated = false;
    // The look kept while the control is disabled and shows its parent's colour.
    QPalette FSavedPalette;
    bool FSavedOwnPalette = false;
    bool FShowsParentColour = false;
};

// One item's record.
struct TEnhComboItem {
    quint8 Indent = 0;
    int ImageIndex = -1;
    int SelectedImageIndex = -1;
    int OverlayIndex = -1;
    bool operator==(const TEnhComboItem&) const = default;
};

// What an item is drawn with. Valid while an item is drawn: DoDrawItemDefault and OnDrawItem may
// change the font and colours, and OnDrawItem draws with Painter.
struct ComboCanvas {
    QPainter* Painter = nullptr;
    QFont Font;
    QColor FontColor;
    QColor BrushColor;
};

class TCustomImgComboBox : public TCustomEnhComboBox {
    Q_OBJECT
public:
    explicit TCustomImgComboBox(QWidget* Parent = nullptr);
    ~TCustomImgComboBox() override;

    // Adds Text with its object and record; -1 for SelectedImageIndex takes ImageIndex. Answers
    // the new item's index.
    int AddItem(const QString& Text, const QVariant& Object, int ImageIndex, quint8 Indent = 0,
                int SelectedImageIndex = -1, int OverlayIndex = -1);

    TImageList* Images() const { return FImages; }
    // The list is not owned. Setting it makes the item height the images' height and resets
    // every item's record.
    void SetImages(TImageList* List);
    quint8 IndentWidth() const { return FIndentWidth; }
    void SetIndentWidth(quint8 Pixels);
    int ItemHeight() const { return FItemHeight; }
    // The item height, or the height of a line of text and a pixel above and below it when that
    // is more, so that no text is cut.
    int ItemRowHeight() const override;

    // The record of item Index; raise ETAVError for an index out of range.
    TEnhComboItem Item(int Index) const;
    int ImageIndex(int Index) const { return Item(Index).ImageIndex; }
    void SetImageIndex(int Index, int Value);
    int SelectedImageIndex(int Index) const { return Item(Index).SelectedImageIndex; }
    void SetSelectedImageIndex(int Index, int Value);
    int OverlayIndex(int Index) const { return Item(Index).OverlayIndex; }
    void SetOverlayIndex(int Index, int Value);
    quint8 Indent(int Index) const { return Item(Index).Indent; }
    void SetIndent(int Index, quint8 Value);

    // Only csOwnerDrawFixed: the items are always drawn by the box.
    void SetStyle(TComboBoxStyle Value) override;

    void GetItemExtent(const QFontMetrics* Metrics, int Index, bool InEditArea,
                       QSize& Size) const override;

    // Draws item Index (-1: none) into Rect as the list or the edit area shows it.
    void DrawItemNotification(QPainter& Painter, int Index, const QRect& Rect,
                              TOwnerDrawState State);
    // The canvas of the item being drawn.
    ComboCanvas& Canvas() { return FCanvas; }
    // Whether the item being drawn stands in the edit area.
    bool DrawingEditArea() const { return FDrawingEditArea; }

    TDrawItemEvent OnDrawItem;

protected:
    // Fires OnDrawItemDefault, so that an owner can set the canvas font for item Index.
    virtual void DoDrawItemDefault(int Index);
    virtual void DrawItem(int Index, const QRect& Rect, TOwnerDrawState State);

    void PaintEditArea(QPainter& Painter, const QRect& Rect) override;

private:
    void ImageListChange();
    void SetRecordField(int Index, int Role, int Value);

    QPointer<TImageList> FImages;
    quint8 FIndentWidth = 8;
    int FItemHeight = 16;
    bool FDrawingEditArea = false;
    ComboCanvas FCanvas;
};

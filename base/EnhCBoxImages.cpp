// The image combo box: item records, extents and owner drawing.
#include "base/EnhCBox.h"

#include "base/TAVError.h"
#include "platform/desktop/IconCache.h"

#include <QAbstractItemDelegate>
#include <QFontMetrics>
#include <QListView>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace {

// The records are kept in the items' own data, so they follow every insertion and removal.
constexpr int kIndentRole = Qt::UserRole + 0x100;
constexpr int kImageRole = kIndentRole + 1;
constexpr int kSelectedImageRole = kIndentRole + 2;
constexpr int kOverlayRole = kIndentRole + 3;
// All four record roles, so that SetImages can clear every field of every record in one loop; a
// cleared role reads back through IntRole as its default.
constexpr int kRecordRoles[] = {kIndentRole, kImageRole, kSelectedImageRole, kOverlayRole};

// The list's items, drawn by the box itself.
class ImgComboDelegate : public QAbstractItemDelegate {
public:
    // The delegate is parented to the box, so it is deleted with it and FCombo never outlives the
    // box.
    explicit ImgComboDelegate(TCustomImgComboBox* combo)
        : QAbstractItemDelegate(combo), FCombo(combo) {}
    // A selected row counts as both selected and focused, so DrawItem gives it the selected image
    // and the focus frame.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        TOwnerDrawState state;
        if (option.state & QStyle::State_Selected) state |= odSelected | odFocused;
        if (!(option.state & QStyle::State_Enabled)) state |= odDisabled;
        FCombo->DrawItemNotification(*painter, index.row(), option.rect, state);
    }
    // Every row gets the same height, ItemRowHeight; the width is HorizontalExtent, which is 0
    // when there is no sideways scrolling.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(FCombo->HorizontalExtent(), FCombo->ItemRowHeight());
    }

private:
    TCustomImgComboBox* FCombo;
};

// A role that was never set, or was cleared by SetImages, holds an invalid QVariant and yields the
// fallback: ImageIndex then reads -1 and Indent reads 0.
int IntRole(const QVariant& value, int fallback) {
    return value.isValid() ? value.toInt() : fallback;
}

} // namespace

TCustomImgComboBox::TCustomImgComboBox(QWidget* Parent) : TCustomEnhComboBox(Parent) {
    // The base setter is called directly because this class's SetStyle accepts nothing but
    // csOwnerDrawFixed anyway.
    TCustomEnhComboBox::SetStyle(csOwnerDrawFixed);
    // The former delegate is kept until it has been replaced and is then deleted here; the new one
    // belongs to the box through its parent.
    QAbstractItemDelegate* styled = itemDelegate();
    setItemDelegate(new ImgComboDelegate(this));
    delete styled;
}

TCustomImgComboBox::~TCustomImgComboBox() = default;

void TCustomImgComboBox::SetStyle(TComboBoxStyle Value) {
    // Any other style is ignored, so the box is always owner-drawn.
    if (Value == csOwnerDrawFixed) TCustomEnhComboBox::SetStyle(Value);
}

int TCustomImgComboBox::AddItem(const QString& Text, const QVariant& Object, int ImageIndex,
                                quint8 Indent, int SelectedImageIndex, int OverlayIndex) {
    // addItem appends, so the new item is the last one. For example, AddItem("x", {}, 3) stores
    // image 3, selected image 3, overlay -1 and indent 0.
    addItem(Text, Object);
    const int index = count() - 1;
    setItemData(index, Indent, kIndentRole);
    setItemData(index, ImageIndex, kImageRole);
    setItemData(index, SelectedImageIndex == -1 ? ImageIndex : SelectedImageIndex,
                kSelectedImageRole);
    setItemData(index, OverlayIndex, kOverlayRole);
    return index;
}

// Answers a copy of the record, so changing it has no effect on the item; changes go through the
// setters, which check the index through this method.
TEnhComboItem TCustomImgComboBox::Item(int Index) const {
    if (Index < 0 || Index >= count())
        throw ETAVError(
            QStringLiteral("TCustomImgComboBox.Item: List index out of bounds (%1)").arg(Index));
    TEnhComboItem item;
    item.Indent = static_cast<quint8>(IntRole(itemData(Index, kIndentRole), 0));
    item.ImageIndex = IntRole(itemData(Index, kImageRole), -1);
    item.SelectedImageIndex = IntRole(itemData(Index, kSelectedImageRole), -1);
    item.OverlayIndex = IntRole(itemData(Index, kOverlayRole), -1);
    return item;
}

void TCustomImgComboBox::SetRecordField(int Index, int Role, int Value) {
    // Throws for a bad index before anything is written; update then repaints the edit area, which
    // may show this item.
    Item(Index); // checks the index
    setItemData(Index, Value, Role);
    update();
}

void TCustomImgComboBox::SetImageIndex(int Index, int Value) {
    SetRecordField(Index, kImageRole, Value);
}

void TCustomImgComboBox::SetSelectedImageIndex(int Index, int Value) {
    SetRecordField(Index, kSelectedImageRole, Value);
}

void TCustomImgComboBox::SetOverlayIndex(int Index, int Value) {
    SetRecordField(Index, kOverlayRole, Value);
}

void TCustomImgComboBox::SetIndent(int Index, quint8 Value) {
    SetRecordField(Index, kIndentRole, Value);
}

void TCustomImgComboBox::SetImages(TImageList* List) {
    // Drops both connections made below to the old list. FImages is a QPointer, so it is already
    // null when the old list was destroyed.
    if (FImages) disconnect(FImages, nullptr, this, nullptr);
    FImages = List;
    if (List) {
        connect(List, &TImageList::Change, this, [this] { ImageListChange(); });
        connect(List, &QObject::destroyed, this, [this] { update(); });
        // With a null list the item height keeps its previous value.
        FItemHeight = List->IconSize().height();
    }
    // Indexes into the old list mean nothing in the new one: every item starts over.
    for (int i = 0; i < count(); ++i)
        for (const int role : kRecordRoles)
            setItemData(i, QVariant(), role);
    // The view has to ask the delegate again for its row sizes, which come from ItemRowHeight, and
    // the control's size hint changes with the item height.
    view()->doItemsLayout();
    updateGeometry();
    update();
}

void TCustomImgComboBox::ImageListChange() {
    // The list may have been destroyed in the meantime; when it changes, its icon size may change
    // as well.
    if (!FImages) return;
    FItemHeight = FImages->IconSize().height();
    view()->doItemsLayout();
    updateGeometry();
    update();
}

void TCustomImgComboBox::SetIndentWidth(quint8 Pixels) {
    if (Pixels == FIndentWidth) return;
    FIndentWidth = Pixels;
    // Only an open list is repainted, because the edit area draws without any indent.
    if (DroppedDown()) view()->viewport()->update();
}

int TCustomImgComboBox::ItemRowHeight() const {
    // For example, with 16-pixel images and a 13-pixel font the result is max(16, 15) = 16; with a
    // 20-pixel font it is 22.
    return std::max(FItemHeight, fontMetrics().height() + 2);
}

void TCustomImgComboBox::GetItemExtent(const QFontMetrics* Metrics, int Index, bool InEditArea,
                                       QSize& Size) const {
    TCustomEnhComboBox::GetItemExtent(Metrics, Index, InEditArea, Size);
    // An index out of range keeps the base extent. Otherwise, for a 50-pixel text, 16-pixel
    // images, indent 2 and IndentWidth 8, the list extent is 50 + 16 + 16 + 6 = 88.
    if (Index < 0 || Index >= count()) return;
    if (FImages) Size.rwidth() += FImages->IconSize().width();
    if (!InEditArea) Size.rwidth() += Item(Index).Indent * FIndentWidth + 6;
}

void TCustomImgComboBox::DoDrawItemDefault(int Index) {
    if (OnDrawItemDefault) OnDrawItemDefault(this, Index);
}

void TCustomImgComboBox::PaintEditArea(QPainter& Painter, const QRect& Rect) {
    TOwnerDrawState state = odComboBoxEdit;
    // The edit area looks selected only while it has the focus and the list is closed; an index of
    // -1 draws the background alone.
    if (hasFocus() && !DroppedDown()) state |= odSelected | odFocused;
    if (!isEnabled()) state |= odDisabled;
    DrawItemNotification(Painter, currentIndex(), Rect, state);
}

void TCustomImgComboBox::DrawItemNotification(QPainter& Painter, int Index, const QRect& Rect,
                                              TOwnerDrawState State) {
    FDrawingEditArea = State.testFlag(odComboBoxEdit);
    // The canvas starts over for each item with the control's font and colours. DoDrawItemDefault
    // runs before the fill, so the owner can choose the row's background.
    FCanvas = ComboCanvas{&Painter, font(), palette().color(QPalette::Text),
                          palette().color(QPalette::Base)};
    Painter.save();
    Painter.setClipRect(Rect);
    DoDrawItemDefault(Index);
    Painter.fillRect(Rect, FCanvas.BrushColor);
    // Only the text is highlighted: the rest of the row keeps the control's colour.
    if (Index >= 0 && State.testFlag(odSelected)) {
        FCanvas.BrushColor = palette().color(QPalette::Highlight);
        FCanvas.FontColor = palette().color(QPalette::HighlightedText);
    }
    // An index out of range leaves just the filled background.
    if (Index >= 0 && Index < count()) DrawItem(Index, Rect, State);
    Painter.restore();
    FCanvas.Painter = nullptr;
}

void TCustomImgComboBox::DrawItem(int Index, const QRect& Rect, TOwnerDrawState State) {
    // An OnDrawItem handler replaces all of the drawing below; it reaches the painter through
    // Canvas().
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    QPainter& painter = *FCanvas.Painter;
    // In the edit area the canvas font is given the control font's styles; in the list the owner's
    // per-item default runs again, after the colours have been swapped for a selected row.
    if (FDrawingEditArea)
        SetFontStyles(FCanvas.Font, FontStyles(font()));
    else
        DoDrawItemDefault(Index);
    const QString text = itemText(Index);
    const QFontMetrics metrics(FCanvas.Font);
    const int textWidth = metrics.horizontalAdvance(text);
    const TEnhComboItem item = Item(Index);

    QRect area = Rect;
    if (!FDrawingEditArea) area.setLeft(area.left() + item.Indent * FIndentWidth);
    if (FImages) {
        const QSize size = FImages->IconSize();
        // The image is centred vertically but never drawn above the row: in a 20-pixel row a
        // 16-pixel image sits 2 pixels down.
        const int top = area.top() + std::max(0, (area.height() - size.height()) / 2);
        if (State.testFlag(odFocused))
            FImages->Draw(painter, area.left() + 2, top, item.SelectedImageIndex, true,
                          palette().color(QPalette::Highlight), item.OverlayIndex);
        else
            FImages->Draw(painter, area.left() + 2, top, item.ImageIndex, false, QColor(),
                          item.OverlayIndex);
        // The image is drawn 2 pixels in, and the text starts 4 pixels after the image.
        area.setLeft(area.left() + size.width() + 4);
    }

    QRect textRect(area.left(), area.top(), textWidth + 4, area.height());
    // The text box is the text width plus 4, cut at the item's right edge. For example, with the
    // area's left edge at 80, a 30-pixel text and Rect's right edge at 100, its right edge of 113
    // becomes 100.
    if (textRect.right() > Rect.right()) textRect.setRight(Rect.right());
    if (isEnabled()) {
        painter.fillRect(textRect, FCanvas.BrushColor);
    } else {
        // A disabled item gets no highlight fill; the base colour also becomes the focus frame's
        // background.
        FCanvas.BrushColor = palette().color(QPalette::Base);
        FCanvas.FontColor = palette().color(QPalette::Disabled, QPalette::Text);
    }
    painter.setFont(FCanvas.Font);
    painter.setPen(FCanvas.FontColor);
    // The text is centred but kept at least a pixel below the top, and it is drawn on its
    // baseline, 2 pixels inside the text box.
    const int textTop = area.top() + std::max(1, (area.height() - metrics.height()) / 2);
    painter.drawText(area.left() + 2, textTop + metrics.ascent(), text);
    if (State.testFlag(odFocused)) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = textRect;
        focus.backgroundColor = FCanvas.BrushColor;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

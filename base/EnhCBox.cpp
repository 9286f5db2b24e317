/*
 * Extends QComboBox with notify events and a hand-drawn flat look. Opening runs through showPopup,
 * which calls DropDown (OnDropDown plus the optional automatic width or horizontal extent), shows
 * Qt's popup and lets FitPopup size and place it; hidePopup clears FDroppedDown and fires CloseUp
 * only when the list was open. FDroppedDown, FButtonPressed and FMouseInControl are set by the
 * mouse, key and focus handlers and read by paintEvent and ActiveLook, so each change is followed
 * by update. The delegate reads HorizontalExtent and ItemRowHeight from the box for every item
 * size.
 */
#include "base/EnhCBox.h"

#include "platform/app/Application.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <qdrawutil.h>

namespace {

// Items of the plain box: drawn by the style, as wide as the horizontal extent asks (0: the
// list's own width) and at least ItemRowHeight high.
class EnhComboDelegate : public QStyledItemDelegate {
public:
    explicit EnhComboDelegate(TCustomEnhComboBox* combo)
        : QStyledItemDelegate(combo), FCombo(combo) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize natural = QStyledItemDelegate::sizeHint(option, index);
        // The natural height wins unless ItemRowHeight is taller: with ItemRowHeight 20 and a
        // style height of 16, rows are 20 high.
        return QSize(FCombo->HorizontalExtent(),
                     std::max(natural.height(), FCombo->ItemRowHeight()));
    }

private:
    TCustomEnhComboBox* FCombo;
};

// Some styles (Fusion among them) open a read-only combo box's list as a menu over the box,
// as tall as all its items; this one keeps the list a drop-down below the box (above it where
// the screen ends), DropDownCount items tall, with a scroll bar for the rest. It asks the
// application's style for everything else.
class DropDownListStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // 0 for SH_ComboBox_Popup makes QComboBox use its plain list popup instead of the
        // menu-like one.
        if (hint == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

int FitDropDownWidth(int MaxExtent, int Count, int DropDownCount, int ScrollBarWidth, int Left,
                     const QRect& Screen) {
    // Example: MaxExtent 120, 12 items, DropDownCount 8, scroll bar 17, Left 1800 on a screen 1920
    // wide from x 0: 128 + 17 = 145 would end at 1945, so the width becomes 1920 - 1800 = 120.
    int width = MaxExtent + 8;
    // The scroll bar is counted only when more items exist than rows are shown.
    if (Count > DropDownCount) width += ScrollBarWidth;
    const int screenRight = Screen.x() + Screen.width();
    if (Left + width > screenRight) width = screenRight - Left;
    return width;
}

TCustomEnhComboBox::TCustomEnhComboBox(QWidget* Parent) : QComboBox(Parent) {
    // Set before the list view, which takes its scroll bars from the style. Owned by the box.
    QStyle* dropDownStyle = new DropDownListStyle;
    dropDownStyle->setParent(this);
    setStyle(dropDownStyle);
    // One pixel wider than this style's scroll bar; hit tests, painting, the edit area and the
    // tool tip all use this width.
    FButtonWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 1;
    // The combo box's own list view keeps its contents as wide as itself; a plain one scrolls
    // sideways over a horizontal extent.
    setView(new QListView);
    view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The delegate is parented to the box and asks it for extent and row height on each size
    // query.
    setItemDelegate(new EnhComboDelegate(this));
    // activated comes only from a choice by the user, so a selection set by code never fires
    // OnChange.
    connect(this, &QComboBox::activated, this, [this](int) { GuardHandler([this] { Change(); }); });
}

TCustomEnhComboBox::~TCustomEnhComboBox() = default;

void TCustomEnhComboBox::SetFlat(bool Value) {
    if (Value == FFlat) return;
    FFlat = Value;
    update();
}

void TCustomEnhComboBox::SetAlwaysShowBorder(bool Value) {
    FAlwaysShowBorder = Value;
    update();
}

void TCustomEnhComboBox::SetAutoDropDownWidth(bool Value) {
    FAutoDropDownWidth = Value;
    // The two automatic modes exclude each other: switching one on switches the other off,
    // switching one off leaves the other alone.
    if (Value) FAutoHorizontalScroll = false;
}

void TCustomEnhComboBox::SetAutoHorizontalScroll(bool Value) {
    FAutoHorizontalScroll = Value;
    if (Value) FAutoDropDownWidth = false;
}

int TCustomEnhComboBox::DropDownWidth() const {
    // Never narrower than the control, so an FDropDownWidth of 0 means the control's own width.
    return std::max(FDropDownWidth, width());
}

void TCustomEnhComboBox::SetDropDownWidth(int Value) {
    // An open list closes first; the new width applies at the next opening, through FitPopup.
    if (FDroppedDown) hidePopup();
    FDropDownWidth = Value;
}

void TCustomEnhComboBox::SetHorizontalExtent(int Value) {
    if (FDroppedDown) hidePopup();
    // Negative extents become 0; doItemsLayout makes the view ask the delegate for new item sizes.
    FHorizontalExtent = std::max(Value, 0);
    view()->doItemsLayout();
}

void TCustomEnhComboBox::SetStyle(TComboBoxStyle Value) {
    FStyle = Value;
    // Only csDropDown and csSimple get Qt's line edit; the other styles stay read-only and their
    // text is painted by PaintEditArea.
    setEditable(Value == csDropDown || Value == csSimple);
    update();
}

bool TCustomEnhComboBox::ActiveLook() const {
    // AlwaysShowBorder wins; otherwise the box must be hovered or focused, and then looks active
    // when ShowBorderWhenInactive is set or the application is active. Hovered while another
    // program is in front, without ShowBorderWhenInactive, gives the cold look.
    if (FAlwaysShowBorder) return true;
    if (!FMouseInControl && QApplication::focusWidget() != this) return false;
    if (FShowBorderWhenInactive) return true;
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

QRect TCustomEnhComboBox::EditRect() const {
    // The flat edit area lies 3 pixels inside the border and clear of the button column: a
    // 120-pixel box with an 18-pixel button gives a width of 97.
    if (FFlat) return QRect(3, 3, width() - FButtonWidth - 5, height() - 6);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                   this);
}

void TCustomEnhComboBox::GetItemExtent(const QFontMetrics* Metrics, int Index, bool,
                                       QSize& Size) const {
    // An out-of-range index, including -1 for no selection, gives an empty size, so callers may
    // pass currentIndex unchecked.
    if (Index < 0 || Index >= count()) {
        Size = QSize(0, 0);
        return;
    }
    const QFontMetrics own = fontMetrics();
    // A null Metrics falls back to the control's own font; the third parameter is not used here.
    const QFontMetrics& metrics = Metrics ? *Metrics : own;
    const QString text = itemText(Index);
    Size = QSize(metrics.horizontalAdvance(text), metrics.height());
}

int TCustomEnhComboBox::MaxItemExtent() const {
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    // Measures every item on each call, so the cost grows with the item count.
    for (int i = 0; i < count(); ++i) {
        QSize size;
        GetItemExtent(&metrics, i, false, size);
        widest = std::max(widest, size.width());
    }
    return widest;
}

int TCustomEnhComboBox::ItemRowHeight() const {
    return 0;
}

QSize TCustomEnhComboBox::sizeHint() const {
    QSize size = QComboBox::sizeHint();
    // Both hints grow to ItemRowHeight plus 6 pixels when that is taller than Qt's own hint.
    size.setHeight(std::max(size.height(), ItemRowHeight() + 6));
    return size;
}

QSize TCustomEnhComboBox::minimumSizeHint() const {
    QSize size = QComboBox::minimumSizeHint();
    size.setHeight(std::max(size.height(), ItemRowHeight() + 6));
    return size;
}

void TCustomEnhComboBox::DropDown() {
    if (OnDropDown) OnDropDown(this);
    // Without either automatic mode only the event fires, and sizes set earlier stay.
    if (!FAutoDropDownWidth && !FAutoHorizontalScroll) return;
    const int widest = MaxItemExtent();
    if (FAutoDropDownWidth) {
        const QRect screenArea = screen() ? screen()->geometry() : QRect();
        SetDropDownWidth(
            FitDropDownWidth(widest, count(), maxVisibleItems(),
                             style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this),
                             mapToGlobal(QPoint(0, 0)).x(), screenArea));
    }
    // The extent adds the same 8 pixels as the automatic width.
    if (FAutoHorizontalScroll) SetHorizontalExtent(widest + 8);
}

void TCustomEnhComboBox::CloseUp() {
    if (OnCloseUp) OnCloseUp(this);
}

void TCustomEnhComboBox::Change() {
    if (OnChange) OnChange(this);
}

void TCustomEnhComboBox::showPopup() {
    // A call while the list is open does nothing.
    if (FDroppedDown) return;
    GuardHandler([this] { DropDown(); });
    // Raised only after DropDown, so the SetDropDownWidth and SetHorizontalExtent calls made there
    // do not close the list being opened.
    FDroppedDown = true;
    QComboBox::showPopup();
    FitPopup();
    update();
}

// The list opens under the control's left edge, exactly DropDownWidth wide, kept on the
// control's screen.
void TCustomEnhComboBox::FitPopup() {
    QWidget* popup = view()->window();
    // When the view shares the box's window there is no separate popup to place.
    if (popup == window()) return;
    popup->removeEventFilter(this);
    // Removing before installing keeps a single installation of the filter across openings.
    popup->installEventFilter(this);
    QRect area = popup->geometry();
    area.moveLeft(mapToGlobal(QPoint(0, 0)).x());
    area.setWidth(DropDownWidth());
    if (QScreen* own = screen()) {
        const QRect bounds = own->geometry();
        // The right edge is checked before the left, so a list wider than the screen ends up at
        // the screen's left edge. Example: screen 0..1919, box at x 1800, width 200: right 1999
        // moves to 1919, so left becomes 1720.
        if (area.right() > bounds.right()) area.moveRight(bounds.right());
        if (area.left() < bounds.left()) area.moveLeft(bounds.left());
    }
    popup->setGeometry(area);
}

void TCustomEnhComboBox::hidePopup() {
    const bool wasDropped = FDroppedDown;
    // Cleared before the base call; CloseUp fires only when this call found the list open, so
    // repeated hides give one OnCloseUp.
    FDroppedDown = false;
    QComboBox::hidePopup();
    if (!wasDropped) return;
    SetButtonPressed(false);
    GuardHandler([this] { CloseUp(); });
}

bool TCustomEnhComboBox::eventFilter(QObject* watched, QEvent* event) {
    // The open list takes the mouse: the release that ends a click on the button reaches it.
    if (event->type() == QEvent::MouseButtonRelease && watched == view()->window() &&
        !FButtonStaysPushed)
        SetButtonPressed(false);
    return QComboBox::eventFilter(watched, event);
}

void TCustomEnhComboBox::SetButtonPressed(bool Value) {
    // Repaints only on a real change.
    if (Value == FButtonPressed) return;
    FButtonPressed = Value;
    update();
}

void TCustomEnhComboBox::UpdateToolTip() {
    if (!FToolTip) return;
    const int index = currentIndex();
    QSize extent;
    GetItemExtent(nullptr, index, true, extent);
    // The tip shows only when the item's text is wider than the area left of the button; a short
    // text or no selection clears it.
    setToolTip(index >= 0 && extent.width() > width() - FButtonWidth ? itemText(index) : QString());
}

bool TCustomEnhComboBox::event(QEvent* event) {
    const bool result = QComboBox::event(event);
    // Runs CreateWnd once, on the first Polish event, after QComboBox has handled that event.
    if (event->type() == QEvent::Polish && !FCreated) {
        FCreated = true;
        CreateWnd();
    }
    return result;
}

void TCustomEnhComboBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QRect button(width() - FButtonWidth, 0, FButtonWidth, height());
        // An editable box looks pressed only for a click in the button column; a read-only box
        // looks pressed for a click anywhere on it.
        SetButtonPressed(isEditable() ? button.contains(event->position().toPoint()) : true);
    }
    QComboBox::mousePressEvent(event);
}

void TCustomEnhComboBox::mouseReleaseEvent(QMouseEvent* event) {
    // With FButtonStaysPushed the button stays down past the release, until hidePopup raises it.
    if (!FButtonStaysPushed) SetButtonPressed(false);
    QComboBox::mouseReleaseEvent(event);
}

void TCustomEnhComboBox::keyPressEvent(QKeyEvent* event) {
    // With the extended interface and the list closed, F4 is swallowed and Down without Alt opens
    // the list; Alt+Down and all other keys go to QComboBox.
    if (FExtendedInterface && !FDroppedDown) {
        if (event->key() == Qt::Key_F4) {
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Down && !(event->modifiers() & Qt::AltModifier)) {
            showPopup();
            event->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}

void TCustomEnhComboBox::wheelEvent(QWheelEvent* event) {
    if (FExtendedInterface && !FDroppedDown) {
        // An ignored wheel event goes on to the parent, so scrolling over a closed box leaves its
        // selection alone.
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

void TCustomEnhComboBox::enterEvent(QEnterEvent* event) {
    QComboBox::enterEvent(event);
    FMouseInControl = true;
    UpdateToolTip();
    // A button left pressed by an earlier click is raised on entry unless the list is open.
    if (!FDroppedDown) FButtonPressed = false;
    update();
}

void TCustomEnhComboBox::leaveEvent(QEvent* event) {
    QComboBox::leaveEvent(event);
    FMouseInControl = false;
    update();
}

void TCustomEnhComboBox::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    update();
}

void TCustomEnhComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    FMouseInControl = false;
    update();
}

void TCustomEnhComboBox::changeEvent(QEvent* event) {
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        // ActiveLook reads the application state, so activation changes repaint.
        update();
    } else if (event->type() == QEvent::EnabledChange && FFlat) {
        // A disabled flat box takes its parent's colour, as its border does.
        if (!isEnabled() && !FShowsParentColour) {
            // The palette is saved once per disabling, together with whether it was set
            // explicitly; re-enabling restores it, or sets an empty QPalette when it was
            // inherited.
            FSavedOwnPalette = testAttribute(Qt::WA_SetPalette);
            FSavedPalette = palette();
            FShowsParentColour = true;
            QPalette shown = palette();
            // Only the Base role changes: to the parent's Window colour, or without a parent to
            // the box's own.
            shown.setColor(QPalette::Base, parentWidget()
                                               ? parentWidget()->palette().color(QPalette::Window)
                                               : palette().color(QPalette::Window));
            setPalette(shown);
        } else if (isEnabled() && FShowsParentColour) {
            FShowsParentColour = false;
            setPalette(FSavedOwnPalette ? FSavedPalette : QPalette());
        }
    }
}

void TCustomEnhComboBox::PaintEditArea(QPainter& Painter, const QRect& Rect) {
    if (isEditable()) return; // the line edit shows the text
    const int index = currentIndex();
    // The selected text is highlighted only while the box has focus, the list is closed and an
    // item is selected.
    const bool highlight = hasFocus() && !FDroppedDown && index >= 0;
    if (highlight) Painter.fillRect(Rect, palette().color(QPalette::Highlight));
    int x = Rect.left() + 2;
    const QIcon icon = itemIcon(index);
    if (!icon.isNull()) {
        const QSize size = iconSize();
        icon.paint(&Painter,
                   QRect(QPoint(x, Rect.top() + (Rect.height() - size.height()) / 2), size));
        // Text starts 2 pixels in; an icon moves it by its width plus 4, so a 16-pixel icon puts
        // the text 22 pixels from the area's left.
        x += size.width() + 4;
    }
    Painter.setPen(palette().color(highlight ? QPalette::HighlightedText : QPalette::Text));
    const QRect textArea(x, Rect.top(), Rect.right() - x, Rect.height());
    // The text is cut with an ellipsis to fit between x and the area's right edge.
    Painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(itemText(index), Qt::ElideRight, textArea.width()));
}

void TCustomEnhComboBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!FFlat || FStyle == csSimple) {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // Text and icon are cleared so that the style draws only frame and button; PaintEditArea
        // then draws them once. csSimple never takes the flat look.
        option.currentText.clear();
        option.currentIcon = QIcon();
        style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
        PaintEditArea(painter, EditRect());
        return;
    }
    // The client area less the border and the button column.
    const QRect client = rect().adjusted(2, 2, -2 - (FButtonWidth - 1), -2);
    painter.save();
    painter.setClipRect(client);
    painter.fillRect(client, palette().color(QPalette::Base));
    PaintEditArea(painter, EditRect());
    painter.restore();
    DrawFlatFrame(painter);
    DrawFlatButton(painter);
}

// Hot: a sunken edge; cold: a frame in the button colour. Inside it a frame in the button colour
// and one in the control's colour.
void TCustomEnhComboBox::DrawFlatFrame(QPainter& Painter) {
    const QColor face = palette().color(QPalette::Button);
    QRect r = rect();
    // Each call draws one outline and shrinks r by a pixel on every side, so successive frames
    // nest inward.
    const auto frame = [&](const QColor& colour) {
        Painter.setPen(colour);
        Painter.setBrush(Qt::NoBrush);
        Painter.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    };
    if (ActiveLook()) {
        qDrawShadePanel(&Painter, r, palette(), true, 1, nullptr);
        // The shaded panel takes one ring, like the cold frame it replaces, so the two inner
        // frames fall on the same pixels in both looks.
        r.adjust(1, 1, -1, -1);
    } else {
        frame(face);
    }
    frame(face);
    frame(palette().color(QPalette::Base));
}

void TCustomEnhComboBox::DrawFlatButton(QPainter& Painter) {
    const QColor base = palette().color(QPalette::Base);
    const QColor face = palette().color(QPalette::Button);
    // The button column is the right FButtonWidth pixels, less the 2-pixel border at the top,
    // bottom and right.
    QRect area(width() - FButtonWidth, 2, FButtonWidth - 2, height() - 4);
    if (ActiveLook()) {
        // Hot: a base-coloured line and a button-coloured line separate the bevel from the edit
        // area; the bevel is sunken while FButtonPressed.
        Painter.fillRect(QRect(area.left() - 1, area.top(), 1, area.height()), base);
        Painter.fillRect(QRect(area.left(), area.top(), 1, area.height()), face);
        area.setLeft(area.left() + 1);
        QStyleOption option;
        option.initFrom(this);
        option.rect = area;
        option.state |= FButtonPressed ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &Painter, this);
    } else {
        // Cold: the area shrinks by one on each side, a 4-pixel base strip clears its left edge
        // and the rest is filled plain.
        area.adjust(1, 1, -1, -1);
        Painter.fillRect(QRect(area.left() - 2, area.top(), 4, area.height()), base);
        area.setLeft(area.left() + 1);
        Painter.fillRect(area, face);
    }
    Painter.save();
    Painter.setClipRect(area.adjusted(2, 1, -1, -1));
    QStyleOption arrow;
    arrow.initFrom(this);
    // The arrow is placed on the full button column but clipped to the inner area, so it keeps its
    // position in both looks.
    arrow.rect = QRect(width() - FButtonWidth, 0, FButtonWidth, height());
    // Pressed, the arrow moves one pixel right and down.
    if (FButtonPressed) arrow.rect.translate(1, 1);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &Painter, this);
    Painter.restore();
}

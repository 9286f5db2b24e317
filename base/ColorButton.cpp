/*
 * Paints the stored colour as a framed block on the tool-button face and, on each click, builds a
 * new popup frame of twenty checkable swatches and an "Other" button. FPalette points at the open
 * popup; the frame deletes itself when it closes and the QPointer then turns null, so Choose and
 * ChooseOther test it before closing it. A swatch and an accepted dialog both end in Choose, which
 * stores the colour, repaints and fires OnChange; SetColor alone never fires it.
 */
#include "base/ColorButton.h"

#include "platform/app/Dialogs.h"

#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace {

struct NamedColor {
    TColor Color;
    const char* Name;
};

// Row by row: the classic sixteen, then the desktop's text, window, selection and grey text.
const std::array<NamedColor, 20> kPalette{{
    {0x000000, "Black"},
    {0x000080, "Maroon"},
    {0x008000, "Green"},
    {0x008080, "Olive"},
    {0x800000, "Navy"},
    {0x800080, "Purple"},
    {0x808000, "Teal"},
    {0x808080, "Gray"},
    {0xC0C0C0, "Silver"},
    {0x0000FF, "Red"},
    {0x00FF00, "Lime"},
    {0x00FFFF, "Yellow"},
    {0xFF0000, "Blue"},
    {0xFF00FF, "Fuchsia"},
    {0xFFFF00, "Aqua"},
    {0xFFFFFF, "White"},
    {clWindowText, "Window Text"},
    {clWindow, "Window"},
    {clHighlight, "Selection"},
    {clGrayText, "Grey Text"},
}};

constexpr int kSwatch = 14;

// An invalid colour fills the pixmap transparent, so only the dark grey outline shows; drawing to
// kSwatch - 1 keeps that outline inside the 14-pixel pixmap.
QPixmap Swatch(const QColor& Color) {
    QPixmap pixmap(kSwatch, kSwatch);
    pixmap.fill(Color.isValid() ? Color : QColor(Qt::transparent));
    QPainter painter(&pixmap);
    painter.setPen(QColor(Qt::darkGray));
    painter.drawRect(0, 0, kSwatch - 1, kSwatch - 1);
    return pixmap;
}

} // namespace

ColorButton::ColorButton(QWidget* Parent) : QToolButton(Parent) {
    connect(this, &QToolButton::clicked, this, [this] { DropDown(); });
}

// After the popup closed itself the pointer is null, and this delete does nothing.
ColorButton::~ColorButton() {
    delete FPalette;
}

const std::array<TColor, 20>& ColorButton::PaletteColors() {
    // Built once, on the first call, from kPalette in the popup's row-by-row order, and shared by
    // every button.
    static const std::array<TColor, 20> colors = [] {
        std::array<TColor, 20> result{};
        for (std::size_t i = 0; i < kPalette.size(); ++i)
            result[i] = kPalette[i].Color;
        return result;
    }();
    return colors;
}

void ColorButton::SetColor(TColor Value) {
    // An equal value returns before the repaint, and OnChange is never fired from here.
    if (Value == FColor) return;
    FColor = Value;
    update();
}

QSize ColorButton::sizeHint() const {
    return QSize(36, 22);
}

void ColorButton::paintEvent(QPaintEvent* Event) {
    QToolButton::paintEvent(Event);
    QPainter painter(this);
    // On the 36x22 size hint this gives a 25x11 rectangle at (5,5); its one-pixel outline reaches
    // one pixel past the right and bottom, so it ends 5 pixels from each edge.
    const QRect area = rect().adjusted(5, 5, -6, -6);
    // The stored number is resolved through the current palette, so a desktop colour follows the
    // theme; an invalid colour fills nothing and leaves only the outline.
    const QColor color = ColorToQColor(FColor, palette());
    if (color.isValid()) painter.fillRect(area, color);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawRect(area);
}

void ColorButton::DropDown() {
    // Any earlier popup goes before a new one is built, so at most one exists at a time.
    delete FPalette;
    // A Qt::Popup frame closes on a click outside it, and WA_DeleteOnClose then frees it.
    auto* frame = new QFrame(this, Qt::Popup);
    FPalette = frame;
    frame->setObjectName(QStringLiteral("ColorPalette"));
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    for (std::size_t i = 0; i < kPalette.size(); ++i) {
        auto* swatch = new QToolButton(frame);
        swatch->setObjectName(QStringLiteral("Swatch%1").arg(i));
        swatch->setAutoRaise(true);
        swatch->setIcon(Swatch(ColorToQColor(kPalette[i].Color, palette())));
        swatch->setIconSize(QSize(kSwatch, kSwatch));
        swatch->setToolTip(tr(kPalette[i].Name));
        swatch->setCheckable(true);
        // The check compares stored numbers, not the colours they resolve to.
        swatch->setChecked(kPalette[i].Color == FColor);
        const TColor color = kPalette[i].Color;
        // The colour is captured by value, so each swatch chooses its own entry.
        connect(swatch, &QToolButton::clicked, this, [this, color] { Choose(color); });
        // i / 5 is the row and i % 5 the column: index 13 lands in row 2, column 3, and the twenty
        // swatches fill rows 0 to 3.
        grid->addWidget(swatch, static_cast<int>(i) / 5, static_cast<int>(i) % 5);
    }
    auto* other = new QPushButton(tr("&Other"), frame);
    other->setObjectName(QStringLiteral("btnOther"));
    connect(other, &QPushButton::clicked, this, [this] { ChooseOther(); });
    // Row 4, the first free one, spanning all five columns.
    grid->addWidget(other, 4, 0, 1, 5);
    frame->adjustSize();
    // The popup's top-left corner goes to the button's bottom-left corner, in global coordinates.
    frame->move(mapToGlobal(QPoint(0, height())));
    frame->show();
}

void ColorButton::Choose(TColor Value) {
    // OnChange fires even when Value equals the current colour; SetColor then only skips the
    // repaint.
    if (FPalette) FPalette->close();
    SetColor(Value);
    if (OnChange) OnChange(this);
}

void ColorButton::ChooseOther() {
    if (FPalette) FPalette->close();
    // The popup closes before the modal dialog opens; the dialog starts on the current colour and
    // is parented to the top-level window.
    QColorDialog dialog(ColorToQColor(FColor, palette()), window());
    dialog.setObjectName(QStringLiteral("dlgColor"));
    if (ExecDialog(dialog) != QDialog::Accepted) return;
    const TColor chosen = QColorToColor(dialog.selectedColor());
    // A selected colour that converts to clNone changes nothing and fires nothing.
    if (chosen != clNone) Choose(chosen);
}

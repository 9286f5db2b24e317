#pragma once
// The colour button: shows a colour and, when clicked, drops down a palette of twenty colours in
// four rows of five and the button "&Other", which opens the colour dialog for any colour.
//
// The colour is kept as the stored number (platform/desktop/Colors): a desktop colour such as
// "window text" stays that colour, follows the theme while it is shown, and is handed back exactly
// as it came, so showing a setting and storing it again changes nothing. The palette offers the
// sixteen plain colours of the classic palette and four desktop colours, the window text first.

#include "platform/app/Classes.h"
#include "platform/desktop/Colors.h"

#include <QPointer>
#include <QToolButton>
#include <array>

class QFrame;

class ColorButton : public QToolButton {
    Q_OBJECT
public:
    explicit ColorButton(QWidget* Parent = nullptr);
    ~ColorButton() override;

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

    // The colours of the palette, row by row.
    static const std::array<TColor, 20>& PaletteColors();

    // Drops the palette down under the button (a click does this).
    void DropDown();
    // The palette while it is open; its buttons are named "Swatch0" .. "Swatch19" and "btnOther".
    QFrame* Palette() const { return FPalette; }

    // The user chose a colour.
    TNotifyEvent OnChange;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    void Choose(TColor Value);
    void ChooseOther();

    TColor FColor = clWindowText;
    QPointer<QFrame> FPalette;
};

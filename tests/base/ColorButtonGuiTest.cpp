// The colour button: its palette, the colour dialog behind "&Other", and desktop colours kept as
// they were stored.
#include "base/ColorButton.h"

#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QFrame>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(ColorButton, ThePaletteChoosesAColourAndClosesAndADesktopColourStaysOne) {
    ColorButton button;
    button.show();
    button.SetColor(clWindowText);
    EXPECT_EQ(button.Color(), clWindowText);
    EXPECT_EQ(ColorButton::PaletteColors().size(), 20u);
    // The classic sixteen, then four colours of the desktop, the window text first.
    EXPECT_EQ(ColorButton::PaletteColors()[0], TColor(0x000000));
    EXPECT_EQ(ColorButton::PaletteColors()[16], clWindowText);

    int changes = 0;
    button.OnChange = [&](QObject*) { ++changes; };
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_NE(button.Palette(), nullptr);
    ASSERT_TRUE(tavtest::WaitFor([&] { return button.Palette()->isVisible(); }, 5000));
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(button.Palette()->findChild<QAbstractButton*>(QStringLiteral("Swatch%1").arg(i)),
                  nullptr)
            << i;
    // The colour shown is ticked.
    EXPECT_TRUE(
        button.Palette()->findChild<QAbstractButton*>(QStringLiteral("Swatch16"))->isChecked());
    auto* swatch = button.Palette()->findChild<QAbstractButton*>(QStringLiteral("Swatch5"));
    swatch->click();
    EXPECT_EQ(button.Color(), ColorButton::PaletteColors()[5]);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(button.Palette() == nullptr || !button.Palette()->isVisible());
    // A desktop colour chosen is kept as that colour, not as what it looks like today.
    button.DropDown();
    button.Palette()->findChild<QAbstractButton*>(QStringLiteral("Swatch18"))->click();
    EXPECT_EQ(button.Color(), clHighlight);
}

TEST(ColorButton, OtherOpensTheColourDialogAndCancelKeepsTheColour) {
    ColorButton button;
    button.show();
    button.SetColor(0x0000FF);
    tavtest::DialogAnswerer answers({[](QDialog& dialog) {
                                         auto& colours = static_cast<QColorDialog&>(dialog);
                                         EXPECT_EQ(colours.currentColor(), QColor(255, 0, 0));
                                         colours.setCurrentColor(QColor(0x12, 0x34, 0x56));
                                         colours.accept();
                                     },
                                     [](QDialog& dialog) { dialog.reject(); }});
    for (int i = 0; i < 2; ++i) {
        button.DropDown();
        ASSERT_NE(button.Palette(), nullptr);
        button.Palette()->findChild<QAbstractButton*>(QStringLiteral("btnOther"))->click();
        // Colours are stored as blue, green, red from the high byte down.
        EXPECT_EQ(button.Color(), TColor(0x563412));
    }
    EXPECT_EQ(answers.Left(), 0);
}

} // namespace

// The tint overlay on screen: it tints what the window drew beneath it.
#include "base/GrapChg.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using tavtest::SolidWindow;

// The window is filled with (200, 100, 40). A green factor of 128 leaves green as it is, while red
// and blue keep factors that halve them: 200 becomes 100 and 40 becomes 20.
TEST(GraphicChangerOnScreen, TintsWhatLiesBeneathIt) {
    auto window = SolidWindow(QColor(200, 100, 40));
    auto* changer = new TGraphicChanger(window.get());
    changer->setGeometry(10, 10, 20, 30);
    changer->SetEdgesToSoften(edNone);
    changer->SetColorGreen(128);
    window->show();
    const QImage shot = window->grab().toImage();
    EXPECT_EQ(shot.pixelColor(20, 20), QColor(100, 100, 20));
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(200, 100, 40)) << "outside the overlay";

    // The overlay covers x 10 to 29. Column 10 is its first column (factor 107), column 11 its
    // second (85), and column 29 its last (107).
    changer->SetEdgesToSoften(edLeftAndRight);
    const QImage soft = window->grab().toImage();
    EXPECT_EQ(soft.pixelColor(10, 20).red(), 107 * 200 / 128);
    EXPECT_EQ(soft.pixelColor(11, 20).red(), 85 * 200 / 128);
    EXPECT_EQ(soft.pixelColor(29, 20).red(), 107 * 200 / 128);
}

} // namespace

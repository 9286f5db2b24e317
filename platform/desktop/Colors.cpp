#include "platform/desktop/Colors.h"

#include <QGuiApplication>
#include <array>

namespace {

struct SystemColor {
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

// What each desktop colour index means in a Qt palette. Index 25 names no colour.
constexpr QPalette::ColorGroup A = QPalette::Active;
constexpr std::array<SystemColor, 31> kSystemColors{{
    {A, QPalette::Button},                           // 0 scroll bar
    {A, QPalette::Dark},                             // 1 desktop
    {A, QPalette::Highlight},                        // 2 active title bar
    {QPalette::Inactive, QPalette::Highlight},       // 3 inactive title bar
    {A, QPalette::Window},                           // 4 menu
    {A, QPalette::Base},                             // 5 window (the ground of lists and edits)
    {A, QPalette::Shadow},                           // 6 window frame
    {A, QPalette::WindowText},                       // 7 menu text
    {A, QPalette::Text},                             // 8 window text (text on the window ground)
    {A, QPalette::HighlightedText},                  // 9 title-bar text
    {A, QPalette::Window},                           // 10 active border
    {A, QPalette::Window},                           // 11 inactive border
    {A, QPalette::Dark},                             // 12 application work space
    {A, QPalette::Highlight},                        // 13 selection
    {A, QPalette::HighlightedText},                  // 14 selected text
    {A, QPalette::Button},                           // 15 button face
    {A, QPalette::Dark},                             // 16 button shadow
    {QPalette::Disabled, QPalette::Text},            // 17 grey text
    {A, QPalette::ButtonText},                       // 18 button text
    {QPalette::Inactive, QPalette::HighlightedText}, // 19 inactive title-bar text
    {A, QPalette::Light},                            // 20 button highlight
    {A, QPalette::Shadow},                           // 21 dark 3-D shadow
    {A, QPalette::Midlight},                         // 22 3-D light
    {A, QPalette::ToolTipText},                      // 23 tip text
    {A, QPalette::ToolTipBase},                      // 24 tip ground
    {A, QPalette::NoRole},                           // 25 none
    {A, QPalette::Link},                             // 26 hot-tracked item
    {A, QPalette::Highlight},                        // 27 active title-bar gradient
    {QPalette::Inactive, QPalette::Highlight},       // 28 inactive title-bar gradient
    {A, QPalette::Highlight},                        // 29 highlighted menu item
    {A, QPalette::Window},                           // 30 menu bar
}};

} // namespace

QColor ColorToQColor(TColor Color, const QPalette& Palette) {
    const auto bits = static_cast<quint32>(Color);
    if (bits & 0x80000000u) {
        const quint32 index = bits & 0x00FFFFFFu;
        if ((bits & 0x7F000000u) != 0 || index >= kSystemColors.size()) return {};
        const SystemColor& entry = kSystemColors[index];
        if (entry.Role == QPalette::NoRole) return {};
        return Palette.color(entry.Group, entry.Role);
    }
    if (Color == clNone || Color == clDefault) return {};
    // The top byte of a plain colour picks a palette entry on displays of 256 colours; the red,
    // green and blue bytes are the colour on every display of today.
    return QColor(bits & 0xFF, (bits >> 8) & 0xFF, (bits >> 16) & 0xFF);
}

QColor ColorToQColor(TColor Color) {
    return ColorToQColor(Color, QGuiApplication::palette());
}

TColor QColorToColor(const QColor& Color) {
    if (!Color.isValid()) return clNone;
    const QColor rgb = Color.toRgb();
    return static_cast<TColor>(static_cast<quint32>(rgb.red()) |
                               (static_cast<quint32>(rgb.green()) << 8) |
                               (static_cast<quint32>(rgb.blue()) << 16));
}

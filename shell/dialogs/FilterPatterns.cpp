/*
 * Holds the predefined filters in one table, built on first use, and answers three lookups on it.
 * A checked fetch by index raises ETAVError when the index is out of range. A pattern fetch yields
 * an empty string for such an index instead. A reverse search goes from a pattern to its index.
 * The index is each entry's place in the table, so menu action tags and dialog list rows keep
 * matching only while the entries keep their order.
 */
#include "shell/dialogs/FilterPatterns.h"

#include "base/TAVError.h"

#include <array>

namespace {

const QString sMusic = QStringLiteral(
    "*.mid;*.midi;*.rmi;*.wav;*.au;*.snd;*.aif;*.aiff;*.aifc;*.rm;*.ram;*.asf;*.asx;*.wm;*.wma;"
    "*.wax;*.wmv;*.wvx;*.mp1;*.mp2;*.mp3;");
// RealMedia and Windows Media hold sound or pictures, so they count as both music and video.
const QString sVideo = QStringLiteral(
    "*.avi;*.ivf;*.mov;*.qt;*.rm;*.ram;*.asf;*.asx;*.wm;*.wma;*.wax;*.wmv;*.wvx;*.mpg;*.mpeg;"
    "*.mpe;*.m1v;*.mp2v;*.mpv2;*.mpa;*.dat;");

// The array is a function-local static: it is built on the first call, and every later call
// returns the same reference.
const std::array<FilterPreset, kFilterPresetCount>& Presets() {
    static const std::array<FilterPreset, kFilterPresetCount> presets{{
        {QStringLiteral("All Media Items"), QStringLiteral("&All Media Items"),
         QStringLiteral("*.mid;*.midi;*.rmi;*.wav;*.au;*.snd;*.aif;*.aiff;*.aifc;*.mpg;*.mpeg;"
                        "*.mpe;*.m1v;*.mp2v;*.mpv2;*.mpa;*.dat;*.mp1;*.mp2;*.mp3;*.avi;*.ivf;"
                        "*.asf;*.asx;*.wm;*.wma;*.wax;*.wmv;*.wvx;*.mov;*.qt;*.rm;*.ram;*.tav;"
                        "*.m3u;")},
        {QStringLiteral("All Items"), QStringLiteral("All &Items"), QStringLiteral("*.*;")},
        {QStringLiteral("Only Music Items"), QStringLiteral("Only &Music Items"), sMusic},
        {QStringLiteral("Only Video Items"), QStringLiteral("Only &Video Items"), sVideo},
        {QStringLiteral("Only MIDI Files"), QStringLiteral("Only MI&DI Files"),
         QStringLiteral("*.mid;*.midi;*.rmi;")},
        {QStringLiteral("Only Wave Files"), QStringLiteral("Only &Wave Files"),
         QStringLiteral("*.wav;*.au;*.snd;*.aif;*.aiff;*.aifc;")},
        {QStringLiteral("Only MPEG Files"), QStringLiteral("Only M&PEG Files"),
         QStringLiteral("*.mpg;*.mpeg;*.mpe;*.m1v;*.mp2v;*.mpv2;*.mpa;*.dat;*.mp1;*.mp2;*.mp3;")},
        {QStringLiteral("Only AVI Files"), QStringLiteral("Only AVI &Files"),
         QStringLiteral("*.avi;*.ivf;")},
        {QStringLiteral("Only WMA Files"), QStringLiteral("Only WMA Fi&les"),
         QStringLiteral("*.asf;*.asx;*.wm;*.wma;*.wax;*.wmv;*.wvx;")},
        {QStringLiteral("Only QuickTime Files"), QStringLiteral("Only &QuickTime Files"),
         QStringLiteral("*.mov;*.qt;")},
        {QStringLiteral("Only RealMedia Files"), QStringLiteral("Only &RealMedia Files"),
         QStringLiteral("*.rm;*.ram;")},
        {QStringLiteral("Only Play List Files"), QStringLiteral("Only P&lay List Files"),
         QStringLiteral("*.tav;*.m3u;")},
    }};
    return presets;
}

} // namespace

const FilterPreset& FilterPresetAt(int Index) {
    if (Index < 0 || Index >= kFilterPresetCount)
        throw ETAVError(QStringLiteral("FilterPresetAt: Index out of bounds"));
    return Presets()[static_cast<size_t>(Index)];
}

QString FilterPattern(int Index) {
    // The range is checked here so that an index outside the table, such as -1 or 12, yields an
    // empty string rather than the exception FilterPresetAt would raise.
    return Index >= 0 && Index < kFilterPresetCount ? FilterPresetAt(Index).Pattern : QString();
}

// Whole strings are compared in table order and the first match wins. For example, "*.avi;*.ivf;"
// gives 7, while "*.avi;*.ivf" (without the final ";") and "*.AVI;*.ivf;" both give -1.
int FilterPresetIndexOf(const QString& Filter) {
    for (int i = 0; i < kFilterPresetCount; ++i)
        if (FilterPresetAt(i).Pattern == Filter) return i;
    return -1;
}

#pragma once
// Colours as the settings store them: one 32-bit number. 0x00BBGGRR is a plain colour (red in
// the low byte); 0x80000000 plus an index is one of the desktop's colours, looked up when the
// colour is used, so that a list set to "window text" follows the user's theme. -2147483640
// (0x80000008) is the text colour of windows and lists.

#include <QColor>
#include <QPalette>
#include <QtGlobal>

using TColor = qint32;

// The desktop's colours, by the index the stored numbers carry.
constexpr TColor kSystemColorFlag = static_cast<TColor>(0x80000000u);
constexpr TColor clScrollBar = kSystemColorFlag | 0;
constexpr TColor clBackground = kSystemColorFlag | 1;
constexpr TColor clActiveCaption = kSystemColorFlag | 2;
constexpr TColor clInactiveCaption = kSystemColorFlag | 3;
constexpr TColor clMenu = kSystemColorFlag | 4;
constexpr TColor clWindow = kSystemColorFlag | 5;
constexpr TColor clWindowFrame = kSystemColorFlag | 6;
constexpr TColor clMenuText = kSystemColorFlag | 7;
constexpr TColor clWindowText = kSystemColorFlag | 8;
constexpr TColor clCaptionText = kSystemColorFlag | 9;
constexpr TColor clActiveBorder = kSystemColorFlag | 10;
constexpr TColor clInactiveBorder = kSystemColorFlag | 11;
constexpr TColor clAppWorkSpace = kSystemColorFlag | 12;
constexpr TColor clHighlight = kSystemColorFlag | 13;
constexpr TColor clHighlightText = kSystemColorFlag | 14;
constexpr TColor clBtnFace = kSystemColorFlag | 15;
constexpr TColor clBtnShadow = kSystemColorFlag | 16;
constexpr TColor clGrayText = kSystemColorFlag | 17;
constexpr TColor clBtnText = kSystemColorFlag | 18;
constexpr TColor clInactiveCaptionText = kSystemColorFlag | 19;
constexpr TColor clBtnHighlight = kSystemColorFlag | 20;
constexpr TColor cl3DDkShadow = kSystemColorFlag | 21;
constexpr TColor cl3DLight = kSystemColorFlag | 22;
constexpr TColor clInfoText = kSystemColorFlag | 23;
constexpr TColor clInfoBk = kSystemColorFlag | 24;
constexpr TColor clHotLight = kSystemColorFlag | 26;
constexpr TColor clGradientActiveCaption = kSystemColorFlag | 27;
constexpr TColor clGradientInactiveCaption = kSystemColorFlag | 28;
constexpr TColor clMenuHighlight = kSystemColorFlag | 29;
constexpr TColor clMenuBar = kSystemColorFlag | 30;
// "No colour" and "the control's own colour".
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// The colour Color stands for, desktop colours taken from Palette. An invalid QColor for clNone,
// clDefault and desktop indexes that name no colour: the caller keeps its own colour then.
QColor ColorToQColor(TColor Color, const QPalette& Palette);
// The same with the application's palette.
QColor ColorToQColor(TColor Color);
// The stored number of a plain colour (alpha is dropped); clNone for an invalid colour.
TColor QColorToColor(const QColor& Color);

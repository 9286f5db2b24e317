#pragma once
// The class library's small types for visual controls: font styles to and from fonts, text
// alignment, the owner-draw state of a list item and the signatures of the mouse and key events.
// Every event passes its sender first; an empty event is simply not called.

#include "platform/app/Classes.h"

#include <QChar>
#include <QFlags>
#include <QFont>
#include <functional>

inline TFontStyles FontStyles(const QFont& Font) {
    TFontStyles styles = 0;
    if (Font.bold()) styles |= fsBold;
    if (Font.italic()) styles |= fsItalic;
    if (Font.underline()) styles |= fsUnderline;
    if (Font.strikeOut()) styles |= fsStrikeOut;
    return styles;
}

inline void SetFontStyles(QFont& Font, TFontStyles Styles) {
    Font.setBold(Styles & fsBold);
    Font.setItalic(Styles & fsItalic);
    Font.setUnderline(Styles & fsUnderline);
    Font.setStrikeOut(Styles & fsStrikeOut);
}

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// How an owner-drawn item is to be drawn. odComboBoxEdit: the item stands in a combo box's edit
// area, not in its list.
enum TOwnerDrawStateFlag : unsigned {
    odSelected = 0x1,
    odGrayed = 0x2,
    odDisabled = 0x4,
    odChecked = 0x8,
    odFocused = 0x10,
    odDefault = 0x20,
    odComboBoxEdit = 0x40,
};
Q_DECLARE_FLAGS(TOwnerDrawState, TOwnerDrawStateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TOwnerDrawState)

using TMouseEvent = std::function<void(QObject* Sender, Qt::MouseButton Button,
                                       Qt::KeyboardModifiers Shift, int X, int Y)>;
using TMouseMoveEvent =
    std::function<void(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y)>;
// Key is a Qt::Key; a handler that sets it to 0 keeps the control from acting on it.
using TKeyEvent = std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)>;
// A typed character; a handler that sets it to 0 keeps the control from acting on it.
using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;

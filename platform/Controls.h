#pragma once
// The class library's small types for visual controls: font styles, text alignment, the
// owner-draw state of a list item and the signatures of the common events. Every event passes
// its sender first; an empty event is simply not called.

#include <QFlags>
#include <QFont>
#include <functional>

class QObject;

enum TFontStyle : unsigned { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

inline TFontStyles FontStyles(const QFont& Font) {
    TFontStyles styles;
    styles.setFlag(fsBold, Font.bold());
    styles.setFlag(fsItalic, Font.italic());
    styles.setFlag(fsUnderline, Font.underline());
    styles.setFlag(fsStrikeOut, Font.strikeOut());
    return styles;
}

inline void SetFontStyles(QFont& Font, TFontStyles Styles) {
    Font.setBold(Styles.testFlag(fsBold));
    Font.setItalic(Styles.testFlag(fsItalic));
    Font.setUnderline(Styles.testFlag(fsUnderline));
    Font.setStrikeOut(Styles.testFlag(fsStrikeOut));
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

using TNotifyEvent = std::function<void(QObject* Sender)>;
using TMouseEvent = std::function<void(QObject* Sender, Qt::MouseButton Button,
                                       Qt::KeyboardModifiers Shift, int X, int Y)>;
using TMouseMoveEvent =
    std::function<void(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y)>;

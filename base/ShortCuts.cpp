/*
 * Translates between Windows virtual-key codes, Qt keys and the 16-bit shortcut codes, using one
 * table of named keys plus arithmetic for letters, digits, keypad digits and F1..F24. Reading runs
 * from a key sequence through QtKeyToVirtualKey to ShortCutFromKey; writing runs through
 * VirtualKeyToQtKey to ShortCutToKeySequence, and the text forms rest on Qt's key sequence
 * strings. Aliases are consulted only when reading, so a code writes back as its own key, never as
 * a shifted symbol.
 */
#include "base/ShortCuts.h"

namespace {

// keypad marks the number pad's copy of a key that Qt reports under the same Qt::Key as the main
// keyboard's, told apart by Qt::KeypadModifier.
struct KeyRow {
    int vk;
    Qt::Key key;
    bool keypad;
};

// Keys with a code, each once; letters, digits and F1..F24 follow by range in the functions.
constexpr KeyRow kKeys[] = {
    {0x08, Qt::Key_Backspace, false},
    {0x09, Qt::Key_Tab, false},
    {0x0C, Qt::Key_Clear, false},
    {0x0D, Qt::Key_Return, false},
    {0x13, Qt::Key_Pause, false},
    {0x14, Qt::Key_CapsLock, false},
    {0x1B, Qt::Key_Escape, false},
    {0x20, Qt::Key_Space, false},
    {0x21, Qt::Key_PageUp, false},
    {0x22, Qt::Key_PageDown, false},
    {0x23, Qt::Key_End, false},
    {0x24, Qt::Key_Home, false},
    {0x25, Qt::Key_Left, false},
    {0x26, Qt::Key_Up, false},
    {0x27, Qt::Key_Right, false},
    {0x28, Qt::Key_Down, false},
    {0x2C, Qt::Key_Print, false},
    {0x2D, Qt::Key_Insert, false},
    {0x2E, Qt::Key_Delete, false},
    {0x2F, Qt::Key_Help, false},
    {0x5D, Qt::Key_Menu, false},
    {0x5F, Qt::Key_Sleep, false},
    {0x6A, Qt::Key_Asterisk, true},
    {0x6B, Qt::Key_Plus, true},
    {0x6D, Qt::Key_Minus, true},
    {0x6E, Qt::Key_Period, true},
    {0x6F, Qt::Key_Slash, true},
    {0x90, Qt::Key_NumLock, false},
    {0x91, Qt::Key_ScrollLock, false},
    {0xA6, Qt::Key_Back, false},
    {0xA7, Qt::Key_Forward, false},
    {0xA8, Qt::Key_Refresh, false},
    {0xA9, Qt::Key_Stop, false},
    {0xAA, Qt::Key_Search, false},
    {0xAB, Qt::Key_Favorites, false},
    {0xAC, Qt::Key_HomePage, false},
    {0xAD, Qt::Key_VolumeMute, false},
    {0xAE, Qt::Key_VolumeDown, false},
    {0xAF, Qt::Key_VolumeUp, false},
    {0xB0, Qt::Key_MediaNext, false},
    {0xB1, Qt::Key_MediaPrevious, false},
    {0xB2, Qt::Key_MediaStop, false},
    {0xB3, Qt::Key_MediaTogglePlayPause, false},
    {0xB4, Qt::Key_LaunchMail, false},
    {0xB5, Qt::Key_LaunchMedia, false},
    {0xBA, Qt::Key_Semicolon, false},
    {0xBB, Qt::Key_Equal, false},
    {0xBC, Qt::Key_Comma, false},
    {0xBD, Qt::Key_Minus, false},
    {0xBE, Qt::Key_Period, false},
    {0xBF, Qt::Key_Slash, false},
    {0xC0, Qt::Key_QuoteLeft, false},
    {0xDB, Qt::Key_BracketLeft, false},
    {0xDC, Qt::Key_Backslash, false},
    {0xDD, Qt::Key_BracketRight, false},
    {0xDE, Qt::Key_Apostrophe, false},
};

struct AliasRow {
    Qt::Key key;
    int vk;
};

// What Qt reports for a key typed with Shift on a US keyboard, and for the second Enter and Tab:
// read as the key itself, never written back.
constexpr AliasRow kAliases[] = {
    {Qt::Key_Backtab, 0x09},    {Qt::Key_Enter, 0x0D},     {Qt::Key_MediaPlay, 0xB3},
    {Qt::Key_MediaPause, 0xB3}, {Qt::Key_Exclam, '1'},     {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},  {Qt::Key_Dollar, '4'},     {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'},  {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},   {Qt::Key_ParenRight, '0'}, {Qt::Key_Colon, 0xBA},
    {Qt::Key_Plus, 0xBB},       {Qt::Key_Less, 0xBC},      {Qt::Key_Underscore, 0xBD},
    {Qt::Key_Greater, 0xBE},    {Qt::Key_Question, 0xBF},  {Qt::Key_AsciiTilde, 0xC0},
    {Qt::Key_BraceLeft, 0xDB},  {Qt::Key_Bar, 0xDC},       {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_QuoteDbl, 0xDE},
};

// Code of keypad 0, followed by keypad 1..9; code of F1, followed by F2..F24.
constexpr int kNumPad0 = 0x60;
constexpr int kF1 = 0x70;
constexpr int kFunctionKeys = 24;

} // namespace

int QtKeyToVirtualKey(int QtKey, Qt::KeyboardModifiers Modifiers) {
    const bool keypad = Modifiers.testFlag(Qt::KeypadModifier);
    // Letters map straight to their upper-case character codes whatever the modifiers, e.g.
    // Qt::Key_Q gives 'Q', 0x51.
    if (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) return 'A' + (QtKey - Qt::Key_A);
    if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9)
        return (keypad ? kNumPad0 : '0') + (QtKey - Qt::Key_0);
    if (QtKey >= Qt::Key_F1 && QtKey < Qt::Key_F1 + kFunctionKeys)
        return kF1 + (QtKey - Qt::Key_F1);
    // A keypad key first, then the main keyboard's key, then what Shift makes of one.
    for (const KeyRow& row : kKeys)
        if (row.key == QtKey && row.keypad == keypad) return row.vk;
    // Qt::Key_Minus gives 0x6D with the keypad flag and 0xBD without; Qt::Key_Plus has only a
    // keypad row, so without the flag it falls to its alias 0xBB, and Qt::Key_Asterisk to '8'.
    for (const KeyRow& row : kKeys)
        if (row.key == QtKey && !row.keypad) return row.vk;
    for (const AliasRow& row : kAliases)
        if (row.key == QtKey) return row.vk;
    // 0 is also what ShortCutFromKey rejects, so an unknown key ends as no shortcut.
    return 0;
}

QKeyCombination VirtualKeyToQtKey(int VirtualKey) {
    if (VirtualKey >= 'A' && VirtualKey <= 'Z')
        return QKeyCombination(Qt::Key(Qt::Key_A + (VirtualKey - 'A')));
    if (VirtualKey >= '0' && VirtualKey <= '9')
        return QKeyCombination(Qt::Key(Qt::Key_0 + (VirtualKey - '0')));
    // Keypad digits come back with Qt::KeypadModifier, e.g. 0x63 gives the 3 key on the pad.
    if (VirtualKey >= kNumPad0 && VirtualKey <= kNumPad0 + 9)
        return QKeyCombination(Qt::KeypadModifier, Qt::Key(Qt::Key_0 + (VirtualKey - kNumPad0)));
    if (VirtualKey >= kF1 && VirtualKey < kF1 + kFunctionKeys)
        return QKeyCombination(Qt::Key(Qt::Key_F1 + (VirtualKey - kF1)));
    // Each code appears once in the table, so the first match is the only one.
    for (const KeyRow& row : kKeys)
        if (row.vk == VirtualKey)
            return row.keypad ? QKeyCombination(Qt::KeypadModifier, row.key)
                              : QKeyCombination(row.key);
    return QKeyCombination(Qt::Key_unknown);
}

TShortCut ShortCutFromKey(int VirtualKey, Qt::KeyboardModifiers Modifiers) {
    // Codes outside 1..0xFF would spill into the flag bits; e.g. Shift+Alt+Delete is 0x2E | 0x2000
    // | 0x8000 = 0xA02E.
    if (VirtualKey <= 0 || VirtualKey > 0xFF) return scNone;
    TShortCut result = TShortCut(VirtualKey);
    if (Modifiers.testFlag(Qt::ShiftModifier)) result |= scShift;
    if (Modifiers.testFlag(Qt::ControlModifier)) result |= scCtrl;
    if (Modifiers.testFlag(Qt::AltModifier)) result |= scAlt;
    return result;
}

TShortCut KeySequenceToShortCut(const QKeySequence& Sequence) {
    if (Sequence.isEmpty()) return scNone;
    // Only the first chord counts; later chords of the sequence are ignored.
    const QKeyCombination combination = Sequence[0];
    if (combination.keyboardModifiers().testFlag(Qt::MetaModifier)) return scNone;
    // The keypad modifier only steers the key look-up; ShortCutFromKey drops it, e.g. Shift with
    // Qt::Key_Colon becomes 0xBA | scShift = 0x20BA.
    return ShortCutFromKey(QtKeyToVirtualKey(combination.key(), combination.keyboardModifiers()),
                           combination.keyboardModifiers());
}

QKeySequence ShortCutToKeySequence(TShortCut ShortCut) {
    // Code 0 matches no range or row, so scNone turns into an empty sequence.
    const QKeyCombination key = VirtualKeyToQtKey(ShortCut & 0xFF);
    if (key.key() == Qt::Key_unknown) return QKeySequence();
    // Starting from the key's own modifiers keeps the keypad flag of codes such as 0x6B.
    Qt::KeyboardModifiers modifiers = key.keyboardModifiers();
    if (ShortCut & scShift) modifiers |= Qt::ShiftModifier;
    if (ShortCut & scCtrl) modifiers |= Qt::ControlModifier;
    if (ShortCut & scAlt) modifiers |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, key.key()));
}

QString ShortCutToText(TShortCut ShortCut) {
    return ShortCutToKeySequence(ShortCut).toString(QKeySequence::NativeText);
}

TShortCut TextToShortCut(const QString& Text) {
    // The trimmed text is tried in the desktop's words first, then in Qt's portable form; text of
    // more than one chord is not a shortcut.
    for (const auto format : {QKeySequence::NativeText, QKeySequence::PortableText}) {
        const QKeySequence sequence = QKeySequence::fromString(Text.trimmed(), format);
        if (sequence.count() == 1)
            if (const TShortCut result = KeySequenceToShortCut(sequence)) return result;
    }
    return scNone;
}

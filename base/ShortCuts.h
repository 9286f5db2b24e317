#pragma once
// Menu shortcuts as 16-bit codes, the form in which the settings store them: the Windows
// virtual-key code of the key in the low byte and the flags scShift, scCtrl and scAlt above it
// (Ctrl+N is 0x404E, F10 is 0x0079, Alt+F4 is 0x8073, 0 is none). This is the one table between
// those codes and Qt's keys; the settings, the actions and the shortcut editor all go through it.

#include <QKeySequence>
#include <QString>
#include <QtGlobal>

using TShortCut = quint16;

constexpr TShortCut scNone = 0;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scModifiers = scShift | scCtrl | scAlt;

// The virtual-key code of the key that Qt reports as QtKey (Qt::Key_A, Qt::Key_F10, ...) with
// Modifiers (only Qt::KeypadModifier matters: it tells the number pad's keys apart). Symbols that
// a US keyboard types with Shift give their key's code (Qt::Key_Colon gives the ";:" key). 0 when
// the key has no code.
int QtKeyToVirtualKey(int QtKey, Qt::KeyboardModifiers Modifiers = Qt::NoModifier);

// The Qt key and keypad flag of a virtual-key code; Qt::Key_unknown when it has none.
QKeyCombination VirtualKeyToQtKey(int VirtualKey);

// The shortcut of a virtual key with the Shift, Ctrl and Alt of Modifiers (others are ignored).
TShortCut ShortCutFromKey(int VirtualKey, Qt::KeyboardModifiers Modifiers);
// The shortcut of the first key of Sequence; 0 when it is empty, has a key without a code or
// holds a modifier these codes cannot carry (Meta).
TShortCut KeySequenceToShortCut(const QKeySequence& Sequence);
// The key sequence of ShortCut; an empty sequence for 0 or a code without a key.
QKeySequence ShortCutToKeySequence(TShortCut ShortCut);

// "Ctrl+N", "Shift+Del", "Alt+F4" in the desktop's words; "" for 0.
QString ShortCutToText(TShortCut ShortCut);
// The shortcut written as ShortCutToText writes it (also Qt's portable form); 0 when it is not one.
TShortCut TextToShortCut(const QString& Text);

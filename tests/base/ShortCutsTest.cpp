/*
 * Checks conversions between TShortCut codes, QKeySequence, portable text and Qt key plus modifier
 * pairs. In the cases shown, the low byte is the key code and 0x2000, 0x4000 and 0x8000 go with
 * Shift, Ctrl and Alt. For example, 0x6073 is 0x4000 | 0x2000 | 0x73, and 0x73 is F4 as in 0x8073
 * Alt+F4. The keypad modifier gives a different key code, as Ctrl+0 (0x4030) and Ctrl+Num+0
 * (0x4060) show. Codes or sequences with no counterpart map to an empty sequence or scNone.
 */
#include "base/ShortCuts.h"

#include <gtest/gtest.h>

namespace {

// One row holds a code, the sequence it must equal and that sequence's portable text.
struct CodeCase {
    TShortCut code;
    QKeySequence sequence;
    const char* text; // portable text
};

} // namespace

TEST(ShortCuts, CodesAndKeySequencesMapBothWays) {
    const CodeCase cases[] = {
        {0x404E, QKeySequence(Qt::CTRL | Qt::Key_N), "Ctrl+N"},
        {0x0079, QKeySequence(Qt::Key_F10), "F10"},
        {0x8073, QKeySequence(Qt::ALT | Qt::Key_F4), "Alt+F4"},
        {0x0070, QKeySequence(Qt::Key_F1), "F1"},
        {0x0087, QKeySequence(Qt::Key_F24), "F24"},
        {0x002E, QKeySequence(Qt::Key_Delete), "Del"},
        {0x202E, QKeySequence(Qt::SHIFT | Qt::Key_Delete), "Shift+Del"},
        {0x800D, QKeySequence(Qt::ALT | Qt::Key_Return), "Alt+Return"},
        {0x6073, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F4), "Ctrl+Shift+F4"},
        {0xC041, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A), "Ctrl+Alt+A"},
        {0x4030, QKeySequence(Qt::CTRL | Qt::Key_0), "Ctrl+0"},
        {0x4060, QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_0)),
         "Ctrl+Num+0"},
        {0x406B,
         QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)),
         "Ctrl+Num++"},
        {0x40BB, QKeySequence(Qt::CTRL | Qt::Key_Equal), "Ctrl+="},
        {0x40BD, QKeySequence(Qt::CTRL | Qt::Key_Minus), "Ctrl+-"},
        {0x00BA, QKeySequence(Qt::Key_Semicolon), ";"},
        {0x0025, QKeySequence(Qt::Key_Left), "Left"},
        {0x0021, QKeySequence(Qt::Key_PageUp), "PgUp"},
        {0x0020, QKeySequence(Qt::Key_Space), "Space"},
        {0x00B3, QKeySequence(Qt::Key_MediaTogglePlayPause), "Toggle Media Play/Pause"},
    };
    // Each row is checked five ways: code to sequence, sequence to code, sequence to portable
    // text, and text to code both directly and through ShortCutToText.
    for (const auto& c : cases) {
        EXPECT_EQ(ShortCutToKeySequence(c.code), c.sequence) << c.text;
        EXPECT_EQ(KeySequenceToShortCut(c.sequence), c.code) << c.text;
        EXPECT_EQ(ShortCutToKeySequence(c.code).toString(QKeySequence::PortableText),
                  QString::fromLatin1(c.text));
        EXPECT_EQ(TextToShortCut(QString::fromLatin1(c.text)), c.code) << c.text;
        EXPECT_EQ(TextToShortCut(ShortCutToText(c.code)), c.code) << c.text;
    }
}

TEST(ShortCuts, EveryCodeThatHasAKeyComesBackUnchanged) {
    int withKey = 0;
    // Every low byte is tried with Ctrl and Shift added; codes with no key give an empty sequence
    // and are skipped, and the rest must round trip exactly.
    for (int vk = 1; vk <= 0xFF; ++vk) {
        const QKeySequence sequence = ShortCutToKeySequence(TShortCut(vk | scCtrl | scShift));
        if (sequence.isEmpty()) continue;
        ++withKey;
        EXPECT_EQ(KeySequenceToShortCut(sequence), TShortCut(vk | scCtrl | scShift)) << vk;
    }
    // The count is a floor, so a mapping that quietly lost keys would fail here even if every
    // remaining one still round trips.
    EXPECT_GE(withKey, 26 + 10 + 10 + 24 + 40);
}

TEST(ShortCuts, WhatShiftTypesIsReadAsItsKeyAndTheRestIsNone) {
    struct ReadCase {
        int key;
        Qt::KeyboardModifiers modifiers;
        int vk;
    };
    // Characters typed with Shift read as the code of their unshifted key: a colon reads as 0xBA
    // like the semicolon, and "!" reads as '1'. Keys with no code, such as a lone Shift, read as
    // 0.
    const ReadCase cases[] = {
        {Qt::Key_Colon, Qt::ShiftModifier, 0xBA},   {Qt::Key_Exclam, Qt::ShiftModifier, '1'},
        {Qt::Key_Plus, Qt::ShiftModifier, 0xBB},    {Qt::Key_Plus, Qt::KeypadModifier, 0x6B},
        {Qt::Key_Asterisk, Qt::ShiftModifier, '8'}, {Qt::Key_Backtab, Qt::ShiftModifier, 0x09},
        {Qt::Key_Enter, Qt::KeypadModifier, 0x0D},  {Qt::Key_7, Qt::KeypadModifier, 0x67},
        {Qt::Key_Odiaeresis, Qt::NoModifier, 0},    {Qt::Key_Shift, Qt::ShiftModifier, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtKeyToVirtualKey(c.key, c.modifiers), c.vk) << c.key;

    EXPECT_EQ(KeySequenceToShortCut(QKeySequence()), scNone);
    // Meta has no place in the code, so a sequence using it reads as scNone rather than as a plain
    // A.
    EXPECT_EQ(KeySequenceToShortCut(QKeySequence(Qt::META | Qt::Key_A)), scNone);
    EXPECT_TRUE(ShortCutToKeySequence(0).isEmpty());
    EXPECT_TRUE(ShortCutToKeySequence(0x4007).isEmpty()); // no key has the code 7
    EXPECT_EQ(ShortCutToText(0), QString());
    // Text with two key combinations is not one shortcut and reads as scNone, as does text that
    // does not parse.
    EXPECT_EQ(TextToShortCut(QStringLiteral("Ctrl+N, Ctrl+M")), scNone); // a chord is not one
    EXPECT_EQ(TextToShortCut(QStringLiteral("nonsense+")), scNone);
    // For 'N' the keypad modifier is dropped, so the result equals plain Ctrl+N (0x404E).
    EXPECT_EQ(ShortCutFromKey('N', Qt::ControlModifier | Qt::KeypadModifier), 0x404E);
}

/*
 * Checks the code-page conversions both ways: a round trip of every byte, single characters
 * against their bytes, and "?" for characters the code page lacks.
 */
#include "base/Cp1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, EveryByteSurvivesDecodeAndEncode) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = Cp1252ToString(all);
    // Each byte decodes to exactly one UTF-16 unit, the undefined ones included.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(StringToCp1252(text), all);
}

TEST(Cp1252, MapsTheCharactersOfTheCodePage) {
    struct Case {
        char16_t character;
        unsigned char byte;
    };
    const Case cases[] = {
        {u'A', 0x41},   {0x20AC, 0x80}, {0x201A, 0x82}, {0x0152, 0x8C},
        {0x017D, 0x8E}, {0x2122, 0x99}, {0x0178, 0x9F}, {0x00A0, 0xA0},
        {0x00E9, 0xE9}, {0x00FF, 0xFF}, {0x008D, 0x8D}, // undefined in the code page: kept as the
                                                        // control character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<unsigned char>(CharToCp1252(c.character)), c.byte)
            << int(c.character);
        EXPECT_EQ(Cp1252ToString(QByteArray(1, static_cast<char>(c.byte))),
                  QString(QChar(c.character)));
    }
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach) {
    // U+0080 is a control character whose byte the code page gives to the euro sign.
    EXPECT_EQ(StringToCp1252(QStringLiteral("a\u0080b")), QByteArray("a?b"));
    // The expected bytes are split into two literals because "\xF3d" would be read as one hex
    // escape, "d" being a hex digit.
    EXPECT_EQ(StringToCp1252(QStringLiteral("\u0141\u00F3d\u017A")), QByteArray("?\xF3"
                                                                                "d?"));
    // A character given as four UTF-8 bytes still yields a single "?".
    EXPECT_EQ(StringToCp1252(QString::fromUtf8("x\xF0\x9F\x8E\xB5y")), QByteArray("x?y"));
    // Empty text gives empty bytes.
    EXPECT_EQ(StringToCp1252(QString()), QByteArray());
}

} // namespace

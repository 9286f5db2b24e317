/*
 * Checks SetToString and StringToSet against type info built here: a five-name enum TColumn with
 * its set type, a subrange of Integer, character types, and non-set or non-ordinal kinds that must
 * be refused. Members turns a list of ordinals into a TIntegerSet for the expected values. The
 * tests cover the order members are written in, how leniently names are read, the exact text of
 * each conversion error, and what the set holds when an error is raised.
 */
#include "base/SetString.h"

#include <gtest/gtest.h>

namespace {

const TTypeInfo& Columns() {
    // Function-local statics build each type once, so the pointer to Columns() stored in ColumnSet
    // stays valid for the whole run.
    static const TTypeInfo info = EnumTypeInfo(
        QStringLiteral("TColumn"),
        {QStringLiteral("coName"), QStringLiteral("coTitle"), QStringLiteral("coArtist"),
         QStringLiteral("coAlbum"), QStringLiteral("coLast_One")});
    return info;
}
const TTypeInfo& ColumnSet() {
    static const TTypeInfo info = SetTypeInfo(QStringLiteral("TColumns"), &Columns());
    return info;
}

// Each value sets the bit of that ordinal; a repeated value just sets the same bit again.
TIntegerSet Members(std::initializer_list<int> values) {
    TIntegerSet set;
    for (int v : values)
        set.set(static_cast<size_t>(v));
    return set;
}

TEST(SetString, SetToStringWritesMembersInTypeOrder) {
    EXPECT_EQ(SetToString(&ColumnSet(), TIntegerSet()), u"[]");
    // Members are written in the type's order, not the order given: {2, 1} gives coTitle (1)
    // before coArtist (2).
    EXPECT_EQ(SetToString(&ColumnSet(), Members({2, 1})), u"[coTitle,coArtist]");
    EXPECT_EQ(SetToString(&ColumnSet(), Members({0, 1, 2, 3, 4})),
              u"[coName,coTitle,coArtist,coAlbum,coLast_One]");

    // A set over the subrange 3..12 of Integer writes its members as plain numbers.
    const TTypeInfo small = SubRangeTypeInfo(
        QStringLiteral("TSmall"),
        TTypeInfo{tkInteger, QStringLiteral("Integer"), 0, 255, {}, nullptr}, 3, 12);
    const TTypeInfo smallSet = SetTypeInfo(QStringLiteral("TSmallSet"), &small);
    EXPECT_EQ(SetToString(&smallSet, Members({3, 10, 12})), u"[3,10,12]");

    const TTypeInfo chars{tkChar, QStringLiteral("Char"), 0, 255, {}, nullptr};
    const TTypeInfo charSet = SetTypeInfo(QStringLiteral("TCharSet"), &chars);
    // In a character set, 'A' and 127 are written quoted, while 9, 128 and 200 are written as #
    // plus the number.
    EXPECT_EQ(SetToString(&charSet, Members({9, 'A', 127, 128, 200})),
              u"[#9,'A','\x7f',#128,#200]");
}

TEST(SetString, StringToSetReadsNamesLeniently) {
    const TIntegerSet two = Members({1, 2});
    // Every one of these texts must read as coTitle and coArtist, despite spaces, semicolons,
    // missing brackets, upper case, an empty item or a repeat.
    const char* const texts[] = {
        "[coTitle,coArtist]", "[coTitle, coArtist]",        "coTitle coArtist",
        "[coTitle;coArtist]", "[COTITLE,coartist]",         "  [ coArtist , coTitle ]  ",
        "coTitle,,coArtist",  "[coTitle,coArtist,coTitle]",
    };
    for (const char* text : texts) {
        // Each parse starts from a set holding member 4, so matching {1, 2} shows the old contents
        // are replaced, not added to.
        TIntegerSet set = Members({4});
        StringToSet(QString::fromLatin1(text), &ColumnSet(), set);
        EXPECT_EQ(set, two) << text;
    }
    // Empty texts, with or without brackets and blanks, clear a set that held {0, 3}.
    for (const char* empty : {"[]", "", "   ", "[ ]"}) {
        TIntegerSet set = Members({0, 3});
        StringToSet(QString::fromLatin1(empty), &ColumnSet(), set);
        EXPECT_TRUE(set.none()) << empty;
    }
    // Round trip.
    TIntegerSet set;
    // Writing a set and reading it back gives the same members.
    StringToSet(SetToString(&ColumnSet(), Members({0, 3, 4})), &ColumnSet(), set);
    EXPECT_EQ(set, Members({0, 3, 4}));
}

TEST(SetString, ErrorsCarryTheirExactMessages) {
    struct {
        const char* text;
        const char* message;
        // The members read before the bad item stay in the set: coTitle is already in when
        // coNothing is met.
        TIntegerSet before; // what the set holds when the error is raised
    } cases[] = {
        {"[coTitle,coNothing,coAlbum]",
         "StringToSet: 'coNothing' is not a valid literal for the set type", Members({1})},
        {"[coName,7]", "StringToSet: '7' is not a valid literal for the set type", Members({0})},
    };
    for (const auto& c : cases) {
        TIntegerSet set;
        try {
            StringToSet(QString::fromLatin1(c.text), &ColumnSet(), set);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message().toStdString(), c.message);
            EXPECT_EQ(set, c.before) << c.text;
        }
    }

    // The subrange covers coTitle (1) and coArtist (2) only, so coAlbum, ordinal 3, is reported as
    // out of range.
    const TTypeInfo sub = SubRangeTypeInfo(QStringLiteral("TSub"), Columns(), 1, 2);
    const TTypeInfo subSet = SetTypeInfo(QStringLiteral("TSubSet"), &sub);
    TIntegerSet set;
    try {
        StringToSet(QStringLiteral("[coTitle,coAlbum]"), &subSet, set);
        ADD_FAILURE() << "no range error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"StringToSet: 3 is out of range [1..2]");
    }

    // A plain Integer type is not a set, and both SetToString and StringToSet must refuse it.
    const TTypeInfo integer{tkInteger, QStringLiteral("Integer"), 0, 10, {}, nullptr};
    try {
        SetToString(&integer, TIntegerSet());
        ADD_FAILURE() << "a non-set type was accepted";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"SetToString: argument must be a set type; tkInteger not allowed");
    }
    EXPECT_THROW(StringToSet(QStringLiteral("[]"), &integer, set), EConvertError);

    const TTypeInfo floating{tkFloat, QStringLiteral("Double"), 0, 0, {}, nullptr};
    // A set whose member type is a float is refused by the ordinal-to-string step, and the message
    // names that step.
    const TTypeInfo floatSet = SetTypeInfo(QStringLiteral("TFloatSet"), &floating);
    try {
        SetToString(&floatSet, Members({0}));
        ADD_FAILURE() << "a non-ordinal member was accepted";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), u"OrdToString: type kind must be ordinal, not tkFloat");
    }
}

TEST(SetString, CharacterSets) {
    const TTypeInfo chars{tkChar, QStringLiteral("Char"), 0, 127, {}, nullptr};
    const TTypeInfo charSet = SetTypeInfo(QStringLiteral("TCharSet"), &chars);
    TIntegerSet set;
    // Characters may be quoted, given as # with a decimal number or #$ with a hex number, and a
    // quote is written as two quotes inside quotes.
    StringToSet(QStringLiteral("['a',#66, #$43,'''']"), &charSet, set);
    EXPECT_EQ(set, Members({'a', 66, 0x43, '\''}));
    // A trailing separator followed only by blanks is accepted, and the set is replaced rather
    // than merged with the previous result.
    StringToSet(QStringLiteral("['a'],  "), &charSet,
                set); // a last separator with blanks only after it
    EXPECT_EQ(set, Members({'a'}));

    struct {
        const char* text;
        const char* message;
    } errors[] = {
        {"['a',x 'b']", "StringToSet: Not a valid character (x)"},
        {"['ab']", "StringToSet: Not a valid character ('ab'])"},
        {"['a", "StringToSet: Not a valid character ('a)"},
        {"[#200]", "StringToSet: Character #200 is out of range [#0..#127]"},
    };
    for (const auto& e : errors) {
        try {
            StringToSet(QString::fromLatin1(e.text), &charSet, set);
            ADD_FAILURE() << "no error for " << e.text;
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.Message().toStdString(), e.message) << e.text;
        }
    }
}

} // namespace

/*
 * Tests the wildcard matching behind file patterns. FileMask matches one name against one pattern,
 * ignoring letter case. WildcardMatch takes the name, the pattern, a switch for reading bracket
 * sets and a folding function. SplitFileFilter breaks a ';'-separated filter into its patterns.
 */
#include "platform/files/FileMask.h"

#include <gtest/gtest.h>

namespace {

// Beyond case folding, "*.*" matches any name, even one without a dot. A trailing ".*" may match
// nothing, so "song.*" matches "song", and brackets are plain characters.
TEST(FileMask, WildcardsMatchAsTheDesktopsFileDialogsDo) {
    struct Case {
        const char* Pattern;
        const char* Name;
        bool Matches;
    };
    const Case cases[] = {
        // Letters match without regard to case, also beyond ASCII.
        {"*.mp3", "song.mp3", true},
        {"*.mp3", "SONG.MP3", true},
        {"*.MP3", "song.Mp3", true},
        {"Ärger*", "ärger im paradies.wav", true},
        {"*.mp3", "song.mp3.part", false},
        {"*.mp3", "song.mp", false},
        {"*.mp3", ".mp3", true},
        // "*.*" is every name, also one without a dot; a trailing ".*" may match nothing.
        {"*.*", "README", true},
        {"*.*", "a.b.c", true},
        {"*.*", ".hidden", true},
        {"song.*", "song", true},
        {"song.*", "song.wav", true},
        {"song.*", "songs", false},
        {"*", "", true},
        {"*.mp3", "", false},
        // "?" is exactly one character; "*" any run, none included, dots too.
        {"track??.wav", "track01.wav", true},
        {"track??.wav", "track1.wav", false},
        {"a*b*c", "abc", true},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYcZ", false},
        {"*.tar.gz", "x.tar.gz", true},
        {"*.gz", "x.tar.gz", true},
        {"*a", "banana", true},
        // Brackets are plain characters.
        {"[ab].wav", "[ab].wav", true},
        {"[ab].wav", "a.wav", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileMask(QString::fromUtf8(c.Pattern)).Matches(QString::fromUtf8(c.Name)),
                  c.Matches)
            << c.Pattern << " against " << c.Name;
}

// The shell's sets, as the desktop's name patterns use them ("*.[1-9]", "[Mm]akefile").
TEST(FileMask, SetsMatchOneCharacterOfThemWhenAsked) {
    // The folding function lower-cases each character, so "Makefile" matches "[mm]akefile" through
    // its folded 'm'.
    const auto lower = [](QChar c) { return c.toLower(); };
    struct Case {
        const char* Pattern;
        const char* Name;
        bool Matches;
    };
    // '!' and '^' both negate a set, a ']' first in a set is a member, and an unclosed "[a-" is
    // matched as plain characters. A set stands for exactly one character, so "ls.10" fails
    // "*.[1-9]".
    const Case cases[] = {
        {"*.[1-9]", "ls.1", true},
        {"*.[1-9]", "ls.0", false},
        {"*.[1-9]", "ls.10", false},
        {"[mm]akefile", "Makefile", true},
        {"[!a-c]x", "dx", true},
        {"[!a-c]x", "bx", false},
        {"[^a-c]x", "bx", false},
        {"*.anim[1-9j]", "x.animj", true},
        {"*.anim[1-9j]", "x.animk", false},
        {"[]]x", "]x", true},
        {"[a-", "[a-", true},
        {"*.so.[0-9]*", "libx.so.6.1", true},
        {"[0-9][0-9][0-9].vdr", "001.vdr", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            WildcardMatch(QString::fromUtf8(c.Name), QString::fromUtf8(c.Pattern), true, lower),
            c.Matches)
            << c.Pattern << " against " << c.Name;
    // With sets off, '[' is a plain character, so "*.[1-9]" does not match "a.1".
    EXPECT_FALSE(WildcardMatch(u"a.1", u"*.[1-9]", false, lower)) << "without sets";
}

// Spaces around each pattern are trimmed, empty patterns before, between or after ';' are dropped,
// and order is kept. A blank or empty filter gives an empty list.
TEST(FileMask, AFilterIsItsNonEmptyPatternsInOrder) {
    EXPECT_EQ(SplitFileFilter(QStringLiteral("*.mp3;*.wav;")), (QStringList{"*.mp3", "*.wav"}));
    EXPECT_EQ(SplitFileFilter(QStringLiteral(";; *.mid ;;*.rmi")), (QStringList{"*.mid", "*.rmi"}));
    EXPECT_EQ(SplitFileFilter(QStringLiteral("*.*;")), QStringList{"*.*"});
    EXPECT_TRUE(SplitFileFilter(QStringLiteral(" ; ;")).isEmpty());
    EXPECT_TRUE(SplitFileFilter(QString()).isEmpty());
}

} // namespace

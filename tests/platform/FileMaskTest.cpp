#include "platform/FileMask.h"

#include <gtest/gtest.h>

namespace {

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

TEST(FileMask, AFilterIsItsNonEmptyPatternsInOrder) {
    EXPECT_EQ(SplitFileFilter(QStringLiteral("*.mp3;*.wav;")), (QStringList{"*.mp3", "*.wav"}));
    EXPECT_EQ(SplitFileFilter(QStringLiteral(";; *.mid ;;*.rmi")), (QStringList{"*.mid", "*.rmi"}));
    EXPECT_EQ(SplitFileFilter(QStringLiteral("*.*;")), QStringList{"*.*"});
    EXPECT_TRUE(SplitFileFilter(QStringLiteral(" ; ;")).isEmpty());
    EXPECT_TRUE(SplitFileFilter(QString()).isEmpty());
}

} // namespace

/*
 * Checks that SplitCommandLine breaks a line into words by blanks, quotes and backslashes as a
 * shell does, while substitutions, pipes and semicolons stay plain text inside words.
 */
#include "platform/desktop/Launcher.h"

#include <gtest/gtest.h>

TEST(Launcher, CommandLinesSplitAsAShellSplitsWordsAndNothingMore) {
    struct Case {
        const char* line;
        QStringList words;
    };
    // An unclosed quote still gives its text as the last word, and a line of only blanks gives no
    // words.
    const Case cases[] = {
        {"pavucontrol", {"pavucontrol"}},
        {"  mixer   --tab=3\t", {"mixer", "--tab=3"}},
        {"mixer 'a b' c;touch x", {"mixer", "a b", "c;touch", "x"}},
        {"mixer \"a \\\"b\\\" $HOME\" 'it''s'", {"mixer", "a \"b\" $HOME", "its"}},
        {"mixer a\\ b \"c\\d\" '\\e'", {"mixer", "a b", "c\\d", "\\e"}},
        {"mixer '' \"\"", {"mixer", "", ""}},
        {"mixer `id` $(id) | rm", {"mixer", "`id`", "$(id)", "|", "rm"}},
        {"mixer 'unclosed quote", {"mixer", "unclosed quote"}},
        {"   ", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommandLine(QString::fromUtf8(c.line)), c.words) << c.line;
}

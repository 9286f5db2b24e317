#include "base/EnhReg.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(EnhReg, IndexOfListValueSearchesTheNumberedList) {
    tavtest::ScopedXdgHome home;
    TEnhRegIniFile ini(QStringLiteral("Software\\Orsvik\\Tavelin"));
    const QStringList entries{QStringLiteral("/a.tav"), QStringLiteral("/B.tav"), QStringLiteral("/c.tav"), QStringLiteral("/a.tav")};
    for (int i = 0; i < entries.size(); ++i)
        ini.WriteString(QStringLiteral("Favorites"), QString::number(i), entries[i]);
    // A stray value counts toward the number of entries read, and so does not hide the last one.
    ini.WriteString(QStringLiteral("Favorites"), QStringLiteral("Stray"), QStringLiteral("/d.tav"));

    struct {
        const char* value;
        int index;
    } cases[] = {
        {"/a.tav", 0}, // the first of two equal entries
        {"/B.tav", 1},
        {"/b.tav", -1}, // case-sensitive
        {"/c.tav", 2},
        {"/d.tav", -1}, // not a numbered entry
        {"", -1},
        {"/missing.tav", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ini.IndexOfListValue(QStringLiteral("Favorites"), QString::fromLatin1(c.value)), c.index) << c.value;
        EXPECT_EQ(ini.ListValueExists(QStringLiteral("Favorites"), QString::fromLatin1(c.value)), c.index != -1) << c.value;
    }
    EXPECT_EQ(ini.IndexOfListValue(QStringLiteral("No Such Section"), QStringLiteral("/a.tav")), -1);
}

} // namespace

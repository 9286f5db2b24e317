#include "base/EnhReg.h"

#include "tests/support/MediaFixtures.h"
#include "tests/support/TestSupport.h"

#include <atomic>
#include <future>

#include <gtest/gtest.h>

namespace {

TEST(EnhReg, IndexOfListValueSearchesTheNumberedList) {
    tavtest::ScopedXdgHome home;
    TEnhRegIniFile ini(QStringLiteral("Software\\Orsvik\\Tavelin"));
    const QStringList entries{QStringLiteral("/a.tav"), QStringLiteral("/B.tav"),
                              QStringLiteral("/c.tav"), QStringLiteral("/a.tav")};
    for (int i = 0; i < entries.size(); ++i)
        ini.WriteString(QStringLiteral("Favorites"), QString::number(i), entries[i]);
    // A stray value counts toward the number of entries read, and so does not hide the last one.
    ini.WriteString(QStringLiteral("Favorites"), QStringLiteral("Stray"), QStringLiteral("/d.tav"));

    struct {
        const char* value;
        int index;
    } cases[] = {
        {"/a.tav", 0},                 // the first of two equal entries
        {"/B.tav", 1}, {"/b.tav", -1}, // case-sensitive
        {"/c.tav", 2}, {"/d.tav", -1}, // not a numbered entry
        {"", -1},      {"/missing.tav", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ini.IndexOfListValue(QStringLiteral("Favorites"), QString::fromLatin1(c.value)),
                  c.index)
            << c.value;
        EXPECT_EQ(ini.ListValueExists(QStringLiteral("Favorites"), QString::fromLatin1(c.value)),
                  c.index != -1)
            << c.value;
    }
    EXPECT_EQ(ini.IndexOfListValue(QStringLiteral("No Such Section"), QStringLiteral("/a.tav")),
              -1);
}

// The list of Section as it stands: the values "0", "1", ... and how many values the key has.
QStringList ListOf(TEnhRegIniFile& ini, const QString& section, int* valueCount) {
    QStringList names;
    ini.ReadSection(section, names);
    *valueCount = static_cast<int>(names.size());
    QStringList list;
    for (int i = 0; i < *valueCount; ++i)
        list << ini.ReadString(section, QString::number(i), QStringLiteral("<gap>"));
    return list;
}

TEST(EnhReg, DeleteListValueClosesTheGapAndReplaceListValueRewritesEveryCopy) {
    tavtest::ScopedXdgHome home;
    TEnhRegIniFile ini(QStringLiteral("Software\\Orsvik\\Tavelin"));
    const QString section = QStringLiteral("Favorite Folders");
    const QStringList five{QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c"),
                           QStringLiteral("/d"), QStringLiteral("/b")};
    auto reset = [&] {
        ini.EraseSection(section);
        for (int i = 0; i < five.size(); ++i)
            ini.WriteString(section, QString::number(i), five[i]);
    };
    struct {
        const char* value;
        bool removed;
        QStringList after;
    } cases[] = {
        {"/b", true, {"/a", "/c", "/d", "/b"}}, // the first copy, later ones move down
        {"/a", true, {"/b", "/c", "/d", "/b"}},
        {"/b/", false, {"/a", "/b", "/c", "/d", "/b"}},
        {"/B", false, {"/a", "/b", "/c", "/d", "/b"}},
        {"", false, {"/a", "/b", "/c", "/d", "/b"}},
    };
    for (const auto& c : cases) {
        reset();
        EXPECT_EQ(ini.DeleteListValue(section, QString::fromLatin1(c.value)), c.removed) << c.value;
        int count = 0;
        EXPECT_EQ(ListOf(ini, section, &count), c.after) << c.value;
        EXPECT_EQ(count, c.after.size()) << c.value << ": no value is left behind";
    }
    reset();
    EXPECT_TRUE(ini.DeleteListValue(section, QStringLiteral("/b")));
    // Now the last entry: nothing moves.
    EXPECT_TRUE(ini.DeleteListValue(section, QStringLiteral("/b")));
    int count = 0;
    EXPECT_EQ(ListOf(ini, section, &count), (QStringList{"/a", "/c", "/d"}));

    reset();
    EXPECT_EQ(ini.ReplaceListValue(section, QStringLiteral("/b"), QStringLiteral("/x")), 2);
    EXPECT_EQ(ini.ReplaceListValue(section, QStringLiteral("/none"), QStringLiteral("/y")), 0);
    EXPECT_EQ(ListOf(ini, section, &count), (QStringList{"/a", "/x", "/c", "/d", "/x"}));
}

// A list is rewritten as a whole: a reader on another thread sees the old list or the new one,
// never one half renumbered, and the settings file holds it whole after the rewrite.
TEST(EnhReg, AListIsRewrittenInOneStep) {
    tavtest::ScopedXdgHome home;
    const QString section = QStringLiteral("Recent Play Lists");
    const QStringList first{QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c"),
                            QStringLiteral("/d")};
    const QStringList second{QStringLiteral("/e"), QStringLiteral("/a"), QStringLiteral("/b")};
    TEnhRegIniFile(QStringLiteral("Software\\Orsvik\\Tavelin")).WriteList(section, first);

    std::atomic<bool> done{false};
    auto reader = std::async(std::launch::async, [&] {
        int torn = 0;
        while (!done) {
            TEnhRegIniFile ini(QStringLiteral("Software\\Orsvik\\Tavelin"));
            const QStringList list = ini.ReadList(section);
            if (list != first && list != second) ++torn;
        }
        return torn;
    });
    {
        // Kept open, so that the file is not written after every rewrite.
        TEnhRegIniFile keep(QStringLiteral("Software\\Orsvik\\Tavelin"));
        for (int i = 0; i < 1000; ++i)
            keep.WriteList(section, i % 2 ? first : second);
    }
    done = true;
    EXPECT_EQ(reader.get(), 0);

    TEnhRegIniFile ini(QStringLiteral("Software\\Orsvik\\Tavelin"));
    EXPECT_EQ(ini.ReadList(section), first);
    ini.WriteList(section, {});
    EXPECT_EQ(ini.ReadList(section), QStringList{});
    ini.WriteList(section, second);
    int count = 0;
    EXPECT_EQ(ListOf(ini, section, &count), second);
    EXPECT_EQ(count, second.size());
    EXPECT_TRUE(RegistryStore::Instance().Flush());
    const QByteArray saved = tavtest::FileBytes(RegistryStore::Instance().FileName());
    for (const QString& entry : second)
        EXPECT_TRUE(saved.contains(entry.toUtf8())) << entry.toStdString();
}

} // namespace

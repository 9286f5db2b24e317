/*
 * Checks the settings store behind TRegistry and TRegIniFile: backslash-separated key paths under
 * one root, kept as a JSON file under the XDG config home and written when the outermost open
 * operation ends. Each test runs in its own ScopedXdgHome, and it calls
 * RegistryStore::Instance().Reset() wherever it must read what is on disc instead of the loaded
 * copy. A helper program started through HelperProgram writes, reads, deletes, erases, races and
 * hammers the same file from other processes. This covers merging, saves killed half-way, their
 * leftovers and damaged files. Problems the store reports go to a reporter, and ProblemCatcher
 * collects them for the tests that expect some.
 */
#include "platform/settings/Registry.h"

#include "tests/support/MediaFixtures.h"
#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

using tavtest::HelperProgram;
using tavtest::RunTool;
using tavtest::ScopedXdgHome;

namespace {

// Root key that every test writes under.
const QString kRoot = QStringLiteral("Software\\Orsvik\\Tavelin");

// Where the store keeps its file inside the temporary config home.
QString RegistryFile(const ScopedXdgHome& home) {
    return home.ConfigHome() + QStringLiteral("/Orsvik/Tavelin/registry.json");
}

// Saves Section\Name = "1" in a top-level operation of its own; answers the file's bytes.
QByteArray SaveOneValue(const QString& file, const QString& section) {
    {
        TRegIniFile ini(kRoot);
        ini.WriteString(section, QStringLiteral("Value"), QStringLiteral("1"));
    }
    // Read only after ini is destroyed, so these are the bytes of the finished save.
    return tavtest::FileBytes(file);
}

// Collects what the store reports about a damaged file, instead of failing the test.
class ProblemCatcher {
public:
    // Each message is stored for the test to check. The destructor installs a reporter that fails
    // the test on any later message, whatever reporter was set before.
    ProblemCatcher() {
        RegistryStore::SetProblemReporter(
            [this](const QString& message) { messages.append(message); });
    }
    ~ProblemCatcher() {
        RegistryStore::SetProblemReporter([](const QString& message) {
            ADD_FAILURE() << "Unexpected settings problem: " << message.toStdString();
        });
    }
    QStringList messages;
};

// The helper's write command leaves a string, a negative integer, a value whose name is a path,
// and an integer under Raw whose stored type reads as rdInteger.
TEST(Registry, RoundTripAcrossProcesses) {
    ScopedXdgHome home;
    ASSERT_EQ(RunTool(HelperProgram(QStringLiteral("RegistryWriter")), {QStringLiteral("write")}),
              0);

    TRegIniFile ini(kRoot);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Preferences\\General"), QStringLiteral("ShowTips"),
                             QString()),
              u"1");
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Preferences\\General"), QStringLiteral("Count"), 0),
              -3);
    // The value name holds both slashes and a backslash, and it is still one name, not a key path.
    EXPECT_EQ(ini.ReadString(QStringLiteral("PLIndexes"),
                             QStringLiteral("/home/u/My Lists/a\\b.tav"), QString()),
              u"7");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kRoot + QStringLiteral("\\Raw"), false));
    EXPECT_EQ(reg.GetDataType(QStringLiteral("Dword")), rdInteger);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Dword")), 4000000);

    // And back: what this process writes, the other one reads.
    reg.WriteString(QStringLiteral("Written Here"), QStringLiteral("ä ö \\ / = \"x\""));
    reg.CloseKey();
}

// Data crosses both ways: this process's save is read by the helper, and the helper's later save
// is seen here.
TEST(Registry, AnotherProcessReadsWhatWasWrittenAndThisOneSeesItsChanges) {
    ScopedXdgHome home;
    {
        TRegIniFile ini(kRoot);
        ini.WriteString(QStringLiteral("Shared"), QStringLiteral("Written Here"),
                        QStringLiteral("ä ö \\ / = \"x\""));
    }
    QString out;
    ASSERT_EQ(RunTool(HelperProgram(QStringLiteral("RegistryWriter")),
                      {QStringLiteral("read"), kRoot + QStringLiteral("\\Shared")}, &out),
              0);
    // The helper prints name=value, and the accented letters, slashes, equals sign and quotes come
    // through unchanged.
    EXPECT_EQ(out.trimmed(), QStringLiteral("Written Here=ä ö \\ / = \"x\""));

    // The store is loaded here; a value another process writes shows at the next operation.
    ASSERT_EQ(RunTool(HelperProgram(QStringLiteral("RegistryWriter")), {QStringLiteral("write")}),
              0);
    // A new top-level operation reloads the file. It sees the helper's ShowTips, and the value
    // this process wrote before the helper ran has survived the helper's save.
    TRegIniFile ini(kRoot);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Preferences\\General"), QStringLiteral("ShowTips"),
                             QString()),
              u"1");
    EXPECT_EQ(ini.ReadString(QStringLiteral("Shared"), QStringLiteral("Written Here"), QString()),
              QStringLiteral("ä ö \\ / = \"x\""));
}

// The upper-case second write replaces the first value instead of adding one. Listings show only
// the spelling used first.
TEST(Registry, NamesAreComparedWithoutCaseAndKeepTheirFirstSpelling) {
    ScopedXdgHome home;
    {
        TRegIniFile ini(kRoot + QStringLiteral("\\Preferences"));
        ini.WriteString(QStringLiteral("General"), QStringLiteral("ShowTips"), QStringLiteral("1"));
        ini.WriteString(QStringLiteral("GENERAL"), QStringLiteral("SHOWTIPS"), QStringLiteral("0"));
    }
    RegistryStore::Instance().Reset(); // read back from the file
    TRegistry reg;
    ASSERT_TRUE(
        reg.OpenKey(QStringLiteral("software\\ORSVIK\\tavelin\\preferences\\general"), false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("showtips")), u"0");
    QStringList names;
    reg.GetValueNames(names);
    EXPECT_EQ(names, QStringList{QStringLiteral("ShowTips")});
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKey(kRoot + QStringLiteral("\\Preferences"), false));
    reg.GetKeyNames(names);
    EXPECT_EQ(names, QStringList{QStringLiteral("General")});
}

TEST(Registry, ValueNamesMayBeFullPathsWithEitherSlash) {
    ScopedXdgHome home;
    const QStringList names{QStringLiteral("/home/u/Music/Rock & Roll/list.tav"),
                            QStringLiteral("C:\\Music\\old list.tav"),
                            QStringLiteral("/odd/na\\me=with\"quotes\"\t.m3u")};
    {
        TRegIniFile ini(kRoot);
        // Each name gets its index plus 10, so the values are 10, 11 and 12.
        for (int i = 0; i < names.size(); ++i)
            ini.WriteInteger(QStringLiteral("PLIndexes"), names[i], i + 10);
    }
    RegistryStore::Instance().Reset();
    TRegIniFile ini(kRoot);
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("PLIndexes"), names[i], -1), i + 10)
            << names[i].toStdString();
    QStringList read;
    ini.ReadSection(QStringLiteral("PLIndexes"), read);
    // The names come back in write order, not sorted; sorting would put "C:\..." after both names
    // starting with "/".
    EXPECT_EQ(read, names);
    // A "\" in a value name never made a key.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kRoot + QStringLiteral("\\PLIndexes"), false));
    // No sub-key was made under PLIndexes, despite the backslashes in the names.
    EXPECT_FALSE(reg.HasSubKeys());
}

// TRegistry reads are strict and TRegIniFile reads are lenient about types. Names are compared
// without case, and deleting or erasing reports whether anything was there.
TEST(Registry, TypesDefaultsAndDeletion) {
    ScopedXdgHome home;
    TRegistry reg;
    // With create false, opening a missing key fails and does not make the key.
    EXPECT_FALSE(reg.OpenKey(kRoot + QStringLiteral("\\Nothing"), false));
    EXPECT_FALSE(reg.KeyExists(kRoot + QStringLiteral("\\Nothing")));
    ASSERT_TRUE(reg.OpenKey(kRoot + QStringLiteral("\\Types"), true));
    reg.WriteString(QStringLiteral("Text"), QStringLiteral("12"));
    reg.WriteInteger(QStringLiteral("Number"), 7);
    EXPECT_EQ(reg.ReadString(QStringLiteral("Missing")), QString());
    // A string that looks like a number, a missing value, and an integer read as a string all
    // throw. Only ReadString of a missing value gives an empty string instead.
    EXPECT_THROW(reg.ReadInteger(QStringLiteral("Text")), ERegistryException);
    EXPECT_THROW(reg.ReadInteger(QStringLiteral("Missing")), ERegistryException);
    EXPECT_THROW(reg.ReadString(QStringLiteral("Number")), ERegistryException);
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("NUMBER")));
    // DeleteValue ignores case like ValueExists. A second delete finds nothing and returns false.
    EXPECT_TRUE(reg.DeleteValue(QStringLiteral("number")));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("Number")));
    EXPECT_FALSE(reg.DeleteValue(QStringLiteral("Number")));
    reg.CloseKey();

    TRegIniFile ini(kRoot);
    ini.WriteString(QStringLiteral("Types"), QStringLiteral("Bad"), QStringLiteral("12x"));
    // ReadInteger parses "12" stored as text, and falls back to the default for "12x" or a missing
    // value.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Types"), QStringLiteral("Text"), 0), 12);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Types"), QStringLiteral("Bad"), 5), 5);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Types"), QStringLiteral("Missing"), 9), 9);
    ini.WriteBool(QStringLiteral("Types"), QStringLiteral("Flag"), true);
    // WriteBool stores true as the string "1".
    EXPECT_EQ(ini.ReadString(QStringLiteral("Types"), QStringLiteral("Flag"), QString()), u"1");
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Types"), QStringLiteral("Flag"), false));
    QStringList values;
    ini.ReadSectionValues(QStringLiteral("Types"), values);
    // Listed as name=value in write order. "Number" is missing because it was deleted above.
    EXPECT_EQ(values, (QStringList{QStringLiteral("Text=12"), QStringLiteral("Bad=12x"),
                                   QStringLiteral("Flag=1")}));
    ini.DeleteKey(QStringLiteral("Types"), QStringLiteral("Bad"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Types"), QStringLiteral("Bad")));
    ini.EraseSection(QStringLiteral("Types"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Types")));
    // EraseSection removed the key itself, so deleting its full path afterwards finds nothing.
    EXPECT_FALSE(reg.DeleteKey(kRoot + QStringLiteral("\\Types")));
}

TEST(Registry, WrittenOnceWhenTheTopLevelOperationEnds) {
    ScopedXdgHome home;
    const QString file = RegistryFile(home);
    {
        TRegIniFile outer(kRoot);
        outer.WriteString(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("one"));
        {
            TRegIniFile inner(kRoot);
            inner.WriteString(QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("two"));
        }
        // The inner operation has ended but the outer one is still open. The home starts empty, so
        // a file here could only come from an early save.
        EXPECT_FALSE(QFileInfo::exists(file)) << "flushed while the operation was still open";
    }
    ASSERT_TRUE(QFileInfo::exists(file));
    // No group or other read bits: only the owner can read the file.
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther),
              QFile::Permissions());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The inner write is in the file, and the file is valid JSON.
    EXPECT_TRUE(text.contains("\"two\""));
    EXPECT_FALSE(QJsonDocument::fromJson(text).isNull());
}

// Each round the helper is killed at a random moment after its first saved round. The file left
// behind must load without a reported problem and hold one whole round.
TEST(Registry, AWriteKilledHalfWayLeavesTheOldOrTheNewFile) {
    ScopedXdgHome home;
    const int values = 3000; // about a megabyte a round, so kills land inside writes
    for (int attempt = 0; attempt < 12; ++attempt) {
        QProcess hammer;
        hammer.start(HelperProgram(QStringLiteral("RegistryWriter")),
                     {QStringLiteral("hammer"), QString::number(values)});
        ASSERT_TRUE(hammer.waitForStarted(10000));
        // Let it finish at least one round, then kill it at a random moment.
        ASSERT_TRUE(tavtest::WaitFor(
            [&] { return hammer.canReadLine() || hammer.state() != QProcess::Running; }, 30000));
        // A predicate that never holds makes this a sleep of 5 to 119 ms.
        tavtest::WaitFor([] { return false; }, QRandomGenerator::global()->bounded(5, 120));
        hammer.kill();
        hammer.waitForFinished(10000);

        // Drops the loaded copy, so that the read comes from what the killed process left on disc.
        RegistryStore::Instance().Reset();
        TRegIniFile ini(kRoot); // a damaged file would fail the test through the problem reporter
        const int round = ini.ReadInteger(QStringLiteral("Hammer"), QStringLiteral("Round"), 0);
        ASSERT_GT(round, 0);
        // Every value belongs to the same round: never half of one and half of another.
        for (int i = 0; i < values; i += 499)
            ASSERT_TRUE(ini.ReadString(QStringLiteral("Hammer"), QStringLiteral("Value %1").arg(i),
                                       QString())
                            .startsWith(QString::number(round) + u':'));
    }
}

// A save killed between writing its temporary file and the rename leaves the temporary behind;
// the next save removes it, and keeps the user's own files that merely look alike.
TEST(Registry, WhatASaveKilledBeforeItsRenameLeftIsRemovedByTheNextSave) {
    // The helper is killed while a save's temporary file exists. The next save in this process
    // must remove that file but leave the user's look-alike files in place.
    ScopedXdgHome home;
    const QString file = RegistryFile(home);
    const QDir folder(QFileInfo(file).absolutePath());
    const QStringList own{QStringLiteral("registry.json"), QStringLiteral("registry.json.lock")};
    // Lists every file in the folder except the store's file and its lock, hidden ones included,
    // so that a save's temporary shows up here.
    const auto others = [&] {
        QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : own)
            names.removeAll(name);
        return names;
    };
    QStringList left;
    // Up to 20 tries, stopping as soon as a kill has left something behind.
    for (int attempt = 0; attempt < 20 && left.isEmpty(); ++attempt) {
        QProcess hammer;
        hammer.start(HelperProgram(QStringLiteral("RegistryWriter")),
                     {QStringLiteral("hammer"), QStringLiteral("20000")});
        ASSERT_TRUE(hammer.waitForStarted(10000));
        // Killed the moment a save's temporary file is there.
        QElapsedTimer waited;
        waited.start();
        // Spins until a temporary appears, 30 s pass or the helper exits; waitForFinished(0) also
        // brings the process state up to date.
        while (others().isEmpty() && waited.elapsed() < 30000 && !hammer.waitForFinished(0)) {
        }
        ::kill(static_cast<pid_t>(hammer.processId()), SIGKILL);
        hammer.waitForFinished(10000);
        left = others();
    }
    ASSERT_FALSE(left.isEmpty()) << "no save was caught before its rename";

    // Files whose names resemble the store's own and that the next save must leave alone.
    const QStringList alike{QStringLiteral("registry.json.backup"),
                            QStringLiteral(".registry.json.tavelin-save-notes.txt")};
    for (const QString& name : alike)
        tavtest::WriteFileBytes(folder.filePath(name), "mine");
    RegistryStore::Instance().Reset();
    {
        TRegIniFile ini(kRoot); // a damaged file would fail the test through the problem reporter
        // This save is the one that must remove the leftover temporary.
        ini.WriteString(QStringLiteral("After"), QStringLiteral("Kill"), QStringLiteral("1"));
    }
    QStringList expected = alike;
    expected.sort();
    QStringList now = others();
    now.sort();
    // Only the look-alike files remain besides the store's own two.
    EXPECT_EQ(now, expected) << "left: " << left.join(u' ').toStdString();
    RegistryStore::Instance().Reset();
    TRegIniFile ini(kRoot);
    EXPECT_EQ(ini.ReadString(QStringLiteral("After"), QStringLiteral("Kill"), QString()), u"1");
}

// Each damage is written as the whole file in a fresh config home. Loading must report it once,
// keep it aside unchanged, and go on with empty settings that save and load again.
TEST(Registry, ADamagedFileIsMovedAsideAndReportedOnce) {
    ScopedXdgHome home;
    const QString file = RegistryFile(home);
    // A file cut short, bytes that are not JSON, JSON of another format, and a well-formed file
    // whose key name holds a backslash.
    const QList<QByteArray> damages{
        "{\"format\": \"Tavelin registry\", \"root\": {\"keys\": [", // cut short
        "\x00\x01\x02 not json", "{\"something\": \"else\"}",
        "{\"format\": \"Tavelin registry\", \"root\": {\"keys\": [{\"name\": \"a\\\\b\"}]}}"};
    for (const QByteArray& damage : damages) {
        QDir(home.ConfigHome()).removeRecursively();
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damage);
        f.close();

        // Installed before Reset, so the report made while loading is caught.
        ProblemCatcher problems;
        RegistryStore::Instance().Reset();
        {
            TRegIniFile ini(kRoot);
            // Nothing from the damaged file is used: the read gives the default.
            EXPECT_EQ(
                ini.ReadString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("default")),
                u"default");
            ini.WriteString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("new"));
        }
        {
            TRegIniFile again(kRoot);
            EXPECT_EQ(again.ReadString(QStringLiteral("A"), QStringLiteral("B"), QString()),
                      u"new");
        }
        // Exactly one report, although the file was loaded, saved and loaded again.
        ASSERT_EQ(problems.messages.size(), 1) << damage.toStdString();
        EXPECT_TRUE(problems.messages[0].contains(file));
        // The damaged file is kept aside, byte for byte; the new one is sound.
        const QStringList aside = QDir(QFileInfo(file).absolutePath())
                                      .entryList({QStringLiteral("registry.json.damaged-*")});
        ASSERT_EQ(aside.size(), 1);
        QFile kept(QFileInfo(file).absolutePath() + u'/' + aside[0]);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), damage);
        // The value written after the damage was saved to a sound file that loads without a
        // report.
        RegistryStore::Instance().Reset();
        TRegIniFile reread(kRoot);
        EXPECT_EQ(reread.ReadString(QStringLiteral("A"), QStringLiteral("B"), QString()), u"new");
    }
}

// A key nested hundreds deep is refused when it would be made, with a message that says why; the
// file stays readable and every other setting survives the save.
TEST(Registry, AKeyNestedTooDeepIsRefusedAndOtherSettingsSurvive) {
    ScopedXdgHome home;
    // path(3) gives "K0\K1\K2": depth names joined by backslashes.
    const auto path = [](int depth) {
        QStringList names;
        for (int i = 0; i < depth; ++i)
            names.append(QStringLiteral("K%1").arg(i));
        return names.join(u'\\');
    };
    {
        TRegIniFile ini(kRoot);
        ini.WriteString(QStringLiteral("Other"), QStringLiteral("Kept"), QStringLiteral("yes"));
    }
    // One level past the limit, and far past it.
    for (const int depth : {RegistryStore::kMaxKeyDepth + 1, 600}) {
        TRegistry reg;
        try {
            // Creating the key must throw, and reaching the next line means it did not.
            reg.OpenKey(u'\\' + path(depth), true);
            ADD_FAILURE() << "a key " << depth << " deep was made";
        } catch (const ERegistryException& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("nested")))
                << e.Message().toStdString();
        }
        // The refused key does not exist afterwards, and CreateKey refuses it as well.
        EXPECT_FALSE(reg.KeyExists(u'\\' + path(depth)));
        EXPECT_THROW(reg.CreateKey(u'\\' + path(depth)), ERegistryException);
    }
    {
        // The deepest key allowed is kept like any other.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(u'\\' + path(RegistryStore::kMaxKeyDepth), true));
        reg.WriteString(QStringLiteral("Deep"), QStringLiteral("1"));
    }
    RegistryStore::Instance().Reset();
    TRegIniFile ini(kRoot); // a damaged file would fail the test through the problem reporter
    EXPECT_EQ(ini.ReadString(QStringLiteral("Other"), QStringLiteral("Kept"), QString()), u"yes");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(u'\\' + path(RegistryStore::kMaxKeyDepth), false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Deep")), u"1");
}

// Two processes that save at the same moment, again and again: each save merges into what the
// other saved, so every value of both is there in the end.
TEST(Registry, TwoProcessesWritingAtOnceKeepEveryValue) {
    ScopedXdgHome home;
    constexpr int kValues = 150;
    const QString names[2] = {QStringLiteral("First"), QStringLiteral("Second")};
    // Both helper runs start at once. Each writes its own names under Race, saving again and again
    // while the other does the same.
    const std::vector<int> codes =
        tavtest::RunTogether(HelperProgram(QStringLiteral("RegistryWriter")),
                             {{QStringLiteral("race"), names[0], QString::number(kValues)},
                              {QStringLiteral("race"), names[1], QString::number(kValues)}});
    EXPECT_EQ(codes, (std::vector<int>{0, 0}));
    RegistryStore::Instance().Reset();
    TRegIniFile ini(kRoot);
    QStringList lost;
    // Each helper must leave "<name> <i>" = "<name> wrote <i>" for every i below 150. Any value
    // that is missing or different is collected.
    for (const QString& name : names)
        for (int i = 0; i < kValues; ++i)
            if (ini.ReadString(QStringLiteral("Race"), QStringLiteral("%1 %2").arg(name).arg(i),
                               QString()) != QStringLiteral("%1 wrote %2").arg(name).arg(i))
                lost.append(QStringLiteral("%1 %2").arg(name).arg(i));
    EXPECT_EQ(lost.size(), 0) << "lost: " << lost.join(QStringLiteral(", ")).toStdString();
}

// While this process holds unsaved changes, another one saves its own: both sets of changes,
// deletions included, are in the file afterwards, and neither process brings back what the
// other deleted.
TEST(Registry, ChangesAndDeletionsOfTwoProcessesAreMerged) {
    ScopedXdgHome home;
    const QString helper = HelperProgram(QStringLiteral("RegistryWriter"));
    {
        TRegIniFile ini(kRoot);
        // The starting state is saved and ends with this block, before either side changes
        // anything.
        for (const char* name : {"Keep", "Deleted Here", "Deleted There", "Changed Here"})
            ini.WriteString(QStringLiteral("Shared"), QString::fromLatin1(name),
                            QStringLiteral("old"));
        ini.WriteString(QStringLiteral("Erased Here"), QStringLiteral("X"), QStringLiteral("1"));
        ini.WriteString(QStringLiteral("Erased There"), QStringLiteral("X"), QStringLiteral("1"));
    }
    {
        TRegIniFile ini(kRoot);
        ini.DeleteKey(QStringLiteral("Shared"), QStringLiteral("Deleted Here"));
        ini.WriteString(QStringLiteral("Shared"), QStringLiteral("Changed Here"),
                        QStringLiteral("new"));
        ini.EraseSection(QStringLiteral("Erased Here"));
        ini.WriteString(QStringLiteral("New Here\\Deep"), QStringLiteral("Y"), QStringLiteral("2"));
        // The other process saves while this operation is still open.
        ASSERT_EQ(tavtest::RunTool(helper, {QStringLiteral("write")}), 0);
        ASSERT_EQ(
            tavtest::RunTool(helper, {QStringLiteral("delete"), kRoot + QStringLiteral("\\Shared"),
                                      QStringLiteral("Deleted There")}),
            0);
        ASSERT_EQ(tavtest::RunTool(
                      helper, {QStringLiteral("erase"), kRoot + QStringLiteral("\\Erased There")}),
                  0);
    }
    RegistryStore::Instance().Reset();
    TRegIniFile ini(kRoot);
    const auto read = [&](const char* section, const char* name) {
        return ini.ReadString(QString::fromLatin1(section), QString::fromLatin1(name),
                              QStringLiteral("<none>"));
    };
    // Deletions on either side stay deleted, changes and additions from both sides are kept, and
    // untouched values keep their old content.
    EXPECT_EQ(read("Shared", "Keep"), u"old");
    EXPECT_EQ(read("Shared", "Deleted Here"), u"<none>");
    EXPECT_EQ(read("Shared", "Deleted There"), u"<none>");
    EXPECT_EQ(read("Shared", "Changed Here"), u"new");
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Erased Here")));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Erased There")));
    EXPECT_EQ(read("New Here\\Deep", "Y"), u"2");
    EXPECT_EQ(read("Preferences\\General", "ShowTips"), u"1") << "the other process's values";
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Preferences\\General"), QStringLiteral("Count"), 0),
              -3);
}

// Time stamps are coarse: another process's save can leave a file of the same size with the same
// time. It is a new file all the same, and its values are seen.
TEST(Registry, ASaveWithTheSameSizeAndTimeIsSeen) {
    ScopedXdgHome home;
    const QString file = RegistryFile(home);
    {
        TRegIniFile ini(kRoot);
        ini.WriteString(QStringLiteral("Same"), QStringLiteral("Value"), QStringLiteral("aaaa"));
    }
    const QFileInfo before(file);
    QByteArray bytes = tavtest::FileBytes(file);
    ASSERT_TRUE(bytes.contains("\"aaaa\""));
    // A replacement of the same length keeps the size equal.
    bytes.replace("\"aaaa\"", "\"bbbb\"");
    {
        QFile other(file + QStringLiteral(".other"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        ASSERT_EQ(other.write(bytes), bytes.size());
        ASSERT_TRUE(other.flush());
        // Gives the new file the old file's modification time, so that size and time both match.
        ASSERT_TRUE(other.setFileTime(before.lastModified(), QFileDevice::FileModificationTime));
    }
    // rename swaps the new file in as a whole, the way another process's save would.
    ASSERT_EQ(::rename(QFile::encodeName(file + QStringLiteral(".other")).constData(),
                       QFile::encodeName(file).constData()),
              0);
    const QFileInfo after(file);
    ASSERT_EQ(after.size(), before.size());
    ASSERT_EQ(after.lastModified(), before.lastModified());

    // A new top-level operation must notice the new content even though size and time match.
    TRegIniFile ini(kRoot);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Same"), QStringLiteral("Value"), QString()), u"bbbb");
}

// A full disc: the first failed save is reported, the following ones are not; the changes stay in
// memory and reach the file with the next save that works. A later failure is reported again.
TEST(Registry, AFailedSaveIsReportedOnceAndTriedAgain) {
    ScopedXdgHome home;
    const QString file = RegistryFile(home);
    const QByteArray saved = SaveOneValue(file, QStringLiteral("Disc"));
    // Each big value is 2000 characters, far more than the 100 bytes of headroom allowed below.
    const QString big(2000, u'x');
    ProblemCatcher problems;
    {
        // While the limit is active, the file may not grow more than 100 bytes past the first
        // save. Each of the three operations then fails to save, and only the first failure is
        // reported.
        tavtest::FileSizeLimit full(saved.size() + 100);
        for (int i = 0; i < 3; ++i) {
            TRegIniFile ini(kRoot);
            ini.WriteString(QStringLiteral("Disc"), QStringLiteral("Big %1").arg(i), big);
        }
        // Flush fails too, adding no report.
        EXPECT_FALSE(RegistryStore::Instance().Flush())
            << problems.messages.join(u'\n').toStdString();
    }
    ASSERT_EQ(problems.messages.size(), 1) << problems.messages.join(u'\n').toStdString();
    EXPECT_TRUE(problems.messages[0].contains(file));
    EXPECT_TRUE(problems.messages[0].contains(QStringLiteral("cannot be saved")));
    EXPECT_EQ(tavtest::FileBytes(file), saved) << "the old file is whole";
    // Only the file and its lock remain: the failed saves left no temporary file.
    EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files).size(), 2)
        << "the file and its lock file, nothing half-written";

    {
        // With the limit gone, this operation's save writes all the changes kept in memory.
        TRegIniFile ini(kRoot); // the next save works
        EXPECT_EQ(ini.ReadString(QStringLiteral("Disc"), QStringLiteral("Big 0"), QString()), big);
    }
    // Reset makes the reads come from disc, so they show that all three values reached the file.
    RegistryStore::Instance().Reset();
    {
        TRegIniFile ini(kRoot);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(
                ini.ReadString(QStringLiteral("Disc"), QStringLiteral("Big %1").arg(i), QString()),
                big);
    }
    {
        // A 100-byte limit is below the file's size, so this save fails. A save has worked since
        // the last report, so it is reported again.
        tavtest::FileSizeLimit full(100);
        TRegIniFile ini(kRoot);
        ini.WriteString(QStringLiteral("Disc"), QStringLiteral("After"), QStringLiteral("x"));
    }
    EXPECT_EQ(problems.messages.size(), 2) << "reported again after a save that worked";
    // Once the limit is lifted, Flush saves the pending "After" value.
    EXPECT_TRUE(RegistryStore::Instance().Flush());
}

// A folder the user may not write: the save fails and says so once; the file stays as it was.
// Root may write anyway, so as root the writer runs as "nobody".
TEST(Registry, AReadOnlyFolderIsReportedOnce) {
    ScopedXdgHome home;
    const QString file = RegistryFile(home);
    const QByteArray saved = SaveOneValue(file, QStringLiteral("Before"));
    const QString folder = QFileInfo(file).absolutePath();
    // Read and execute for everyone, write for no one.
    const auto readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                          QFile::ReadOther | QFile::ExeOther;
    const bool root = ::geteuid() == 0;
    if (root) {
        // Nobody must reach the folder and read the file.
        for (QString path = home.Path(); path != folder;) {
            ASSERT_TRUE(QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOther));
            path = folder.left(folder.indexOf(u'/', path.size() + 1) < 0
                                   ? folder.size()
                                   : folder.indexOf(u'/', path.size() + 1));
        }
        // The file is made readable by others, so the unprivileged helper can load it.
        ASSERT_TRUE(
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    }
    ASSERT_TRUE(QFile::setPermissions(folder, readOnly));
    const QString helper = HelperProgram(QStringLiteral("RegistryWriter"));
    QString output;
    // As root, setpriv runs the helper with user and group 65534 and no extra groups.
    const int code =
        root ? tavtest::RunTool(QStringLiteral("setpriv"),
                                {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                 QStringLiteral("--clear-groups"), helper, QStringLiteral("write")},
                                &output)
             : tavtest::RunTool(helper, {QStringLiteral("write")}, &output);
    // Owner write is given back right after the helper runs, before any check can stop the test.
    QFile::setPermissions(folder, readOnly | QFile::WriteOwner);
    // The helper still exits 0: a failed save is reported, not fatal.
    EXPECT_EQ(code, 0) << output.toStdString();
    // Reported exactly once in the helper's output, although the save is failing.
    EXPECT_EQ(output.count(QStringLiteral("cannot be saved")), 1) << output.toStdString();
    EXPECT_TRUE(output.contains(file)) << output.toStdString();
    // The file is left exactly as the earlier save wrote it.
    EXPECT_EQ(tavtest::FileBytes(file), saved);
}

// A config folder whose path holds "~" (a home folder named so, a copied profile): a damaged file
// is kept beside the settings file whatever the folders above it are called, and a second one in
// the same second gets a number.
TEST(Registry, ADamagedFileIsKeptBesideItInAFolderWithATilde) {
    ScopedXdgHome home;
    const QString config = home.Path() + QStringLiteral("/con~fig");
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    // Reset after changing the variable, so that the store uses the new location.
    RegistryStore::Instance().Reset();
    const QString file = config + QStringLiteral("/Orsvik/Tavelin/registry.json");
    const QDir folder(QFileInfo(file).absolutePath());
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    // Names taken for every second this test may run in, so that the next one must be numbered.
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = -1; s < 30; ++s) {
        QFile taken(file + QStringLiteral(".damaged-") +
                    now.addSecs(s).toString(QStringLiteral("yyyyMMdd-HHmmss")));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    }
    // Everything present before the damage is loaded, the taken names included, so that only the
    // new aside file is left when these are removed below.
    const QStringList before = folder.entryList(QDir::Files);
    {
        QFile damaged(file);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("{ not settings");
    }
    ProblemCatcher problems;
    {
        TRegIniFile ini(kRoot);
        EXPECT_EQ(
            ini.ReadString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("default")),
            u"default");
    }
    ASSERT_EQ(problems.messages.size(), 1);
    QStringList added = folder.entryList({QStringLiteral("registry.json.damaged-*")}, QDir::Files);
    for (const QString& name : before)
        added.removeOne(name);
    ASSERT_EQ(added.size(), 1) << added.join(u' ').toStdString();
    // The name is numbered "~2" because its plain stamp was taken, and the "~" in the folder name
    // does not confuse the numbering.
    EXPECT_TRUE(added[0].startsWith(QStringLiteral("registry.json.damaged-")) &&
                added[0].endsWith(QStringLiteral("~2")))
        << added[0].toStdString();
    EXPECT_EQ(tavtest::FileBytes(folder.filePath(added[0])), QByteArray("{ not settings"));
    // The report names the file the damage was moved to.
    EXPECT_TRUE(problems.messages[0].contains(folder.filePath(added[0])));
    EXPECT_EQ(QDir(home.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("cache"), QStringLiteral("config"),
                           QStringLiteral("con~fig"), QStringLiteral("data")}))
        << "nothing left beside the config folder";
}

} // namespace

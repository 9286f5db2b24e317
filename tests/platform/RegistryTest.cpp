#include "platform/Registry.h"

#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using tavtest::HelperProgram;
using tavtest::RunTool;
using tavtest::ScopedXdgHome;

namespace {

const QString kRoot = QStringLiteral("Software\\Orsvik\\Tavelin");

QString RegistryFile(const ScopedXdgHome& home) {
    return home.ConfigHome() + QStringLiteral("/Orsvik/Tavelin/registry.json");
}

// Collects what the store reports about a damaged file, instead of failing the test.
class ProblemCatcher {
public:
    ProblemCatcher() {
        RegistryStore::SetProblemReporter([this](const QString& message) { messages.append(message); });
    }
    ~ProblemCatcher() {
        RegistryStore::SetProblemReporter([](const QString& message) {
            ADD_FAILURE() << "Unexpected settings problem: " << message.toStdString();
        });
    }
    QStringList messages;
};

TEST(Registry, RoundTripAcrossProcesses) {
    ScopedXdgHome home;
    ASSERT_EQ(RunTool(HelperProgram(QStringLiteral("RegistryWriter")), {QStringLiteral("write")}), 0);

    TRegIniFile ini(kRoot);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Preferences\\General"), QStringLiteral("ShowTips"), QString()), u"1");
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Preferences\\General"), QStringLiteral("Count"), 0), -3);
    EXPECT_EQ(ini.ReadString(QStringLiteral("PLIndexes"), QStringLiteral("/home/u/My Lists/a\\b.tav"), QString()), u"7");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kRoot + QStringLiteral("\\Raw"), false));
    EXPECT_EQ(reg.GetDataType(QStringLiteral("Dword")), rdInteger);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Dword")), 4000000);

    // And back: what this process writes, the other one reads.
    reg.WriteString(QStringLiteral("Written Here"), QStringLiteral("ä ö \\ / = \"x\""));
    reg.CloseKey();
}

TEST(Registry, AnotherProcessReadsWhatWasWrittenAndThisOneSeesItsChanges) {
    ScopedXdgHome home;
    {
        TRegIniFile ini(kRoot);
        ini.WriteString(QStringLiteral("Shared"), QStringLiteral("Written Here"), QStringLiteral("ä ö \\ / = \"x\""));
    }
    QString out;
    ASSERT_EQ(RunTool(HelperProgram(QStringLiteral("RegistryWriter")), {QStringLiteral("read"), kRoot + QStringLiteral("\\Shared")}, &out), 0);
    EXPECT_EQ(out.trimmed(), QStringLiteral("Written Here=ä ö \\ / = \"x\""));

    // The store is loaded here; a value another process writes shows at the next operation.
    ASSERT_EQ(RunTool(HelperProgram(QStringLiteral("RegistryWriter")), {QStringLiteral("write")}), 0);
    TRegIniFile ini(kRoot);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Preferences\\General"), QStringLiteral("ShowTips"), QString()), u"1");
    EXPECT_EQ(ini.ReadString(QStringLiteral("Shared"), QStringLiteral("Written Here"), QString()), QStringLiteral("ä ö \\ / = \"x\""));
}

TEST(Registry, NamesAreComparedWithoutCaseAndKeepTheirFirstSpelling) {
    ScopedXdgHome home;
    {
        TRegIniFile ini(kRoot + QStringLiteral("\\Preferences"));
        ini.WriteString(QStringLiteral("General"), QStringLiteral("ShowTips"), QStringLiteral("1"));
        ini.WriteString(QStringLiteral("GENERAL"), QStringLiteral("SHOWTIPS"), QStringLiteral("0"));
    }
    RegistryStore::Instance().Reset(); // read back from the file
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("software\\ORSVIK\\tavelin\\preferences\\general"), false));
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
        for (int i = 0; i < names.size(); ++i)
            ini.WriteInteger(QStringLiteral("PLIndexes"), names[i], i + 10);
    }
    RegistryStore::Instance().Reset();
    TRegIniFile ini(kRoot);
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("PLIndexes"), names[i], -1), i + 10) << names[i].toStdString();
    QStringList read;
    ini.ReadSection(QStringLiteral("PLIndexes"), read);
    EXPECT_EQ(read, names);
    // A "\" in a value name never made a key.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kRoot + QStringLiteral("\\PLIndexes"), false));
    EXPECT_FALSE(reg.HasSubKeys());
}

TEST(Registry, TypesDefaultsAndDeletion) {
    ScopedXdgHome home;
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey(kRoot + QStringLiteral("\\Nothing"), false));
    EXPECT_FALSE(reg.KeyExists(kRoot + QStringLiteral("\\Nothing")));
    ASSERT_TRUE(reg.OpenKey(kRoot + QStringLiteral("\\Types"), true));
    reg.WriteString(QStringLiteral("Text"), QStringLiteral("12"));
    reg.WriteInteger(QStringLiteral("Number"), 7);
    EXPECT_EQ(reg.ReadString(QStringLiteral("Missing")), QString());
    EXPECT_THROW(reg.ReadInteger(QStringLiteral("Text")), ERegistryException);
    EXPECT_THROW(reg.ReadInteger(QStringLiteral("Missing")), ERegistryException);
    EXPECT_THROW(reg.ReadString(QStringLiteral("Number")), ERegistryException);
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("NUMBER")));
    EXPECT_TRUE(reg.DeleteValue(QStringLiteral("number")));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("Number")));
    EXPECT_FALSE(reg.DeleteValue(QStringLiteral("Number")));
    reg.CloseKey();

    TRegIniFile ini(kRoot);
    ini.WriteString(QStringLiteral("Types"), QStringLiteral("Bad"), QStringLiteral("12x"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Types"), QStringLiteral("Text"), 0), 12);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Types"), QStringLiteral("Bad"), 5), 5);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Types"), QStringLiteral("Missing"), 9), 9);
    ini.WriteBool(QStringLiteral("Types"), QStringLiteral("Flag"), true);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Types"), QStringLiteral("Flag"), QString()), u"1");
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Types"), QStringLiteral("Flag"), false));
    QStringList values;
    ini.ReadSectionValues(QStringLiteral("Types"), values);
    EXPECT_EQ(values, (QStringList{QStringLiteral("Text=12"), QStringLiteral("Bad=12x"), QStringLiteral("Flag=1")}));
    ini.DeleteKey(QStringLiteral("Types"), QStringLiteral("Bad"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("Types"), QStringLiteral("Bad")));
    ini.EraseSection(QStringLiteral("Types"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Types")));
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
        EXPECT_FALSE(QFileInfo::exists(file)) << "flushed while the operation was still open";
    }
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("\"two\""));
    EXPECT_FALSE(QJsonDocument::fromJson(text).isNull());
}

TEST(Registry, AWriteKilledHalfWayLeavesTheOldOrTheNewFile) {
    ScopedXdgHome home;
    const int values = 3000; // about a megabyte a round, so kills land inside writes
    for (int attempt = 0; attempt < 12; ++attempt) {
        QProcess hammer;
        hammer.start(HelperProgram(QStringLiteral("RegistryWriter")), {QStringLiteral("hammer"), QString::number(values)});
        ASSERT_TRUE(hammer.waitForStarted(10000));
        // Let it finish at least one round, then kill it at a random moment.
        ASSERT_TRUE(tavtest::WaitFor([&] { return hammer.canReadLine() || hammer.state() != QProcess::Running; }, 30000));
        tavtest::WaitFor([] { return false; }, QRandomGenerator::global()->bounded(5, 120));
        hammer.kill();
        hammer.waitForFinished(10000);

        RegistryStore::Instance().Reset();
        TRegIniFile ini(kRoot); // a damaged file would fail the test through the problem reporter
        const int round = ini.ReadInteger(QStringLiteral("Hammer"), QStringLiteral("Round"), 0);
        ASSERT_GT(round, 0);
        // Every value belongs to the same round: never half of one and half of another.
        for (int i = 0; i < values; i += 499)
            ASSERT_TRUE(ini.ReadString(QStringLiteral("Hammer"), QStringLiteral("Value %1").arg(i), QString())
                            .startsWith(QString::number(round) + u':'));
    }
}

TEST(Registry, ADamagedFileIsMovedAsideAndReportedOnce) {
    ScopedXdgHome home;
    const QString file = RegistryFile(home);
    const QList<QByteArray> damages{"{\"format\": \"Tavelin registry\", \"root\": {\"keys\": [", // cut short
                                    "\x00\x01\x02 not json",
                                    "{\"something\": \"else\"}",
                                    "{\"format\": \"Tavelin registry\", \"root\": {\"keys\": [{\"name\": \"a\\\\b\"}]}}"};
    for (const QByteArray& damage : damages) {
        QDir(home.ConfigHome()).removeRecursively();
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damage);
        f.close();

        ProblemCatcher problems;
        RegistryStore::Instance().Reset();
        {
            TRegIniFile ini(kRoot);
            EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("default")), u"default");
            ini.WriteString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("new"));
        }
        {
            TRegIniFile again(kRoot);
            EXPECT_EQ(again.ReadString(QStringLiteral("A"), QStringLiteral("B"), QString()), u"new");
        }
        ASSERT_EQ(problems.messages.size(), 1) << damage.toStdString();
        EXPECT_TRUE(problems.messages[0].contains(file));
        // The damaged file is kept aside, byte for byte; the new one is sound.
        const QStringList aside = QDir(QFileInfo(file).absolutePath()).entryList({QStringLiteral("registry.json.damaged-*")});
        ASSERT_EQ(aside.size(), 1);
        QFile kept(QFileInfo(file).absolutePath() + u'/' + aside[0]);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), damage);
        RegistryStore::Instance().Reset();
        TRegIniFile reread(kRoot);
        EXPECT_EQ(reread.ReadString(QStringLiteral("A"), QStringLiteral("B"), QString()), u"new");
    }
}

} // namespace

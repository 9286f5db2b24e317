/*
 * Tests the sealing of stored passwords. ProtectData turns a text into a string that starts with
 * kProtectedDataPrefix, using a key file in the user's config folder. UnprotectData reverses it
 * and reports whether the text was plain, unsealed or failed, and IsProtectedData tells the two
 * forms apart. Each fixture test runs under its own config home, so the first ProtectData in a
 * test makes the key. Later tests remove, shorten or block that key file to show that a broken key
 * makes reading fail, and that protecting then makes a new key or raises.
 */
#include "platform/settings/DataProtection.h"

#include "platform/app/SysUtils.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// FHome gives each test its own config home, and the key file each test makes or breaks lies under
// it.
class DataProtection : public ::testing::Test {
protected:
    tavtest::ScopedXdgHome FHome;
};

QString Unprotected(const QString& stored, UnprotectResult expected) {
    // The output starts non-empty, so a failed read is seen to clear it rather than leave it
    // untouched.
    QString text = QStringLiteral("left over");
    EXPECT_EQ(UnprotectData(stored, text), expected) << stored.toStdString();
    return text;
}

TEST_F(DataProtection, RoundTripSealsEveryValueAfresh) {
    // The values include an empty text, non-ASCII text, a long text and a text that already starts
    // with the prefix, so a plain text that looks sealed is still sealed and comes back exactly.
    const QString values[] = {
        QStringLiteral("hunter2"),
        QString(),
        QStringLiteral("Pässwörd with spaces, \"quotes\" and ünïcödé ✓"),
        QString(2000, u'x'),
        QStringLiteral("sodium-secretbox:looks protected"),
    };
    for (const QString& plain : values) {
        const QString stored = ProtectData(plain);
        EXPECT_TRUE(IsProtectedData(stored));
        EXPECT_TRUE(stored.startsWith(QLatin1String(kProtectedDataPrefix)));
        // Very short texts such as the empty one are found inside any string, so the check that
        // the plain text does not show through is made only above three characters.
        if (plain.size() > 3) {
            EXPECT_FALSE(stored.contains(plain)) << plain.toStdString();
        }
        EXPECT_EQ(Unprotected(stored, UnprotectResult::Unprotected), plain);
        // A fresh nonce each time: equal passwords do not show as equal texts.
        EXPECT_NE(ProtectData(plain), stored);
    }
}

TEST_F(DataProtection, PlainValuesAreTakenAsTheyStand) {
    // These differ from the prefix only in letter case or by a leading space. Each is answered as
    // Plain and handed back unchanged, so the prefix must match exactly.
    for (const QString& plain :
         {QStringLiteral("hunter2"), QString(), QStringLiteral("Sodium-Secretbox:other case"),
          QStringLiteral(" sodium-secretbox:x")}) {
        EXPECT_FALSE(IsProtectedData(plain));
        EXPECT_EQ(Unprotected(plain, UnprotectResult::Plain), plain);
    }
    // Reading never makes a key.
    EXPECT_FALSE(QFile::exists(ProtectionKeyFileName()));
}

TEST_F(DataProtection, KeyFileIsTheUsersAlone) {
    ProtectData(QStringLiteral("x"));
    const QString key = ProtectionKeyFileName();
    EXPECT_EQ(key, FHome.ConfigHome() + QStringLiteral("/Orsvik/Tavelin/protection.key"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(key).constData(), &info), 0);
    // The mask 07777 keeps every permission, setuid, setgid and sticky bit, so any access for
    // group or others makes this fail.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(info.st_size, 32);
    // No temporary file is left beside it.
    EXPECT_EQ(QFileInfo(key).dir().entryList(QDir::Files | QDir::Hidden).size(), 1);
    // The key stays: a later value is sealed with it too.
    const QByteArray before = [&] {
        QFile f(key);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const QString stored = ProtectData(QStringLiteral("y"));
    QFile f(key);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(Unprotected(stored, UnprotectResult::Unprotected), u"y");
}

TEST_F(DataProtection, DeletedKeyFileFailsAndIsNotMadeByReading) {
    // Once the key is removed, reading the old value fails with an empty text and does not make
    // the key again.
    const QString stored = ProtectData(QStringLiteral("secret"));
    ASSERT_TRUE(QFile::remove(ProtectionKeyFileName()));
    EXPECT_TRUE(Unprotected(stored, UnprotectResult::Failed).isEmpty());
    EXPECT_FALSE(QFile::exists(ProtectionKeyFileName()));
    // A new password gets a new key; the old value stays unreadable.
    const QString fresh = ProtectData(QStringLiteral("new"));
    EXPECT_EQ(Unprotected(fresh, UnprotectResult::Unprotected), u"new");
    EXPECT_TRUE(Unprotected(stored, UnprotectResult::Failed).isEmpty());
}

TEST_F(DataProtection, EveryChangedCharacterFails) {
    const QString stored = ProtectData(QStringLiteral("secret"));
    // The prefix is skipped: a changed prefix makes the text read as plain rather than failed.
    const qsizetype prefix = qstrlen(kProtectedDataPrefix);
    for (qsizetype i = prefix; i < stored.size(); ++i) {
        QString changed = stored;
        // Each character is replaced in turn, 'A' by 'B' and anything else by 'A', so every
        // position of the sealed part is shown to be checked.
        changed[i] = stored[i] == u'A' ? u'B' : u'A';
        EXPECT_TRUE(Unprotected(changed, UnprotectResult::Failed).isEmpty()) << "position " << i;
    }
    // A text that is cut short, lengthened, empty after the prefix, or not base64 must fail. So
    // must "AAAA", which decodes to only three bytes.
    const QString broken[] = {
        stored.left(stored.size() - 4),      // cut short
        stored + QStringLiteral("AAAA"),     // lengthened
        QLatin1String(kProtectedDataPrefix), // nothing sealed
        QLatin1String(kProtectedDataPrefix) + QStringLiteral("!!not base64!!"),
        QLatin1String(kProtectedDataPrefix) + QStringLiteral("AAAA"), // shorter than a nonce
    };
    for (const QString& text : broken)
        EXPECT_TRUE(Unprotected(text, UnprotectResult::Failed).isEmpty()) << text.toStdString();
}

TEST_F(DataProtection, AFileThatIsNoKeyIsReplacedWhenProtecting) {
    // A key file cut to five bytes makes the old value fail, and the next ProtectData writes a new
    // 32-byte key instead of raising.
    const QString stored = ProtectData(QStringLiteral("secret"));
    {
        QFile key(ProtectionKeyFileName());
        ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
        key.write("short");
    }
    EXPECT_TRUE(Unprotected(stored, UnprotectResult::Failed).isEmpty());
    const QString fresh = ProtectData(QStringLiteral("again"));
    EXPECT_EQ(Unprotected(fresh, UnprotectResult::Unprotected), u"again");
    EXPECT_EQ(QFileInfo(ProtectionKeyFileName()).size(), 32);
}

TEST_F(DataProtection, UnreadableKeyRaisesInsteadOfReplacingIt) {
    // A folder in the key's place cannot be read as a key; protecting must not paper over it.
    QDir().mkpath(ProtectionKeyFileName());
    EXPECT_THROW(ProtectData(QStringLiteral("x")), Exception);
    EXPECT_TRUE(QFileInfo(ProtectionKeyFileName()).isDir());
}

TEST(PasswordsEqual, ComparesExactly) {
    struct Case {
        const char16_t* given;
        const char16_t* expected;
        bool equal;
    };
    // Letter case, length, a trailing space and one differing accented letter each make texts
    // unequal, and two empty texts are equal.
    const Case cases[] = {
        {u"secret", u"secret", true}, {u"Secret", u"secret", false},  {u"", u"secret", false},
        {u"secre", u"secret", false}, {u"secret ", u"secret", false}, {u"", u"", true},
        {u"pä✓", u"pä✓", true},       {u"pa✓", u"pä✓", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasswordsEqual(QString::fromUtf16(c.given), QString::fromUtf16(c.expected)),
                  c.equal)
            << QString::fromUtf16(c.given).toStdString();
}

} // namespace

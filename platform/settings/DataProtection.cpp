/*
 * Seals and unseals the user's secrets with a secret-box key kept in a per-user file, and compares
 * passwords in constant time. ProtectData gets the key through LoadOrMakeKey, which reads the file
 * and, when it is missing or has the wrong length, writes a new one through a private temporary
 * file. UnprotectData only reads the key, so a missing or replaced key file makes every sealed
 * value fail instead of producing a key that could never open it. The key lives in a Key object
 * that wipes its bytes when it goes. The cryptography library is initialised before any of its
 * calls.
 */
#include "platform/settings/DataProtection.h"

#include "platform/app/SysUtils.h"
#include "platform/network/Descriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// 17, the prefix without its terminating NUL, so that the prefix can be matched and cut off
// without a search.
constexpr qsizetype kPrefixLength = sizeof(kProtectedDataPrefix) - 1;

void InitSodium() {
    // A function-local static is initialised once, even with several threads. A failure is
    // remembered, so every later call throws again instead of retrying.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw Exception(QStringLiteral("The cryptography library could not be initialised."));
}

// The key, wiped from memory when it goes.
struct Key {
    // 32 bytes, the exact length that ReadKey accepts from the file.
    unsigned char Bytes[crypto_secretbox_KEYBYTES];
    Key() = default;
    // Copying is forbidden so that the key bytes exist in one place and are wiped exactly once.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() { sodium_memzero(Bytes, sizeof Bytes); }
};

// Missing is no error and leads to a new key. NotAKey means the file held any length but a key's.
// Unreadable means opening or reading failed, and the reason is in the error text.
enum class KeyFile { Read, Missing, NotAKey, Unreadable };

QString ErrnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Reads with a loop, because read may return fewer bytes than asked for or be interrupted. Error
// may be null when the caller does not report the reason. A 32-byte file gives Read; an empty file
// or a file of 31 or 33 or more bytes gives NotAKey.
KeyFile ReadKey(const QString& fileName, Key& key, QString* error) {
    Descriptor fd(::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return KeyFile::Missing;
        if (error) *error = ErrnoText();
        return KeyFile::Unreadable;
    }
    // One byte more than a key, so that a longer file is seen as no key.
    unsigned char buffer[sizeof key.Bytes + 1];
    std::size_t count = 0;
    while (count < sizeof buffer) {
        const ssize_t got = ::read(fd.get(), buffer + count, sizeof buffer - count);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            if (error) *error = ErrnoText();
            sodium_memzero(buffer, sizeof buffer);
            return KeyFile::Unreadable;
        }
        if (got == 0) break;
        count += static_cast<std::size_t>(got);
    }
    // Only an exact length counts. A longer file stops the loop at 33 bytes and is rejected here.
    const bool whole = count == sizeof key.Bytes;
    if (whole) std::memcpy(key.Bytes, buffer, sizeof key.Bytes);
    sodium_memzero(buffer, sizeof buffer);
    return whole ? KeyFile::Read : KeyFile::NotAKey;
}

// Marked noreturn so that callers can use it where a throw would stand, with no return after it.
[[noreturn]] void RaiseKeyError(const QString& fileName, const QString& reason) {
    throw Exception(QStringLiteral("The key that protects the password (%1) cannot be made: %2")
                        .arg(fileName, reason));
}

// Writes a new key into a private temporary file and puts it in place. A key that another
// process put there meanwhile wins, so that both seal with the same key; a file that is no key
// is replaced, since nothing can be unsealed with it anyway.
void MakeKey(const QString& fileName, bool replace, Key& key) {
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QDir().mkpath(folder)) RaiseKeyError(fileName, QStringLiteral("no folder"));
    // mkostemp replaces the six X characters in place, so after the call the pattern holds the
    // real temporary name.
    QByteArray pattern = QFile::encodeName(fileName) + ".XXXXXX";
    // mkostemp makes the file with mode 0600.
    Descriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (fd.get() < 0) RaiseKeyError(fileName, ErrnoText());
    // Copied only after mkostemp has filled in the name, so that Cleanup removes the right file.
    const QByteArray temporary = pattern;
    // Removes the temporary file on every way out, including the exceptions from RaiseKeyError.
    // After a successful link the temporary is a second name of the same file, so removing it
    // leaves the key under its real name.
    struct Cleanup {
        const QByteArray& Name;
        bool Renamed = false;
        ~Cleanup() {
            if (!Renamed) ::unlink(Name.constData());
        }
    } cleanup{temporary};

    // The new key goes straight into the caller's key, so a successful make needs no read back.
    randombytes_buf(key.Bytes, sizeof key.Bytes);
    std::size_t written = 0;
    while (written < sizeof key.Bytes) {
        const ssize_t put = ::write(fd.get(), key.Bytes + written, sizeof key.Bytes - written);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) RaiseKeyError(fileName, ErrnoText());
        written += static_cast<std::size_t>(put);
    }
    // The bytes reach the disk before the key gets its real name, so a crash cannot leave a named
    // key file that is short.
    if (::fsync(fd.get()) != 0) RaiseKeyError(fileName, ErrnoText());

    const QByteArray target = QFile::encodeName(fileName);
    // Replacing uses rename, which overwrites the file that was not a key in one step.
    if (replace) {
        if (::rename(temporary.constData(), target.constData()) != 0)
            RaiseKeyError(fileName, ErrnoText());
        cleanup.Renamed = true;
        return;
    }
    // link, unlike rename, fails with EEXIST when the name is taken. This is how a key that
    // another process put there meanwhile wins.
    if (::link(temporary.constData(), target.constData()) == 0) return;
    if (errno != EEXIST) RaiseKeyError(fileName, ErrnoText());
    QString error;
    // The other process's key overwrites the random one in key, so both processes seal with the
    // same bytes. An empty error text means that the winner's file was the wrong length.
    if (ReadKey(fileName, key, &error) != KeyFile::Read)
        RaiseKeyError(fileName, error.isEmpty() ? QStringLiteral("not a key") : error);
}

void LoadOrMakeKey(Key& key) {
    const QString fileName = ProtectionKeyFileName();
    QString error;
    switch (ReadKey(fileName, key, &error)) {
    case KeyFile::Read:
        return;
    case KeyFile::Missing:
        MakeKey(fileName, false, key);
        return;
    case KeyFile::NotAKey:
        MakeKey(fileName, true, key);
        return;
    case KeyFile::Unreadable:
        throw Exception(QStringLiteral("The key that protects the password (%1) cannot be read: %2")
                            .arg(fileName, error));
    }
}

} // namespace

// A relative XDG_CONFIG_HOME is ignored, as the base-directory rules require. With the variable
// unset or relative, the file sits in .config under the home folder.
QString ProtectionKeyFileName() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/Orsvik/Tavelin/protection.key");
}

// The match is case-sensitive, so a prefix in another case is taken as plain text.
bool IsProtectedData(const QString& Stored) {
    return Stored.startsWith(QLatin1String(kProtectedDataPrefix, kPrefixLength));
}

// The text is the nonce, then the MAC, then the ciphertext, in Base64 after the prefix. A 5-byte
// password gives 24 + 16 + 5 = 45 bytes, which makes 60 Base64 characters after the 17-character
// prefix.
QString ProtectData(const QString& Plain) {
    InitSodium();
    Key key;
    LoadOrMakeKey(key);
    QByteArray plain = Plain.toUtf8();
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(),
                      Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    // Each call draws a fresh nonce, so sealing the same secret twice gives different texts, and
    // no nonce repeats under one key.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce, key.Bytes);
    sodium_memzero(plain.data(), static_cast<std::size_t>(plain.size()));
    // Base64 is ASCII, so the Latin-1 conversion keeps every character.
    return QLatin1String(kProtectedDataPrefix, kPrefixLength) +
           QString::fromLatin1(sealed.toBase64());
}

UnprotectResult UnprotectData(const QString& Stored, QString& Text) {
    Text.clear();
    if (!IsProtectedData(Stored)) {
        Text = Stored;
        return UnprotectResult::Plain;
    }
    const QByteArray encoded = Stored.mid(kPrefixLength).toLatin1();
    const auto decoded =
        QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    // Base64 leaves some bits of its last character unused; a text that is not exactly what
    // protection wrote has been changed, even where the bytes would come out the same.
    if (!decoded || decoded.decoded.toBase64() != encoded) return UnprotectResult::Failed;
    const QByteArray& sealed = decoded.decoded;
    // Anything shorter than nonce plus MAC cannot be a sealed value. The check also keeps the
    // plain length below from going negative: 40 bytes open to an empty text, and 39 fail.
    if (sealed.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return UnprotectResult::Failed;
    // This function reports failure and never raises, so an initialisation error becomes Failed.
    try {
        InitSodium();
    } catch (const Exception&) {
        return UnprotectResult::Failed;
    }
    Key key;
    // Only ReadKey is used, never LoadOrMakeKey, so reading back cannot create or replace the key
    // file. The reason for a failure is not kept.
    if (ReadKey(ProtectionKeyFileName(), key, nullptr) != KeyFile::Read)
        return UnprotectResult::Failed;
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    const auto* box = nonce + crypto_secretbox_NONCEBYTES;
    const auto boxSize =
        static_cast<unsigned long long>(sealed.size()) - crypto_secretbox_NONCEBYTES;
    QByteArray plain(static_cast<qsizetype>(boxSize - crypto_secretbox_MACBYTES),
                     Qt::Uninitialized);
    // open_easy checks the MAC before it writes any plain text. A nonzero result means a different
    // key or changed bytes.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), box, boxSize,
                                   nonce, key.Bytes) != 0)
        return UnprotectResult::Failed;
    Text = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), static_cast<std::size_t>(plain.size()));
    return UnprotectResult::Unprotected;
}

// Both texts are hashed without a key to the library's default digest length, and the digests are
// compared with sodium_memcmp, whose time does not depend on where they differ.
bool PasswordsEqual(const QString& Given, const QString& Expected) {
    InitSodium();
    // Comparing fixed-size digests hides the lengths as well as the place of the first
    // difference.
    const QByteArray given = Given.toUtf8();
    const QByteArray expected = Expected.toUtf8();
    unsigned char a[crypto_generichash_BYTES];
    unsigned char b[crypto_generichash_BYTES];
    crypto_generichash(a, sizeof a, reinterpret_cast<const unsigned char*>(given.constData()),
                       static_cast<unsigned long long>(given.size()), nullptr, 0);
    crypto_generichash(b, sizeof b, reinterpret_cast<const unsigned char*>(expected.constData()),
                       static_cast<unsigned long long>(expected.size()), nullptr, 0);
    return sodium_memcmp(a, b, sizeof a) == 0;
}

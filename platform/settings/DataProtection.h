#pragma once
// Secrets kept for the current user, such as the remote-control password in the settings.
//
// A protected value is sealed with a key that belongs to the user alone: 32 random bytes in the
// file "protection.key" (mode 0600) beside the settings, in $XDG_CONFIG_HOME/Orsvik/Tavelin/,
// made on the first protection. Its text form is the scheme's prefix "sodium-secretbox:" followed
// by the Base64 of the nonce and the sealed bytes, so that protected and plain values are told
// apart by their form: a value without the prefix is plain text (written by hand or by an older
// version) and is taken as it stands. A value with the prefix that cannot be unsealed (the key
// file is gone or was replaced, the text was changed) is a failure and gives no text at all: the
// sealed text must never stand in for the secret.

#include <QString>

// The prefix that marks a protected value.
inline constexpr char kProtectedDataPrefix[] = "sodium-secretbox:";

// Whether Stored has the form of a protected value.
bool IsProtectedData(const QString& Stored);

// The protected form of Plain. Makes the key file when there is none (or when it is not a key);
// raises Exception when the key cannot be made or read.
QString ProtectData(const QString& Plain);

enum class UnprotectResult {
    Plain,       // Stored had no prefix: Text is Stored itself
    Unprotected, // Text is the secret that was protected
    Failed,      // Stored has the prefix but cannot be unsealed: Text is empty
};

// Reads a stored value back. Never makes or changes the key file.
UnprotectResult UnprotectData(const QString& Stored, QString& Text);

// Whether two passwords are equal, in a time that does not depend on where they differ or on
// their lengths, so that a client cannot find the password by timing its answers.
bool PasswordsEqual(const QString& Given, const QString& Expected);

// The key file of the current user.
QString ProtectionKeyFileName();

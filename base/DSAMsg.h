#pragma once
// Message boxes that offer "Don't show this message again".
//
// A box is remembered under an identifier (by default its text) below a storage key of the
// settings store: Storage\Identifier holds the DWORD "DontShow", 1 when the box is not to be shown
// again. While it is 1, MessageDlgDSAEx returns the caller's default answer at once.
//
// Identifiers are sanitised first: every character that is not a letter or digit becomes a blank,
// and the result is trimmed. A key name may hold at most 255 characters, so a longer identifier is
// cut to its first 238 characters, a blank and 16 hexadecimal digits of the SHA-256 of the whole
// identifier: long texts stay apart and are still remembered.

#include "platform/app/Dialogs.h"

#include <QString>

// The characters that identifiers keep: every letter and digit.
struct DSAIdentCharSet {
    bool contains(char32_t c) const;
};
extern const DSAIdentCharSet DSAIdentChars;

// The storage used when a call names none. It starts as "Software\<application name>\DSADialogs";
// the main window points it at its own "MsgBox" key.
QString& DSADefaultStorage();
// The caption of the check box, "&Don't show this message again".
QString& DSACheckBoxCaption();

// The object name of the check box, by which tests find it in the box.
inline constexpr const char* kDSACheckBoxName = "__DSA_CheckBox";

// Text with every character outside DSAIdentChars replaced by one blank (with KeepPathChars ".",
// ":" and "\" are kept too), trimmed of blanks and control characters at both ends. Identifiers
// (without KeepPathChars) longer than 255 characters are shortened as the header says.
QString SanitizeDSAIdent(const QString& Text, bool KeepPathChars);

// True when the box is to be shown: the key is missing, the value is missing or unreadable, or it
// says 0. Raises Exception "DSAIdentsGetState storage specifier blank" when the identifier or the
// storage is blank after sanitising; an empty storage means DSADefaultStorage().
bool GetDSAState(const QString& Storage, const QString& Ident);
// Stores "DontShow" := not Show, creating the key; a key that cannot be made is left alone.
// Raises Exception "DSAIdentsSetState storage specifier blank" as GetDSAState does.
void SetDSAState(const QString& Storage, const QString& Ident, bool Show);

// MessageDlgDSAEx with the default storage and the message text as its identifier.
int MessageDlgDSA(const QString& Msg, MsgDlgType DlgType, MsgDlgButtons Buttons, int HelpCtx,
                  int DefaultResult);
// Shows the box with the check box unless the user asked not to see it again, then remembers the
// check box's state; returns the button chosen, or DefaultResult when the box was not shown.
int MessageDlgDSAEx(const QString& Msg, MsgDlgType DlgType, MsgDlgButtons Buttons, int HelpCtx,
                    const QString& Storage, const QString& Ident, int DefaultResult);

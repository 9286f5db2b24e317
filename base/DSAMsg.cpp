/*
 * Keeps one flag per message under a registry key and wraps the message box around it. Every
 * lookup goes through MessageKey, which sanitises the identifier (shortening a long one) and the
 * storage path (keeping its separators) and joins them; reading and writing then open that key and
 * touch only the value "DontShow". Registry exceptions are caught, so a box is shown rather than
 * lost, while a blank identifier or storage raises an Exception before any registry access.
 */
#include "base/DSAMsg.h"

#include "platform/app/SysUtils.h"
#include "platform/settings/Registry.h"

#include <QCoreApplication>
#include <QCryptographicHash>

namespace {

constexpr qsizetype kMaxKeyName = 255;
constexpr qsizetype kKeptPrefix = 238; // + a blank + 16 hex digits = 255
const QString kValueName = QStringLiteral("DontShow");

// Blanks and control characters, which trimming removes from both ends.
bool IsTrimmed(QChar c) {
    // Every code unit up to 0x20 counts, which covers the blank left by each replaced character.
    return c.unicode() <= 0x20;
}

QString ShortenLongIdent(const QString& ident) {
    if (ident.size() <= kMaxKeyName) return ident;
    qsizetype keep = kKeptPrefix;
    // With a high surrogate at the cut the result is 254 units long: 237 kept, a blank and 16
    // digits.
    if (ident.at(keep - 1).isHighSurrogate()) --keep; // never cut a character in two
    const QByteArray digest =
        QCryptographicHash::hash(ident.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return ident.left(keep) + u' ' + QString::fromLatin1(digest);
}

// The key of one message: Storage, a "\" unless it ends with one, and the identifier.
QString MessageKey(const QString& Storage, const QString& Ident, const char* blankText) {
    const QString ident = SanitizeDSAIdent(Ident, false);
    const QString storage =
        SanitizeDSAIdent(Storage.isEmpty() ? DSADefaultStorage() : Storage, true);
    // Blankness is judged after sanitising, so an identifier of only punctuation raises just like
    // an empty one; the callers call this before their try blocks, so the Exception reaches their
    // own callers.
    if (ident.isEmpty() || storage.isEmpty()) throw Exception(QString::fromLatin1(blankText));
    return storage.endsWith(u'\\') ? storage + ident : storage + u'\\' + ident;
}

} // namespace

const DSAIdentCharSet DSAIdentChars;

bool DSAIdentCharSet::contains(char32_t c) const {
    return QChar::isLetterOrNumber(c);
}

QString& DSADefaultStorage() {
    // A function-local static, so the application name is read on the first call; callers can
    // repoint it through the returned reference.
    static QString storage = QStringLiteral("Software\\") + QCoreApplication::applicationName() +
                             QStringLiteral("\\DSADialogs");
    return storage;
}

QString& DSACheckBoxCaption() {
    static QString caption =
        QCoreApplication::translate("DSAMsg", "&Don't show this message again");
    return caption;
}

QString SanitizeDSAIdent(const QString& Text, bool KeepPathChars) {
    QString result;
    result.reserve(Text.size());
    for (const char32_t c : Text.toUcs4()) {
        // Path characters survive only for storage: "Software\App\Box" keeps its separators, while
        // in a message identifier they become blanks.
        const bool pathChar = c == U'.' || c == U':' || c == U'\\';
        if (DSAIdentChars.contains(c) || (KeepPathChars && pathChar))
            result.append(QString::fromUcs4(&c, 1));
        else
            result.append(u' ');
    }
    // Trimming works on the replaced text, so blanks inside stay and only the ends go: "  Hi, you!
    // " becomes "Hi  you".
    qsizetype first = 0;
    qsizetype last = result.size();
    while (first < last && IsTrimmed(result.at(first)))
        ++first;
    while (last > first && IsTrimmed(result.at(last - 1)))
        --last;
    result = result.mid(first, last - first);
    // Shortening runs after trimming, so the 255 limit applies to the trimmed text.
    return KeepPathChars ? result : ShortenLongIdent(result);
}

bool GetDSAState(const QString& Storage, const QString& Ident) {
    const QString key = MessageKey(Storage, Ident, "DSAIdentsGetState storage specifier blank");
    try {
        TRegistry registry;
        // A missing key, or a value of another type, counts as "show".
        if (!registry.OpenKeyReadOnly(key)) return true;
        if (registry.GetDataType(kValueName) != rdInteger) return true;
        // The stored flag means "don't show", so it is inverted.
        return !registry.ReadBool(kValueName);
    } catch (const ERegistryException&) {
        return true;
    }
}

void SetDSAState(const QString& Storage, const QString& Ident, bool Show) {
    const QString key = MessageKey(Storage, Ident, "DSAIdentsSetState storage specifier blank");
    try {
        TRegistry registry;
        // True asks OpenKey to create the key; when opening still fails nothing is written.
        if (registry.OpenKey(key, true)) registry.WriteBool(kValueName, !Show);
    } catch (const ERegistryException&) {
        // The box simply shows again next time.
    }
}

int MessageDlgDSA(const QString& Msg, MsgDlgType DlgType, MsgDlgButtons Buttons, int HelpCtx,
                  int DefaultResult) {
    return MessageDlgDSAEx(Msg, DlgType, Buttons, HelpCtx, QString(), QString(), DefaultResult);
}

int MessageDlgDSAEx(const QString& Msg, MsgDlgType DlgType, MsgDlgButtons Buttons, int HelpCtx,
                    const QString& Storage, const QString& Ident, int DefaultResult) {
    // With no identifier the message text itself is the identifier, so identical texts share one
    // setting.
    const QString ident = Ident.isEmpty() ? Msg : Ident;
    // A suppressed box returns DefaultResult without showing and without rewriting the stored
    // state.
    if (!GetDSAState(Storage, ident)) return DefaultResult;
    MessageBoxRequest request = MessageDlgRequest(Msg, DlgType, Buttons, HelpCtx);
    // checked starts false, so unless the box sets it the state stored afterwards is "show".
    bool checked = false;
    request.CheckBoxCaption = DSACheckBoxCaption();
    request.CheckBoxName = QString::fromLatin1(kDSACheckBoxName);
    request.CheckBoxChecked = &checked;
    const int result = ShowMessageBox(request);
    // Every showing stores the latest state, so unticking it shows the box again next time.
    SetDSAState(Storage, ident, !checked);
    return result;
}

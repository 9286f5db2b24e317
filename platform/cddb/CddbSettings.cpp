/*
 * Loads and saves the CD-database control's options and the user's e-mail address through
 * TRegIniFile, under one settings key, and checks the e-mail and server addresses the user enters.
 * Load and save use the same section and value names, so what SaveCddbOptions writes
 * LoadCddbOptions reads back. Loading clamps the time-out and the proxy port, and it falls back to
 * the struct's defaults for any value that is absent or not recognised.
 */
#include "platform/cddb/CddbSettings.h"

#include "platform/settings/Registry.h"

#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace {

const QString kKey = QStringLiteral("Software\\Orsvik\\Tavelin\\CDDB");
const QString kServer = QStringLiteral("Server");
const QString kUser = QStringLiteral("User");

// Turns the proxy setting into the name that is stored. System, and any value outside the three
// named ones, is stored as "System".
QString ProxyName(TCddbProxy proxy) {
    switch (proxy) {
    case TCddbProxy::None:
        return QStringLiteral("None");
    case TCddbProxy::Manual:
        return QStringLiteral("Manual");
    case TCddbProxy::System:
        break;
    }
    return QStringLiteral("System");
}

// Reads a stored proxy name in any letter case. An empty or unknown name yields Fallback, so a
// missing value keeps the default proxy setting.
TCddbProxy ProxyFromName(const QString& name, TCddbProxy fallback) {
    if (name.compare(QStringLiteral("None"), Qt::CaseInsensitive) == 0) return TCddbProxy::None;
    if (name.compare(QStringLiteral("Manual"), Qt::CaseInsensitive) == 0) return TCddbProxy::Manual;
    if (name.compare(QStringLiteral("System"), Qt::CaseInsensitive) == 0) return TCddbProxy::System;
    return fallback;
}

} // namespace

CddbOptions LoadCddbOptions() {
    const CddbOptions defaults;
    CddbOptions options;
    TRegIniFile ini(kKey);
    options.ServerAddress =
        ini.ReadString(kServer, QStringLiteral("Address"), defaults.ServerAddress);
    options.SubmitAddress =
        ini.ReadString(kServer, QStringLiteral("SubmitAddress"), defaults.SubmitAddress);
    // A stored time-out outside 1 to 300 seconds is pulled to the nearer bound: 0 becomes 1 and
    // 900 becomes 300.
    options.TimeoutSeconds = std::clamp(
        ini.ReadInteger(kServer, QStringLiteral("Timeout"), defaults.TimeoutSeconds), 1, 300);
    options.Proxy =
        ProxyFromName(ini.ReadString(kServer, QStringLiteral("Proxy"), QString()), defaults.Proxy);
    options.ProxyHost = ini.ReadString(kServer, QStringLiteral("ProxyHost"), QString());
    // A stored port outside 1 to 65535 is pulled in the same way, so 0 reads as 1 and 70000 as
    // 65535.
    options.ProxyPort = std::clamp(
        ini.ReadInteger(kServer, QStringLiteral("ProxyPort"), defaults.ProxyPort), 1, 65535);
    options.TestSubmissions = ini.ReadBool(kServer, QStringLiteral("TestSubmissions"), false);
    return options;
}

// Values are written as given, unclamped. LoadCddbOptions clamps them when it reads them back.
void SaveCddbOptions(const CddbOptions& options) {
    TRegIniFile ini(kKey);
    ini.WriteString(kServer, QStringLiteral("Address"), options.ServerAddress);
    ini.WriteString(kServer, QStringLiteral("SubmitAddress"), options.SubmitAddress);
    ini.WriteInteger(kServer, QStringLiteral("Timeout"), options.TimeoutSeconds);
    ini.WriteString(kServer, QStringLiteral("Proxy"), ProxyName(options.Proxy));
    ini.WriteString(kServer, QStringLiteral("ProxyHost"), options.ProxyHost);
    ini.WriteInteger(kServer, QStringLiteral("ProxyPort"), options.ProxyPort);
    ini.WriteBool(kServer, QStringLiteral("TestSubmissions"), options.TestSubmissions);
}

CddbUserInfo LoadCddbUserInfo() {
    TRegIniFile ini(kKey);
    CddbUserInfo info;
    // Blanks around the address are dropped both here and when saving, so the loaded address never
    // starts or ends with them.
    info.Email = ini.ReadString(kUser, QStringLiteral("Email"), QString()).trimmed();
    return info;
}

void SaveCddbUserInfo(const CddbUserInfo& info) {
    TRegIniFile ini(kKey);
    ini.WriteString(kUser, QStringLiteral("Email"), info.Email.trimmed());
}

bool IsValidEmailAddress(const QString& address) {
    static const QRegularExpression form(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    for (QChar c : address)
        if (c.category() == QChar::Other_Control) return false;
    return form.match(address).hasMatch();
}

bool IsValidServerAddress(const QString& address) {
    // StrictMode makes QUrl refuse malformed text instead of correcting it. A relative address has
    // no scheme, so it fails the scheme test.
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https") &&
           !url.host().isEmpty();
}

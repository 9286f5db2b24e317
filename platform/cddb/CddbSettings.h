#pragma once
// The CD-database control's own settings, kept in the settings store under
// "Software\Orsvik\Tavelin\CDDB": where the service is and how to reach it (section "Server"),
// and who the user is (section "User"). The user counts as registered with the service once an
// e-mail address is set: the protocol's greeting and every submission carry it.

#include <QString>
#include <cstdint>

enum class TCddbProxy { None, System, Manual };

struct CddbOptions {
    // The server's cddb.cgi and submit.cgi, as http or https addresses.
    QString ServerAddress = QStringLiteral("http://gnudb.gnudb.org/~cddb/cddb.cgi");
    QString SubmitAddress = QStringLiteral("http://gnudb.gnudb.org/~cddb/submit.cgi");
    int TimeoutSeconds = 20;
    TCddbProxy Proxy = TCddbProxy::System;
    QString ProxyHost;
    int ProxyPort = 8080;
    // Submissions are sent in the service's test mode: checked, never filed.
    bool TestSubmissions = false;

    // The client's option byte; the program's own, set at each start and not stored. Bit 0:
    // looked-up discs are not kept in the local cache.
    std::uint8_t ClientOption = 0;
    bool KeepsDiscsInCache() const { return (ClientOption & 1) == 0; }

    bool operator==(const CddbOptions&) const = default;
};

struct CddbUserInfo {
    QString Email;
    bool operator==(const CddbUserInfo&) const = default;
};

// The stored settings; defaults where nothing is stored. ClientOption is left at 0.
CddbOptions LoadCddbOptions();
void SaveCddbOptions(const CddbOptions& options);
CddbUserInfo LoadCddbUserInfo();
void SaveCddbUserInfo(const CddbUserInfo& info);

// A plain address "user@host": no spaces or control characters, one "@" with text on both sides
// and a dot in the host.
bool IsValidEmailAddress(const QString& address);
// An absolute http or https address with a host.
bool IsValidServerAddress(const QString& address);

/*
 * Builds the CD database's HTTP requests and turns their outcomes into a CddbResponse or an
 * exception. Command and Submit both go through Transfer, which checks the address and the busy
 * flag, fills a CddbRequest, makes the transport from the network module on first use, and waits
 * for the reply. The reply body is handed to ParseCddbResponse. The network module is either
 * linked in or loaded once per run from a shared library. FAlive is a flag shared with every
 * running Transfer and cleared by the destructor, which lets a Transfer notice that its object is
 * gone.
 */
#include "platform/cddb/CddbConnection.h"

#include "platform/app/Modules.h"
#include "platform/app/SysUtils.h"
#include "platform/cddb/CddbTransport.h"

#include <QCoreApplication>
#include <QUrl>

#ifdef TAVELIN_NET_BUILTIN
extern "C" NetModule* TavelinNetModule();
#endif

namespace {

// N feeds the %n plural forms of the translation; -1 means none.
QString Tr(const char* text, int n = -1) {
    return QCoreApplication::translate("CddbConnection", text, nullptr, n);
}

// The network module, loaded at the first request of the run.
NetModule* Network() {
#ifdef TAVELIN_NET_BUILTIN
    return TavelinNetModule();
#else
    // The loader runs once per run; a failed load is also kept, so every later request throws
    // again with the same reason instead of trying the load again.
    static QString why;
    static NetModule* const module = [] {
        auto entry = reinterpret_cast<NetModuleEntry>(
            LoadModuleEntry(QStringLiteral("libtavelin-net.so"), TAVELIN_NET_MODULE_ENTRY, &why));
        return entry ? entry() : nullptr;
    }();
    if (!module)
        throw EOleException(
            QCoreApplication::translate("CddbConnection",
                                        "The network part of the program cannot be loaded: %1")
                .arg(why));
    return module;
#endif
}

// Words of a command or greeting, each percent-encoded, joined by "+" as the protocol's HTTP
// form wants; nothing the user or a server wrote can add a parameter of its own.
QByteArray PlusJoined(const QStringList& words) {
    // Percent-encoding turns '&', '=' and '+' inside a word into escapes, so a word holding "&x="
    // cannot split the query; the command "cddb query" becomes "cddb+query".
    QByteArrayList encoded;
    for (const QString& word : words)
        encoded << QUrl::toPercentEncoding(word);
    return encoded.join('+');
}

// The split is at the last '@' and needs at least one character before it, so an address that is
// empty, has no '@' or starts with one falls back to anonymous at localhost.
QStringList Greeting(const CddbUserInfo& user, const QString& client, const QString& version) {
    const qsizetype at = user.Email.lastIndexOf(u'@');
    const QString name = at > 0 ? user.Email.left(at) : QStringLiteral("anonymous");
    const QString host = at > 0 ? user.Email.mid(at + 1) : QStringLiteral("localhost");
    return {name, host, client, version};
}

// A body that is not a CDDB answer becomes EOleException with the parser's own description.
CddbResponse Parsed(const QByteArray& body) {
    QString error;
    std::optional<CddbResponse> response = ParseCddbResponse(body, &error);
    if (!response) throw EOleException(error);
    return *response;
}

} // namespace

// FAlive starts true; the client name and version fall back to fixed defaults when the application
// has not set its own.
CddbConnection::CddbConnection() : FAlive(std::make_shared<bool>(true)) {
    FClientName = QCoreApplication::applicationName();
    if (FClientName.isEmpty()) FClientName = QStringLiteral("Tavelin");
    FClientVersion = QCoreApplication::applicationVersion();
    if (FClientVersion.isEmpty()) FClientVersion = QStringLiteral("1.0");
}

// Any Transfer still waiting holds its own copy of the shared flag, so it reads false here after
// this object is gone.
CddbConnection::~CddbConnection() {
    *FAlive = false;
}

// An empty argument keeps the value set before.
void CddbConnection::SetClient(const QString& name, const QString& version) {
    if (!name.isEmpty()) FClientName = name;
    if (!version.isEmpty()) FClientVersion = version;
}

// Splitting on spaces drops empty words, so doubled spaces in the command add no empty parameters.
CddbResponse CddbConnection::Command(const CddbOptions& options, const CddbUserInfo& user,
                                     const QString& command) {
    const QByteArray query = "cmd=" + PlusJoined(command.split(u' ', Qt::SkipEmptyParts)) +
                             "&hello=" + PlusJoined(Greeting(user, FClientName, FClientVersion)) +
                             "&proto=6";
    return Parsed(Transfer(options, options.ServerAddress, query, {}, nullptr));
}

CddbResponse CddbConnection::Submit(const CddbOptions& options,
                                    const QList<QPair<QByteArray, QByteArray>>& headers,
                                    const QByteArray& body) {
    // With an empty query Transfer leaves the address's own query as it is, and the body pointer
    // marks the request as a post.
    return Parsed(Transfer(options, options.SubmitAddress, QByteArray(), headers, &body));
}

QByteArray CddbConnection::Transfer(const CddbOptions& options, const QString& address,
                                    const QByteArray& query,
                                    const QList<QPair<QByteArray, QByteArray>>& headers,
                                    const QByteArray* postBody) {
    // The address is checked before the busy flag, so an invalid address is reported even while
    // another request waits.
    if (!IsValidServerAddress(address))
        throw EOleException(
            Tr("The address of the CD-database server is not valid: %1").arg(address));
    if (FBusy)
        throw EOleException(Tr("The CD-database service is still busy with another request."));

    // The fragment is dropped, and the query, already percent-encoded and therefore plain ASCII,
    // is set in strict mode so it is not encoded a second time.
    QUrl url(address, QUrl::StrictMode);
    url.setFragment(QString());
    if (!query.isEmpty()) url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    CddbRequest request;
    request.Url = url;
    request.UserAgent = FClientName + u'/' + FClientVersion;
    request.Headers = headers;
    if (postBody) request.PostBody = *postBody;
    request.Proxy = options.Proxy;
    request.ProxyHost = options.ProxyHost;
    request.ProxyPort = options.ProxyPort;
    request.TimeoutSeconds = options.TimeoutSeconds;
    request.MaxAnswerBytes = MaxAnswerBytes;
    // Made at the first request: most runs never ask the service, and the transport brings the
    // network stack along.
    if (!FTransport) FTransport = Network()->NewCddbTransport();

    // The flag is copied into a local so it can still be read after the event loop has destroyed
    // this object; in that case EAbort is raised before any member is touched.
    const std::shared_ptr<bool> alive = FAlive;
    FBusy = true;
    const CddbReply reply = FTransport->Transfer(request);
    // The connection may have been destroyed while the events ran; then nothing of it is left.
    if (!*alive) throw EAbort();
    FBusy = false;
    switch (reply.Outcome) {
    case CddbReply::Answered:
        break;
    case CddbReply::TimedOut:
        throw EOleException(Tr("The CD-database server did not answer within %n second(s).",
                               options.TimeoutSeconds));
    case CddbReply::TooLong:
        throw EOleException(Tr("The answer of the CD-database server is too long."));
    case CddbReply::Abandoned:
        throw EAbort(); // the application is ending
    }
    // A status of 0 gets through here and is left to the network-error check below.
    if (reply.Status != 0 && reply.Status != 200)
        throw EOleException(Tr("The CD-database server answered HTTP %1 %2.")
                                .arg(reply.Status)
                                .arg(reply.Reason)
                                .trimmed());
    if (!reply.NetworkError.isEmpty())
        throw EOleException(
            Tr("The CD-database server could not be reached: %1").arg(reply.NetworkError));
    // The size is checked again here, on top of any TooLong outcome the transport reports.
    if (reply.Body.size() > MaxAnswerBytes)
        throw EOleException(Tr("The answer of the CD-database server is too long."));
    return reply.Body;
}

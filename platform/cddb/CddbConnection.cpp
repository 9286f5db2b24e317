#include "platform/cddb/CddbConnection.h"

#include "platform/app/SysUtils.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {

QString Tr(const char* text, int n = -1) {
    return QCoreApplication::translate("CddbConnection", text, nullptr, n);
}

// The proxies the desktop names (on Linux the http_proxy and no_proxy variables).
class SystemProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        return systemProxyForQuery(query);
    }
};

// Words of a command or greeting, each percent-encoded, joined by "+" as the protocol's HTTP
// form wants; nothing the user or a server wrote can add a parameter of its own.
QByteArray PlusJoined(const QStringList& words) {
    QByteArrayList encoded;
    for (const QString& word : words)
        encoded << QUrl::toPercentEncoding(word);
    return encoded.join('+');
}

QStringList Greeting(const CddbUserInfo& user, const QString& client, const QString& version) {
    const qsizetype at = user.Email.lastIndexOf(u'@');
    const QString name = at > 0 ? user.Email.left(at) : QStringLiteral("anonymous");
    const QString host = at > 0 ? user.Email.mid(at + 1) : QStringLiteral("localhost");
    return {name, host, client, version};
}

CddbResponse Parsed(const QByteArray& body) {
    QString error;
    std::optional<CddbResponse> response = ParseCddbResponse(body, &error);
    if (!response) throw EOleException(error);
    return *response;
}

} // namespace

CddbConnection::CddbConnection() {
    FClientName = QCoreApplication::applicationName();
    if (FClientName.isEmpty()) FClientName = QStringLiteral("Tavelin");
    FClientVersion = QCoreApplication::applicationVersion();
    if (FClientVersion.isEmpty()) FClientVersion = QStringLiteral("1.0");
}

CddbConnection::~CddbConnection() = default;

void CddbConnection::SetClient(const QString& name, const QString& version) {
    if (!name.isEmpty()) FClientName = name;
    if (!version.isEmpty()) FClientVersion = version;
}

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
    return Parsed(Transfer(options, options.SubmitAddress, QByteArray(), headers, &body));
}

QByteArray CddbConnection::Transfer(const CddbOptions& options, const QString& address,
                                    const QByteArray& query,
                                    const QList<QPair<QByteArray, QByteArray>>& headers,
                                    const QByteArray* postBody) {
    if (!IsValidServerAddress(address))
        throw EOleException(
            Tr("The address of the CD-database server is not valid: %1").arg(address));
    if (FBusy)
        throw EOleException(Tr("The CD-database service is still busy with another request."));

    QUrl url(address, QUrl::StrictMode);
    url.setFragment(QString());
    if (!query.isEmpty()) url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, FClientName + u'/' + FClientVersion);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    // Made at the first request: most runs never ask the service, and the manager brings the
    // network stack's state along.
    if (!FManager) FManager = std::make_unique<QNetworkAccessManager>();
    switch (options.Proxy) {
    case TCddbProxy::None:
        FManager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        break;
    case TCddbProxy::Manual:
        FManager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, options.ProxyHost,
                                         static_cast<quint16>(options.ProxyPort)));
        break;
    case TCddbProxy::System:
        FManager->setProxyFactory(new SystemProxyFactory);
        break;
    }

    QNetworkReply* reply = postBody ? FManager->post(request, *postBody) : FManager->get(request);
    const QPointer<QNetworkAccessManager> alive(FManager.get());
    const QPointer<QNetworkReply> replyAlive(reply);
    bool timedOut = false;
    bool tooLong = false;
    {
        FBusy = true;
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received) {
            if (received > MaxAnswerBytes) {
                tooLong = true;
                loop.quit();
            }
        });
        QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        deadline.start(options.TimeoutSeconds * 1000);
        if (!reply->isFinished()) loop.exec();
    }
    // The connection may have been destroyed while the events ran; then nothing of it is left.
    if (!alive) throw EAbort();
    FBusy = false;
    if (!replyAlive) throw EAbort();
    const std::unique_ptr<QNetworkReply> owned(reply);
    if (!reply->isFinished()) {
        reply->abort();
        if (timedOut)
            throw EOleException(Tr("The CD-database server did not answer within %n second(s).",
                                   options.TimeoutSeconds));
        if (tooLong) throw EOleException(Tr("The answer of the CD-database server is too long."));
        throw EAbort(); // the application is ending
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() != 200)
        throw EOleException(
            Tr("The CD-database server answered HTTP %1 %2.")
                .arg(status.toInt())
                .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
                .trimmed());
    if (reply->error() != QNetworkReply::NoError)
        throw EOleException(
            Tr("The CD-database server could not be reached: %1").arg(reply->errorString()));
    QByteArray body = reply->read(MaxAnswerBytes + 1);
    if (body.size() > MaxAnswerBytes)
        throw EOleException(Tr("The answer of the CD-database server is too long."));
    return body;
}

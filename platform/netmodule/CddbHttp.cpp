// The network module: the CD-database connection's HTTP exchange over Qt Network
// (platform/cddb/CddbTransport.h).

#include "platform/cddb/CddbTransport.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace {

// The proxies the desktop names (on Linux the http_proxy and no_proxy variables).
class SystemProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        return systemProxyForQuery(query);
    }
};

class QtCddbTransport final : public CddbTransport {
public:
    CddbReply Transfer(const CddbRequest& Request) override {
        QNetworkRequest request(Request.Url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        request.setHeader(QNetworkRequest::UserAgentHeader, Request.UserAgent);
        for (const auto& [name, value] : Request.Headers)
            request.setRawHeader(name, value);
        switch (Request.Proxy) {
        case TCddbProxy::None:
            FManager.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
            break;
        case TCddbProxy::Manual:
            FManager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, Request.ProxyHost,
                                            static_cast<quint16>(Request.ProxyPort)));
            break;
        case TCddbProxy::System:
            FManager.setProxyFactory(new SystemProxyFactory);
            break;
        }

        QNetworkReply* reply =
            Request.PostBody ? FManager.post(request, *Request.PostBody) : FManager.get(request);
        const QPointer<QNetworkAccessManager> alive(&FManager);
        const QPointer<QNetworkReply> replyAlive(reply);
        CddbReply result;
        bool timedOut = false;
        bool tooLong = false;
        {
            QEventLoop loop;
            QTimer deadline;
            deadline.setSingleShot(true);
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received) {
                if (received > Request.MaxAnswerBytes) {
                    tooLong = true;
                    loop.quit();
                }
            });
            QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
                timedOut = true;
                loop.quit();
            });
            deadline.start(Request.TimeoutSeconds * 1000);
            if (!reply->isFinished()) loop.exec();
        }
        // The transport may have been destroyed while the events ran; then nothing of it is left.
        if (!alive || !replyAlive) return result;
        const std::unique_ptr<QNetworkReply> owned(reply);
        if (!reply->isFinished()) {
            reply->abort();
            result.Outcome = timedOut  ? CddbReply::TimedOut
                             : tooLong ? CddbReply::TooLong
                                       : CddbReply::Abandoned; // the application is ending
            return result;
        }
        result.Outcome = CddbReply::Answered;
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid()) {
            result.Status = status.toInt();
            result.Reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        }
        if (reply->error() != QNetworkReply::NoError) result.NetworkError = reply->errorString();
        result.Body = reply->read(Request.MaxAnswerBytes + 1);
        return result;
    }

private:
    QNetworkAccessManager FManager;
};

class QtNetModule final : public NetModule {
public:
    std::unique_ptr<CddbTransport> NewCddbTransport() override {
        return std::make_unique<QtCddbTransport>();
    }
};

} // namespace

extern "C" Q_DECL_EXPORT NetModule* TavelinNetModule() {
    static QtNetModule module;
    return &module;
}

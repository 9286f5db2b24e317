#pragma once
// The CD-database control's HTTP side. Commands go to the configured server's cddb.cgi as
// "?cmd=...&hello=...&proto=6" and submissions are posted to its submit.cgi; nothing else is ever
// fetched: redirects are not followed, and only http and https addresses are used.
//
// A request waits for its answer while the event loop runs (user commands, timers and other
// events go on), for at most the configured time-out. Whatever goes wrong on the way (no
// connection, a time-out, an HTTP error, an answer that is not a CDDB answer, an answer that is
// too long) raises EOleException with a description for the user. While one request waits, a
// second is refused the same way. When the application ends during the wait the request is
// dropped and EAbort is raised.

#include "platform/cddb/CddbProtocol.h"
#include "platform/cddb/CddbSettings.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

class CddbTransport;

class CddbConnection {
public:
    CddbConnection();
    ~CddbConnection();
    CddbConnection(const CddbConnection&) = delete;
    CddbConnection& operator=(const CddbConnection&) = delete;

    // Who is asking: the program's name and version go into the greeting with the user's
    // e-mail address.
    void SetClient(const QString& name, const QString& version);

    // Runs one command ("cddb query ...", "stat") on the server of Options.
    CddbResponse Command(const CddbOptions& options, const CddbUserInfo& user,
                         const QString& command);
    // Posts one submission to the submission address of Options.
    CddbResponse Submit(const CddbOptions& options,
                        const QList<QPair<QByteArray, QByteArray>>& headers,
                        const QByteArray& body);

    // The largest answer taken.
    static constexpr qint64 MaxAnswerBytes = 1 << 20;

private:
    QByteArray Transfer(const CddbOptions& options, const QString& address, const QByteArray& query,
                        const QList<QPair<QByteArray, QByteArray>>& headers,
                        const QByteArray* postBody);

    std::unique_ptr<CddbTransport> FTransport; // made at the first request
    std::shared_ptr<bool> FAlive;
    QString FClientName;
    QString FClientVersion;
    bool FBusy = false;
};

#pragma once
// The HTTP exchange under the CD-database connection (CddbConnection.h). It lives in the network
// module (libtavelin-net, built from platform/netmodule/), which the connection loads at its
// first request: the network stack and what it brings (Qt Network, Kerberos, the proxy library)
// are mapped only by a run that asks the service.

#include "platform/cddb/CddbSettings.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

struct CddbRequest {
    QUrl Url;
    QString UserAgent;
    QList<QPair<QByteArray, QByteArray>> Headers;
    std::optional<QByteArray> PostBody; // a POST with this body; a GET without
    TCddbProxy Proxy = TCddbProxy::System;
    QString ProxyHost;
    int ProxyPort = 0;
    int TimeoutSeconds = 20;
    qint64 MaxAnswerBytes = 0;
};

struct CddbReply {
    enum OutcomeKind {
        Answered, // the server answered (Status, Body), or the exchange failed (NetworkError)
        TimedOut, // no answer within the time-out
        TooLong,  // the answer grew past MaxAnswerBytes
        Abandoned // the application is ending, or the transport went away during the wait
    };
    OutcomeKind Outcome = Abandoned;
    int Status = 0;       // the HTTP status; 0 when none came
    QString Reason;       // its reason phrase
    QString NetworkError; // empty when the exchange itself succeeded
    QByteArray Body;      // at most MaxAnswerBytes + 1 bytes
};

class CddbTransport {
public:
    virtual ~CddbTransport() = default;
    // Sends Request and waits for the answer while the event loop runs (user commands, timers and
    // other events go on). The transport may be destroyed during the wait; the call then returns
    // Abandoned without touching it. Redirects are never followed.
    virtual CddbReply Transfer(const CddbRequest& Request) = 0;
};

class NetModule {
public:
    virtual ~NetModule() = default;
    virtual std::unique_ptr<CddbTransport> NewCddbTransport() = 0;
};

// The module's one exported function, by this name.
#define TAVELIN_NET_MODULE_ENTRY "TavelinNetModule"
using NetModuleEntry = NetModule* (*)();

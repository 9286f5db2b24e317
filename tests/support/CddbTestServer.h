#pragma once
// A small CDDB server on loopback for the tests: it answers HTTP requests for cddb.cgi ("cddb
// query", "cddb read", "stat") and submit.cgi the way the protocol's servers do, from xmcd
// records the test gives it, and records every request. It lives on the thread that made it, so
// it answers only while that thread's event loop runs: a client that blocked the thread without
// running the loop would never get an answer.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <map>
#include <vector>

class QTcpSocket;

namespace tavtest {

class CddbTestServer : public QObject {
public:
    enum class Behaviour {
        Answer,    // as a CDDB server does
        Silent,    // takes the request and never answers
        HangUp,    // drops the connection as soon as a request arrived
        HttpError, // answers HTTP 500
        Redirect,  // answers HTTP 302 to another path of the same server
        NotCddb,   // answers HTTP 200 with a web page
    };

    struct Request {
        QByteArray Method;
        QByteArray Path;
        QHash<QString, QString> Query;         // decoded parameters ("cmd", "hello", "proto")
        QHash<QByteArray, QByteArray> Headers; // names in lower case
        QByteArray Body;
        QString Command() const { return Query.value(QStringLiteral("cmd")); }
    };

    CddbTestServer();
    ~CddbTestServer() override;

    bool Listening() const { return FServer.isListening(); }
    quint16 Port() const { return FServer.serverPort(); }
    QString QueryAddress() const;
    QString SubmitAddress() const;

    // Stores the CD-database settings that send the control here: this server's addresses, no
    // proxy, a 10-second time-out, and Email as the user's address.
    void UseForSettings(const QString& email) const;

    // Files a record under Category and DiscId; a query for DiscId finds it.
    void AddRecord(const QString& category, const QString& discId, const QString& xmcd);
    // A query for QueryId that finds no record answers these as close matches (code 211).
    void AddCloseMatch(const QString& queryId, const QString& category, const QString& discId);

    void SetBehaviour(Behaviour behaviour) { FBehaviour = behaviour; }
    // The first line of the answer to a submission.
    QByteArray SubmitAnswer = "200 OK, submission has been sent.";

    const std::vector<Request>& Requests() const { return FRequests; }
    // The requests whose command begins with Prefix ("cddb query").
    std::vector<Request> Commands(const QString& prefix) const;

private:
    struct Record {
        QString Category;
        QString DiscId;
        QString Xmcd;
    };
    void Read(QTcpSocket* socket);
    void Handle(QTcpSocket* socket, Request request);
    QByteArray Answer(const Request& request) const;
    QByteArray Query(const QStringList& words) const;
    QByteArray ReadRecord(const QString& category, const QString& discId) const;

    QTcpServer FServer;
    Behaviour FBehaviour = Behaviour::Answer;
    std::vector<Record> FRecords;
    std::multimap<QString, std::pair<QString, QString>> FCloseMatches;
    std::map<QTcpSocket*, QByteArray> FBuffers;
    std::vector<Request> FRequests;
};

} // namespace tavtest

/*
 * Serves CDDB over HTTP on a loopback port picked when it starts listening. Each accepted socket
 * gets a byte buffer in FBuffers. Read collects bytes until a full request head and its
 * Content-Length body have arrived, then parses the method, path, decoded query and headers into a
 * Request for Handle. Handle records every request, then acts on FBehaviour. In Answer mode,
 * Answer picks the reply by path and cmd, and Query and ReadRecord build it from the records and
 * close matches the test added, as CRLF lines with a lone "." ending each list.
 */
#include "tests/support/CddbTestServer.h"

#include "platform/cddb/CddbSettings.h"

#include <QTcpSocket>
#include <QUrl>

namespace tavtest {

namespace {

QString DecodeFormValue(QByteArray value) {
    // '+' becomes a space before percent-decoding, so an encoded plus (%2B) survives. For example,
    // "a+b%2B" gives "a b+".
    value.replace('+', ' ');
    return QUrl::fromPercentEncoding(value);
}

QString DiscTitle(const QString& xmcd) {
    // Every DTITLE= line is appended in order, so a title split over several lines comes back
    // joined.
    QString title;
    for (const QString& line : xmcd.split(u'\n'))
        if (line.startsWith(QStringLiteral("DTITLE="))) title += line.mid(7).trimmed();
    return title;
}

QByteArray Lines(const QStringList& lines) {
    // Every line, the last included, ends in CRLF.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

} // namespace

CddbTestServer::CddbTestServer() {
    // Port 0 lets the system choose a free port; Port() reads back the one chosen.
    FServer.listen(QHostAddress::LocalHost, 0);
    connect(&FServer, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = FServer.nextPendingConnection()) {
            socket->setParent(this);
            // Creates the socket's empty buffer, so the destructor can find and delete every open
            // socket.
            FBuffers[socket];
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // Erasing the entry before deleteLater keeps the destructor from deleting a socket
                // that is already on its way out.
                FBuffers.erase(socket);
                socket->deleteLater();
            });
        }
    });
}

CddbTestServer::~CddbTestServer() {
    // The sockets go first, while what their handlers use still exists, and tell nobody.
    for (auto& [socket, buffer] : FBuffers)
        disconnect(socket, nullptr, this, nullptr);
    for (auto& [socket, buffer] : FBuffers)
        delete socket;
    FBuffers.clear();
}

QString CddbTestServer::QueryAddress() const {
    return QStringLiteral("http://127.0.0.1:%1/~cddb/cddb.cgi").arg(Port());
}

QString CddbTestServer::SubmitAddress() const {
    return QStringLiteral("http://127.0.0.1:%1/~cddb/submit.cgi").arg(Port());
}

void CddbTestServer::UseForSettings(const QString& email) const {
    CddbOptions options;
    options.ServerAddress = QueryAddress();
    options.SubmitAddress = SubmitAddress();
    options.Proxy = TCddbProxy::None;
    options.TimeoutSeconds = 10;
    SaveCddbOptions(options);
    SaveCddbUserInfo({email});
}

void CddbTestServer::AddRecord(const QString& category, const QString& discId,
                               const QString& xmcd) {
    FRecords.push_back({category, discId, xmcd});
}

void CddbTestServer::AddCloseMatch(const QString& queryId, const QString& category,
                                   const QString& discId) {
    FCloseMatches.emplace(queryId, std::make_pair(category, discId));
}

std::vector<CddbTestServer::Request> CddbTestServer::Commands(const QString& prefix) const {
    std::vector<Request> found;
    for (const Request& request : FRequests)
        if (request.Command().startsWith(prefix)) found.push_back(request);
    return found;
}

void CddbTestServer::Read(QTcpSocket* socket) {
    QByteArray& buffer = FBuffers[socket];
    buffer += socket->readAll();
    // Nothing is parsed until the blank line ending the head has arrived. Partial data waits in
    // the buffer for the next readyRead.
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    Request request;
    const QList<QByteArray> head = buffer.left(end).split('\n');
    const QList<QByteArray> requestLine = head.value(0).trimmed().split(' ');
    request.Method = requestLine.value(0);
    const QByteArray target = requestLine.value(1);
    const qsizetype mark = target.indexOf('?');
    request.Path = mark < 0 ? target : target.left(mark);
    if (mark >= 0)
        for (const QByteArray& pair : target.mid(mark + 1).split('&')) {
            const qsizetype eq = pair.indexOf('=');
            // A pair without '=' keeps the whole pair as its key, since left(-1) returns
            // everything, and gets an empty value. "cmd=stat&proto=6" gives cmd "stat" and proto
            // "6".
            request.Query.insert(DecodeFormValue(pair.left(eq)),
                                 eq < 0 ? QString() : DecodeFormValue(pair.mid(eq + 1)));
        }
    for (qsizetype i = 1; i < head.size(); ++i) {
        const qsizetype colon = head[i].indexOf(':');
        if (colon > 0)
            request.Headers.insert(head[i].left(colon).trimmed().toLower(),
                                   head[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.Headers.value("content-length", "0").toLongLong();
    // end + 4 is where the body begins; the request waits until all Content-Length bytes are
    // buffered.
    if (buffer.size() < end + 4 + length) return;
    request.Body = buffer.mid(end + 4, length);
    buffer.clear();
    Handle(socket, std::move(request));
}

void CddbTestServer::Handle(QTcpSocket* socket, Request request) {
    // The request is recorded before FBehaviour is checked, so Silent and HangUp requests still
    // show up in Requests().
    FRequests.push_back(request);
    QByteArray status = "200 OK";
    QByteArray extra;
    QByteArray body;
    switch (FBehaviour) {
    case Behaviour::Silent:
        return;
    case Behaviour::HangUp:
        socket->abort();
        return;
    case Behaviour::HttpError:
        status = "500 Internal Server Error";
        body = "The server is having a bad day.\r\n";
        break;
    case Behaviour::Redirect:
        status = "302 Found";
        extra = "Location: /elsewhere.cgi\r\n";
        break;
    case Behaviour::NotCddb:
        body = "<html><body>Welcome</body></html>\r\n";
        break;
    case Behaviour::Answer:
        body = Answer(request);
        break;
    }
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/plain; charset=UTF-8\r\n" + extra +
                  "Content-Length: " + QByteArray::number(body.size()) +
                  "\r\nConnection: close\r\n\r\n" + body);
    socket->disconnectFromHost();
}

QByteArray CddbTestServer::Answer(const Request& request) const {
    // A submission counts only as a POST to submit.cgi; any other path must end in cddb.cgi.
    if (request.Path.endsWith("/submit.cgi") && request.Method == "POST")
        return SubmitAnswer + "\r\n";
    if (!request.Path.endsWith("/cddb.cgi")) return "500 Unrecognized command.\r\n";
    const QStringList words = request.Command().split(u' ', Qt::SkipEmptyParts);
    if (words.value(0) == u"cddb" && words.value(1) == u"query") return Query(words);
    if (words.value(0) == u"cddb" && words.value(1) == u"read")
        return ReadRecord(words.value(2), words.value(3));
    if (words.value(0) == u"stat")
        return Lines({QStringLiteral("210 OK, status information follows (until terminating `.')"),
                      QStringLiteral("Server status:"), QStringLiteral("    current proto: 6"),
                      QStringLiteral("    max proto: 6"),
                      QStringLiteral("Database entries: %1").arg(FRecords.size()),
                      QStringLiteral(".")});
    return "500 Unrecognized command.\r\n";
}

QByteArray CddbTestServer::Query(const QStringList& words) const {
    // The third word of "cddb query" is the disc id; only records with exactly that id count.
    const QString id = words.value(2);
    std::vector<const Record*> found;
    for (const Record& record : FRecords)
        if (record.DiscId == id) found.push_back(&record);
    // A single exact match answers with one 200 line and no list terminator. Several give a 210
    // list ended by ".".
    if (found.size() == 1)
        return Lines({QStringLiteral("200 %1 %2 %3")
                          .arg(found[0]->Category, found[0]->DiscId, DiscTitle(found[0]->Xmcd))});
    QStringList lines;
    if (found.size() > 1) {
        lines << QStringLiteral("210 Found exact matches, list follows (until terminating `.')");
        for (const Record* record : found)
            lines << QStringLiteral("%1 %2 %3")
                         .arg(record->Category, record->DiscId, DiscTitle(record->Xmcd));
    } else if (FCloseMatches.count(id) > 0) {
        lines << QStringLiteral("211 Found inexact matches, list follows (until terminating `.')");
        const auto [from, to] = FCloseMatches.equal_range(id);
        for (auto it = from; it != to; ++it) {
            QString title;
            for (const Record& record : FRecords)
                if (record.Category == it->second.first && record.DiscId == it->second.second)
                    title = DiscTitle(record.Xmcd);
            lines << QStringLiteral("%1 %2 %3").arg(it->second.first, it->second.second, title);
        }
    } else {
        // With neither records nor close matches, the answer is 202.
        return Lines({QStringLiteral("202 No match for disc ID %1.").arg(id)});
    }
    lines << QStringLiteral(".");
    return Lines(lines);
}

QByteArray CddbTestServer::ReadRecord(const QString& category, const QString& discId) const {
    for (const Record& record : FRecords)
        if (record.Category == category && record.DiscId == discId) {
            QStringList lines{
                QStringLiteral("210 %1 %2 CD database entry follows (until terminating `.')")
                    .arg(category, discId)};
            QString xmcd = record.Xmcd;
            // Chopping one trailing newline keeps an empty line from appearing before the closing
            // ".". The first record with both category and id is returned; otherwise the answer is
            // 401.
            if (xmcd.endsWith(u'\n')) xmcd.chop(1);
            lines << xmcd.split(u'\n') << QStringLiteral(".");
            return Lines(lines);
        }
    return Lines({QStringLiteral("401 %1 %2 No such CD entry in database.").arg(category, discId)});
}

} // namespace tavtest

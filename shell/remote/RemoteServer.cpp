#include "shell/remote/RemoteServer.h"

#include "base/Cp1252.h"
#include "platform/app/SysUtils.h"
#include "platform/settings/DataProtection.h"

#include <QStringDecoder>
#include <exception>

namespace {

// What an encoded CR turns into, so that no value holds a line break.
constexpr char kCarriageReturnStandIn = 27;

int HexDigit(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    return -1;
}

// Every "%0D" (either case) replaced by the character 27, then every "%0A" removed, over the
// whole parameter text before it is split, so that an encoded "&" stays inside its value.
QByteArray StripEncodedLineBreaks(QByteArray Text) {
    const QByteArrayView standIn(&kCarriageReturnStandIn, 1);
    Text.replace("%0D", standIn);
    Text.replace("%0d", standIn);
    Text.replace("%0A", "");
    Text.replace("%0a", "");
    return Text;
}

// "+" as a space and "%" with two hexadecimal digits as a byte; a bad or short escape and an
// escape of 0 go with their characters. A CR, LF or NUL can still come out of text that the
// first pass joined ("%0%0AD") or of a POST body that holds them raw, and is mended here.
QByteArray DecodeComponent(QByteArrayView Text, bool* Altered = nullptr) {
    bool altered = false;
    QByteArray bytes;
    bytes.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        char c = Text[i];
        if (c == '+') {
            c = ' ';
        } else if (c == '%') {
            const int high = i + 1 < Text.size() ? HexDigit(Text[i + 1]) : -1;
            const int low = i + 2 < Text.size() ? HexDigit(Text[i + 2]) : -1;
            i += 2;
            if (high < 0 || low < 0) {
                altered = true;
                continue;
            }
            c = static_cast<char>(high * 16 + low);
        }
        if (c == '\r') {
            c = kCarriageReturnStandIn;
            altered = true;
        }
        if (c == '\n' || c == '\0') {
            altered = true;
            continue;
        }
        bytes += c;
    }
    if (Altered) *Altered = altered;
    return bytes;
}

QString DecodeBytes(QByteArrayView Bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(Bytes);
    if (utf8.hasError()) text = Cp1252ToString(Bytes.data(), Bytes.size());
    return text;
}

// The parameters the server reads, each with whether it was there at all.
struct Parameters {
    enum Index { Password, ArgA, ArgB, Count };
    QString Values[Count];
    bool Present[Count] = {};
    // The password arrived as sent: no byte of it was dropped or replaced in decoding, so that
    // "s3cret%00" or "s3cret%0A" is not taken for "s3cret".
    bool PasswordExact = false;
};

Parameters ReadParameters(const QByteArray& Query) {
    static constexpr char kNames[Parameters::Count] = {'p', 'a', 'b'};
    Parameters parameters;
    const QByteArray text = StripEncodedLineBreaks(Query);
    // The first pass neither makes nor removes an "&", so the pairs of the text as sent match
    // those of the text it left, one for one.
    qsizetype rawStart = 0;
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf('&', start);
        if (end < 0) end = text.size();
        const QByteArrayView pair = QByteArrayView(text).sliced(start, end - start);
        start = end + 1;
        qsizetype rawEnd = Query.indexOf('&', rawStart);
        if (rawEnd < 0) rawEnd = Query.size();
        const QByteArrayView rawPair = QByteArrayView(Query).sliced(rawStart, rawEnd - rawStart);
        rawStart = rawEnd + 1;
        if (pair.isEmpty()) continue;
        const qsizetype equals = pair.indexOf('=');
        const QByteArray name = DecodeComponent(equals < 0 ? pair : pair.first(equals));
        if (name.size() != 1) continue;
        for (int index = 0; index < Parameters::Count; ++index) {
            if (parameters.Present[index] || (name[0] | 0x20) != kNames[index]) continue;
            parameters.Present[index] = true;
            bool altered = rawPair != pair;
            if (equals >= 0) {
                bool decodingAltered = false;
                parameters.Values[index] =
                    DecodeBytes(DecodeComponent(pair.sliced(equals + 1), &decodingAltered));
                altered = altered || decodingAltered;
            }
            if (index == Parameters::Password) parameters.PasswordExact = !altered;
        }
    }
    return parameters;
}

// How the guessing throttle knows a client: by the user that owns its socket when it is on this
// machine (any loopback address is open to every local user), else by its address.
QByteArray ClientName(const HttpRequestInfo& Request) {
    return Request.PeerUser ? "user " + QByteArray::number(*Request.PeerUser)
                            : "address " + Request.PeerAddress;
}

HttpListener::Binding BindingFor(const QString& Password) {
    return Password.isEmpty() ? HttpListener::Binding::Loopback
                              : HttpListener::Binding::AllAddresses;
}

} // namespace

QString RemoteFailureReply(const QString& Text) {
    return QStringLiteral("-1") + QLatin1String(kRemoteReplySeparator) + Text;
}

THTTPAutoServer::THTTPAutoServer() : Listener(std::make_unique<HttpListener>()) {
    Listener->SetPort(DefaultPort);
    Listener->SetBinding(BindingFor(FPassword));
    Listener->SetOwnUserOnly(FPassword.isEmpty());
    Listener->SetOnCommandGet(
        [this](HttpConnectionThread& Thread, const HttpRequestInfo& RequestInfo,
               HttpResponseInfo& ResponseInfo) { CommandGet(Thread, RequestInfo, ResponseInfo); });
}

THTTPAutoServer::~THTTPAutoServer() {
    Listener->SetActive(false);
    Listener->SetOnCommandGet(nullptr);
}

bool THTTPAutoServer::Active() const {
    return Listener->Active();
}

void THTTPAutoServer::SetActive(bool Value) {
    Listener->SetActive(Value);
}

int THTTPAutoServer::Port() const {
    return Listener->Port();
}

void THTTPAutoServer::SetPort(int Value) {
    Listener->SetPort(Value);
}

QString THTTPAutoServer::ServerSoftware() const {
    return Listener->ServerSoftware();
}

void THTTPAutoServer::SetServerSoftware(const QString& Value) {
    Listener->SetServerSoftware(Value);
}

QString THTTPAutoServer::Password() const {
    std::lock_guard lock(FPasswordLock);
    return FPassword;
}

void THTTPAutoServer::SetPassword(const QString& Value) {
    const HttpListener::Binding wanted = BindingFor(Value);
    const auto store = [this](const QString& Password) {
        std::lock_guard lock(FPasswordLock);
        FPassword = Password;
    };
    if (wanted == Listener->GetBinding()) {
        store(Value);
    } else if (wanted == HttpListener::Binding::AllAddresses) {
        // The password is in force before the first client of another user or from elsewhere
        // can connect.
        const QString previous = Password();
        store(Value);
        try {
            Listener->SetBinding(wanted);
        } catch (...) {
            store(previous);
            throw;
        }
        Listener->SetOwnUserOnly(false);
    } else {
        // Other users and clients from elsewhere still need the password until the listener
        // refuses them; those already connected are refused when their request is served.
        Listener->SetOwnUserOnly(true);
        try {
            Listener->SetBinding(wanted);
        } catch (...) {
            Listener->SetOwnUserOnly(false);
            throw;
        }
        store(Value);
    }
}

PasswordThrottle& THTTPAutoServer::PasswordGuesses() {
    return FGuesses;
}

void THTTPAutoServer::CommandGet(HttpConnectionThread& Thread, const HttpRequestInfo& RequestInfo,
                                 HttpResponseInfo& ResponseInfo) {
    const QString password = Password();
    // A browser sent it for a page of another site, or reached this machine by another site's
    // name: nothing runs and no password is tried.
    if ((password.isEmpty() && RequestInfo.HasHost && !IsLoopbackHost(RequestInfo.Host)) ||
        (RequestInfo.HasOrigin && !IsLoopbackOrigin(RequestInfo.Origin))) {
        ResponseInfo.ResponseNo = 403;
        ResponseInfo.ContentText = ForbiddenReply.toUtf8();
        return;
    }

    // Shared with the work handed to the GUI thread, which may outlive this call when the server
    // stops meanwhile.
    const auto request = std::make_shared<HTTPAutoRequest>();

    QByteArrayView path(RequestInfo.Document);
    if (path.startsWith('/')) path = path.sliced(1);
    request->Command = DecodeBytes(path);

    const Parameters parameters = ReadParameters(RequestInfo.Query);
    bool authorised = false;
    if (password.isEmpty()) {
        // The user running the program alone, over loopback. The listener refuses other users
        // as it accepts them; a request that gets here all the same connected while a password
        // was still needed.
        if (!RequestInfo.PeerIsLoopback || !RequestInfo.PeerIsOwnUser) {
            ResponseInfo.ResponseNo = 403;
            ResponseInfo.ContentText = ForbiddenReply.toUtf8();
            return;
        }
        authorised = true;
    } else if (parameters.Present[Parameters::Password]) {
        // A request without a password guesses nothing, so it takes nothing from the budget.
        const PasswordThrottle::Attempt attempt = FGuesses.Begin(
            ClientName(RequestInfo), RequestInfo.PeerIsOwnUser, PasswordThrottle::Clock::now());
        if (attempt.Compare) {
            authorised = parameters.PasswordExact &&
                         PasswordsEqual(parameters.Values[Parameters::Password], password);
            FGuesses.End(attempt, authorised);
        }
    }

    request->ArgA = parameters.Values[Parameters::ArgA];
    request->ArgB = parameters.Values[Parameters::ArgB];
    request->Response = authorised ? DefaultReply : RefusedReply;

    // A server that stops meanwhile closes the connection unanswered.
    if (authorised && !Thread.Synchronize([this, request] { DoAction(*request); })) return;

    ResponseInfo.ResponseNo = 200;
    // Replies are text for programs; a NUL (from a tag or a file name) would cut them short in
    // many readers.
    ResponseInfo.ContentText = request->Response.toUtf8();
    ResponseInfo.ContentText.removeIf([](char c) { return c == '\0'; });
}

void THTTPAutoServer::DoAction(HTTPAutoRequest& Request) {
    // Copies, because a command may end the server (and with it these members) before it
    // returns.
    const std::function<bool()> busy = QueryBusy;
    if (busy && busy()) {
        Request.Fail(BusyText);
        return;
    }
    const THTTPActionEvent action = OnAction;
    if (!action) return;
    // A failure the handler let through is still the client's answer, never a box on the
    // desktop that the request would wait for.
    try {
        action(this, Request);
    } catch (const Exception& error) {
        Request.Fail(error.Message());
    } catch (const std::exception& error) {
        Request.Fail(QString::fromLocal8Bit(error.what()));
    }
}

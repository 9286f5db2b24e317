#include "shell/remote/RemoteGuard.h"

#include <QList>
#include <algorithm>

namespace {

bool AllDigits(QByteArrayView Text) {
    return !Text.isEmpty() &&
           std::all_of(Text.begin(), Text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Four decimal numbers of at most three digits, 0..255, the first 127.
bool IsLoopbackIPv4(QByteArrayView Text) {
    const QList<QByteArray> parts = Text.toByteArray().split('.');
    if (parts.size() != 4) return false;
    for (const QByteArray& part : parts)
        if (!AllDigits(part) || part.size() > 3 || part.toInt() > 255) return false;
    return parts[0].toInt() == 127;
}

// The loopback address of IPv6 as browsers and curl write it, or written out in full.
bool IsLoopbackIPv6(QByteArrayView Text) {
    return Text == "::1" || Text == "0:0:0:0:0:0:0:1";
}

// Makes room for Client in a table of at most Max clients by forgetting the one whose Order is
// oldest, unless Client is there already.
template <typename Table, typename OrderOf>
void MakeRoom(Table& Clients, const QByteArray& Client, std::size_t Max, OrderOf Order) {
    if (Clients.size() < Max || Clients.contains(Client)) return;
    Clients.erase(std::min_element(Clients.begin(), Clients.end(), [&](const auto& a, const auto& b) {
        return Order(a.second) < Order(b.second);
    }));
}

} // namespace

bool IsLoopbackHost(QByteArrayView Host) {
    QByteArrayView name = Host;
    if (name.startsWith('[')) {
        const qsizetype close = name.indexOf(']');
        if (close < 0) return false;
        const QByteArrayView rest = name.sliced(close + 1);
        if (!rest.isEmpty() && !(rest.startsWith(':') && AllDigits(rest.sliced(1)))) return false;
        // Only an address goes in brackets.
        return IsLoopbackIPv6(name.sliced(1, close - 1));
    }
    const qsizetype colon = name.lastIndexOf(':');
    if (colon >= 0) {
        if (!AllDigits(name.sliced(colon + 1))) return false;
        name = name.first(colon);
    }
    // Dotted decimal alone: "127.1" or a bare number would be read as an address by some
    // clients and as a name by others.
    return name.compare("localhost", Qt::CaseInsensitive) == 0 || IsLoopbackIPv4(name);
}

bool IsLoopbackOrigin(QByteArrayView Origin) {
    QByteArrayView rest;
    if (Origin.startsWith("http://"))
        rest = Origin.sliced(7);
    else if (Origin.startsWith("https://"))
        rest = Origin.sliced(8);
    else
        return false; // "null" among others
    return !rest.contains('/') && !rest.contains('@') && IsLoopbackHost(rest);
}

void PasswordThrottle::RefillLocked(Clock::time_point Now) {
    // Callers read the clock before they wait for the lock, so time may seem to step back.
    if (Now <= FRefilled) return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Now - FRefilled);
    // What is left below a microsecond counts the next time.
    FRefilled += elapsed;
    // An hour refills any budget, and keeps the product within range.
    const long long micros = std::min<long long>(elapsed.count(), 3'600'000'000LL);
    FBudget = std::min(FullBudget, FBudget + micros * FRefillPerSecond);
}

void PasswordThrottle::KnowLocked(const QByteArray& Client) {
    FGuessers.erase(Client);
    MakeRoom(FKnown, Client, MaxKnownClients,
             [](const KnownClient& Known) { return Known.LastRight; });
    FKnown[Client].LastRight = ++FRights;
}

void PasswordThrottle::RecordWrongLocked(const QByteArray& Client) {
    FKnown.erase(Client);
    MakeRoom(FGuessers, Client, MaxKnownClients, [](std::uint64_t Wrong) { return Wrong; });
    FGuessers[Client] = ++FWrongs;
}

PasswordThrottle::Attempt PasswordThrottle::Begin(const QByteArray& Client, bool Trusted,
                                                  Clock::time_point Now) {
    Attempt attempt;
    attempt.Client = Client;
    attempt.Trusted = Trusted;
    std::lock_guard lock(FLock);
    if (Trusted) {
        attempt.Compare = true;
        return attempt;
    }
    const auto known = FKnown.find(Client);
    if (known != FKnown.end() && !known->second.Comparing) {
        known->second.Comparing = true;
        attempt.Compare = attempt.Known = true;
        return attempt;
    }
    RefillLocked(Now);
    // A known client gets here only with another password of its still being compared.
    const bool guessing =
        known != FKnown.end() || FGuessers.contains(Client) || FComparing.contains(Client);
    if (FBudget >= UnitsPerGuess + (guessing ? ReservedGuesses * UnitsPerGuess : 0)) {
        FBudget -= UnitsPerGuess;
        ++FComparing[Client];
        attempt.Compare = attempt.Budgeted = true;
    } else {
        ++FRefusedUnread;
    }
    return attempt;
}

void PasswordThrottle::End(const Attempt& Attempt, bool Right) {
    std::lock_guard lock(FLock);
    if (Attempt.Known) {
        const auto known = FKnown.find(Attempt.Client);
        if (known != FKnown.end()) known->second.Comparing = false;
    }
    if (Attempt.Budgeted) {
        const auto comparing = FComparing.find(Attempt.Client);
        if (comparing != FComparing.end() && --comparing->second <= 0) FComparing.erase(comparing);
    }
    if (Right) {
        if (Attempt.Budgeted) FBudget = std::min(FullBudget, FBudget + UnitsPerGuess);
        if (!Attempt.Trusted) KnowLocked(Attempt.Client);
        return;
    }
    ++FWrongCompared;
    if (Attempt.Trusted) return;
    if (Attempt.Known && FBudget >= UnitsPerGuess) FBudget -= UnitsPerGuess;
    RecordWrongLocked(Attempt.Client);
}

void PasswordThrottle::SetRefillPerSecond(int Rate) {
    std::lock_guard lock(FLock);
    RefillLocked(Clock::now());
    FRefillPerSecond = std::max(Rate, 0);
}

long long PasswordThrottle::WrongCompared() const {
    std::lock_guard lock(FLock);
    return FWrongCompared;
}

long long PasswordThrottle::RefusedUnread() const {
    std::lock_guard lock(FLock);
    return FRefusedUnread;
}

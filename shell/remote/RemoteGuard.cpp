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

int PasswordThrottle::WaitMs(const QByteArray& Address, Clock::time_point Now) {
    std::lock_guard lock(FLock);
    const auto it = FRecords.find(Address);
    if (it == FRecords.end() || it->second.Until <= Now) return 0;
    return static_cast<int>(
        std::chrono::ceil<std::chrono::milliseconds>(it->second.Until - Now).count());
}

int PasswordThrottle::Compared(const QByteArray& Address, bool Right, Clock::time_point Now) {
    std::lock_guard lock(FLock);
    if (Right) {
        FRecords.erase(Address);
        return 0;
    }
    if (FRecords.size() >= MaxAddresses && !FRecords.contains(Address)) {
        std::erase_if(FRecords, [&](const auto& entry) { return entry.second.Until <= Now; });
        // Every address waits: the newcomer is not recorded (and the oldest records stay).
        if (FRecords.size() >= MaxAddresses) return MaxPenaltyMs;
    }
    Record& record = FRecords[Address];
    ++record.Failures;
    if (record.Failures <= FreeFailures) return 0;
    const int doublings = std::min(record.Failures - FreeFailures - 1, 16);
    const int penalty = std::min(FirstPenaltyMs << doublings, MaxPenaltyMs);
    record.Until = Now + std::chrono::milliseconds(penalty);
    return penalty;
}

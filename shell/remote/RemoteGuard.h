#pragma once
// What the remote control checks about a client before it runs anything: that a browser did not
// send the request on behalf of another site, and that the client is not guessing the password.
//
// Host and Origin. While the server has no password it listens on loopback alone, but a page in
// the user's browser can still reach it: through a name of the page's own site that resolves to
// this machine (DNS rebinding: the Host header then names that site) or by sending the request
// itself (the Origin header then names the page's site). Only loopback names and addresses pass:
// "localhost", an address in 127.0.0.0/8, "::1" (bracketed), each with or without a port.
//
// Guessing. After FreeFailures wrong passwords in a row from one client address, each further
// request from it is refused unread until a penalty has passed: FirstPenaltyMs, doubled with each
// further wrong password up to MaxPenaltyMs. The refusal is held back until then, so the client
// learns nothing sooner, and a password sent meanwhile is not even compared, so an address can try
// at most one password per penalty. A right password forgets the address. Other addresses are not
// slowed. Safe to use from any thread.

#include <QByteArray>
#include <QByteArrayView>
#include <chrono>
#include <map>
#include <mutex>

// Whether a Host header's value (or the host part of an origin) names this machine.
bool IsLoopbackHost(QByteArrayView Host);
// Whether an Origin header's value is an http or https origin on a loopback host.
bool IsLoopbackOrigin(QByteArrayView Origin);

class PasswordThrottle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int FreeFailures = 3;
    static constexpr int FirstPenaltyMs = 250;
    static constexpr int MaxPenaltyMs = 8000;
    // Addresses kept at most; beyond, those no longer waiting are forgotten first.
    static constexpr std::size_t MaxAddresses = 4096;

    // How long Address must still wait before its password is compared again; 0 when it may now.
    int WaitMs(const QByteArray& Address, Clock::time_point Now);
    // Records a compared password; answers how long the refusal of a wrong one is held back.
    int Compared(const QByteArray& Address, bool Right, Clock::time_point Now);

private:
    struct Record {
        int Failures = 0;
        Clock::time_point Until;
    };
    std::mutex FLock;
    std::map<QByteArray, Record> FRecords;
};

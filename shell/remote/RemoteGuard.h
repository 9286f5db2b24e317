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
// Guessing. Wrong passwords are compared at a bounded rate for the whole server, however many
// addresses and connections they come from: a budget of GuessBurst comparisons, refilled at
// GuessesPerSecond. A password is compared only with a guess of the budget in hand, which the
// right password gives back; without one it is refused unread, so the right password among a
// flood of guesses is found no faster than the budget allows. The last ReservedGuesses of the
// budget are kept for clients that are not guessing: a client with a wrong password on record, or
// with another password still being compared, waits until the budget holds more. So one guesser,
// however many addresses it sends from, cannot take the guess a newcomer with the right password
// needs; guessers from many addresses elsewhere can, each address once (a client on this machine
// is told apart by its user, one from elsewhere only by its address). Two kinds of client are
// compared at once whatever the budget, so that guessing locks neither out:
// - the user running the program, on this machine: it can read the password from its own
//   settings, so its guesses are not counted;
// - a known client: one that sent the right password before and no wrong one since, with no other
//   password of its still being compared. A client on this machine is known by the user that owns
//   its socket, one from elsewhere by its address. A wrong password of a known client takes a
//   guess from the budget if one is left and makes it unknown, so a guesser who shares a known
//   client's address gains at most one guess for each right password that client sends.
// At most MaxKnownClients known clients and as many guessers are kept; the one whose last password
// is oldest goes first. Safe to use from any thread.

#include <QByteArray>
#include <QByteArrayView>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>

// Whether a Host header's value (or the host part of an origin) names this machine.
bool IsLoopbackHost(QByteArrayView Host);
// Whether an Origin header's value is an http or https origin on a loopback host.
bool IsLoopbackOrigin(QByteArrayView Origin);

class PasswordThrottle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int GuessBurst = 10;
    static constexpr int GuessesPerSecond = 10;
    static constexpr int ReservedGuesses = 1;
    static constexpr std::size_t MaxKnownClients = 1024;

    // A password that arrived: whether it may be compared, and what the comparison settles.
    struct Attempt {
        bool Compare = false;
        QByteArray Client;
        bool Trusted = false;
        bool Known = false;    // compared as a known client's, outside the budget
        bool Budgeted = false; // a guess of the budget was taken for it
    };

    // Client names the client ("user 1000", "address 192.0.2.7"); Trusted: the user running the
    // program. An attempt that may be compared must be settled with End.
    Attempt Begin(const QByteArray& Client, bool Trusted, Clock::time_point Now);
    void End(const Attempt& Attempt, bool Right);

    // Replaces how fast the budget comes back (tests stop it so that what they count does not
    // depend on the machine's speed); what came back until now stays.
    void SetRefillPerSecond(int Rate);

    // Wrong passwords compared, and passwords refused unread, so far.
    long long WrongCompared() const;
    long long RefusedUnread() const;

private:
    struct KnownClient {
        std::uint64_t LastRight = 0;
        bool Comparing = false;
    };
    void RefillLocked(Clock::time_point Now);
    void KnowLocked(const QByteArray& Client);
    void RecordWrongLocked(const QByteArray& Client);

    // The budget in millionths of a guess, so that a microsecond at the rate is a whole number.
    static constexpr long long UnitsPerGuess = 1'000'000;
    static constexpr long long FullBudget = GuessBurst * UnitsPerGuess;

    mutable std::mutex FLock;
    long long FBudget = FullBudget;
    int FRefillPerSecond = GuessesPerSecond;
    Clock::time_point FRefilled = Clock::now();
    std::map<QByteArray, KnownClient> FKnown;
    std::uint64_t FRights = 0;
    // Clients with a wrong password on record since their last right one, by when it came.
    std::map<QByteArray, std::uint64_t> FGuessers;
    std::uint64_t FWrongs = 0;
    // Passwords of the budget still being compared, by client; none stays at zero.
    std::map<QByteArray, int> FComparing;
    long long FWrongCompared = 0;
    long long FRefusedUnread = 0;
};

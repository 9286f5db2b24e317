#include "shell/remote/RemoteGuard.h"

#include <gtest/gtest.h>

namespace {

using Clock = PasswordThrottle::Clock;
using std::chrono::milliseconds;

// A comparison that Begin allowed, settled at once.
bool Try(PasswordThrottle& throttle, const QByteArray& client, bool right, Clock::time_point now,
         bool trusted = false) {
    const PasswordThrottle::Attempt attempt = throttle.Begin(client, trusted, now);
    if (attempt.Compare) throttle.End(attempt, right);
    return attempt.Compare;
}

// The budget is spent by wrong passwords alone and comes back at its rate, never beyond its
// burst, whoever guesses.
TEST(PasswordThrottle, TheBudgetIsSharedAndComesBackAtItsRate) {
    PasswordThrottle throttle;
    const Clock::time_point start = Clock::now() + milliseconds(10);
    for (int i = 0; i < PasswordThrottle::GuessBurst; ++i)
        EXPECT_TRUE(Try(throttle, "address 10.0.0." + QByteArray::number(i), false, start)) << i;
    EXPECT_FALSE(Try(throttle, "address 10.0.1.1", false, start));
    EXPECT_FALSE(Try(throttle, "address 10.0.1.2", true, start));
    const auto step = milliseconds(1000 / PasswordThrottle::GuessesPerSecond);
    EXPECT_FALSE(Try(throttle, "address 10.0.1.3", false, start + step - milliseconds(1)));
    EXPECT_TRUE(Try(throttle, "address 10.0.1.4", false, start + step));
    EXPECT_FALSE(Try(throttle, "address 10.0.1.5", false, start + step));
    // A right password gives its guess back.
    EXPECT_TRUE(Try(throttle, "address 10.0.1.6", true, start + 2 * step));
    EXPECT_TRUE(Try(throttle, "address 10.0.1.7", false, start + 2 * step));
    EXPECT_FALSE(Try(throttle, "address 10.0.1.8", false, start + 2 * step));
    // A long pause brings back the burst, no more.
    const Clock::time_point later = start + std::chrono::hours(1);
    for (int i = 0; i < PasswordThrottle::GuessBurst; ++i)
        EXPECT_TRUE(Try(throttle, "address 10.0.2." + QByteArray::number(i), false, later)) << i;
    EXPECT_FALSE(Try(throttle, "address 10.0.3.1", false, later));
    EXPECT_EQ(throttle.WrongCompared(), 2 * PasswordThrottle::GuessBurst + 2);
    EXPECT_EQ(throttle.RefusedUnread(), 6);
}

// With the budget spent, the user running the program and a known client are compared at once; a
// known client has one password compared at a time outside the budget, and a wrong one makes it
// unknown.
TEST(PasswordThrottle, KnownClientsAndTheOwnUserPassWhileTheBudgetIsSpent) {
    PasswordThrottle throttle;
    const Clock::time_point now = Clock::now() + milliseconds(10);
    EXPECT_TRUE(Try(throttle, "user 1001", true, now));
    for (int i = 0; i < PasswordThrottle::GuessBurst; ++i)
        Try(throttle, "user 65534", false, now);
    EXPECT_FALSE(Try(throttle, "user 65534", true, now));
    EXPECT_TRUE(Try(throttle, "user 1000", false, now, true));
    EXPECT_TRUE(Try(throttle, "user 1000", true, now, true));

    const PasswordThrottle::Attempt first = throttle.Begin("user 1001", false, now);
    EXPECT_TRUE(first.Compare);
    EXPECT_FALSE(throttle.Begin("user 1001", false, now).Compare);
    throttle.End(first, true);
    EXPECT_TRUE(Try(throttle, "user 1001", false, now));
    EXPECT_FALSE(Try(throttle, "user 1001", true, now));
}

// One client guessing, however fast, leaves the last guess of the budget to a client that is not:
// one with no wrong password on record and no other password being compared.
TEST(PasswordThrottle, TheLastGuessIsKeptForClientsThatAreNotGuessing) {
    PasswordThrottle throttle;
    const Clock::time_point now = Clock::now() + milliseconds(10);
    for (int i = 0; i < PasswordThrottle::GuessBurst; ++i)
        Try(throttle, "user 65534", false, now);
    EXPECT_EQ(throttle.WrongCompared(),
              PasswordThrottle::GuessBurst - PasswordThrottle::ReservedGuesses);
    EXPECT_FALSE(Try(throttle, "user 65534", true, now));

    // A newcomer sending two passwords at once has one compared; the right one gives its guess
    // back and makes it known.
    const PasswordThrottle::Attempt first = throttle.Begin("user 1001", false, now);
    EXPECT_TRUE(first.Compare);
    EXPECT_FALSE(throttle.Begin("user 1001", false, now).Compare);
    throttle.End(first, true);
    EXPECT_TRUE(Try(throttle, "user 1001", true, now));

    // A newcomer's wrong password takes the last guess and puts it on record as guessing.
    EXPECT_TRUE(Try(throttle, "user 1002", false, now));
    EXPECT_FALSE(Try(throttle, "user 1003", true, now));
    const auto step = milliseconds(1000 / PasswordThrottle::GuessesPerSecond);
    EXPECT_FALSE(Try(throttle, "user 1002", true, now + step));
    EXPECT_TRUE(Try(throttle, "user 1003", true, now + step));
    // Its right password, once the budget holds more, takes it off the record.
    EXPECT_TRUE(Try(throttle, "user 1002", true, now + 2 * step));
    EXPECT_TRUE(Try(throttle, "user 1004", false, now + 2 * step));
    EXPECT_TRUE(Try(throttle, "user 1002", true, now + 2 * step));
}

// Only so many known clients are kept; the one whose right password is oldest goes first.
TEST(PasswordThrottle, TheOldestKnownClientIsForgottenFirst) {
    PasswordThrottle throttle;
    const Clock::time_point now = Clock::now() + milliseconds(10);
    const auto name = [](std::size_t i) { return "address 10.1.0." + QByteArray::number(i); };
    for (std::size_t i = 0; i < PasswordThrottle::MaxKnownClients; ++i)
        ASSERT_TRUE(Try(throttle, name(i), true, now));
    // The first is known anew; the second is now the oldest.
    ASSERT_TRUE(Try(throttle, name(0), true, now));
    ASSERT_TRUE(Try(throttle, "address 10.2.0.1", true, now));
    for (int i = 0; i < PasswordThrottle::GuessBurst; ++i)
        Try(throttle, "address 192.0.2." + QByteArray::number(i), false, now);
    EXPECT_TRUE(Try(throttle, name(0), true, now));
    EXPECT_FALSE(Try(throttle, name(1), true, now));
    EXPECT_TRUE(Try(throttle, name(2), true, now));
    EXPECT_TRUE(Try(throttle, "address 10.2.0.1", true, now));
}

} // namespace

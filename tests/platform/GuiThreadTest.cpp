// The road from other threads to the GUI thread: calls arrive there in order, calls of an old
// generation and calls after Close never run, and a context may go once its gate is closed even
// while other threads go on posting.

#include "platform/app/GuiThread.h"
#include "platform/app/SysUtils.h"

#include "tests/support/TestSupport.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using tavtest::MessageBoxRecorder;
using tavtest::WaitFor;

namespace {

TEST(GuiCallGate, CallsFromAnotherThreadRunOnTheGuiThreadInOrder) {
    QObject context;
    GuiCallGate gate(&context);
    std::vector<int> order;
    std::vector<bool> onGuiThread;
    // All posts are made and the thread joined before waiting, so the hundred calls are queued
    // first; they then run on this thread while WaitFor waits, and only there are the vectors
    // touched.
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i)
            gate.Post([&, i] {
                order.push_back(i);
                // Compared with the thread that owns the context, which is the test's GUI thread.
                onGuiThread.push_back(QThread::currentThread() == context.thread());
            });
    });
    poster.join();
    ASSERT_TRUE(WaitFor([&] { return order.size() == 100; }, 5000));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_EQ(std::count(onGuiThread.begin(), onGuiThread.end(), true), 100);
}

TEST(GuiCallGate, OnlyTheCurrentGenerationIsDelivered) {
    QObject context;
    GuiCallGate gate(&context);
    std::vector<QString> ran;
    const quint64 first = gate.Generation();
    // Posted for the generation current then, yet expected never to run: NextGeneration comes
    // before the loop reaches it, so the generation is checked when the call runs, not when it is
    // posted.
    gate.Post(first, [&] { ran.push_back("posted before the next generation"); });
    const quint64 second = gate.NextGeneration();
    EXPECT_NE(first, second);
    gate.Post(first, [&] { ran.push_back("posted for the old generation"); });
    gate.Post(second, [&] { ran.push_back("current"); });
    // A post with no generation runs, as one for the current generation does.
    gate.Post([&] { ran.push_back("default"); });
    ASSERT_TRUE(WaitFor([&] { return ran.size() >= 2; }, 5000));
    // A further 50 ms, so a stale call kept by mistake would have run and shown in the list.
    WaitFor([] { return false; }, 50);
    EXPECT_EQ(ran, (std::vector<QString>{"current", "default"}));
}

TEST(GuiCallGate, NothingRunsAfterCloseAndTheContextMayGo) {
    auto context = std::make_unique<QObject>();
    auto gate = std::make_unique<GuiCallGate>(context.get());
    std::atomic<int> ran{0};
    std::atomic<bool> stop{false};
    std::atomic<int> posted{0};
    // Keeps posting all the while, as a streaming thread would.
    std::thread poster([&] {
        while (!stop) {
            gate->Post([&] { ++ran; });
            ++posted;
        }
    });
    ASSERT_TRUE(WaitFor([&] { return ran > 10; }, 5000));
    // The count is taken after Close: from here on no call may run, not even those already queued,
    // while the context is deleted under the still posting thread.
    gate->Close();
    const int before = ran;
    context.reset();
    ASSERT_TRUE(WaitFor([&] { return posted > 1000; }, 5000));
    stop = true;
    poster.join();
    WaitFor([] { return false; }, 50);
    EXPECT_EQ(ran, before);
    // The gate goes last, once the poster that uses it has joined.
    gate.reset();
}

TEST(GuiCallGate, AnExceptionInACallIsShownAndTheLoopGoesOn) {
    QObject context;
    GuiCallGate gate(&context);
    MessageBoxRecorder boxes;
    bool after = false;
    // The exception's text goes to a message box, recorded rather than shown, and the call posted
    // after it still runs.
    gate.Post([] { throw Exception(QStringLiteral("broken report")); });
    gate.Post([&] { after = true; });
    ASSERT_TRUE(WaitFor([&] { return after; }, 5000));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Text, "broken report");
}

} // namespace

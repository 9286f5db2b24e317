/*
 * Times a start of sound with a probe hook that stamps the arrival and quits a local event loop,
 * with a 10 s timer as the other way out. The stamp and the loop pointer sit in a shared block the
 * hook keeps alive, so a hook that fires late still finds valid memory. TimeEachStart feeds each
 * time to a manual-time benchmark.
 */
#include "bench/FirstAudio.h"

#include "platform/mediamodule/AudioOutput.h"

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <memory>
#include <mutex>

namespace bench {

std::optional<double> TimeToFirstAudio(const std::function<void()>& Start) {
    using Clock = std::chrono::steady_clock;
    // Shared with the hook, which may run late, after a time-out.
    struct Arrival {
        std::mutex Mutex;
        bool Done = false;
        Clock::time_point At;
        QEventLoop* Loop = nullptr;
    };
    auto arrival = std::make_shared<Arrival>();
    QEventLoop loop;
    arrival->Loop = &loop;
    ArmFirstAudioProbe([arrival] {
        std::lock_guard lock(arrival->Mutex);
        arrival->At = Clock::now();
        arrival->Done = true;
        if (arrival->Loop)
            QMetaObject::invokeMethod(arrival->Loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    const Clock::time_point begin = Clock::now();
    Start();
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    {
        std::unique_lock lock(arrival->Mutex);
        // Checked under the lock, so a sound that came during Start is not waited for until the
        // time-out.
        if (!arrival->Done) {
            lock.unlock();
            loop.exec();
        }
    }
    ArmFirstAudioProbe(nullptr);
    std::lock_guard lock(arrival->Mutex);
    // Cleared under the lock, so a late hook never quits a loop that has gone.
    arrival->Loop = nullptr;
    if (!arrival->Done) return std::nullopt;
    return std::chrono::duration<double>(arrival->At - begin).count();
}

void TimeEachStart(benchmark::State& State, const std::function<void()>& Start,
                   const std::function<void()>& Reset) {
    for (auto _ : State) {
        const std::optional<double> seconds = TimeToFirstAudio(Start);
        // Reset runs before the failure check, so the device is stopped even when the run ends
        // here.
        Reset();
        if (!seconds) {
            State.SkipWithError("no sound within 10 s");
            break;
        }
        State.SetIterationTime(*seconds);
    }
}

} // namespace bench

#pragma once
// Times a start of sound as the user hears it: from the first call of Start to the first buffer
// that the sound output made during Start has rendered. The event loop runs meanwhile, as in the
// program.

#include <benchmark/benchmark.h>
#include <functional>
#include <optional>

namespace bench {

// Seconds, or nothing when no sound came within 10 s.
std::optional<double> TimeToFirstAudio(const std::function<void()>& Start);

// Runs the iterations of State (with manual time): each times Start, then calls Reset (untimed).
void TimeEachStart(benchmark::State& State, const std::function<void()>& Start,
                   const std::function<void()>& Reset);

} // namespace bench

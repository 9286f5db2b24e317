#pragma once
// The program's main window made and shown for a benchmark, as a user's later run shows it
// (no welcome screen), once its first showing is done. The window binds the mixer then, so the
// benchmarks that use it run with the sound server, as the media tests do.

#include <functional>
#include <memory>

class TfrmMain;

namespace bench {

// Nullptr when the first showing did not end within 30 s.
std::unique_ptr<TfrmMain> ShowMainWindow();
// The same, its file back end forced to the MCI file device (Mci) or the media player control;
// nullptr also when the window did not start with that back end.
std::unique_ptr<TfrmMain> ShowMainWindowOn(bool Mci);
// Runs the event loop until Done holds (true) or TimeoutMs passed (false).
bool RunUntil(const std::function<bool()>& Done, int TimeoutMs);

} // namespace bench

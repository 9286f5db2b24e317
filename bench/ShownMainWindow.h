#pragma once
// The program's main window made and shown for a benchmark, as a user's later run shows it
// (no welcome screen), once its first showing is done. The window binds the mixer then, so the
// benchmarks that use it run with the sound server, as the media tests do.

#include <memory>

class TfrmMain;

namespace bench {

// Nullptr when the first showing did not end within 30 s.
std::unique_ptr<TfrmMain> ShowMainWindow();

} // namespace bench

#pragma once
// The main window as a start shows it, for tests of what it does once shown.

#include <memory>

class TfrmMain;

namespace tavtest {

// A main window shown without the welcome screen, after its first showing has treated the
// command line and bound the mixer; null (and the test failed) when that did not end in 30 s.
std::unique_ptr<TfrmMain> ShowMainWindow();

} // namespace tavtest

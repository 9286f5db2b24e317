#pragma once
// The main window as the program makes and shows it, for the tests of the whole window.

#include <QStringList>
#include <memory>

class TfrmMain;

namespace tavtest {

// A main window with the command line CommandLine, shown until its first showing is done (the
// settings loaded, the command line and the welcome screen treated); a test failure when that
// does not happen in time.
std::unique_ptr<TfrmMain> OpenMainWindow(QStringList CommandLine = {});

} // namespace tavtest

#pragma once
// Helpers shared by the tests: answering message boxes, allowing expected Qt warnings, waiting on
// the event loop with a time-out, private settings folders and the helper programs.

#include "platform/Dialogs.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <vector>

namespace tavtest {

// Answers every message box shown while it lives, in order from Answers, then with the box's
// first button; records each box.
class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(std::deque<int> answers = {});
    ~MessageBoxRecorder();
    const std::vector<TMessageBoxRequest>& Boxes() const { return FBoxes; }
    QStringList Texts() const;

private:
    std::deque<int> FAnswers;
    std::vector<TMessageBoxRequest> FBoxes;
    TMessageBoxHandler FPrevious;
};

// While it lives, Qt warnings that contain Fragment do not fail the test.
class QtWarningAllowance {
public:
    explicit QtWarningAllowance(QString fragment);
    ~QtWarningAllowance();

private:
    QString FFragment;
};

// Runs the event loop until Condition holds or TimeoutMs pass; answers whether it held.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs);

// A fresh private XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME for one test; the settings
// store starts empty on it and forgets it afterwards.
class ScopedXdgHome {
public:
    ScopedXdgHome();
    ~ScopedXdgHome();
    QString Path() const { return FDir.path(); }
    QString ConfigHome() const { return FDir.path() + QStringLiteral("/config"); }
    QString DataHome() const { return FDir.path() + QStringLiteral("/data"); }

private:
    QTemporaryDir FDir;
    QByteArray FOld[3];
};

// The full path of a helper program built with the tests (tests/helpers/<Name>Main.cpp).
QString HelperProgram(const QString& name);

// Runs a command line tool to its end; answers its exit code (-1 when it could not start or
// timed out) and fills Output with what it printed.
int RunTool(const QString& program, const QStringList& arguments, QString* output = nullptr,
            int timeoutMs = 60000);

// Starts Program once for each list of Arguments, then tells them all to go at once (one line on
// standard input, which such a helper waits for) so that they really run at the same time, and
// waits for them to end. Answers their exit codes: -1 for one that did not start, crashed or did
// not end within TimeoutMs. Their error output goes to the test's.
std::vector<int> RunTogether(const QString& program, const std::vector<QStringList>& arguments,
                             int timeoutMs = 120000);

} // namespace tavtest

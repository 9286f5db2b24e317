#pragma once
// Helpers shared by the tests: answering message boxes and dialogs, allowing expected Qt warnings,
// waiting on the event loop with a time-out, private settings folders and the helper programs.

#include "base/UserHost.h"
#include "platform/app/Dialogs.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class QWidget;

namespace tavtest {

// Answers every message box shown while it lives, in order from Answers, then with the box's
// first button; records each box.
class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(std::deque<int> answers = {});
    ~MessageBoxRecorder();
    const std::vector<MessageBoxRequest>& Boxes() const { return FBoxes; }
    QStringList Texts() const;

private:
    std::deque<int> FAnswers;
    std::vector<MessageBoxRequest> FBoxes;
    MessageBoxHandler FPrevious;
};

// The result of the first button a box shows (Yes, No, OK, Cancel, Abort, Retry, Ignore).
int FirstButtonResult(const MessageBoxRequest& request);

// A host that stands in for the user of a lower layer's object: it records what the object asks
// or tells and answers with the box's first button. A box that reaches ShowMessageBox instead
// went round the host.
class UserHostRecorder final : public TUserHost {
public:
    using TUserHost::Ask;
    int Ask(const MessageBoxRequest& request) override;
    const std::vector<MessageBoxRequest>& Boxes() const { return FBoxes; }
    QStringList Texts() const;

private:
    std::vector<MessageBoxRequest> FBoxes;
};

// Answers the modal dialogs shown while it lives with Actions, in order: each works the dialog's
// controls and ends with accept() or reject(); the dialog's result goes back to the program. A
// dialog beyond the actions fails the test and is rejected. Records each dialog's object name.
class DialogAnswerer {
public:
    using Action = std::function<void(QDialog&)>;
    explicit DialogAnswerer(std::deque<Action> actions = {});
    ~DialogAnswerer();
    const QStringList& Shown() const { return FShown; }
    // How many actions were not used.
    int Left() const { return static_cast<int>(FActions.size()); }

private:
    std::deque<Action> FActions;
    QStringList FShown;
    TDialogHandler FPrevious;
};

// The child of Dialog named Name, of type T; fails the test when there is none.
template <typename T> T* DialogChild(QDialog& dialog, const char* name) {
    T* child = dialog.findChild<T*>(QString::fromLatin1(name));
    if (!child) ADD_FAILURE() << "the dialog has no " << name;
    return child;
}

// While it lives, the addresses of Schemes that the program hands to the desktop land in Urls
// instead of a browser or mail client.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    explicit UrlCatcher(QStringList schemes);
    ~UrlCatcher() override;
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }

private:
    QStringList FSchemes;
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

// Sets an environment variable to Value, or clears it when Value is null, while it lives.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* FName;
    QByteArray FOld;
    bool FHad;
};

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

// One line of the kernel's mount table ("mountinfo"): Source mounted at MountPoint with the file
// system Type; spaces in the mount point escaped as the kernel writes them.
QByteArray MountInfoLine(const QString& mountPoint, const char* type, const char* source,
                         const char* optionalFields = "shared:1");

// The places of My Computer under the test's control while it lives: HOME is Home (made when
// missing), the mount table is Table, and the disc image CdImage stands for the CD drive.
class ScopedComputer {
public:
    ScopedComputer(const QString& home, const QByteArray& table, const QString& cdImage);
    ~ScopedComputer();
    ScopedComputer(const ScopedComputer&) = delete;
    ScopedComputer& operator=(const ScopedComputer&) = delete;

private:
    QTemporaryDir FDir;
    QByteArray FOldHome;
};

// The numbered list Section below the settings key Key (values "0", "1", ... in list order):
// written anew with Entries, or read back in number order with "<gap>" for a missing number.
void WriteNumberedList(const QString& key, const QString& section, const QStringList& entries);
QStringList ReadNumberedList(const QString& key, const QString& section);

// The whole content of the file at Path ("" when it cannot be read), and a file written anew
// with Text, its folder made when missing (a failure fails the test).
QByteArray ReadFileBytes(const QString& path);
void WriteFileBytes(const QString& path, const QByteArray& text);

// The full path of a helper program built with the tests (tests/helpers/<Name>Main.cpp).
QString HelperProgram(const QString& name);

// Runs a command line tool to its end; answers its exit code (-1 when it could not start or
// timed out) and fills Output with what it printed.
int RunTool(const QString& program, const QStringList& arguments, QString* output = nullptr,
            int timeoutMs = 60000);

// A top-level window that paints itself in one solid colour, for tests that read back what the
// widgets on it draw.
std::unique_ptr<QWidget> SolidWindow(const QColor& colour, QSize size = QSize(120, 80));
// Starts Program once for each list of Arguments, then tells them all to go at once (one line on
// standard input, which such a helper waits for) so that they really run at the same time, and
// waits for them to end. Answers their exit codes: -1 for one that did not start, crashed or did
// not end within TimeoutMs. Their error output goes to the test's.
std::vector<int> RunTogether(const QString& program, const std::vector<QStringList>& arguments,
                             int timeoutMs = 120000);

} // namespace tavtest

// Shows texts as text in the messages of failed expectations.
void PrintTo(const QString& text, std::ostream* out);

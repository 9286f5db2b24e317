/*
 * Scoped helpers for tests: each one replaces a global handler, environment variable or file
 * location when built and puts back what it replaced when destroyed. They should unwind in reverse
 * order of creation, because each restores only the one value it saved. The Qt warning allowances
 * share a mutex-guarded list with the test main's message handler. The rest are plain functions
 * for settings lists, files, mount tables and helper processes, plus WaitFor, which keeps the
 * event loop turning.
 */
#include "tests/support/TestSupport.h"

#include "base/EnhReg.h"
#include "platform/cd/CdDrives.h"
#include "platform/desktop/Volumes.h"
#include "platform/settings/Registry.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace tavtest {

// Shared with the test main's message handler.
std::mutex gAllowanceMutex;
// A list rather than a set: two allowances with the same fragment each add a copy, and the
// fragment stays allowed until both are gone.
QStringList gAllowances;

MessageBoxRecorder::MessageBoxRecorder(std::deque<int> answers) : FAnswers(std::move(answers)) {
    // The handler captures this, so the recorder must outlive every box shown while it is
    // installed. Answers are used front first; once they run out, each box gets its first button.
    FPrevious = SetMessageBoxHandler([this](const MessageBoxRequest& request) {
        FBoxes.push_back(request);
        if (!FAnswers.empty()) {
            const int answer = FAnswers.front();
            FAnswers.pop_front();
            return answer;
        }
        return FirstButtonResult(request);
    });
}

// Buttons are tried in this order, so Yes|No gives mrYes and OK|Cancel gives mrOk; a box with no
// known button gets mrOk.
int FirstButtonResult(const MessageBoxRequest& request) {
    constexpr std::pair<MsgDlgButton, ModalResult> order[] = {
        {mbYes, mrYes},     {mbNo, mrNo},       {mbOK, mrOk},        {mbCancel, mrCancel},
        {mbAbort, mrAbort}, {mbRetry, mrRetry}, {mbIgnore, mrIgnore}};
    for (const auto& [button, result] : order)
        if (request.Buttons & button) return static_cast<int>(result);
    return static_cast<int>(mrOk);
}

int UserHostRecorder::Ask(const MessageBoxRequest& request) {
    FBoxes.push_back(request);
    return FirstButtonResult(request);
}

QStringList UserHostRecorder::Texts() const {
    QStringList texts;
    for (const auto& box : FBoxes)
        texts.append(box.Text);
    return texts;
}

MessageBoxRecorder::~MessageBoxRecorder() {
    SetMessageBoxHandler(FPrevious);
}

QStringList MessageBoxRecorder::Texts() const {
    QStringList texts;
    for (const auto& box : FBoxes)
        texts.append(box.Text);
    return texts;
}

DialogAnswerer::DialogAnswerer(std::deque<Action> actions) : FActions(std::move(actions)) {
    // With no action left, the dialog fails the test and is rejected. Either way the program gets
    // dialog.result(), which the action sets through accept() or reject().
    FPrevious = SetDialogHandler([this](QDialog& dialog) {
        FShown << dialog.objectName();
        if (FActions.empty()) {
            ADD_FAILURE() << "Unexpected dialog: " << dialog.objectName().toStdString();
            dialog.reject();
        } else {
            // The action is popped before it runs: if it opens another dialog, the handler is
            // entered again and that nested dialog takes the next action instead of this one.
            const Action action = std::move(FActions.front());
            FActions.pop_front();
            action(dialog);
        }
        return dialog.result();
    });
}

DialogAnswerer::~DialogAnswerer() {
    SetDialogHandler(FPrevious);
}
// QDesktopServices calls the slot by the name "open", so that slot's name and signature must stay
// as they are.
UrlCatcher::UrlCatcher(QStringList schemes) : FSchemes(std::move(schemes)) {
    for (const QString& scheme : FSchemes)
        QDesktopServices::setUrlHandler(scheme, this, "open");
}

UrlCatcher::~UrlCatcher() {
    for (const QString& scheme : FSchemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

// The mutex is held because the message handler may run on any thread that logs a warning.
QtWarningAllowance::QtWarningAllowance(QString fragment) : FFragment(std::move(fragment)) {
    std::lock_guard lock(gAllowanceMutex);
    gAllowances.append(FFragment);
}

QtWarningAllowance::~QtWarningAllowance() {
    std::lock_guard lock(gAllowanceMutex);
    gAllowances.removeOne(FFragment);
}

// The condition is tested before the deadline, so a condition that already holds returns true even
// with a zero timeout. Each round handles events for at most 10 ms and then sleeps 1 ms.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Only the pointer to the name is kept, so it must outlive the object (a string literal does).
// FHad tells a variable that is set but empty from an unset one, which qgetenv alone cannot.
ScopedEnv::ScopedEnv(const char* name, const QByteArray* value)
    : FName(name), FOld(qgetenv(name)), FHad(qEnvironmentVariableIsSet(name)) {
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (FHad)
        qputenv(FName, FOld);
    else
        qunsetenv(FName);
}

ScopedXdgHome::ScopedXdgHome() {
    const char* names[3] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
    const char* subs[3] = {"/config", "/data", "/cache"};
    for (int i = 0; i < 3; ++i) {
        FOld[i] = qgetenv(names[i]);
        const QString path = FDir.path() + QString::fromLatin1(subs[i]);
        QDir().mkpath(path);
        qputenv(names[i], path.toLocal8Bit());
    }
    // The store is reset so that it reopens on the new folders instead of keeping what it read
    // before.
    RegistryStore::Instance().Reset();
}

ScopedXdgHome::~ScopedXdgHome() {
    RegistryStore::Instance().Reset();
    const char* names[3] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
    for (int i = 0; i < 3; ++i)
        qputenv(names[i], FOld[i]);
}

// The section is erased first so that a longer earlier list leaves no stale higher numbers.
void WriteNumberedList(const QString& key, const QString& section, const QStringList& entries) {
    TEnhRegIniFile ini(key);
    ini.EraseSection(section);
    for (int i = 0; i < entries.size(); ++i)
        ini.WriteString(section, QString::number(i), entries[i]);
}

QStringList ReadNumberedList(const QString& key, const QString& section) {
    TEnhRegIniFile ini(key);
    QStringList names;
    ini.ReadSection(section, names);
    QStringList entries;
    // The count of names sets how many numbers are read. For stored names "0" and "2", this reads
    // "0" and "1", giving the value of 0 followed by "<gap>"; number 2 is never read.
    for (int i = 0; i < names.size(); ++i)
        entries << ini.ReadString(section, QString::number(i), QStringLiteral("<gap>"));
    return entries;
}

QByteArray ReadFileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFileBytes(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed ASSERT returns only from this function; the caller keeps going.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(text), text.size()) << path.toStdString();
}

QString HelperProgram(const QString& name) {
    return QStringLiteral(TAVELIN_TEST_HELPER_DIR) + u'/' + name;
}

int RunTool(const QString& program, const QStringList& arguments, QString* output, int timeoutMs) {
    QProcess process;
    // Error output is merged into Output, and closing the write channel gives a tool that reads
    // standard input an end of file. Output is filled only when the tool ends in time, and a crash
    // also answers -1.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) return -1;
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    if (output) *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QByteArray MountInfoLine(const QString& mountPoint, const char* type, const char* source,
                         const char* optionalFields) {
    // For "/media/my disk", "vfat", "/dev/sdb1" and the default fields, this gives "36 25 8:1 /
    // /media/my\040disk rw,relatime shared:1 - vfat /dev/sdb1 rw\n". An empty optionalFields drops
    // that field and its space.
    const QByteArray point = mountPoint.toUtf8().replace(" ", "\\040");
    const QByteArray optional = *optionalFields ? QByteArray(optionalFields) + ' ' : QByteArray();
    return "36 25 8:1 / " + point + " rw,relatime " + optional + "- " + type + ' ' + source +
           " rw\n";
}

ScopedComputer::ScopedComputer(const QString& home, const QByteArray& table, const QString& cdImage)
    : FOldHome(qgetenv("HOME")) {
    QDir().mkpath(home);
    qputenv("HOME", home.toLocal8Bit());
    QFile file(FDir.filePath(QStringLiteral("mountinfo")));
    // A failed write fails the test, but construction goes on so the destructor still restores
    // HOME.
    if (!file.open(QIODevice::WriteOnly) || file.write(table) != table.size())
        ADD_FAILURE() << "cannot write the mount table " << file.fileName().toStdString();
    file.close();
    SetMountTableFileName(file.fileName());
    SetCdImageFileName(cdImage);
}

ScopedComputer::~ScopedComputer() {
    SetMountTableFileName(QString());
    ResetCdImageFileName();
    qputenv("HOME", FOldHome);
}

std::unique_ptr<QWidget> SolidWindow(const QColor& colour, QSize size) {
    auto window = std::make_unique<QWidget>();
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, colour);
    window->setPalette(palette);
    // Without auto-fill the Window colour of the palette would not be painted.
    window->setAutoFillBackground(true);
    window->resize(size);
    return window;
}

std::vector<int> RunTogether(const QString& program, const std::vector<QStringList>& arguments,
                             int timeoutMs) {
    std::vector<std::unique_ptr<QProcess>> processes;
    // Every code starts at -1. If any process fails to start or to take its word, all codes are
    // answered as -1.
    std::vector<int> codes(arguments.size(), -1);
    for (const QStringList& args : arguments) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processes.back()->start(program, args);
    }
    for (auto& process : processes)
        if (!process->waitForStarted(10000)) return codes;
    // Every one gets its word before any is waited for: a wait serves only its own process.
    for (auto& process : processes) {
        process->write("go\n");
        if (!process->waitForBytesWritten(10000)) return codes;
    }
    const QDeadlineTimer deadline(timeoutMs);
    for (size_t i = 0; i < processes.size(); ++i) {
        QProcess& process = *processes[i];
        if (!process.waitForFinished(
                static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)))) {
            process.kill();
            process.waitForFinished(5000);
            continue;
        }
        if (process.exitStatus() == QProcess::NormalExit) codes[i] = process.exitCode();
    }
    return codes;
}

} // namespace tavtest

// Declared outside the namespace, beside QString, so that googletest finds it when printing
// QString values.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

/*
 * Drives one long-lived shell started under unshare --mount with private propagation. Each line
 * written to its standard input runs in a child sh with standard error merged into standard
 * output, and the shell then prints "done" followed by that command's exit status. Output gathers
 * all standard output read so far. Run searches only past the size the gathered output had before
 * the write. Other processes reach the namespace's files and mount table through the shell's /proc
 * entries.
 */
#include "tests/support/MountNamespace.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace tavtest {

MountNamespace::MountNamespace() {
    FShell.start(QStringLiteral("unshare"),
                 {QStringLiteral("--mount"), QStringLiteral("--propagation"),
                  QStringLiteral("private"), QStringLiteral("sh"), QStringLiteral("-c"),
                  QStringLiteral("echo ready; while read -r line; do sh -c \"$line\" 2>&1; "
                                 "echo \"done $?\"; done")});
    // Also stops when the process has ended, for example when unshare is refused, so the
    // constructor does not wait the full 20 s.
    WaitFor([&] { return Output().contains("ready\n") || FShell.state() == QProcess::NotRunning; },
            20000);
}

MountNamespace::~MountNamespace() {
    // Closing standard input ends the shell's read loop, so it exits by itself. It is killed only
    // if it has not exited within 10 s.
    FShell.closeWriteChannel();
    if (!FShell.waitForFinished(10000)) FShell.kill();
    FShell.waitForFinished(10000);
}

bool MountNamespace::Ready() {
    return FShell.state() == QProcess::Running && Output().contains("ready\n");
}

QString MountNamespace::Failure() {
    return QString::fromLocal8Bit(Output() + FShell.readAllStandardError());
}

QString MountNamespace::MountTable() const {
    return QStringLiteral("/proc/%1/mountinfo").arg(FShell.processId());
}

QString MountNamespace::Inside(const QString& path) const {
    return QStringLiteral("/proc/%1/root%2").arg(FShell.processId()).arg(path);
}

void MountNamespace::Run(const QString& command) {
    // An earlier command's "done" line lies before this offset and so cannot be matched.
    const qsizetype from = Output().size();
    FShell.write(command.toLocal8Bit() + '\n');
    ASSERT_TRUE(WaitFor([&] { return Output().indexOf("done ", from) >= 0; }, 20000));
    const QByteArray result = Output().mid(from);
    // Whatever the command printed comes before the "done" line. Only exit status 0 passes.
    EXPECT_TRUE(result.endsWith("done 0\n"))
        << command.toStdString() << ": " << result.toStdString();
}

// Each read drains what QProcess has buffered, so every read goes through here to keep FOutput
// complete.
const QByteArray& MountNamespace::Output() {
    FOutput += FShell.readAllStandardOutput();
    return FOutput;
}

} // namespace tavtest

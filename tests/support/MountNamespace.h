#pragma once
// A shell in a mount namespace of its own: mounts made there are seen by no one else, so a test
// can mount and unmount file systems without touching the machine's.

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace tavtest {

class MountNamespace {
public:
    // Starts the shell and waits until it runs (or failed: see Ready).
    MountNamespace();
    ~MountNamespace();
    MountNamespace(const MountNamespace&) = delete;
    MountNamespace& operator=(const MountNamespace&) = delete;

    // False where a mount namespace of one's own is not permitted (unshare --mount).
    bool Ready();
    QString Failure();
    // The namespace's own mount table.
    QString MountTable() const;
    // Path as the namespace sees it, reachable from this process (through the shell's root).
    QString Inside(const QString& path) const;
    // Runs Command in the namespace, failing the test when it fails.
    void Run(const QString& command);

private:
    const QByteArray& Output();
    QProcess FShell;
    QByteArray FOutput;
};

} // namespace tavtest

#pragma once
// One running instance per user: a later start hands its command line to the instance that runs
// and ends.
//
// The instance holds a lock file and listens on a local socket beside it, in $XDG_RUNTIME_DIR
// (or, without one, in a folder of ours that only the user may enter, "tavelin-<uid>" in the
// temporary folder). The socket is the user's alone (mode 0600), and each side checks that the
// other runs as the same user. The lock decides who is the instance, so two starts at the same
// moment give one instance, and a socket left behind by an instance that died is taken over.
//
// The claim works before any QCoreApplication exists: it only uses the system's sockets, and an
// instance's socket listens from the moment of its claim, so a hand-over made while the instance
// is still starting waits until Listen.
//
// A hand-over carries the number of items, then each item with its length (so an item with a
// line break stays one item), at most MaxJoinedLength characters when joined with CR LF. The
// receiver treats the items on the GUI thread and then acknowledges; while it works (a box may
// wait for the user) it tells the sender every second that it still does, and the sender waits
// for the acknowledgement. Every wait has a time-out: a message that is malformed or does not
// arrive whole within MessageTimeoutMs is dropped whole, without treating any of its items. The
// sending side and the protocol's constants are in platform/network/InstanceClient.h.

#include "platform/network/InstanceClient.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QSocketNotifier;

struct FittedItems {
    QStringList Sent; // the leading items that fit whole
    QStringList Left; // the rest, from the first that did not fit
};

class InstanceChannel : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxJoinedLength = InstanceWire::MaxJoinedLength;
    static constexpr int MessageTimeoutMs = InstanceWire::MessageTimeoutMs;
    static constexpr int FindTimeoutMs = InstanceWire::FindTimeoutMs;
    static constexpr int SendTimeoutMs = InstanceWire::SendTimeoutMs;
    static constexpr int FirstAnswerTimeoutMs = InstanceWire::FirstAnswerTimeoutMs;
    static constexpr int WorkingSignIntervalMs = InstanceWire::WorkingSignIntervalMs;
    static constexpr int WorkingSignTimeoutMs = InstanceWire::WorkingSignTimeoutMs;

    enum class Claim {
        First,      // this process is the instance; Listen once the application object exists
        HandedOver, // the running instance treated every item; this process should end
        Failed,     // a running instance could not be reached or dropped the items, or the
                    // channel's folder cannot be used; Error says which
    };

    // SocketPath: where the instance listens; its lock file is SocketPath + ".lock".
    explicit InstanceChannel(QString SocketPath = DefaultSocketPath(), QObject* Parent = nullptr);
    // The instance gives up its socket and its lock.
    ~InstanceChannel() override;

    // Becomes the instance, or hands Items to the one that runs and waits until it has treated
    // them. Items beyond the bound (FitItems) are named on standard error and not handed over.
    // Needs no QCoreApplication.
    Claim ClaimOrHandOver(const QStringList& Items, QString* Error = nullptr);
    bool IsInstance() const { return FLockFd >= 0; }

    // The instance starts taking hand-overs, including those that waited meanwhile. Needs the
    // application object; OnItems then runs on this object's thread (the GUI thread) for each
    // hand-over, with its items in order (none when the later start had no parameters).
    void Listen();
    std::function<void(const QStringList& Items)> OnItems;

    const QString& SocketPath() const { return FSocketPath; }

    // The leading items whose CR LF-joined text takes at most MaxLength characters, and the
    // rest.
    static FittedItems FitItems(const QStringList& Items, int MaxLength = MaxJoinedLength);

    // $XDG_RUNTIME_DIR, or the private folder in the temporary folder, made when missing. Empty
    // (with the reason in Error) when no folder only the user can enter is to be had.
    static QString Folder(QString* Error = nullptr);
    // The channel's socket in Folder, or empty.
    static QString DefaultSocketPath();

    // The message that carries Items, as the sender writes it.
    static QByteArray Encode(const QStringList& Items);

private:
    class Reader;
    void Accept();
    bool ClaimName(QString* Error);

    QString FSocketPath;
    int FLockFd = -1;
    int FListenFd = -1;                    // the instance's listening socket
    QSocketNotifier* FAccepting = nullptr; // from Listen on
};

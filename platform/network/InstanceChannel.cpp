#include "platform/network/InstanceChannel.h"

#include "platform/app/Application.h"
#include "platform/network/Descriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace InstanceWire;

// How long the instance waits before it accepts again after running out of descriptors.
constexpr int kAcceptRetryMs = 200;

QString ErrnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool FillAddress(const QString& path, sockaddr_un& address) {
    const QByteArray name = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (name.isEmpty() || static_cast<std::size_t>(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    return true;
}

std::vector<std::string> Utf8Items(const QStringList& items) {
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(items.size()));
    for (const QString& item : items)
        texts.push_back(item.toStdString());
    return texts;
}

} // namespace

// One hand-over on the receiving side: reads the message within its time, has the items
// treated, keeps the sender informed meanwhile and acknowledges.
class InstanceChannel::Reader : public QObject {
public:
    // Takes over Socket, a connected socket that does not block.
    Reader(InstanceChannel* channel, int socket)
        : QObject(channel), FChannel(channel), FSocket(socket),
          FReadable(FSocket.get(), QSocketNotifier::Read) {
        FDeadline.setSingleShot(true);
        connect(&FDeadline, &QTimer::timeout, this, [this] { Drop(); });
        connect(&FWorking, &QTimer::timeout, this, [this] { Sign(Working); });
        connect(&FReadable, &QSocketNotifier::activated, this, [this] { Take(); });
        FDeadline.start(MessageTimeoutMs);
        Take();
    }

private:
    void Drop() {
        FDeadline.stop();
        FReadable.setEnabled(false);
        deleteLater();
    }

    // A sign is one byte; the sender reads each as it comes, so it always fits. A sender that
    // went away meanwhile is no fault here.
    void Sign(char sign) { (void)::send(FSocket.get(), &sign, 1, MSG_NOSIGNAL); }

    void Take() {
        if (FTreating || FDone) return;
        // Everything that has arrived; an end of the stream before a whole message drops it.
        char chunk[16384];
        bool ended = false;
        for (;;) {
            const ssize_t got = ::recv(FSocket.get(), chunk, sizeof chunk, 0);
            if (got > 0) {
                FBuffer.append(chunk, got);
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            ended = got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            break;
        }
        bool complete = false;
        QStringList items;
        if (!Parse(complete, items) || (!complete && ended)) {
            Drop();
            return;
        }
        if (!complete) return;
        FDeadline.stop();
        Treat(items);
    }

    // Reads what has arrived; false when it cannot be a message.
    bool Parse(bool& complete, QStringList& items) const {
        complete = false;
        qsizetype at = 0;
        const auto number = [&](quint32& value) {
            if (FBuffer.size() - at < 4) return false;
            value = qFromBigEndian<quint32>(FBuffer.constData() + at);
            at += 4;
            return true;
        };
        quint32 count = 0;
        if (!number(count)) return true;
        if (count > MaxItems) return false;
        // A message arrives in pieces: its items are decoded once it is whole, not at every piece.
        // Every character takes at most three bytes: more bytes than that cannot fit the bound.
        const qsizetype itemsAt = at;
        qsizetype bytes = 0;
        for (quint32 i = 0; i < count; ++i) {
            quint32 length = 0;
            if (!number(length)) return true;
            bytes += length;
            if (length > MaxItemBytes || bytes > 3 * qsizetype(MaxJoinedLength)) return false;
            if (FBuffer.size() - at < length) return true;
            at += length;
        }
        at = itemsAt;
        qsizetype joined = count > 0 ? 2 * (count - 1) : 0;
        for (quint32 i = 0; i < count; ++i) {
            quint32 length = 0;
            number(length);
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString item = decoder(QByteArrayView(FBuffer.constData() + at, length));
            if (decoder.hasError()) return false;
            joined += item.size();
            if (joined > MaxJoinedLength) return false;
            items.append(item);
            at += length;
        }
        complete = true;
        return true;
    }

    void Treat(const QStringList& items) {
        FTreating = true;
        // Nothing more is read: a sender that ends now would keep the socket readable.
        FReadable.setEnabled(false);
        Sign(Working);
        FWorking.start(WorkingSignIntervalMs);
        // The handler may run event loops (a box waiting for the user) in which anything,
        // the channel's end included, can happen.
        QPointer<Reader> self(this);
        const std::function<void(const QStringList&)> handler =
            FChannel ? FChannel->OnItems : nullptr;
        if (handler) GuardHandler([&] { handler(items); });
        if (!self) return;
        FWorking.stop();
        FTreating = false;
        FDone = true;
        Sign(Treated);
        ::shutdown(FSocket.get(), SHUT_RDWR);
        deleteLater();
    }

    QPointer<InstanceChannel> FChannel;
    Descriptor FSocket;        // closed after the notifier on it is gone
    QSocketNotifier FReadable;
    QByteArray FBuffer;
    QTimer FDeadline;
    QTimer FWorking;
    bool FTreating = false;
    bool FDone = false;
};

InstanceChannel::InstanceChannel(QString SocketPath, QObject* Parent)
    : QObject(Parent), FSocketPath(std::move(SocketPath)) {}

InstanceChannel::~InstanceChannel() {
    delete FAccepting;
    FAccepting = nullptr;
    if (FListenFd >= 0) ::close(FListenFd);
    if (FLockFd >= 0) {
        // Removed while the lock is still held, so that it never takes a new instance's socket.
        ::unlink(QFile::encodeName(FSocketPath).constData());
        ::close(FLockFd);
    }
}

QString InstanceChannel::Folder(QString* Error) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return runtime;
    const QString folder = QDir::tempPath() + QStringLiteral("/tavelin-%1").arg(::geteuid());
    const QByteArray name = QFile::encodeName(folder);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        if (Error) *Error = QStringLiteral("%1: %2").arg(folder, ErrnoText());
        return {};
    }
    // Someone else may have made the folder first: it must be a folder, the user's, closed to
    // everyone else.
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        if (Error)
            *Error = QStringLiteral("%1 is not a folder that only this user may enter").arg(folder);
        return {};
    }
    return folder;
}

QString InstanceChannel::DefaultSocketPath() {
    const QString folder = Folder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/tavelin-instance");
}

FittedItems InstanceChannel::FitItems(const QStringList& Items, int MaxLength) {
    std::vector<std::size_t> lengths;
    lengths.reserve(static_cast<std::size_t>(Items.size()));
    for (const QString& item : Items)
        lengths.push_back(static_cast<std::size_t>(item.size()));
    const auto fitting = static_cast<qsizetype>(FittingCount(lengths, MaxLength));
    return {Items.first(fitting), Items.sliced(fitting)};
}

QByteArray InstanceChannel::Encode(const QStringList& Items) {
    return QByteArray::fromStdString(InstanceWire::Encode(Utf8Items(Items)));
}

InstanceChannel::Claim InstanceChannel::ClaimOrHandOver(const QStringList& Items, QString* Error) {
    const auto fail = [&](const QString& reason) {
        if (Error) *Error = reason;
        return Claim::Failed;
    };
    if (IsInstance()) return Claim::First;
    sockaddr_un address;
    if (!FillAddress(FSocketPath, address))
        return fail(QStringLiteral("No place for the instance's socket (\"%1\")").arg(FSocketPath));

    const std::string path = QFile::encodeName(FSocketPath).toStdString();
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(FindTimeoutMs);
    for (;;) {
        Descriptor fd(Connect(path));
        if (fd.get() >= 0) {
            const HandOverResult result = HandOver(fd.get(), Utf8Items(Items));
            if (result == HandOverResult::HandedOver) return Claim::HandedOver;
            return fail(QString::fromStdString(HandOverError(result, path)));
        }
        const int connectError = errno;
        if (connectError != ENOENT && connectError != ECONNREFUSED && connectError != EAGAIN)
            return fail(QStringLiteral("%1: %2").arg(FSocketPath, ErrnoText()));
        QString error;
        if (connectError != EAGAIN && ClaimName(&error)) return Claim::First;
        if (!error.isEmpty()) return fail(error);
        // Another start holds the lock and is about to listen, or the instance is busy.
        if (Clock::now() >= deadline)
            return fail(QStringLiteral("The running instance does not answer"));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Takes the lock; with it, the socket's name is ours, and a file left there is a dead
// instance's. False with an empty Error while another process holds the lock.
bool InstanceChannel::ClaimName(QString* Error) {
    const QByteArray lockName = QFile::encodeName(FSocketPath + QStringLiteral(".lock"));
    Descriptor lock(::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.get() < 0) {
        *Error = QStringLiteral("%1: %2").arg(QFile::decodeName(lockName), ErrnoText());
        return false;
    }
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK)
            *Error = QStringLiteral("%1: %2").arg(QFile::decodeName(lockName), ErrnoText());
        return false;
    }
    sockaddr_un address;
    FillAddress(FSocketPath, address);
    Descriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const QByteArray socketName = QFile::encodeName(FSocketPath);
    ::unlink(socketName.constData());
    if (listener.get() < 0 ||
        ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(socketName.constData(), 0600) != 0 || ::listen(listener.get(), 16) != 0) {
        *Error = QStringLiteral("%1: %2").arg(FSocketPath, ErrnoText());
        ::unlink(socketName.constData());
        return false;
    }
    FLockFd = lock.release();
    FListenFd = listener.release();
    return true;
}

void InstanceChannel::Listen() {
    if (FAccepting || FListenFd < 0) return;
    const int flags = ::fcntl(FListenFd, F_GETFL);
    if (flags < 0 || ::fcntl(FListenFd, F_SETFL, flags | O_NONBLOCK) < 0) return;
    FAccepting = new QSocketNotifier(FListenFd, QSocketNotifier::Read, this);
    connect(FAccepting, &QSocketNotifier::activated, this, [this] { Accept(); });
    // Hand-overs that waited for the instance to listen.
    Accept();
}

void InstanceChannel::Accept() {
    for (;;) {
        const int socket = ::accept4(FListenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: the waiting connection keeps the socket readable, so look
                // again a moment later rather than at once.
                FAccepting->setEnabled(false);
                QTimer::singleShot(kAcceptRetryMs, this, [this] {
                    if (FAccepting) FAccepting->setEnabled(true);
                });
            }
            return; // none waiting (EAGAIN)
        }
        if (!PeerIsSameUser(socket)) {
            ::close(socket);
            continue;
        }
        new Reader(this, socket);
    }
}

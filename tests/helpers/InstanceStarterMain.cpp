// A start of the program as far as the instance channel goes, for the tests.
//   InstanceStarter [--as-uid UID] [--raw] SOCKET [ITEM...]
// Claims SOCKET's instance before any application object exists, as the program does.
//  - The first instance prints "first", creates the application object, prints "listening", then
//    prints every hand-over as "items N" and one "item TEXT" line per item (CR, LF and "\"
//    escaped as \r, \n and \\), and ends once it has treated an item "quit".
//  - A later start prints "handed over" (exit 0) or "failed: REASON" (exit 3).
// --raw sends the message for ITEM... to SOCKET without asking who listens, then prints
// "answer " and every byte that came back before the other side closed.
// --as-uid runs as that user (root only), to play another user.
#include "platform/network/InstanceChannel.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

QString Escaped(QString text) {
    return text.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\r', QStringLiteral("\\r"))
        .replace(u'\n', QStringLiteral("\\n"));
}

void Print(const QString& line) {
    std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

int SendRaw(const QString& path, const QStringList& items) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        Print(QStringLiteral("failed: cannot connect"));
        return 3;
    }
    const QByteArray message = InstanceChannel::Encode(items);
    if (::send(fd, message.constData(), static_cast<std::size_t>(message.size()), MSG_NOSIGNAL) !=
        message.size()) {
        Print(QStringLiteral("failed: cannot send"));
        return 3;
    }
    std::string answer;
    char byte;
    while (::recv(fd, &byte, 1, 0) == 1)
        answer += byte;
    ::close(fd);
    Print(QStringLiteral("answer ") + QString::fromStdString(answer));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool raw = false;
    while (!args.empty() && args.front().rfind("--", 0) == 0) {
        if (args.front() == "--raw") {
            raw = true;
            args.erase(args.begin());
        } else if (args.front() == "--as-uid" && args.size() > 1) {
            const uid_t uid = static_cast<uid_t>(std::stoul(args[1]));
            if (::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0) {
                Print(QStringLiteral("failed: cannot become another user"));
                return 4;
            }
            args.erase(args.begin(), args.begin() + 2);
        } else {
            return 2;
        }
    }
    if (args.empty()) return 2;
    const QString path = QString::fromLocal8Bit(args.front().c_str());
    QStringList items;
    for (std::size_t i = 1; i < args.size(); ++i)
        items.append(QString::fromLocal8Bit(args[i].c_str()));
    if (raw) return SendRaw(path, items);

    InstanceChannel channel(path);
    QString error;
    switch (channel.ClaimOrHandOver(items, &error)) {
    case InstanceChannel::Claim::HandedOver:
        Print(QStringLiteral("handed over"));
        return 0;
    case InstanceChannel::Claim::Failed:
        Print(QStringLiteral("failed: ") + error);
        return 3;
    case InstanceChannel::Claim::First:
        break;
    }
    Print(QStringLiteral("first"));
    QCoreApplication app(argc, argv);
    channel.OnItems = [&](const QStringList& handed) {
        Print(QStringLiteral("items %1").arg(handed.size()));
        for (const QString& item : handed)
            Print(QStringLiteral("item ") + Escaped(item));
        if (handed.contains(QStringLiteral("quit"))) app.quit();
    };
    channel.Listen();
    Print(QStringLiteral("listening"));
    return app.exec();
}

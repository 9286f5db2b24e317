// A second process for the tag tests, so that a write can run as a user without root's right to
// write any file.
//   TagWriter write FILE TITLE   reads FILE's tag, sets its title to TITLE and writes it back
//   TagWriter remove FILE        reads FILE's tag and removes it
//   TagWriter race FILE TITLE N  waits for a line on standard input (so that two writers start
//                                together), then N times writes a tag with the title TITLE and
//                                removes it, each after a fresh read, and last writes it once more
// Exit code 0 when done, 2 on EInOutError, 3 on any other error (its message printed), 1 for a
// wrong command line.
#include "catalogue/ID3Info.h"
#include "platform/app/SysUtils.h"

#include <QString>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    // A write beyond the file size limit the test sets must fail, not end the process.
    std::signal(SIGXFSZ, SIG_IGN);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString file = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    try {
        TID3Info info;
        info.ReadFromFile(file);
        if (mode == u"write" && argc == 4) {
            info.Title = QString::fromLocal8Bit(argv[3]);
            info.WriteTag();
        } else if (mode == u"remove" && argc == 3) {
            info.RemoveTag();
        } else if (mode == u"race" && argc == 5) {
            std::string go;
            std::getline(std::cin, go);
            const int rounds = QString::fromLocal8Bit(argv[4]).toInt();
            for (int round = 0; round <= rounds; ++round) {
                info.ReadFromFile(file);
                info.Title = QString::fromLocal8Bit(argv[3]);
                info.WriteTag();
                if (round == rounds) break;
                info.ReadFromFile(file);
                info.RemoveTag();
            }
        } else {
            std::fprintf(stderr,
                         "usage: TagWriter write FILE TITLE | remove FILE | race FILE TITLE N\n");
            return 1;
        }
    } catch (const EInOutError& e) {
        std::fprintf(stderr, "%s\n", e.Message().toLocal8Bit().constData());
        return 2;
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.Message().toLocal8Bit().constData());
        return 3;
    }
    return 0;
}

// A start through the launcher's road, for the tests of the instance channel.
//   LaunchStarter [--as-uid UID] SOCKET [ITEM...]
// Hands ITEM... to the instance on SOCKET as the launcher does and prints "handed over" (exit 0)
// or "failed: REASON" (exit 3); when no instance answers it executes InstanceStarter with the
// same SOCKET and items, as the launcher executes the program.
#include "launcher/Launch.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() > 1 && args.front() == "--as-uid") {
        const uid_t uid = static_cast<uid_t>(std::stoul(args[1]));
        if (::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0) {
            std::printf("failed: cannot become another user\n");
            return 4;
        }
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) return 2;
    const std::vector<std::string> items(args.begin() + 1, args.end());
    const Launcher::Outcome outcome = Launcher::TryHandOver(args.front(), items);
    switch (outcome.Result) {
    case Launcher::Outcome::HandedOver:
        std::printf("handed over\n");
        return 0;
    case Launcher::Outcome::Failed:
        std::printf("failed: %s\n", outcome.Error.c_str());
        return 3;
    case Launcher::Outcome::NoInstance:
        break;
    }
    std::fflush(stdout);
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return 3;
    self[length] = '\0';
    std::string starter(self);
    starter = starter.substr(0, starter.rfind('/')) + "/InstanceStarter";
    std::vector<char*> starterArgs{const_cast<char*>(starter.c_str())};
    for (std::string& arg : args)
        starterArgs.push_back(arg.data());
    starterArgs.push_back(nullptr);
    ::execv(starter.c_str(), starterArgs.data());
    std::printf("failed: cannot start InstanceStarter\n");
    return 3;
}

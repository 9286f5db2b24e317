// The launcher (launcher/Launch.h): hands the command line to the running instance, or becomes
// the program.
#include "launcher/Launch.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string Folder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

} // namespace

int main(int argc, char** argv) {
    // The stand-in for an old widget library asks for the program's own check, which runs also
    // when another instance takes the command line.
    if (!std::getenv("TAVELIN_CONTROLS_VERSION")) {
        const std::vector<std::string> params(argv + 1, argv + argc);
        char working[PATH_MAX];
        std::vector<std::string> items;
        const std::string socket = Launcher::SocketPath();
        if (!socket.empty() && ::getcwd(working, sizeof working) &&
            Launcher::HandOverItems(params, working, items)) {
            const Launcher::Outcome outcome = Launcher::TryHandOver(socket, items);
            if (outcome.Result == Launcher::Outcome::HandedOver) return 0;
            if (outcome.Result == Launcher::Outcome::Failed) {
                std::fprintf(stderr, "tavelin: %s\n", outcome.Error.c_str());
                return 1;
            }
        }
    }
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::fprintf(stderr, "tavelin: cannot find the program: %s\n", std::strerror(errno));
        return 127;
    }
    self[length] = '\0';
    const std::string program = Launcher::ProgramPath(Folder(self));
    ::execv(program.c_str(), argv);
    std::fprintf(stderr, "tavelin: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
    return 127;
}

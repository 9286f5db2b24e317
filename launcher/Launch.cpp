/*
 * Turns a later start's command line into the items the running program would hand over, then
 * finds where that instance's socket lives and tries the hand-over, or otherwise finds the program
 * to execute. A caller such as launcher/main.cpp takes SocketPath first, then HandOverItems, then
 * TryHandOver, and falls back to ProgramPath when any of them gives nothing. Cleaning is purely
 * lexical: no name is resolved against the file system except by the switch check and the socket
 * folder checks.
 */
#include "launcher/Launch.h"

#include "platform/network/Descriptor.h"
#include "platform/network/InstanceClient.h"

#include <cstdlib>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Launcher {

std::string CleanPath(std::string_view Path) {
    if (Path.empty()) return {};
    const bool absolute = Path.front() == '/';
    std::vector<std::string_view> names;
    std::size_t at = 0;
    // The bound is "<=" so that the name after the last "/" is still visited. Example:
    // "a//b/./../c/" gives "a", "", "b", ".", "..", "c", "", and the result is "a/c".
    while (at <= Path.size()) {
        std::size_t end = Path.find('/', at);
        if (end == std::string_view::npos) end = Path.size();
        const std::string_view name = Path.substr(at, end - at);
        if (name == "..") {
            // A ".." removes only a real name, so "../../x" keeps both and "/.." stays as it is
            // for RootedPath to settle.
            if (!names.empty() && names.back() != "..")
                names.pop_back();
            else
                names.push_back(name);
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        at = end + 1;
    }
    std::string clean = absolute ? "/" : "";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) clean += '/';
        clean += names[i];
    }
    // A path whose names all cancel, such as "a/..", becomes "." rather than empty.
    return clean.empty() ? "." : clean;
}

namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// Example: "/play" counts as a switch unless a file "/play" exists, and "/a/b" never does.
bool IsSwitchItem(const std::string& text) {
    return !text.empty() && text.front() == '/' && text.find('/', 1) == std::string::npos &&
           !Exists(text);
}

// An absolute path made clean, with ".." above the root staying at the root, as the program
// makes the names it is given.
std::string RootedPath(std::string_view Path) {
    std::string clean = CleanPath(Path);
    // "/../a" becomes "/a" and "/.." becomes "" and then "/". Each pass removes one leading "..".
    while (clean == "/.." || clean.rfind("/../", 0) == 0)
        clean.erase(0, 3);
    return clean.empty() ? "/" : clean;
}

} // namespace

bool HandOverItems(const std::vector<std::string>& Params, const std::string& WorkingFolder,
                   std::vector<std::string>& Items) {
    Items.clear();
    for (const std::string& param : Params) {
        if (param.empty() || IsSwitchItem(param))
            Items.push_back(param);
        else if (param.front() == '/')
            Items.push_back(RootedPath(param));
        else
            Items.push_back(RootedPath(WorkingFolder + "/" + param));
        std::size_t length = 0;
        // An item that fails the UTF-8 length check stops the whole hand-over, so the program
        // itself decides; Items is then left partly filled.
        if (!InstanceWire::Utf16Length(Items.back(), length)) return false;
    }
    return true;
}

std::string SocketPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    if (runtime && runtime[0] == '/' && ::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode))
        return std::string(runtime) + "/tavelin-instance";
    const char* temporary = std::getenv("TMPDIR");
    char resolved[PATH_MAX];
    // The temporary folder is resolved through its links. If it cannot be resolved, no socket is
    // tried.
    if (!::realpath(CleanPath(temporary && *temporary ? temporary : "/tmp").c_str(), resolved))
        return {};
    const std::string folder = std::string(resolved) + "/tavelin-" + std::to_string(::geteuid());
    // lstat does not follow a link at the folder's own name. The folder must be a directory owned
    // by this user with no group or other permission bits, else the program is left to make it or
    // refuse.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
        return {};
    return folder + "/tavelin-instance";
}

Outcome TryHandOver(const std::string& SocketPath, const std::vector<std::string>& Items) {
    Descriptor fd(InstanceWire::Connect(SocketPath));
    // A failed connect means nothing listens, which sends the caller on to start the program.
    if (fd.get() < 0) return {Outcome::NoInstance, {}};
    const InstanceWire::HandOverResult result = InstanceWire::HandOver(fd.get(), Items);
    if (result == InstanceWire::HandOverResult::HandedOver) return {Outcome::HandedOver, {}};
    return {Outcome::Failed, InstanceWire::HandOverError(result, SocketPath)};
}

std::string ProgramPath(const std::string& LauncherFolder) {
    const std::string beside = LauncherFolder + "/libexec/tavelin";
    if (::access(beside.c_str(), X_OK) == 0) return beside;
    // Example: a launcher in "/usr/bin" gives "/usr/libexec/tavelin", which is not checked here.
    return CleanPath(LauncherFolder + "/../libexec/tavelin");
}

} // namespace Launcher

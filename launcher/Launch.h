#pragma once
// The launcher: what the commands and the desktop entry start. It hands a later start's command
// line to the running instance (platform/network/InstanceClient.h) with nothing but the C++ library
// and POSIX sockets, so that such a start costs a few milliseconds and little memory; only when no
// instance answers does it execute the program itself, with the same command line.
//
// Whatever the launcher cannot decide exactly as the program would (an item that is not UTF-8,
// a working folder it cannot read, no channel folder yet, an instance that is still starting)
// goes to the program, which decides it: the launcher never hands over what the program would
// have handed over differently.

#include <string>
#include <string_view>
#include <vector>

namespace Launcher {

// Path with repeated "/" joined, "." dropped, ".." taking the name before it away (a ".." with no
// name before it stays) and no "/" at the end, as the program cleans file names.
std::string CleanPath(std::string_view Path);

// Params as the program hands them over: file names made absolute against WorkingFolder and
// cleaned, switches (a "/" first and no other, naming no existing file) and empty items as they
// are. False when an item (the working folder included) is not UTF-8.
bool HandOverItems(const std::vector<std::string>& Params, const std::string& WorkingFolder,
                   std::vector<std::string>& Items);

// The instance's socket where the program puts it: in $XDG_RUNTIME_DIR, or in the user's private
// folder in the temporary folder. Empty when that folder does not exist yet or may not be used
// (the program then makes it or says why not).
std::string SocketPath();

struct Outcome {
    enum Kind {
        HandedOver, // the running instance treated the items
        Failed,     // an instance answered but did not take them; Error says why
        NoInstance, // nothing listens (or not yet): the program must run
    };
    Kind Result;
    std::string Error;
};

// Hands Items to the instance listening on SocketPath, if any.
Outcome TryHandOver(const std::string& SocketPath, const std::vector<std::string>& Items);

// The program this launcher starts: "libexec/tavelin" in LauncherFolder (the build tree), else in
// the folder above it (an installed bin/).
std::string ProgramPath(const std::string& LauncherFolder);

} // namespace Launcher

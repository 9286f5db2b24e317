#pragma once
// Handing addresses and programs to the desktop. Only web and mail addresses are opened, by the
// user's default browser or mail client; programs are started directly with their arguments split
// the way a shell would split them, but never through a shell.

#include <QString>
#include <QStringList>

// Opens an http, https or mailto address. False when the address has another scheme or the
// desktop could not open it.
bool OpenExternalUrl(const QString& address);

// The words of a command line as a POSIX shell splits them, with nothing else a shell does: blanks
// separate words; single quotes keep everything up to the next one; double quotes keep
// everything but a backslash before ", \, $ or `, which stands for that character; a backslash
// outside quotes keeps the next character. ";", "|", "$" and the like are plain characters.
// Empty for a line of blanks only.
QStringList SplitCommandLine(const QString& commandLine);

// Starts a program given as a command line ("pavucontrol", "program --flag 'a b'"). False when
// the line is empty or the program cannot be started; Pid, when given, receives its process id.
bool StartProgram(const QString& commandLine, qint64* pid = nullptr);

// True when a debugger is attached to this process.
bool IsDebuggerAttached();

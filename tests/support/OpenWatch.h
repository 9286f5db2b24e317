#pragma once
// Tells whether a file was opened since the watch began: the kernel reports every open of it
// (inotify), also one that another part of the program closed again at once.

#include <QString>

namespace tavtest {

class OpenWatch {
public:
    explicit OpenWatch(const QString& path);
    ~OpenWatch();
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;
    // Whether the file was opened since the last call (or since the watch began).
    bool Opened() const;

private:
    int FFd;
};

} // namespace tavtest

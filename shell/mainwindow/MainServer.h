#pragma once
// The remote-control server as a part of the main window: it makes the server, answers what the
// settings ask of it (its port, its password, whether it runs; SettingsServerHost) and stops it
// before anything else ends. A server that cannot be made is shown, and the program runs
// without it.
#include "shell/mainwindow/MainSettings.h"

#include <functional>
#include <memory>

class THTTPAutoServer;
struct HTTPAutoRequest;

class MainServer final : public SettingsServerHost {
public:
    // Starting is the window's own flag: the program is starting, from the window's creation to
    // the end of its first showing.
    explicit MainServer(const bool& Starting);
    ~MainServer();
    MainServer(const MainServer&) = delete;
    MainServer& operator=(const MainServer&) = delete;

    // Makes the server, which runs Execute for each authorised request unless Busy answers true.
    void CreateServer(std::function<void(HTTPAutoRequest&)> Execute, std::function<bool()> Busy);
    // Stops the server and joins its threads.
    void StopServer();
    // Frees the server.
    void FreeServer();
    THTTPAutoServer* Server() const { return FServer.get(); }

    bool HasServer() override { return FServer != nullptr; }
    void SetServerPort(int Port) override;
    void SetServerPassword(const QString& Password) override;
    void SetServerActive(bool Active) override;
    bool Starting() override { return FStarting; }

private:
    const bool& FStarting;
    std::unique_ptr<THTTPAutoServer> FServer;
};

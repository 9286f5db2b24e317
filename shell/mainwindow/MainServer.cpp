/*
 * Owns the remote-control server for the main window. CreateServer makes it and wires in the
 * request handler and the busy query. A failure while making it is shown in a dialog and leaves no
 * server, so HasServer answers false. StopServer and FreeServer end it in two steps, and the
 * setters pass the settings' values straight to the server, which must exist when they are called.
 */
#include "shell/mainwindow/MainServer.h"

#include "platform/app/Dialogs.h"
#include "platform/app/SysUtils.h"
#include "shell/remote/RemoteServer.h"

// Only a reference to the window's flag is kept, so Starting() always reports its current value.
MainServer::MainServer(const bool& Starting) : FStarting(Starting) {}

MainServer::~MainServer() = default;

void MainServer::CreateServer(std::function<void(HTTPAutoRequest&)> Execute,
                              std::function<bool()> Busy) {
    try {
        FServer = std::make_unique<THTTPAutoServer>();
        // The server pointer passed to the action is dropped, and only the request reaches
        // Execute.
        FServer->OnAction = [Execute = std::move(Execute)](
                                THTTPAutoServer*, HTTPAutoRequest& Request) { Execute(Request); };
        FServer->QueryBusy = std::move(Busy);
        FServer->SetServerSoftware(QStringLiteral("Tavelin 5.0"));
    } catch (const Exception& e) {
        // A half-made server is dropped so that HasServer answers false and the settings leave the
        // server alone.
        FServer.reset();
        MessageDlg(e.Message(), mtError, mbOK);
    } catch (const std::exception& e) {
        FServer.reset();
        // A standard exception carries a narrow message, which is turned into text with the local
        // 8-bit encoding before it is shown.
        MessageDlg(QString::fromLocal8Bit(e.what()), mtError, mbOK);
    }
}

void MainServer::StopServer() {
    // Without a server there is nothing to stop, so the call is harmless after a failed
    // CreateServer.
    if (!FServer) return;
    try {
        FServer->SetActive(false);
    } catch (...) {
        // Stopping only closes sockets and joins threads; nothing is left to report.
    }
}

void MainServer::FreeServer() {
    // Frees the server, which leaves HasServer false.
    FServer.reset();
}

void MainServer::SetServerPort(int Port) {
    FServer->SetPort(Port);
}

void MainServer::SetServerPassword(const QString& Password) {
    FServer->SetPassword(Password);
}

void MainServer::SetServerActive(bool Active) {
    FServer->SetActive(Active);
}

// The first showing of the main window: the settings and the mixer before the window maps; the
// command line and the welcome screen just after it shows. Each step is guarded on its own, so a
// failing one (a background picture that has gone, no sound server) is reported and the rest
// still run. A box never shows inside the show event itself: what the early steps have to say
// waits for the later ones.
#include "shell/mainwindow/MainWindow.h"

#include "platform/app/Application.h"
#include "platform/desktop/FileTypeNames.h"
#include "playback/Player.h"
#include "shell/dialogs/Welcome.h"
#include "shell/startup/CommandLine.h"

#include <QShowEvent>
#include <QThreadPool>
#include <QTimer>

#include <utility>

namespace {

// Runs Step and keeps the message of what it raised for later; EAbort says nothing.
template <typename F> void RunStep(QStringList& Messages, F&& Step) {
    try {
        Step();
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        Messages.append(e.Message());
    } catch (const std::exception& e) {
        Messages.append(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace

void TfrmMain::showEvent(QShowEvent* Event) {
    QMainWindow::showEvent(Event);
    if (!FStarting || FShownQueued) return;
    FShownQueued = true;
    FormShow();
    QTimer::singleShot(0, this, [this] { GuardHandler([this] { FormShown(); }); });
}

void TfrmMain::FormShow() {
    QStringList messages;
    RunStep(messages, [this] {
        // The video window's native window exists from here on, so that its first real showing
        // does not flash where the user can see it. Made without mapping it: a window shown off
        // screen and moved back gets the off-screen place reported late by the window system, and
        // would keep it.
        if (QWidget* video = frmMP) video->winId();
    });
    RunStep(messages, [this] { FSettings->LoadSettings(); });
    // Bound before the window maps: the volume bar and the mute button never show values of
    // their own, neither under the welcome screen nor for a moment before it.
    RunStep(messages, [this] { FVolume->BindMixer(); });
    FStarting = false;
    FStartMessages = messages;
}

void TfrmMain::FormShown() {
    // The first folder or play list of thousands of files would otherwise wait for the desktop's
    // file types on this thread.
    QThreadPool::globalInstance()->start([] { PrepareFileTypeNames(); });
    for (const QString& message : std::exchange(FStartMessages, {}))
        ShowExceptionBox(message);
    const int count = static_cast<int>(FCommandLine.size());
    TreatItemsInTurn(this, GetDefaultListPL(), 0, count, [this, count](int i) {
        GuardHandler([&] { ProcessCommandLineItem(FCommandLine[i], i + 1, count); });
    });
    GuardHandler([this] { FPanes.ContainerResize(); });
    // The welcome pages do not name the back end (only the About pages do): asking for it here
    // would choose it, and so start GStreamer, at every start that shows them.
    if (Prefs.ShowWelcomeScreen)
        GuardHandler([this] { ExecuteWelcome(0, Prefs.ShowWelcomeScreen, QString()); });
    emit FirstShowingDone();
}

// The first showing of the main window: the settings before the window maps; the command line,
// the welcome screen and the mixer just after it shows. Each step is guarded on its own, so a
// failing one (a background picture that has gone, no sound server) is reported and the rest
// still run. A box never shows inside the show event itself: what the early steps have to say
// waits for the later ones.
#include "shell/Main.h"

#include "base/ZRTrackB.h"
#include "platform/Application.h"
#include "playback/Player.h"
#include "playback/cmpMidiMixer.h"
#include "shell/Welcome.h"

#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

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
    RunStep(messages, [this] { LoadSettings(); });
    FStarting = false;
    FStartMessages = messages;
}

void TfrmMain::FormShown() {
    for (const QString& message : std::exchange(FStartMessages, {}))
        ShowExceptionBox(message);
    const int count = static_cast<int>(FCommandLine.size());
    for (int i = 0; i < count; ++i)
        GuardHandler([&] { ProcessCommandLineItem(FCommandLine[i], i + 1, count); });
    GuardHandler([this] { ContainerResize(); });
    if (Prefs.ShowWelcomeScreen)
        GuardHandler([this] {
            ExecuteWelcome(0, Prefs.ShowWelcomeScreen, FPlayer->GetInterfaceName(true));
        });
    GuardHandler([this] { BindMixer(); });
    emit FirstShowingDone();
}

void TfrmMain::BindMixer() {
    const QSignalBlocker quiet(tbVolume);
    try {
        Mixer->SetActive(true);
    } catch (...) {
        // Without a mixer neither control can do anything; the failure is still reported.
        tbVolume->setEnabled(false);
        sbMute->setEnabled(false);
        throw;
    }
    if (Mixer->IsAvailable(mcMasterVolume)) {
        tbVolume->setEnabled(true);
        tbVolume->setRange(Mixer->GetMinimum(mcMasterVolume), Mixer->GetMaximum(mcMasterVolume));
        tbVolume->setValue(
            std::max(Mixer->GetValue(mcMasterVolume, 0), Mixer->GetValue(mcMasterVolume, 1)));
    } else {
        tbVolume->setEnabled(false);
    }
    if (Mixer->IsAvailable(mcMasterMute)) {
        sbMute->setEnabled(true);
        sbMute->setChecked(Mixer->GetValue(mcMasterMute, 0) != Mixer->GetMinimum(mcMasterMute));
    } else {
        sbMute->setEnabled(false);
    }
}

void TfrmMain::MixerControlChange(TMixerControlType Control) {
    if (Control == mcMasterVolume) {
        const QSignalBlocker quiet(tbVolume);
        tbVolume->setValue(
            std::max(Mixer->GetValue(mcMasterVolume, 0), Mixer->GetValue(mcMasterVolume, 1)));
    } else if (Control == mcMasterMute) {
        sbMute->setChecked(Mixer->GetValue(mcMasterMute, 0) != Mixer->GetMinimum(mcMasterMute));
    }
}

void TfrmMain::VolumeChange() {
    if (!Mixer->Active() || !Mixer->IsAvailable(mcMasterVolume)) return;
    Mixer->SetValues(mcMasterVolume, tbVolume->value(), tbVolume->value());
}

void TfrmMain::MuteClick() {
    if (!Mixer->Active() || !Mixer->IsAvailable(mcMasterMute)) return;
    Mixer->SetValue(mcMasterMute, 0,
                    sbMute->isChecked() ? Mixer->GetMaximum(mcMasterMute)
                                        : Mixer->GetMinimum(mcMasterMute));
}

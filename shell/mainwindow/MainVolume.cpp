#include "shell/mainwindow/MainVolume.h"

#include "base/ZRTrackB.h"
#include "playback/cmpMidiMixer.h"
#include "shell/play/VideoWindow.h"

#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

MainVolume::MainVolume(MainVolumeHost& Host) : FHost(Host) {}

MainVolume::~MainVolume() = default;

void MainVolume::CreateMixer() {
    Mixer = std::make_unique<TMidiMixer>();
    Mixer->SetActive(false);
    Mixer->SetOnControlChange(
        [this](QObject*, TMixerControlType Control) { MixerControlChange(Control); });
    Mixer->Loaded();
}

void MainVolume::BindMixer() {
    QToolButton* sbMute = FHost.MuteButton();
    // A glyph says what the button is; a caption would crowd the narrow panel. Without one the
    // caption stays, or the button would be blank.
    if (!sbMute->icon().isNull()) sbMute->setText(QString());
    const auto show = [this] {
        ShowMasterVolume(true);
        ShowMasterMute();
        FollowMixerInVideoWindow();
    };
    try {
        Mixer->SetActive(true);
    } catch (...) {
        // Without a mixer neither control can do anything; the failure is still reported.
        show();
        throw;
    }
    show();
}

void MainVolume::MixerControlChange(TMixerControlType Control) {
    if (Control == mcMasterVolume)
        ShowMasterVolume(false);
    else if (Control == mcMasterMute)
        ShowMasterMute();
    FollowMixerInVideoWindow();
}

// Binding puts the bar at the mixer's value whatever it is; later reports of silence on both
// sides leave it where it was.
void MainVolume::ShowMasterVolume(bool Binding) {
    TZRTrackBar* tbVolume = FHost.VolumeTrackBar();
    const QSignalBlocker quiet(tbVolume);
    const bool available = Mixer->Active() && Mixer->IsAvailable(mcMasterVolume);
    tbVolume->setEnabled(available);
    if (available) {
        tbVolume->setRange(Mixer->GetMinimum(mcMasterVolume), Mixer->GetMaximum(mcMasterVolume));
        const int left = Mixer->GetValue(mcMasterVolume, 0);
        const int right = Mixer->GetValue(mcMasterVolume, 1);
        if (Binding || left != 0 || right != 0) tbVolume->setValue(std::max(left, right));
    }
}

void MainVolume::ShowMasterMute() {
    QToolButton* sbMute = FHost.MuteButton();
    const QSignalBlocker quiet(sbMute);
    const bool available = Mixer->Active() && Mixer->IsAvailable(mcMasterMute);
    sbMute->setEnabled(available);
    if (available)
        sbMute->setChecked(Mixer->GetValue(mcMasterMute, 0) != Mixer->GetMinimum(mcMasterMute));
}

void MainVolume::FollowMixerInVideoWindow() {
    if (TfrmMP* video = frmMP)
        video->FollowVolumeControls(*FHost.VolumeTrackBar(), *FHost.MuteButton());
}

void MainVolume::tbrVolumeChange() {
    if (!Mixer->Active() || !Mixer->IsAvailable(mcMasterVolume)) return;
    TZRTrackBar* tbVolume = FHost.VolumeTrackBar();
    WriteToMixer([this, tbVolume] {
        Mixer->SetValues(mcMasterVolume, tbVolume->value(), tbVolume->value());
    });
}

void MainVolume::sbMuteClick() {
    if (!Mixer->Active() || !Mixer->IsAvailable(mcMasterMute)) return;
    QToolButton* sbMute = FHost.MuteButton();
    WriteToMixer([this, sbMute] {
        Mixer->SetValue(mcMasterMute, 0,
                        sbMute->isChecked() ? Mixer->GetMaximum(mcMasterMute)
                                            : Mixer->GetMinimum(mcMasterMute));
    });
}

// A sound server that went away a moment ago, before the mixer heard of it, is no error the user
// can do anything about: the controls rest until the mixer reports the server back, and then show
// what it holds.
void MainVolume::WriteToMixer(const std::function<void()>& Write) {
    try {
        Write();
    } catch (const EMMError& e) {
        if (e.Code() != MixerResult::NoDriver) throw;
        FHost.VolumeTrackBar()->setEnabled(false);
        FHost.MuteButton()->setEnabled(false);
        FollowMixerInVideoWindow();
    }
}

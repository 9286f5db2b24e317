// The volume bar and the mute button, bound to the master volume and mute of the mixer when the
// window first shows. The mixer's values reach the controls of both windows with their change
// handlers quiet: showing a value never writes it back, so a balance set elsewhere (the bar shows
// the louder side) holds until the user moves the bar, which sets both sides alike. A control the
// mixer lacks leaves its bar or button disabled; so does a sound server that has gone away, until
// the mixer reaches it again and reports the values it finds there.
#include "shell/Main.h"

#include "base/ZRTrackB.h"
#include "playback/cmpMidiMixer.h"
#include "shell/MP.h"

#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

void TfrmMain::BindMixer() {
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

void TfrmMain::MixerControlChange(TMixerControlType Control) {
    if (Control == mcMasterVolume)
        ShowMasterVolume(false);
    else if (Control == mcMasterMute)
        ShowMasterMute();
    FollowMixerInVideoWindow();
}

// Binding puts the bar at the mixer's value whatever it is; later reports of silence on both
// sides leave it where it was.
void TfrmMain::ShowMasterVolume(bool Binding) {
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

void TfrmMain::ShowMasterMute() {
    const QSignalBlocker quiet(sbMute);
    const bool available = Mixer->Active() && Mixer->IsAvailable(mcMasterMute);
    sbMute->setEnabled(available);
    if (available)
        sbMute->setChecked(Mixer->GetValue(mcMasterMute, 0) != Mixer->GetMinimum(mcMasterMute));
}

void TfrmMain::FollowMixerInVideoWindow() {
    if (TfrmMP* video = frmMP) video->FollowVolumeControls(*tbVolume, *sbMute);
}

void TfrmMain::tbrVolumeChange() {
    if (!Mixer->Active() || !Mixer->IsAvailable(mcMasterVolume)) return;
    WriteToMixer(
        [this] { Mixer->SetValues(mcMasterVolume, tbVolume->value(), tbVolume->value()); });
}

void TfrmMain::sbMuteClick() {
    if (!Mixer->Active() || !Mixer->IsAvailable(mcMasterMute)) return;
    WriteToMixer([this] {
        Mixer->SetValue(mcMasterMute, 0,
                        sbMute->isChecked() ? Mixer->GetMaximum(mcMasterMute)
                                            : Mixer->GetMinimum(mcMasterMute));
    });
}

// A sound server that went away a moment ago, before the mixer heard of it, is no error the user
// can do anything about: the controls rest until the mixer reports the server back, and then show
// what it holds.
void TfrmMain::WriteToMixer(const std::function<void()>& Write) {
    try {
        Write();
    } catch (const EMMError& e) {
        if (e.Code() != MixerResult::NoDriver) throw;
        tbVolume->setEnabled(false);
        sbMute->setEnabled(false);
        FollowMixerInVideoWindow();
    }
}

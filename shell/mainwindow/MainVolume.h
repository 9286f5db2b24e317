#pragma once
// The main window's volume bar and mute button, bound to the master volume and mute of the mixer
// when the window first shows. The mixer's values reach the controls of both windows (the main
// window's and the video window's) with their change handlers quiet: showing a value never writes
// it back, so a balance set elsewhere (the bar shows the louder side) holds until the user moves
// the bar, which sets both sides alike. A control the mixer lacks leaves its bar or button
// disabled; so does a sound server that has gone away, until the mixer reaches it again and
// reports the values it finds there.
//
// The class needs no main window: the two controls it asks of a MainVolumeHost, which the window's
// designed controls (MainControls) answer. Everything runs on the GUI thread; a mixer failure other
// than a lost sound server reaches the caller, whose Qt entry point ends it in GuardHandler.

#include <cstdint>
#include <functional>
#include <memory>

class QToolButton;
class TMidiMixer;
class TZRTrackBar;
enum TMixerControlType : std::uint8_t;

// What the volume work asks of the main window.
class MainVolumeHost {
public:
    virtual ~MainVolumeHost() = default;

    // The volume bar and the mute button of the control bar.
    virtual TZRTrackBar* VolumeTrackBar() = 0;
    virtual QToolButton* MuteButton() = 0;
};

class MainVolume {
public:
    explicit MainVolume(MainVolumeHost& Host);
    ~MainVolume();
    MainVolume(const MainVolume&) = delete;
    MainVolume& operator=(const MainVolume&) = delete;

    // Makes the mixer, closed: it opens when the window first shows (BindMixer).
    void CreateMixer();
    // Opens the mixer and shows its values in both windows' controls; a failure to open is
    // raised after the controls show that they can do nothing.
    void BindMixer();
    void MixerControlChange(TMixerControlType Control);
    // The user moved the bar or clicked the button: the mixer takes the value.
    void tbrVolumeChange();
    void sbMuteClick();
    void ShowMasterVolume(bool Binding);
    void ShowMasterMute();
    // The video window's copies of the controls follow the main window's.
    void FollowMixerInVideoWindow();

    std::unique_ptr<TMidiMixer> Mixer;

private:
    void WriteToMixer(const std::function<void()>& Write);

    MainVolumeHost& FHost;
};

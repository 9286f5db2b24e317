#pragma once
// The system mixer, as the program sees it: one mixer device with lines found by role, controls
// found by kind on a line, each with bounds and per-channel values, and a notification when a
// control changes outside the program.
//
// Backing: the PulseAudio server. Mixer device 0 is the server the client library reaches (its
// usual rules: PULSE_SERVER, the session's server). Its speakers line is the server's default
// sink and follows a change of the default sink; it has a volume control (one value per channel
// of the sink, bounds 0 to 65535 where 65535 is the sink's normal 100 % volume, uniform when the
// sink has one channel) and a mute control (uniform, 0 = sound on, 1 = muted). There is no
// synthesizer line, and no treble or bass control: asking for them answers "invalid line" and
// "invalid control". The one MIDI output the program knows, the mapper (-1), plays through the
// same server, so it belongs to mixer device 0.
//
// Every call answers a result code (MixerResult), never throws and never blocks for longer than
// its time-out. Change notifications arrive on the GUI thread (GuiThread.h): the handler given to
// Open is called with the changed control's id; only for changes the program did not make itself
// through this device.
//
// A device once open stays open when the server goes away (it ends, crashes or restarts): the
// calls answer NoDriver meanwhile, and the device reaches the server again by itself, trying
// soon at first and then every 2 s at the longest. The line handler given to Open is called
// whenever the speakers line goes or comes back (with the server, or with the default sink); the
// owner then asks for the line and its controls afresh.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Result codes of the mixer calls; the same numbers the program's error texts are keyed by.
namespace MixerResult {
constexpr int NoError = 0;
constexpr int Unspecified = 1;   // the server refused the request or did not answer in time
constexpr int BadDeviceId = 2;   // no such mixer device or MIDI output
constexpr int InvalidHandle = 5; // the device is not open
constexpr int NoDriver = 6;      // no sound server reachable, or the connection was lost
constexpr int InvalidParameter = 11;
constexpr int InvalidLine = 1024;
constexpr int InvalidControl = 1025;
constexpr int InvalidValue = 1026;
} // namespace MixerResult

enum class MixerLineRole { Speakers, Synthesizer };
enum class MixerControlKind { Volume, Mute, Treble, Bass };

struct MixerCaps {
    QString ProductName; // quoted in messages about this mixer
};

struct MixerLine {
    quint32 LineID = 0;
    int Channels = 0;
};

struct MixerControl {
    quint32 ControlID = 0; // never 0 for a control that exists
    bool Uniform = false;  // one value stands for every channel
    int Minimum = 0;
    int Maximum = 0;
};

class MixerDevice {
public:
    // Device numbers for Open: the mixers, and the MIDI outputs whose mixer is meant.
    static constexpr int MidiMapper = -1;

    MixerDevice();
    ~MixerDevice(); // closes
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;

    // Opens mixer DeviceId, or, with MidiOutput, the mixer that MIDI output DeviceId plays
    // through. OnChange and OnLineChange run on the thread of Context (the GUI thread) until
    // Close; Context must outlive the open device. A failed open leaves the device closed.
    int Open(int deviceId, bool midiOutput, QObject* context,
             std::function<void(quint32 controlId)> onChange,
             std::function<void()> onLineChange = {});
    // Ends the connection; no change event for this device is delivered afterwards, including
    // those already posted. Call on the GUI thread.
    void Close();
    bool IsOpen() const;

    int GetCaps(MixerCaps& caps) const;
    int GetLine(MixerLineRole role, MixerLine& line) const;
    int GetLineControl(quint32 lineId, MixerControlKind kind, MixerControl& control) const;

    // Values holds Channels values afterwards. A uniform control, or a line with fewer channels
    // than asked for, repeats its last channel.
    int GetControlValues(quint32 controlId, int channels, std::vector<int>& values) const;
    // One value sets every channel. With more values than the line has channels the surplus is
    // ignored; with fewer, the remaining channels take the largest value given (the line may
    // have changed since the caller last asked for its channel count).
    int SetControlValues(quint32 controlId, const std::vector<int>& values);

private:
    struct Impl;
    std::unique_ptr<Impl> FImpl;
};

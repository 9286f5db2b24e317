#pragma once
// The mixer component: keeps six controls of the system mixer readable and writable (volume and
// mute of the synthesizer line; volume, mute, treble and bass of the speakers line), caches their
// values for channels 0 (left) and 1 (right), and reports changes made elsewhere by
// OnControlChange on the GUI thread.
//
// The sound server offers the speakers' volume and mute (its default sink, followed when the
// default changes); the synthesizer slots, treble and bass are unavailable there and read as 0.
// An unavailable slot never stops the mixer from opening.
//
// When the speakers line goes after opening (the sound server ends or restarts, or its default
// sink goes), the mixer stays active and its slots read as unavailable until the line is back;
// each slot that changes either way is reported by OnControlChange.
//
// A new mixer is being set up, as a component read from a form is: setters only store until
// Loaded(), which then opens the mixer when Active is set. The owner sets Active, MidiDeviceID
// and OnControlChange and calls Loaded() once.

#include "platform/app/SysUtils.h"
#include "platform/media/MixerDevice.h"

#include <QObject>
#include <array>
#include <cstdint>
#include <functional>

enum TMixerControlType : std::uint8_t {
    mcMidiVolume = 0,
    mcMasterVolume = 1,
    mcMidiMute = 2,
    mcMasterMute = 3,
    mcTreble = 4,
    mcBass = 5,
};
constexpr int MixerControlCount = 6;

using TMixerNotifyEvent = std::function<void(QObject* Sender, TMixerControlType Control)>;

// The text of a multimedia error code; "Unknown error" for a code without one.
QString MultimediaErrorText(int Code);

// A mixer call failed: "Multimedia <kind> Error <code> - <text> in <call>".
class EMMError : public Exception {
public:
    EMMError(int Code, const QString& ApiName);
    int Code() const { return FCode; }

private:
    int FCode;
};

class TMidiMixer : public QObject {
public:
    explicit TMidiMixer(QObject* Owner = nullptr);
    ~TMidiMixer() override;

    // Ends the setting-up; opens the mixer when Active is set. Open failures reach the caller.
    void Loaded();

    bool Active() const { return FActive; }
    void SetActive(bool Value);
    // -2 opens mixer device 0; any other value the mixer of that MIDI output (-1: the mapper).
    int MidiDeviceID() const { return FMidiDeviceID; }
    void SetMidiDeviceID(int Value);
    void SetOnControlChange(TMixerNotifyEvent Handler) { FOnControlChange = std::move(Handler); }

    void Open();
    void Close();

    // Writes only when Value differs from the cached value of that channel.
    void SetValue(TMixerControlType Slot, int Channel, int Value);
    // Stores both values and writes them, always.
    void SetValues(TMixerControlType Slot, int Left, int Right);
    int GetValue(TMixerControlType Slot, int Channel) const;
    bool IsAvailable(TMixerControlType Slot) const;
    int GetMinimum(TMixerControlType Slot) const;
    int GetMaximum(TMixerControlType Slot) const;

private:
    void ClearSlots();
    // Finds both lines and their controls and reads them; raises what Open reports.
    void ReadLines();
    void MMLineChange();
    void FindControl(const MixerLine& Line, MixerControlKind Kind, TMixerControlType Slot);
    void ReadControl(TMixerControlType Slot, int Channels);
    void WriteControl(TMixerControlType Slot, int Channels);
    int ChannelsOf(TMixerControlType Slot) const;
    void MMControlChange(quint32 ControlID);

    QObject* WindowHandle; // the change notifications are delivered to it; a child of this one
    MixerDevice MixerHandle;
    MixerCaps Caps;
    MixerLine SourceLine;
    MixerLine DestinationLine;
    bool FActive = true;
    int FMidiDeviceID = -1;
    bool FLoading = true;
    bool FDestroying = false;
    std::array<MixerControl, MixerControlCount> Controls{};
    std::array<bool, MixerControlCount> Available{};
    std::array<std::array<int, 2>, MixerControlCount> Values{};
    TMixerNotifyEvent FOnControlChange;
};

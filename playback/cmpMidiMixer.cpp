/*
 * Wraps the system mixer behind six cached slots. Open clears the slots, opens the MixerDevice
 * with callbacks for control and line changes, and has ReadLines find the speakers and synthesizer
 * lines, their controls and their values. Setters store into the two-channel cache and write
 * through WriteControl. Device callbacks re-read one slot in MMControlChange or rescan everything
 * in MMLineChange, and both report changed slots through FOnControlChange. Failing mixer calls
 * raise EMMError, whose message is built from the kind and text of the code. While loading,
 * SetActive and SetMidiDeviceID only store their value; Loaded then opens the mixer.
 */
#include "playback/cmpMidiMixer.h"

#include "platform/app/Application.h"

#include <algorithm>

namespace {

const char* const kSystemErrorTexts[] = {
    "Unspecified error",         "Device ID out of range",
    "Driver failed enable",      "Device already allocated",
    "Device handle is invalid",  "No device driver present",
    "Memory allocation error",   "Function isn't supported",
    "Error value out of range",  "Invalid flag passed",
    "Invalid parameter passed",  "Handle being used simultaneously on another thread (eg callback)",
    "Specified alias not found", "Bad registry database",
    "Registry key not found",    "Registry read error",
    "Registry write error",      "Registry delete error",
    "Registry value not found",  "Driver does not call DriverCallback",
};

// Indexed by code minus kFirstMixerError; the three entries must stay in step with the range
// InvalidLine..InvalidValue.
const char* const kMixerErrorTexts[] = {
    "Invalid Mixer Line",
    "Invalid Mixer Control",
    "Invalid Mixer Value",
};

constexpr int kFirstMixerError = MixerResult::InvalidLine;
constexpr int kLastMixerError = MixerResult::InvalidValue;

// These bounds must match the size of kSystemErrorTexts, which MultimediaErrorText indexes without
// another check.
bool IsSystemError(int code) {
    return code >= 1 && code <= 20;
}
bool IsMixerError(int code) {
    return code >= kFirstMixerError && code <= kLastMixerError;
}

// Supplies the kind word of the EMMError message; a code in neither range, such as 0, is
// "Unknown".
QString ErrorKind(int code) {
    if (IsSystemError(code)) return QStringLiteral("System");
    if (IsMixerError(code)) return QStringLiteral("Mixer");
    return QStringLiteral("Unknown");
}

// Channel may only be 0 or 1 because Values holds two entries per slot; a bad slot or channel
// raises EMMError with InvalidParameter, naming the routine.
void CheckSlot(int slot, int channel, const char* routine) {
    if (slot < 0 || slot >= MixerControlCount || channel < 0 || channel > 1)
        throw EMMError(MixerResult::InvalidParameter, QString::fromLatin1(routine));
}

} // namespace

QString MultimediaErrorText(int Code) {
    // Example: code 2 reads kSystemErrorTexts[1], "Device ID out of range".
    if (IsSystemError(Code)) return QString::fromLatin1(kSystemErrorTexts[Code - 1]);
    if (IsMixerError(Code)) return QString::fromLatin1(kMixerErrorTexts[Code - kFirstMixerError]);
    return QStringLiteral("Unknown error");
}

// Example: code 2 from "mixerOpen" gives "Multimedia System Error 2 - Device ID out of range in
// mixerOpen".
EMMError::EMMError(int Code, const QString& ApiName)
    : Exception(
          QStringLiteral("Multimedia %1 Error %2 - %3 in %4")
              .arg(ErrorKind(Code), QString::number(Code), MultimediaErrorText(Code), ApiName)),
      FCode(Code) {}

TMidiMixer::TMidiMixer(QObject* Owner) : QObject(Owner), WindowHandle(new QObject(this)) {}

// FDestroying is set first so that no change report reaches the handler while the mixer is being
// torn down.
TMidiMixer::~TMidiMixer() {
    FDestroying = true;
    Close();
}

// During loading FActive records the requested state, so it is cleared first; otherwise SetActive
// would see no change and return. An Open failure propagates and leaves FActive false.
void TMidiMixer::Loaded() {
    FLoading = false;
    if (FActive) {
        FActive = false;
        SetActive(true);
    }
}

// Outside loading, Open sets FActive only after the lines were read, and Close clears it.
void TMidiMixer::SetActive(bool Value) {
    if (Value == FActive) return;
    if (FLoading) {
        FActive = Value;
        return;
    }
    if (Value)
        Open();
    else
        Close();
}

// Changing the device of an active mixer closes it and reopens it on the new device; wasActive is
// taken before Close, which clears FActive.
void TMidiMixer::SetMidiDeviceID(int Value) {
    if (Value == FMidiDeviceID) return;
    if (FLoading) {
        FMidiDeviceID = Value;
        return;
    }
    const bool wasActive = FActive;
    Close();
    FMidiDeviceID = Value;
    SetActive(wasActive);
}

void TMidiMixer::Open() {
    ClearSlots();
    const auto onChange = [this](quint32 id) { MMControlChange(id); };
    const auto onLineChange = [this] { MMLineChange(); };
    // -2 opens mixer device 0 with the false flag; any other value is passed with the true flag.
    const int opened =
        FMidiDeviceID == -2
            ? MixerHandle.Open(0, false, WindowHandle, onChange, onLineChange)
            : MixerHandle.Open(FMidiDeviceID, true, WindowHandle, onChange, onLineChange);
    if (opened != MixerResult::NoError) throw EMMError(opened, QStringLiteral("mixerOpen"));
    // ReadLines can throw after the device was opened, so the handle is closed before rethrowing.
    try {
        ReadLines();
    } catch (...) {
        // A half-opened mixer keeps no connection.
        MixerHandle.Close();
        throw;
    }
    // Set only on full success, so an Open that throws leaves the mixer inactive.
    FActive = true;
}

// A fresh start: nothing found on an earlier mixer or line stays available.
void TMidiMixer::ClearSlots() {
    Available.fill(false);
    for (auto& value : Values)
        value = {0, 0};
    Controls.fill(MixerControl{});
    SourceLine = DestinationLine = MixerLine{};
}

void TMidiMixer::ReadLines() {
    Caps = MixerCaps{};
    MixerHandle.GetCaps(Caps);

    // The speakers line is required: without it Open fails with a plain Exception naming the
    // product; any other failing result raises EMMError.
    int result = MixerHandle.GetLine(MixerLineRole::Speakers, DestinationLine);
    if (result == MixerResult::InvalidLine)
        throw Exception(QStringLiteral("Can't find audio output mixer line for ") +
                        Caps.ProductName);
    if (result != MixerResult::NoError) throw EMMError(result, QStringLiteral("mixerGetLineInfo"));
    FindControl(DestinationLine, MixerControlKind::Volume, mcMasterVolume);
    FindControl(DestinationLine, MixerControlKind::Mute, mcMasterMute);
    FindControl(DestinationLine, MixerControlKind::Treble, mcTreble);
    FindControl(DestinationLine, MixerControlKind::Bass, mcBass);
    // All four slots are read, also the missing ones, which ReadControl zeroes.
    for (TMixerControlType slot : {mcMasterVolume, mcMasterMute, mcTreble, mcBass})
        ReadControl(slot, DestinationLine.Channels);

    // Without a synthesizer line only its two slots are missing; the speakers still work.
    result = MixerHandle.GetLine(MixerLineRole::Synthesizer, SourceLine);
    if (result == MixerResult::NoError) {
        FindControl(SourceLine, MixerControlKind::Volume, mcMidiVolume);
        FindControl(SourceLine, MixerControlKind::Mute, mcMidiMute);
    } else if (result == MixerResult::InvalidLine) {
        SourceLine = MixerLine{};
    } else {
        throw EMMError(result, QStringLiteral("mixerGetLineInfo"));
    }
    // Runs whether or not the synthesizer line exists; without it both slots stay unavailable from
    // ClearSlots and read as 0.
    for (TMixerControlType slot : {mcMidiVolume, mcMidiMute})
        ReadControl(slot, SourceLine.Channels);
}

// The speakers line went (the sound server is gone, or its default sink) or came back: every
// slot is found and read again, and each slot that now differs is reported. While the line is
// missing its slots are unavailable, as on a mixer that never had them; that is no error to
// report, the device says when the line is back.
void TMidiMixer::MMLineChange() {
    if (!FActive) return;
    // Snapshots are taken before ClearSlots so that every slot can be compared after the rescan.
    const auto wasAvailable = Available;
    const auto oldValues = Values;
    const auto oldControls = Controls;
    ClearSlots();
    try {
        ReadLines();
    } catch (const Exception&) {
        ClearSlots();
    }
    for (int i = 0; i < MixerControlCount; ++i) {
        const auto slot = TMixerControlType(i);
        // A slot counts as changed when its availability, either channel or its range differs; for
        // example, the speakers going turns mcMasterVolume unavailable with values {0, 0},
        // reported once.
        const bool changed = Available[slot] != wasAvailable[slot] ||
                             Values[slot] != oldValues[slot] ||
                             Controls[slot].Minimum != oldControls[slot].Minimum ||
                             Controls[slot].Maximum != oldControls[slot].Maximum;
        if (changed && !FDestroying && FOnControlChange) FOnControlChange(this, slot);
        // The handler may have closed the mixer.
        if (!FActive) return;
    }
}

void TMidiMixer::Close() {
    // An inactive mixer leaves the device alone; FActive ends false either way.
    if (FActive) MixerHandle.Close();
    FActive = false;
}

void TMidiMixer::FindControl(const MixerLine& Line, MixerControlKind Kind, TMixerControlType Slot) {
    // GetLineControl fills Controls[Slot] in place.
    const int result = MixerHandle.GetLineControl(Line.LineID, Kind, Controls[Slot]);
    if (result == MixerResult::NoError) {
        Available[Slot] = true;
    } else if (result == MixerResult::InvalidLine || result == MixerResult::InvalidControl) {
        Available[Slot] = false;
        Controls[Slot] = MixerControl{};
    } else {
        throw EMMError(result, QStringLiteral("mixerGetLineControls"));
    }
}

void TMidiMixer::ReadControl(TMixerControlType Slot, int Channels) {
    if (!Available[Slot]) {
        Values[Slot] = {0, 0};
        return;
    }
    // A uniform control holds one value for all channels, so only one value is read and copied to
    // both entries.
    if (Controls[Slot].Uniform) Channels = 1;
    std::vector<int> details;
    const int result = MixerHandle.GetControlValues(Controls[Slot].ControlID, Channels, details);
    if (result != MixerResult::NoError)
        throw EMMError(result, QStringLiteral("mixerGetControlDetails"));
    Values[Slot][0] = details[0];
    // Example: a mono line with value 40 caches {40, 40}.
    Values[Slot][1] = Channels == 1 ? details[0] : details[1];
}

void TMidiMixer::WriteControl(TMixerControlType Slot, int Channels) {
    if (!Available[Slot]) {
        // Nothing to write to: the error names what is missing, the line (or the whole server)
        // or only the control.
        MixerLine line;
        // The line is looked up only to choose the error: GetLine's own result when it fails,
        // otherwise InvalidControl.
        const int result = MixerHandle.GetLine(Slot == mcMidiVolume || Slot == mcMidiMute
                                                   ? MixerLineRole::Synthesizer
                                                   : MixerLineRole::Speakers,
                                               line);
        throw EMMError(result != MixerResult::NoError ? result : MixerResult::InvalidControl,
                       QStringLiteral("mixerSetControlDetails"));
    }
    if (Controls[Slot].Uniform) Channels = 1;
    // Channels beyond the first two (the surround speakers) follow the louder of the two, so
    // that moving the volume bar never silences them.
    std::vector<int> details(std::max(Channels, 0), std::max(Values[Slot][0], Values[Slot][1]));
    if (Channels >= 1) details[0] = Values[Slot][0];
    if (Channels >= 2) details[1] = Values[Slot][1];
    const int result = MixerHandle.SetControlValues(Controls[Slot].ControlID, details);
    if (result != MixerResult::NoError)
        throw EMMError(result, QStringLiteral("mixerSetControlDetails"));
}

int TMidiMixer::ChannelsOf(TMixerControlType Slot) const {
    // The two synthesizer slots use the source line's channel count; the other four use the
    // speakers line's.
    return Slot == mcMidiVolume || Slot == mcMidiMute ? SourceLine.Channels
                                                      : DestinationLine.Channels;
}

void TMidiMixer::MMControlChange(quint32 ControlID) {
    if (!FActive) return;
    for (int i = 0; i < MixerControlCount; ++i) {
        const auto slot = TMixerControlType(i);
        // Only the first available slot with this ControlID is re-read and reported.
        if (!Available[slot] || Controls[slot].ControlID != ControlID) continue;
        try {
            ReadControl(slot, ChannelsOf(slot));
        } catch (const EMMError& e) {
            // The server went away after the change: the line report that follows says so.
            if (e.Code() == MixerResult::NoDriver) return;
            throw;
        }
        if (!FDestroying && FOnControlChange) FOnControlChange(this, slot);
        return;
    }
}

void TMidiMixer::SetValue(TMixerControlType Slot, int Channel, int Value) {
    CheckSlot(Slot, Channel, "TMidiMixer.SetValue");
    // Compared with the cache, so an equal value writes nothing.
    if (Values[Slot][Channel] == Value) return;
    Values[Slot][Channel] = Value;
    WriteControl(Slot, ChannelsOf(Slot));
}

void TMidiMixer::SetValues(TMixerControlType Slot, int Left, int Right) {
    CheckSlot(Slot, 0, "TMidiMixer.SetValues");
    // Unlike SetValue, writes even when both values are unchanged.
    Values[Slot] = {Left, Right};
    WriteControl(Slot, ChannelsOf(Slot));
}

int TMidiMixer::GetValue(TMixerControlType Slot, int Channel) const {
    CheckSlot(Slot, Channel, "TMidiMixer.GetValue");
    return Values[Slot][Channel];
}

bool TMidiMixer::IsAvailable(TMixerControlType Slot) const {
    CheckSlot(Slot, 0, "TMidiMixer.IsAvailable");
    return Available[Slot];
}

// The range is the one FindControl read; an unavailable slot has the default-constructed control's
// range.
int TMidiMixer::GetMinimum(TMixerControlType Slot) const {
    CheckSlot(Slot, 0, "TMidiMixer.GetMinimum");
    return Controls[Slot].Minimum;
}

int TMidiMixer::GetMaximum(TMixerControlType Slot) const {
    CheckSlot(Slot, 0, "TMidiMixer.GetMaximum");
    return Controls[Slot].Maximum;
}

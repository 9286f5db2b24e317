#pragma once
// The direct MCI commands that the player sends to an open device by its device id, with the
// command and flag numbers of the MCI interface: status media present and current track, set
// door open and door closed. The device is a TMediaPlayer's; TMediaPlayer registers its device
// id while a device is open. A command answers 0 or an MCI error number (MCIDevice.h).

#include <cstdint>

class TMediaPlayer;

enum : unsigned {
    MCI_SET = 0x080D,
    MCI_STATUS = 0x0814,

    MCI_NOTIFY = 0x00000001,
    MCI_WAIT = 0x00000002,

    MCI_STATUS_ITEM = 0x00000100,
    MCI_STATUS_MEDIA_PRESENT = 5,
    MCI_STATUS_CURRENT_TRACK = 8,

    MCI_SET_DOOR_OPEN = 0x00000100,
    MCI_SET_DOOR_CLOSED = 0x00000200,
};

struct MCIStatusParms {
    uintptr_t dwCallback = 0;
    uintptr_t dwReturn = 0;
    uint32_t dwItem = 0;
    uint32_t dwTrack = 0;
};

struct MCIGenericParms {
    uintptr_t dwCallback = 0;
};

// Sends Command with Flags to the device DeviceID. Params is a MCIStatusParms for MCI_STATUS
// and a MCIGenericParms (or nullptr) for MCI_SET. The commands complete before they return
// (MCI_WAIT); MCI_NOTIFY is not supported here.
unsigned mciSendCommand(int DeviceID, unsigned Command, unsigned Flags, void* Params);

// The component whose device is open under DeviceID, or nullptr.
TMediaPlayer* FindMCIDevice(int DeviceID);

// Called by TMediaPlayer when it opens and closes a device.
void RegisterMCIDevice(int DeviceID, TMediaPlayer* Player);
void UnregisterMCIDevice(int DeviceID);

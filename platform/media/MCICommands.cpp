/*
 * Keeps a table from MCI device ids to the TMediaPlayer open under each and answers the two direct
 * commands against it. mciSendCommand looks the id up, refuses notification, and hands status and
 * set to the helpers, which call the player and pass its code back as the MCI answer.
 */
#include "platform/media/MCICommands.h"

#include "platform/media/MCIDevice.h"
#include "platform/media/TMediaPlayer.h"

#include <QHash>
#include <QPointer>

namespace {

enum : unsigned { MCIERR_UNRECOGNIZED_KEYWORD = 259, MCIERR_MISSING_PARAMETER = 273 };

// GUI thread only, as every MCI command of the program.
QHash<int, QPointer<TMediaPlayer>>& Devices() {
    // Held through QPointer, so a player destroyed without unregistering reads as null and its id
    // answers MCIERR_INVALID_DEVICE_ID.
    static QHash<int, QPointer<TMediaPlayer>> devices;
    return devices;
}

unsigned Status(TMediaPlayer& player, unsigned flags, MCIStatusParms* params) {
    if (!(flags & MCI_STATUS_ITEM) || !params) return MCIERR_MISSING_PARAMETER;
    switch (params->dwItem) {
    case MCI_STATUS_MEDIA_PRESENT: {
        bool present = false;
        const int code = player.StatusMediaPresent(&present);
        // dwReturn is written only on success; a failure leaves it as the caller set it.
        if (code == 0) params->dwReturn = present ? 1 : 0;
        return static_cast<unsigned>(code);
    }
    case MCI_STATUS_CURRENT_TRACK: {
        int track = 0;
        const int code = player.StatusCurrentTrack(&track);
        if (code == 0) params->dwReturn = static_cast<uintptr_t>(track);
        return static_cast<unsigned>(code);
    }
    default:
        return MCIERR_UNSUPPORTED_FUNCTION;
    }
}

unsigned Set(TMediaPlayer& player, unsigned flags) {
    const bool open = flags & MCI_SET_DOOR_OPEN;
    const bool closed = flags & MCI_SET_DOOR_CLOSED;
    // Exactly one door flag is needed: both give MCIERR_UNRECOGNIZED_KEYWORD, and neither gives
    // MCIERR_MISSING_PARAMETER.
    if (open == closed) return open ? MCIERR_UNRECOGNIZED_KEYWORD : MCIERR_MISSING_PARAMETER;
    return static_cast<unsigned>(player.SetDoorOpen(open));
}

} // namespace

TMediaPlayer* FindMCIDevice(int DeviceID) {
    return Devices().value(DeviceID);
}

void RegisterMCIDevice(int DeviceID, TMediaPlayer* Player) {
    // insert replaces any player registered earlier under the same id.
    Devices().insert(DeviceID, Player);
}

void UnregisterMCIDevice(int DeviceID) {
    Devices().remove(DeviceID);
}

unsigned mciSendCommand(int DeviceID, unsigned Command, unsigned Flags, void* Params) {
    const QPointer<TMediaPlayer> player = Devices().value(DeviceID);
    if (!player) return MCIERR_INVALID_DEVICE_ID;
    if (Flags & MCI_NOTIFY) return MCIERR_UNSUPPORTED_FUNCTION;
    switch (Command) {
    case MCI_STATUS:
        return Status(*player, Flags, static_cast<MCIStatusParms*>(Params));
    case MCI_SET:
        return Set(*player, Flags);
    default:
        return MCIERR_UNSUPPORTED_FUNCTION;
    }
}

#pragma once
// The program's client of the CD-database service. It hands the client identity to the service's
// control, makes sure the user has signed up with the service, looks the disc in the drive up on
// line or in the control's local cache and returns the disc title and, per track, title, artist
// and year, writes edited titles back into the current disc, submits it, and opens the control's
// dialogs (disc information, options, user information, about), its status report and its cache
// flush. The host creates one at start-up; when the control cannot be created the client stays
// without one and every operation does nothing.
//
// Every operation from Lookup to FlushCache first makes sure the user is registered (the
// control's sign-up, then "You must register with CDDB to use this feature." when that fails);
// ShowRegistration asks the same without the message. Titles, artists and years leave Lookup
// without control characters, since they go straight into the CD text database and the lists.
//
// The current disc is the record of one disc: it counts for the disc in the drive only while
// its table of contents is the drive's, so the names of one disc are never shown for, written
// into or submitted as another.

#include "platform/cddb/CddbControl.h"
#include "playback/Player.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class TCDDB2 : public QObject {
public:
    using TControlFactory = std::function<std::unique_ptr<CddbControl>()>;

    // Creates the control through Factory; an EOleSysError from it leaves the client without
    // control, any other exception reaches the caller.
    explicit TCDDB2(const TControlFactory& Factory = CreateCddbControl);
    ~TCDDB2() override;

    bool IsControlMissing() const { return !Control; }
    // Who sees the client's notices (nullptr: the program's boxes). The control's own dialogs
    // are the control's.
    void SetUserHost(TUserHost* Host) { FUser.Set(Host); }

    void SetClientID(const QString& Value);
    void SetClientKey(const QString& Value);
    void SetVersion(const QString& Value);
    void SetDeviceID(int Value);
    void SetOption(std::uint8_t Value);

    bool IsRegistered(bool Prompt);
    bool IsRegisteredQuiet();

    // Looks the disc in the drive up; True when a disc was found. DiscTitle is "Not found" until
    // one is, "Unknown Disc" for a disc without title. Each list given gets one text per track.
    bool Lookup(QStringList* Titles, QStringList* Artists, QStringList* Years, QString& DiscTitle,
                bool Online);
    void SetTrackTitles(const QStringList* Titles, const QString& DiscTitle);
    void SubmitDisc();
    void ShowDiscInfo(bool Editable);
    void ShowOptions();
    void ShowRegistration();
    void ShowAbout();
    void ShowStatus();
    void CheckForUpdate();
    void FlushCache();
    void Reload();

    QString AppName;
    QString ClientID;
    QString ClientKey;
    QString Version;
    std::uint8_t Option = 0;
    bool OptionSet = false;
    std::unique_ptr<CddbControl> Control;
    CddbDiscRef Disc;
    int DeviceID = -1;
    bool FirstCheck = true;
    TNotifyEvent OnChange;

private:
    void SendClientInfo();
    void LoadDiscFromCache();
    // Disc, when it is the record of the disc in the drive; else nullptr.
    CddbDiscRef DiscInDrive();
    TUserHostLink FUser;
};

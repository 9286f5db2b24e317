#pragma once
// The CD-database control: the operations the CD-database client relies on, served over the
// CDDB protocol (CddbConnection: the configured server's cddb.cgi and submit.cgi), a local cache
// (CddbCache) and dialogs of its own (CddbDialogs). Everything runs on the GUI thread; a call
// that goes to the server keeps the event loop running while it waits.
//
// The numbers the client compares with are the control's own (the constants below). Calls that
// fail raise EOleException with a description for the user; the control never shows an error
// itself.
//
// The user is registered once an e-mail address is set (the protocol's greeting carries it).
// The client identity (id, key, version) is kept for the run: the protocol knows a client only
// by the name and version in its greeting, so the key goes nowhere, and is never written to a
// log, a message or the settings by the control.

#include "platform/cddb/CddbCache.h"
#include "platform/cddb/CddbConnection.h"
#include "platform/cddb/CddbProtocol.h"
#include "platform/cddb/CddbSettings.h"

#include <QString>
#include <memory>
#include <vector>

class CddbControl {
public:
    // LookupMediaByToc's answers.
    static constexpr int MatchNone = 1;    // the service knows no such disc
    static constexpr int MatchSeveral = 2; // GetMatchList holds the candidates
    static constexpr int MatchOne = 3;     // GetMatchedDisc holds the disc, read whole
    // GetLastStatus after MatchNone: the service does not know the disc; GetMatchedDisc then
    // holds an empty record of it that the user may fill in.
    static constexpr int StatusNotFound = 264;
    // ShowDiscInfo's flag and answer.
    static constexpr int DiscInfoEditable = 8;
    static constexpr int DiscChanged = 1280;
    // ShowUserInfo's answer when the user confirmed.
    static constexpr int UserInfoConfirmed = 1024;
    // FlushCache's flag for every record.
    static constexpr int FlushAll = 1904;

    CddbControl();
    ~CddbControl();
    CddbControl(const CddbControl&) = delete;
    CddbControl& operator=(const CddbControl&) = delete;

    // True when an e-mail address is set. Ask: when none is, the user is asked for one first.
    bool IsRegistered(bool Ask);

    void SetClientInfo(const QString& ClientId, const QString& ClientKey, const QString& Version,
                       const QString& RegString);
    QString ClientId() const { return FClientId; }
    QString ClientVersion() const { return FClientVersion; }
    bool HasClientKey() const { return !FClientKey.isEmpty(); }

    // The stored settings with the client's option byte.
    CddbOptions GetOptions() const;
    // Keeps the option byte for the run and stores the settings when they changed.
    void SetOptions(const CddbOptions& Options);

    // The table of contents (CddbToc's text form) of the disc in the CD device with that MCI
    // device id; empty without a disc, or when the id is no open CD device.
    QString GetMCIDeviceToc(int DeviceID) const;

    // Asks the server for the disc of Toc: MatchNone, MatchSeveral or MatchOne. Flags: none yet.
    int LookupMediaByToc(const QString& Toc, int Flags);
    int GetLastStatus() const { return FLastStatus; }
    const std::vector<CddbDiscRef>& GetMatchList() const { return FMatchList; }
    CddbDiscRef GetMatchedDisc() const { return FMatchedDisc; }
    // Lets the user choose among Discs; nullptr when the choice was cancelled.
    CddbDiscRef ChooseDisc(const std::vector<CddbDiscRef>& Discs);
    // The whole record of a disc from a match list (read from the server); a whole record is
    // answered as it is.
    CddbDiscRef GetFullDiscInfo(const CddbDiscRef& Disc, int Flags);
    // The cached record of the disc of Toc; nullptr when none is kept.
    CddbDiscRef GetDiscFromCache(const QString& Toc, int Flags, int Options) const;

    // The disc-information dialog; DiscChanged when the user changed the disc (the record is
    // then changed in place and kept in the cache), else 0.
    int ShowDiscInfo(const CddbDiscRef& Disc, int Flags);
    // Sends the disc to the submission address; the service's refusal raises EOleException.
    void SubmitDisc(const CddbDiscRef& Disc, int Flags);
    // The options dialog on Options; stores them when the user confirmed. 1 then, else 0.
    int ShowOptions(CddbOptions& Options);
    CddbUserInfo GetUserInfo() const;
    // The user-information dialog on Info; UserInfoConfirmed when the user confirmed.
    int ShowUserInfo(CddbUserInfo& Info, int Flags);
    void SetUserInfo(const CddbUserInfo& Info);
    void ShowAbout();
    // The server's status report ("stat"), its lines joined with CR LF.
    QString GetServiceStatus();
    void FlushCache(int Flags);

    const CddbCache& Cache() const { return FCache; }

private:
    CddbResponse Command(const QString& command);
    CddbDiscRef ReadDisc(const CddbDisc& match);
    void Keep(const CddbDisc& disc);
    QString SubmittedVia() const;

    CddbConnection FConnection;
    CddbCache FCache;
    QString FClientId;
    QString FClientKey;
    QString FClientVersion;
    std::uint8_t FClientOption = 0;
    int FLastStatus = 0;
    std::vector<CddbDiscRef> FMatchList;
    CddbDiscRef FMatchedDisc;
};

// Creates the control. Raises EOleSysError when the control cannot work on this system.
std::unique_ptr<CddbControl> CreateCddbControl();

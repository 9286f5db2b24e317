/*
 * TCDDB2 wraps an optional CDDB control that reads a disc's table of contents (TOC) from the
 * drive, looks discs up in a cache or online service, and shows its dialogs. The constructor takes
 * the control from a factory and carries on without one. Every disc action returns early when
 * there is no control or the user is not registered. The setters collect the client identity and
 * pass it on only once all of it is known. `Disc` holds the current record, and `DiscInDrive`
 * hands it out only while its TOC still matches the drive, so edits, submissions and dialogs never
 * reach a disc that has been removed.
 */
#include "playback/CDDB2.h"

#include "platform/app/Dialogs.h"
#include "platform/app/SysUtils.h"

namespace {

// Line breaks and tabs become blanks, every other control character goes.
QString WithoutControlCharacters(const QString& text) {
    QString clean;
    clean.reserve(text.size());
    // Tabs and line breaks become blanks and other control characters are dropped before trimming:
    // "A\tB\x01\n" gives "A B " and then "A B".
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control)
            clean += c;
        else if (c == u'\t' || c == u'\n' || c == u'\r')
            clean += u' ';
    }
    return clean.trimmed();
}

} // namespace

TCDDB2::TCDDB2(const TControlFactory& Factory) {
    // -1 means no device is set yet, and `SendClientInfo` waits until a real one arrives.
    DeviceID = -1;
    FirstCheck = true;
    try {
        // A null factory leaves the control empty, the same as one that is not installed.
        Control = Factory ? Factory() : nullptr;
    } catch (const EOleSysError&) {
        // The control is not installed: the client works without it.
        Control.reset();
    }
}

TCDDB2::~TCDDB2() {
    Disc.reset();
    Control.reset();
}

void TCDDB2::SetClientID(const QString& Value) {
    ClientID = Value;
    SendClientInfo();
}

void TCDDB2::SetClientKey(const QString& Value) {
    ClientKey = Value;
    SendClientInfo();
}

void TCDDB2::SetVersion(const QString& Value) {
    Version = Value;
    SendClientInfo();
}

void TCDDB2::SetDeviceID(int Value) {
    DeviceID = Value;
    SendClientInfo();
}

void TCDDB2::SetOption(std::uint8_t Value) {
    Option = Value;
    OptionSet = true;
    SendClientInfo();
}

void TCDDB2::SendClientInfo() {
    // Each setter calls this, so the last of the five settings to arrive sends them all, and any
    // later change sends them again. `OptionSet` is needed because every byte, 0 included, is a
    // valid option.
    if (!Control || ClientID.isEmpty() || ClientKey.isEmpty() || Version.isEmpty() || !OptionSet ||
        DeviceID == -1)
        return;
    Control->SetClientInfo(ClientID, ClientKey, Version, QStringLiteral("RegString"));
    // The current options are read first so that only the client option changes.
    CddbOptions options = Control->GetOptions();
    options.ClientOption = Option;
    Control->SetOptions(options);
}

bool TCDDB2::IsRegistered(bool Prompt) {
    if (!Control) return false;
    bool Registered = Control->IsRegistered(false);
    if (!Registered) Registered = Control->IsRegistered(true);
    if (Prompt && !Registered)
        FUser->Tell(QStringLiteral("You must register with CDDB to use this feature."));
    // The cached disc is loaded only on the first check that finds the user registered. After
    // that, `Reload` is the only way to load it again.
    if (Registered && FirstCheck) {
        FirstCheck = false;
        LoadDiscFromCache();
    }
    return Registered;
}

bool TCDDB2::IsRegisteredQuiet() {
    return Control && Control->IsRegistered(false);
}

void TCDDB2::LoadDiscFromCache() {
    if (!Control || !IsRegisteredQuiet()) return;
    // Clearing first means an empty TOC (no disc in the drive) leaves no record at all.
    Disc.reset();
    const QString toc = Control->GetMCIDeviceToc(DeviceID);
    if (!toc.isEmpty()) Disc = Control->GetDiscFromCache(toc, 0, 0);
}

CddbDiscRef TCDDB2::DiscInDrive() {
    if (!Control || !Disc) return nullptr;
    const QString toc = Control->GetMCIDeviceToc(DeviceID);
    // A record is returned only when its TOC text equals the drive's current TOC; after a disc
    // change the result is null.
    return !toc.isEmpty() && toc == Disc->Toc.ToText() ? Disc : nullptr;
}

bool TCDDB2::Lookup(QStringList* Titles, QStringList* Artists, QStringList* Years,
                    QString& DiscTitle, bool Online) {
    DiscTitle = QStringLiteral("Not found");
    if (!Control || !IsRegistered(true)) return false;
    try {
        // The disc this look-up found. A cancelled choice, an empty match list or a disc the
        // service does not know find nothing, and leave the current disc as it was unless
        // the user may enter the unknown disc.
        CddbDiscRef found;
        if (Online) {
            const QString toc = Control->GetMCIDeviceToc(DeviceID);
            switch (Control->LookupMediaByToc(toc, 0)) {
            case CddbControl::MatchNone:
                // On a not-found status the empty record replaces `Disc` and opens editable, but
                // `found` stays null, so the look-up still returns false.
                if (Control->GetLastStatus() == CddbControl::StatusNotFound) {
                    // An empty record of the disc in the drive, for the user to fill in.
                    Disc = Control->GetMatchedDisc();
                    ShowDiscInfo(true);
                }
                break;
            case CddbControl::MatchSeveral: {
                const std::vector<CddbDiscRef> matches = Control->GetMatchList();
                if (matches.empty()) break;
                CddbDiscRef chosen = Control->ChooseDisc(matches);
                if (!chosen) break;
                // The full record is fetched only for a match that carries a category or disc id;
                // a bare match is used as it is.
                if (!chosen->Category.isEmpty() || !chosen->DiscId.isEmpty())
                    chosen = Control->GetFullDiscInfo(chosen, 0);
                Disc = found = chosen;
                break;
            }
            case CddbControl::MatchOne:
                Disc = found = Control->GetMatchedDisc();
                break;
            default:
                break;
            }
        } else {
            // Off line only the record of the disc in the drive answers.
            found = DiscInDrive();
        }
        if (!found) return false;
        DiscTitle = WithoutControlCharacters(found->Title);
        if (DiscTitle.isEmpty()) DiscTitle = QStringLiteral("Unknown Disc");
        const QString year = WithoutControlCharacters(found->Year);
        // The lists are appended to and never cleared, one entry per track. `Years` repeats the
        // disc year: three tracks of a "1999" disc add "1999" three times.
        for (int i = 0; i < found->TrackCount(); ++i) {
            if (Titles) Titles->append(WithoutControlCharacters(found->Tracks[size_t(i)].Title));
            if (Artists) Artists->append(WithoutControlCharacters(found->TrackArtist(i)));
            if (Years) Years->append(year);
        }
        return true;
    } catch (const EOleException& e) {
        FUser->Tell(QStringLiteral("An error occurred while attempting to download CD "
                                   "information. Please try again later.\r\n\r\nError "
                                   "description:\r\n") +
                    e.Message());
        return false;
    }
}

void TCDDB2::SetTrackTitles(const QStringList* Titles, const QString& DiscTitle) {
    if (!Control || !IsRegistered(true) || !Titles) return;
    const CddbDiscRef disc = DiscInDrive();
    if (!disc) return;
    disc->Title = DiscTitle;
    // Titles beyond the track count are ignored, and tracks beyond the titles keep their old
    // titles. With twelve tracks and ten titles, tracks 11 and 12 are unchanged.
    for (int i = 0; i < Titles->size(); ++i)
        if (i < disc->TrackCount()) disc->Tracks[size_t(i)].Title = Titles->at(i);
}

void TCDDB2::SubmitDisc() {
    if (!Control || !IsRegistered(true)) return;
    if (const CddbDiscRef disc = DiscInDrive()) Control->SubmitDisc(disc, 0);
}

void TCDDB2::ShowDiscInfo(bool Editable) {
    if (!Control || !IsRegistered(true)) return;
    const CddbDiscRef disc = DiscInDrive();
    if (!disc) return;
    const int result = Control->ShowDiscInfo(disc, Editable ? CddbControl::DiscInfoEditable : 0);
    // `OnChange` fires only when the dialog reports that the disc changed.
    if (result == CddbControl::DiscChanged && OnChange) OnChange(this);
}

void TCDDB2::ShowOptions() {
    if (!Control || !IsRegistered(true)) return;
    CddbOptions options = Control->GetOptions();
    Control->ShowOptions(options);
}

void TCDDB2::ShowRegistration() {
    // Passes false, unlike the other actions, so no "must register" message is shown.
    if (!Control || !IsRegistered(false)) return;
    CddbUserInfo info = Control->GetUserInfo();
    if (Control->ShowUserInfo(info, 0) == CddbControl::UserInfoConfirmed)
        Control->SetUserInfo(info);
}

void TCDDB2::ShowAbout() {
    if (!Control || !IsRegistered(true)) return;
    Control->ShowAbout();
}

void TCDDB2::ShowStatus() {
    if (!Control || !IsRegistered(true)) return;
    QString text;
    try {
        text = Control->GetServiceStatus();
    } catch (const EAbort&) {
        throw;
    } catch (...) {
        FUser->Tell(QStringLiteral("Cannot establish a connection with the CDDB server."));
        return;
    }
    FUser->Tell(QStringLiteral("This information was returned from the CDDB server:\r\n") + text);
}

void TCDDB2::CheckForUpdate() {
    if (!Control || !IsRegistered(true)) return;
    // The program is updated with the system's packages: it never fetches or runs an installer.
    FUser->Tell(QStringLiteral("There is currently no upgrade available."));
}

void TCDDB2::FlushCache() {
    if (!Control || !IsRegistered(true)) return;
    Control->FlushCache(CddbControl::FlushAll);
}

void TCDDB2::Reload() {
    // Loads the cache regardless of `FirstCheck`, though it still needs the user to be registered.
    LoadDiscFromCache();
}

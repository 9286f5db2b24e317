/*
 * Implements the CD-database control on top of CddbConnection, CddbCache, the stored settings and
 * the dialogs. A look-up sends a query for a table of contents. A single exact match is read at
 * once by ReadDisc, which ties the record to the drive's table and caches it through Keep when the
 * options allow. Several matches are left in FMatchList for the caller to choose from. Submission
 * checks the disc, posts it with the next revision and caches the accepted record. The client
 * option lives only in FClientOption, while the other options are saved settings that GetOptions
 * merges with it.
 */
#include "platform/cddb/CddbControl.h"

#include "platform/app/SysUtils.h"
#include "platform/cd/CdDrive.h"
#include "platform/cddb/CddbDialogs.h"
#include "platform/media/MCICommands.h"
#include "platform/media/TMediaPlayer.h"

#include <QCoreApplication>

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("CddbControl", text);
}

// The protocol's table of a disc read by libcdio: sectors count from the end of the lead-in.
std::optional<CddbToc> TocOfDrive(const QString& source) {
    // A drive that cannot be read, has no tracks or has more than MaxTracks gives nullopt; each
    // libcdio frame is shifted by LeadInFrames, so a track that libcdio starts at frame 0 gets
    // offset LeadInFrames.
    const auto toc = CdDrive(source).ReadToc();
    if (!toc || toc->Tracks.empty() || toc->TrackCount() > CddbToc::MaxTracks) return std::nullopt;
    CddbToc result;
    for (const auto& track : toc->Tracks)
        result.Offsets.push_back(track.StartFrame + CddbToc::LeadInFrames);
    result.LeadOut = toc->LeadOutFrame + CddbToc::LeadInFrames;
    return result;
}

// Being noreturn lets the default branches of the callers end without a return value.
[[noreturn]] void Refused(const CddbResponse& response) {
    throw EOleException(Tr("The CD-database server answered: %1").arg(response.StatusLine()));
}

} // namespace

CddbControl::CddbControl() = default;
CddbControl::~CddbControl() = default;

// Without Ask, an invalid stored address only returns false; with Ask, the dialog's result is
// saved only when the user confirms it.
bool CddbControl::IsRegistered(bool Ask) {
    CddbUserInfo info = LoadCddbUserInfo();
    if (IsValidEmailAddress(info.Email)) return true;
    if (!Ask || !EditCddbUserInfo(info, true)) return false;
    SaveCddbUserInfo(info);
    return true;
}

// The connection gets the application name and Version; an empty Version leaves the connection's
// version as it was, because SetClient ignores empty values.
void CddbControl::SetClientInfo(const QString& ClientId, const QString& ClientKey,
                                const QString& Version, const QString& RegString) {
    (void)RegString; // the protocol has no use for it
    FClientId = ClientId;
    FClientKey = ClientKey;
    FClientVersion = Version;
    FConnection.SetClient(QCoreApplication::applicationName(), Version);
}

CddbOptions CddbControl::GetOptions() const {
    CddbOptions options = LoadCddbOptions();
    options.ClientOption = FClientOption;
    return options;
}

// The client option is kept in this object only; the saved copy carries 0 for it and is written
// only when it differs from the stored settings, so an unchanged call writes nothing.
void CddbControl::SetOptions(const CddbOptions& Options) {
    FClientOption = Options.ClientOption;
    CddbOptions stored = Options;
    stored.ClientOption = 0;
    if (!(stored == LoadCddbOptions())) SaveCddbOptions(stored);
}

// Empty text unless the device exists, is a CD-audio device and its table can be read.
QString CddbControl::GetMCIDeviceToc(int DeviceID) const {
    const TMediaPlayer* device = FindMCIDevice(DeviceID);
    if (!device || device->DeviceType() != dtCDAudio) return QString();
    const std::optional<CddbToc> toc = TocOfDrive(device->FileName());
    return toc ? toc->ToText() : QString();
}

CddbResponse CddbControl::Command(const QString& command) {
    return FConnection.Command(GetOptions(), LoadCddbUserInfo(), command);
}

// The match state is cleared first, so a look-up that throws leaves no match from an earlier one
// behind.
int CddbControl::LookupMediaByToc(const QString& Toc, int Flags) {
    (void)Flags;
    FLastStatus = 0;
    FMatchList.clear();
    FMatchedDisc.reset();
    const std::optional<CddbToc> toc = CddbToc::FromText(Toc);
    if (!toc) throw EOleException(Tr("There is no audio disc in the drive."));
    const CddbResponse response = Command(CddbQueryCommand(*toc));
    switch (response.Code) {
    // A single match costs a second request at once, the read, whose record is also cached.
    case 200: {
        std::optional<CddbDisc> match = ParseCddbMatch(response.Text);
        if (!match) Refused(response);
        match->Toc = *toc;
        FMatchedDisc = ReadDisc(*match);
        return MatchOne;
    }
    // Lines that do not parse as matches are skipped, so an answer with no usable line gives
    // MatchSeveral with an empty list.
    case 210:   // exact matches
    case 211: { // close matches: the user confirms even a single one
        for (const QString& line : response.Lines)
            if (std::optional<CddbDisc> match = ParseCddbMatch(line)) {
                match->Toc = *toc;
                FMatchList.push_back(std::make_shared<CddbDisc>(std::move(*match)));
            }
        // Only one exact match is read straight away; code 211 returns MatchSeveral even for a
        // single candidate.
        if (response.Code == 210 && FMatchList.size() == 1) {
            FMatchedDisc = ReadDisc(*FMatchList.front());
            FMatchList.clear();
            return MatchOne;
        }
        return MatchSeveral;
    }
    // Not found still yields an empty disc built on the table, so the caller can fill it in and
    // submit it.
    case 202:
        FLastStatus = StatusNotFound;
        FMatchedDisc = NewCddbDisc(*toc);
        return MatchNone;
    default:
        Refused(response);
    }
}

// The service must answer 210; any other code is raised through Refused.
CddbDiscRef CddbControl::ReadDisc(const CddbDisc& match) {
    const CddbResponse response = Command(CddbReadCommand(match.Category, match.DiscId));
    if (response.Code != 210) Refused(response);
    QString error;
    std::optional<CddbDisc> disc = ParseXmcd(response.Lines, &error);
    if (!disc) throw EOleException(error);
    // The record stands for the disc in the drive, whatever table the service filed it with.
    disc->Toc = match.Toc;
    // The disc ID is taken from the drive's table and the tracks are resized to its count, so a
    // record filed under a related ID still describes this disc and caches under its own ID.
    disc->Category = match.Category;
    disc->DiscId = match.Toc.DiscId();
    disc->Tracks.resize(static_cast<size_t>(match.Toc.TrackCount()));
    Keep(*disc);
    return std::make_shared<CddbDisc>(std::move(*disc));
}

// Store's result is ignored.
void CddbControl::Keep(const CddbDisc& disc) {
    // A cache that cannot be written costs only a later look-up on line.
    if (GetOptions().KeepsDiscsInCache()) FCache.Store(disc, SubmittedVia());
}

// Trimming removes the trailing space when the version is empty.
QString CddbControl::SubmittedVia() const {
    const QString version =
        FClientVersion.isEmpty() ? QCoreApplication::applicationVersion() : FClientVersion;
    return (QCoreApplication::applicationName() + u' ' + version).trimmed();
}

// An empty list returns nullptr without showing the dialog.
CddbDiscRef CddbControl::ChooseDisc(const std::vector<CddbDiscRef>& Discs) {
    return Discs.empty() ? nullptr : ChooseCddbDisc(Discs);
}

// A disc already marked Full comes back as it is, with no request to the server.
CddbDiscRef CddbControl::GetFullDiscInfo(const CddbDiscRef& Disc, int Flags) {
    (void)Flags;
    if (!Disc || Disc->Full) return Disc;
    return ReadDisc(*Disc);
}

// Looks only in the local cache; text that is not a valid table gives nullptr.
CddbDiscRef CddbControl::GetDiscFromCache(const QString& Toc, int Flags, int Options) const {
    (void)Flags;
    (void)Options;
    const std::optional<CddbToc> toc = CddbToc::FromText(Toc);
    return toc ? FCache.Find(*toc) : nullptr;
}

// A cancelled dialog returns 0 and caches nothing; a confirmed one marks the record Full and
// caches it.
int CddbControl::ShowDiscInfo(const CddbDiscRef& Disc, int Flags) {
    if (!Disc || !EditCddbDisc(*Disc, (Flags & DiscInfoEditable) != 0)) return 0;
    Disc->Full = true;
    Keep(*Disc);
    return DiscChanged;
}

// The checks run in order and only the first one that fails is reported to the user.
void CddbControl::SubmitDisc(const CddbDiscRef& Disc, int Flags) {
    (void)Flags;
    if (!Disc) return;
    const CddbUserInfo user = LoadCddbUserInfo();
    if (!IsValidEmailAddress(user.Email))
        throw EOleException(Tr("Please give your e-mail address before you submit a disc."));
    if (Disc->Toc.IsEmpty())
        throw EOleException(Tr("The disc cannot be submitted without its table of contents."));
    if (Disc->Title.isEmpty())
        throw EOleException(Tr("Please give the disc a title before you submit it."));
    if (!IsValidCddbCategory(Disc->Category))
        throw EOleException(Tr("Please choose a category for the disc before you submit it."));
    const CddbOptions options = GetOptions();
    CddbDisc submitted = *Disc;
    submitted.DiscId = Disc->Toc.DiscId();
    // A negative revision, meaning the disc was never filed, becomes 0; otherwise it goes up by
    // one, so revision 3 is submitted as 4.
    submitted.Revision = Disc->Revision < 0 ? 0 : Disc->Revision + 1;
    const QByteArray body = (WriteXmcd(submitted, SubmittedVia()).join(u'\n') + u'\n').toUtf8();
    const QList<QPair<QByteArray, QByteArray>> headers{
        {"Category", submitted.Category.toLatin1()},
        {"Discid", submitted.DiscId.toLatin1()},
        {"User-Email", user.Email.toUtf8()},
        {"Submit-Mode", options.TestSubmissions ? "test" : "submit"},
        {"Charset", "UTF-8"},
        {"Content-Type", "text/plain; charset=UTF-8"},
    };
    const CddbResponse response = FConnection.Submit(options, headers, body);
    if (response.Code != 200)
        throw EOleException(
            Tr("The CD-database server did not take the disc: %1").arg(response.StatusLine()));
    // A test submission is never filed, so the next real one keeps the revision.
    if (options.TestSubmissions) return;
    // The caller's disc takes the new ID and revision only after a real submission has been
    // accepted.
    Disc->DiscId = submitted.DiscId;
    Disc->Revision = submitted.Revision;
    Keep(*Disc);
}

// Options is edited in place; the settings are saved and 1 is returned only when the user
// confirms.
int CddbControl::ShowOptions(CddbOptions& Options) {
    if (!EditCddbOptions(Options)) return 0;
    SetOptions(Options);
    return 1;
}

CddbUserInfo CddbControl::GetUserInfo() const {
    return LoadCddbUserInfo();
}

int CddbControl::ShowUserInfo(CddbUserInfo& Info, int Flags) {
    (void)Flags;
    // Nothing is saved here; the caller stores the result with SetUserInfo.
    return EditCddbUserInfo(Info, false) ? UserInfoConfirmed : 0;
}

void CddbControl::SetUserInfo(const CddbUserInfo& Info) {
    SaveCddbUserInfo(Info);
}

void CddbControl::ShowAbout() {
    // Count walks the cache folders each time the dialog is opened.
    ShowCddbAbout(GetOptions(), FCache.Folder(), FCache.Count());
}

QString CddbControl::GetServiceStatus() {
    const CddbResponse response = Command(QStringLiteral("stat"));
    if (response.Code != 210) Refused(response);
    // The answer's lines are joined with CRLF.
    return response.Lines.join(QStringLiteral("\r\n"));
}

void CddbControl::FlushCache(int Flags) {
    // Only FlushAll empties the cache; any other flag value does nothing.
    if (Flags == FlushAll && !FCache.Flush())
        throw EOleException(
            Tr("The local cache of the CD database could not be emptied: %1").arg(FCache.Folder()));
}

std::unique_ptr<CddbControl> CreateCddbControl() {
    return std::make_unique<CddbControl>();
}

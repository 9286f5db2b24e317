#pragma once
// The CDDB protocol, level 6 (text in UTF-8), as the CD-database control speaks it: the disc's
// table of contents and its freedb disc ID, the commands sent to a server's cddb.cgi, the
// answers that come back, and the xmcd text of one disc record (what "cddb read" returns, what a
// submission carries and what the local cache keeps).
//
// Nothing here touches the network or the disk, so every rule can be checked on its own.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

// A disc's table of contents as the protocol counts it: the frame offset of every track (75
// frames a second, counted from the very start of the disc, so the 2-second lead-in is included
// and the first track of most discs starts at 150), then the lead-out's.
struct CddbToc {
    static constexpr int FramesPerSecond = 75;
    static constexpr int LeadInFrames = 150;
    static constexpr int MaxTracks = 99;

    std::vector<int> Offsets;
    int LeadOut = 0;

    bool IsEmpty() const { return Offsets.empty(); }
    int TrackCount() const { return static_cast<int>(Offsets.size()); }
    // The whole disc in seconds, lead-in included (the protocol's "nsecs" and "Disc length").
    int LengthSeconds() const { return LeadOut / FramesPerSecond; }
    // Frames of track Index (from 0) up to the next track or the lead-out; 0 for no such track.
    int TrackFrames(int index) const;
    // The freedb disc ID: 8 lower-case hexadecimal digits.
    QString DiscId() const;

    // The text form the control hands around: the offsets and then the lead-out, in decimal,
    // separated by single spaces ("150 300 480 630"); empty for an empty table.
    QString ToText() const;
    // Reads the text form back; nothing for a text that is not a table of 1 to 99 tracks whose
    // offsets rise and end before the lead-out.
    static std::optional<CddbToc> FromText(const QString& text);

    bool operator==(const CddbToc&) const = default;
};

// The freedb categories, in the order the service lists them.
const QStringList& CddbCategories();
// A category or disc ID as the protocol writes them; anything else a server sends is refused,
// since both name folders of the local cache.
bool IsValidCddbCategory(const QString& category);
bool IsValidCddbDiscId(const QString& discId);

struct CddbTrack {
    QString Title;
    QString Artist;   // empty: the disc's artist
    QString Extended; // the track's extended data (EXTTn)
};

// One disc record. A line of a match list fills only Category, DiscId, Artist and Title
// (Full is false); a record read whole, taken from the cache or entered by the user is Full.
struct CddbDisc {
    CddbToc Toc;      // the disc in the drive this record stands for
    QString Category; // where the service files it
    QString DiscId;   // the ID the service files it under
    QString Artist;
    QString Title;
    QString Year;
    QString Genre;
    QString Extended;  // EXTD
    QString PlayOrder; // PLAYORDER
    int Revision = -1; // -1: the service has never held this record
    bool Full = false;
    std::vector<CddbTrack> Tracks;

    int TrackCount() const { return static_cast<int>(Tracks.size()); }
    // The artist of track Index (from 0): its own, else the disc's.
    QString TrackArtist(int index) const;
    // A disc whose tracks come from several artists ("Various" as the disc's artist).
    bool IsVariousArtists() const;
    // The disc's heading as the protocol writes it: "Artist / Title".
    QString DiscTitleLine() const;
    // Splits "Artist / Title" into the two; without the separator both are the whole text.
    void SetDiscTitleLine(const QString& line);
};
using CddbDiscRef = std::shared_ptr<CddbDisc>;

// An empty record for a disc the service does not know: one empty track per track of Toc.
CddbDiscRef NewCddbDisc(const CddbToc& toc);

// Parses xmcd text. Continuation lines (the same keyword again) are joined, the escapes \n, \t
// and \\ are undone, comments give the track offsets, disc length and revision. The tracks
// follow the TTITLE lines; Toc is filled from the comments when they hold a complete table.
// Nothing, with the reason in Error, for text that holds no disc title.
std::optional<CddbDisc> ParseXmcd(const QStringList& lines, QString* error = nullptr);
// The xmcd text of a record, lines no longer than the protocol allows (256 bytes of UTF-8, long
// values continued on further lines with the same keyword). SubmittedVia names the client.
QStringList WriteXmcd(const CddbDisc& disc, const QString& submittedVia);

// One answer of a CDDB server: a three-digit code, the rest of its first line, and for the codes
// whose middle digit is 1 the lines that follow up to the terminating ".".
struct CddbResponse {
    int Code = 0;
    QString Text;
    QStringList Lines;

    QString StatusLine() const { return QString::number(Code) + u' ' + Text; }
};
// Nothing, with the reason in Error, for an answer that is not a CDDB answer or is cut short.
// The text is UTF-8 as protocol level 6 says; a server that sends something else is read as
// Latin-1 rather than refused.
std::optional<CddbResponse> ParseCddbResponse(const QByteArray& body, QString* error = nullptr);

// "cddb query <discid> <tracks> <offsets...> <seconds>".
QString CddbQueryCommand(const CddbToc& toc);
// "cddb read <category> <discid>".
QString CddbReadCommand(const QString& category, const QString& discId);

// A line of a query's answer: "<category> <discid> <artist> / <title>". Nothing for a line whose
// category or disc ID is not valid.
std::optional<CddbDisc> ParseCddbMatch(const QString& line);

/*
 * Implements the CDDB wire formats: the table of contents with its disc id and text form, xmcd
 * records in both directions, server answers, and the query, read and match lines.
 * ParseCddbResponse splits a server body into a status code and lines. A query answer's lines go
 * through ParseCddbMatch, and a read answer's lines through ParseXmcd. WriteXmcd produces lines
 * for submission and the cache, escaping values and cutting them to the protocol's line limit.
 */
#include "platform/cddb/CddbProtocol.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <map>

namespace {

// The protocol's limit on one line of a record, keyword and "=" included.
constexpr int kMaxLineBytes = 256;

// Separates artist from title on a disc title line and, for various-artists discs, inside each
// track title.
const QString kTitleSeparator = QStringLiteral(" / ");

// Adds the decimal digits, so 62 gives 8 and 2 gives 2; zero and negative numbers give 0.
int DigitSum(int n) {
    int sum = 0;
    for (; n > 0; n /= 10)
        sum += n % 10;
    return sum;
}

QString Unescape(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value[++i];
        if (next == u'n')
            out += u'\n';
        else if (next == u't')
            out += u'\t';
        else if (next == u'\\')
            out += u'\\';
        else
            out += QString(c) + next; // not an escape: kept as it stands
    }
    return out;
}

// The escaped value cut into pieces of at most MaxBytes of UTF-8 each, never inside a character
// or an escape.
QStringList EscapedPieces(const QString& value, int maxBytes) {
    // Each unit is one escape or one character, so a cut between units can never split either. A
    // high surrogate followed by another character is kept in one unit with it.
    QStringList units; // escapes and characters (surrogate pairs kept together)
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\\')
            units << QStringLiteral("\\\\");
        else if (c == u'\n')
            units << QStringLiteral("\\n");
        else if (c == u'\t')
            units << QStringLiteral("\\t");
        else if (c == u'\r')
            continue;
        else if (c.isHighSurrogate() && i + 1 < value.size())
            units << value.mid(i++, 2);
        else
            units << QString(c);
    }
    QStringList pieces;
    QString piece;
    int bytes = 0;
    for (const QString& unit : units) {
        const int size = static_cast<int>(unit.toUtf8().size());
        if (bytes + size > maxBytes && !piece.isEmpty()) {
            pieces << piece;
            piece.clear();
            bytes = 0;
        }
        piece += unit;
        bytes += size;
    }
    // An empty value still yields one empty piece, so the keyword line is always written, as
    // "DYEAR=" for example.
    if (!piece.isEmpty() || pieces.isEmpty()) pieces << piece;
    return pieces;
}

void AppendField(QStringList& lines, const QString& keyword, const QString& value) {
    // Room for the value after the keyword and "=": for DTITLE, 256 − 6 − 1 gives 249 bytes.
    const int room = kMaxLineBytes - static_cast<int>(keyword.toUtf8().size()) - 1;
    for (const QString& piece : EscapedPieces(value, room))
        lines << keyword + u'=' + piece;
}

} // namespace

// --- Table of contents -------------------------------------------------------------------------

int CddbToc::TrackFrames(int index) const {
    // The last track ends at the lead-out, every other track at the next offset. An index out of
    // range gives 0 frames.
    if (index < 0 || index >= TrackCount()) return 0;
    const int end = index + 1 < TrackCount() ? Offsets[static_cast<size_t>(index) + 1] : LeadOut;
    return end - Offsets[static_cast<size_t>(index)];
}

// The id packs the digit sum of each track's start in seconds, modulo 255, into the top byte, then
// the play time in seconds, then the track count. With starts at 2 and 62 seconds, a lead-out at
// 300 seconds and two tracks, the sum is 10 and the time 298, giving "0a012a02".
QString CddbToc::DiscId() const {
    if (IsEmpty()) return QString();
    int sum = 0;
    for (int offset : Offsets)
        sum += DigitSum(offset / FramesPerSecond);
    const unsigned seconds =
        static_cast<unsigned>(LeadOut / FramesPerSecond - Offsets.front() / FramesPerSecond);
    const unsigned id = (static_cast<unsigned>(sum % 0xff) << 24) | (seconds << 8) |
                        static_cast<unsigned>(TrackCount());
    return QStringLiteral("%1").arg(id, 8, 16, QLatin1Char('0'));
}

// The offsets come first and the lead-out last, all in frames and separated by single spaces;
// FromText reads this form back.
QString CddbToc::ToText() const {
    if (IsEmpty()) return QString();
    QStringList parts;
    for (int offset : Offsets)
        parts << QString::number(offset);
    parts << QString::number(LeadOut);
    return parts.join(u' ');
}

// Needs at least one offset plus the lead-out, at most MaxTracks offsets, and numbers that are
// non-negative and strictly rising. So "150 100" and "150" are both rejected, and the last number
// always becomes the lead-out.
std::optional<CddbToc> CddbToc::FromText(const QString& text) {
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() < 2 || parts.size() > MaxTracks + 1) return std::nullopt;
    std::vector<int> numbers;
    for (const QString& part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok || n < 0 || (!numbers.empty() && n <= numbers.back())) return std::nullopt;
        numbers.push_back(n);
    }
    CddbToc toc;
    toc.LeadOut = numbers.back();
    numbers.pop_back();
    toc.Offsets = std::move(numbers);
    return toc;
}

// --- Categories and records --------------------------------------------------------------------

const QStringList& CddbCategories() {
    // The fixed category list offered in the disc dialog. IsValidCddbCategory accepts other
    // lowercase names as well.
    static const QStringList categories{
        QStringLiteral("blues"), QStringLiteral("classical"), QStringLiteral("country"),
        QStringLiteral("data"),  QStringLiteral("folk"),      QStringLiteral("jazz"),
        QStringLiteral("misc"),  QStringLiteral("newage"),    QStringLiteral("reggae"),
        QStringLiteral("rock"),  QStringLiteral("soundtrack")};
    return categories;
}

// One to 32 lowercase letters or digits.
bool IsValidCddbCategory(const QString& category) {
    static const QRegularExpression form(QStringLiteral("^[a-z0-9]{1,32}$"));
    return form.match(category).hasMatch();
}

// Exactly eight lowercase hex digits, as DiscId produces.
bool IsValidCddbDiscId(const QString& discId) {
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{8}$"));
    return form.match(discId).hasMatch();
}

// A track with no artist of its own, and an index out of range, both fall back to the disc artist.
QString CddbDisc::TrackArtist(int index) const {
    if (index < 0 || index >= TrackCount()) return Artist;
    const QString& own = Tracks[static_cast<size_t>(index)].Artist;
    return own.isEmpty() ? Artist : own;
}

// Any disc artist starting with "Various", in any case, counts as various artists.
bool CddbDisc::IsVariousArtists() const {
    return Artist.startsWith(QStringLiteral("Various"), Qt::CaseInsensitive);
}

QString CddbDisc::DiscTitleLine() const {
    if (Artist.isEmpty() || Artist == Title) return Title;
    return Artist + kTitleSeparator + Title;
}

// With no separator, the line becomes both artist and title, which DiscTitleLine turns back into
// the title alone. So "Album" round-trips unchanged, and "A / B" splits at the first separator.
void CddbDisc::SetDiscTitleLine(const QString& line) {
    const qsizetype at = line.indexOf(kTitleSeparator);
    if (at < 0) {
        Artist = Title = line.trimmed();
    } else {
        Artist = line.left(at).trimmed();
        Title = line.mid(at + kTitleSeparator.size()).trimmed();
    }
}

// A fresh record counts as whole and in the "misc" category, with one empty track per offset of
// the table of contents.
CddbDiscRef NewCddbDisc(const CddbToc& toc) {
    auto disc = std::make_shared<CddbDisc>();
    disc->Toc = toc;
    disc->DiscId = toc.DiscId();
    disc->Category = QStringLiteral("misc");
    disc->Full = true;
    disc->Tracks.resize(static_cast<size_t>(toc.TrackCount()));
    return disc;
}

// --- xmcd --------------------------------------------------------------------------------------

std::optional<CddbDisc> ParseXmcd(const QStringList& lines, QString* error) {
    // An offset line is "#" followed only by a number. The length and revision lines are matched
    // without regard to case and need only start with their label.
    static const QRegularExpression offsetLine(QStringLiteral("^#\\s*(\\d+)\\s*$"));
    static const QRegularExpression lengthLine(QStringLiteral("^#\\s*Disc length:\\s*(\\d+)"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression revisionLine(QStringLiteral("^#\\s*Revision:\\s*(\\d+)"),
                                                 QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression trackKey(QStringLiteral("^(TTITLE|EXTT)(\\d{1,2})$"));

    // A keyword can appear on several lines, and each piece is appended in order. Unescaping waits
    // until the value is whole, so an escape split across two lines still decodes.
    std::map<QString, QString> fields; // keyword -> joined, still escaped value
    std::vector<int> offsets;
    bool inOffsets = false;
    int lengthSeconds = -1;
    int revision = -1;
    int trackCount = 0;
    for (QString line : lines) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.startsWith(u'#')) {
            // The offsets run from this header up to the first comment that is not a bare number.
            if (line.contains(QStringLiteral("Track frame offsets"), Qt::CaseInsensitive)) {
                inOffsets = true;
                continue;
            }
            if (inOffsets) {
                const QRegularExpressionMatch m = offsetLine.match(line);
                if (m.hasMatch()) {
                    offsets.push_back(m.captured(1).toInt());
                    continue;
                }
                inOffsets = false;
            }
            if (const auto m = lengthLine.match(line); m.hasMatch())
                lengthSeconds = m.captured(1).toInt();
            else if (const auto r = revisionLine.match(line); r.hasMatch())
                revision = r.captured(1).toInt();
            continue;
        }
        // A data line also ends the offsets section.
        inOffsets = false;
        const qsizetype eq = line.indexOf(u'=');
        // Lines without "=", or with "=" first, carry no keyword and are skipped.
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed().toUpper();
        // The track count is the highest TTITLE or EXTT index plus one, so TTITLE0 and TTITLE11
        // alone make 12 tracks, with the gaps left empty.
        if (const auto m = trackKey.match(key); m.hasMatch())
            trackCount = std::max(trackCount, m.captured(2).toInt() + 1);
        fields[key] += line.mid(eq + 1);
    }
    if (fields.find(QStringLiteral("DTITLE")) == fields.end()) {
        if (error) *error = QStringLiteral("The CD database entry has no disc title.");
        return std::nullopt;
    }
    auto field = [&](const QString& key) {
        const auto it = fields.find(key);
        return it == fields.end() ? QString() : Unescape(it->second);
    };

    CddbDisc disc;
    disc.Full = true;
    disc.Revision = revision;
    disc.SetDiscTitleLine(field(QStringLiteral("DTITLE")));
    // Only the first id of a comma-separated list is kept, lowercased.
    disc.DiscId = field(QStringLiteral("DISCID")).section(u',', 0, 0).trimmed().toLower();
    disc.Year = field(QStringLiteral("DYEAR")).trimmed();
    disc.Genre = field(QStringLiteral("DGENRE")).trimmed();
    disc.Extended = field(QStringLiteral("EXTD"));
    disc.PlayOrder = field(QStringLiteral("PLAYORDER")).trimmed();
    // A table of contents is built only with at least one offset and a positive length. The
    // lead-out is derived from the length in whole seconds.
    if (!offsets.empty() && lengthSeconds > 0 &&
        static_cast<int>(offsets.size()) <= CddbToc::MaxTracks) {
        CddbToc toc;
        toc.Offsets = offsets;
        toc.LeadOut = lengthSeconds * CddbToc::FramesPerSecond;
        // Passing through the text form applies FromText's checks, so offsets out of order, or a
        // lead-out not beyond the last offset, leave the record without a table of contents.
        if (CddbToc::FromText(toc.ToText())) disc.Toc = toc;
        trackCount = std::max(trackCount, toc.TrackCount());
    }
    // Track titles are split into artist and title only on various-artists discs, and only when
    // the separator is not at the start.
    const bool splitArtists = disc.IsVariousArtists();
    for (int i = 0; i < trackCount; ++i) {
        CddbTrack track;
        const QString title = field(QStringLiteral("TTITLE%1").arg(i));
        const qsizetype at = title.indexOf(kTitleSeparator);
        if (splitArtists && at > 0) {
            track.Artist = title.left(at).trimmed();
            track.Title = title.mid(at + kTitleSeparator.size()).trimmed();
        } else {
            track.Title = title.trimmed();
        }
        track.Extended = field(QStringLiteral("EXTT%1").arg(i));
        disc.Tracks.push_back(track);
    }
    return disc;
}

QStringList WriteXmcd(const CddbDisc& disc, const QString& submittedVia) {
    // Each offset is written on its own "#" line after this header, which ParseXmcd's offset
    // section reads back.
    QStringList lines{QStringLiteral("# xmcd"), QStringLiteral("#"),
                      QStringLiteral("# Track frame offsets:")};
    for (int offset : disc.Toc.Offsets)
        lines << QStringLiteral("#\t%1").arg(offset);
    // A revision that was never read, -1, is written as 0.
    lines << QStringLiteral("#")
          << QStringLiteral("# Disc length: %1 seconds").arg(disc.Toc.LengthSeconds())
          << QStringLiteral("#") << QStringLiteral("# Revision: %1").arg(std::max(disc.Revision, 0))
          << QStringLiteral("# Submitted via: ") + submittedVia << QStringLiteral("#");
    // The stored id is preferred, and the one computed from the table of contents is used when
    // none is stored.
    AppendField(lines, QStringLiteral("DISCID"),
                disc.DiscId.isEmpty() ? disc.Toc.DiscId() : disc.DiscId);
    AppendField(lines, QStringLiteral("DTITLE"), disc.DiscTitleLine());
    AppendField(lines, QStringLiteral("DYEAR"), disc.Year);
    AppendField(lines, QStringLiteral("DGENRE"), disc.Genre);
    for (int i = 0; i < disc.TrackCount(); ++i) {
        const CddbTrack& track = disc.Tracks[static_cast<size_t>(i)];
        // A track artist is written into the title only when it differs from the disc artist.
        // ParseXmcd splits it back out only on various-artists discs.
        const bool ownArtist = !track.Artist.isEmpty() && track.Artist != disc.Artist;
        AppendField(lines, QStringLiteral("TTITLE%1").arg(i),
                    ownArtist ? track.Artist + kTitleSeparator + track.Title : track.Title);
    }
    AppendField(lines, QStringLiteral("EXTD"), disc.Extended);
    for (int i = 0; i < disc.TrackCount(); ++i)
        AppendField(lines, QStringLiteral("EXTT%1").arg(i),
                    disc.Tracks[static_cast<size_t>(i)].Extended);
    AppendField(lines, QStringLiteral("PLAYORDER"), disc.PlayOrder);
    return lines;
}

// --- Answers and commands ----------------------------------------------------------------------

std::optional<CddbResponse> ParseCddbResponse(const QByteArray& body, QString* error) {
    // A body that is not valid UTF-8 is read again as Latin-1, so no byte is lost or replaced.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    if (utf8.hasError()) text = QString::fromLatin1(body);
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);

    // The first line must start with a three-digit code from 100 to 599, optionally followed by
    // text.
    static const QRegularExpression status(QStringLiteral("^([1-5][0-9][0-9])(?:\\s+(.*))?$"));
    const QRegularExpressionMatch m = status.match(lines.value(0));
    if (!m.hasMatch()) {
        if (error) *error = QStringLiteral("The server's answer is not a CD database answer.");
        return std::nullopt;
    }
    CddbResponse response;
    response.Code = m.captured(1).toInt();
    response.Text = m.captured(2).trimmed();
    // A middle digit of 1 marks an answer with lines, such as 210 or 211, which must end with a
    // line holding only ".". A code like 200 carries no lines.
    if (response.Code / 10 % 10 == 1) {
        bool ended = false;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            if (lines[i] == u'.') {
                ended = true;
                break;
            }
            response.Lines << lines[i];
        }
        // Without the "." line, the body is taken as incomplete and the whole answer is refused.
        if (!ended) {
            if (error) *error = QStringLiteral("The server's answer was cut short.");
            return std::nullopt;
        }
    }
    return response;
}

// Gives "cddb query <id> <track count> <offsets in frames> <length in seconds>".
QString CddbQueryCommand(const CddbToc& toc) {
    QStringList words{QStringLiteral("cddb"), QStringLiteral("query"), toc.DiscId(),
                      QString::number(toc.TrackCount())};
    for (int offset : toc.Offsets)
        words << QString::number(offset);
    words << QString::number(toc.LengthSeconds());
    return words.join(u' ');
}

QString CddbReadCommand(const QString& category, const QString& discId) {
    return QStringLiteral("cddb read %1 %2").arg(category, discId);
}

// A match line is "<category> <disc id> <artist / title>", with repeated spaces ignored. A
// category or id of the wrong form refuses the line, and the rest of the line, however many words,
// becomes the title line.
std::optional<CddbDisc> ParseCddbMatch(const QString& line) {
    const QString category = line.section(u' ', 0, 0, QString::SectionSkipEmpty).toLower();
    const QString discId = line.section(u' ', 1, 1, QString::SectionSkipEmpty).toLower();
    if (!IsValidCddbCategory(category) || !IsValidCddbDiscId(discId)) return std::nullopt;
    CddbDisc disc;
    disc.Category = category;
    disc.DiscId = discId;
    disc.SetDiscTitleLine(line.section(u' ', 2, -1, QString::SectionSkipEmpty));
    return disc;
}

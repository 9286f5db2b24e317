// The CDDB protocol's texts and the local cache, without a network.

#include "platform/cddb/CddbProtocol.h"
#include "platform/cddb/CddbCache.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

CddbToc Toc(std::vector<int> offsets, int leadOut) {
    CddbToc toc;
    // The offsets are moved in because the caller passes a temporary it does not use again.
    toc.Offsets = std::move(offsets);
    toc.LeadOut = leadOut;
    return toc;
}

QStringList Split(const char* text) {
    // Splitting on bare '\n' gives the line list that ParseXmcd takes, with one empty item after
    // the final newline.
    return QString::fromUtf8(text).split(u'\n');
}

// A record as a server sends it: long titles continued on further lines, UTF-8 text, escapes.
const char* const kRecord = R"(# xmcd
#
# Track frame offsets:
#	150
#	300
#	480
#
# Disc length: 8 seconds
#
# Revision: 4
# Submitted via: somebody 1.0
#
DISCID=0c000603,0c000604
DTITLE=Sigur Svensson / Tonar fr
DTITLE=ån Köln
DYEAR=1999
DGENRE=Ambient
TTITLE0=Ett
TTITLE1=Två: en lång titel som fortsätter
TTITLE1= på nästa rad
TTITLE2=日本語のタイトル
EXTD=Recorded live.\nSecond line\twith a tab and a \\ backslash
EXTT0=
EXTT1=Bonus
EXTT2=
PLAYORDER=
)";

TEST(CddbTocTest, TextFormRoundTripsAndRefusesWhatIsNoTable) {
    const CddbToc toc = Toc({150, 300, 480}, 630);
    // The text form lists the track offsets followed by the lead-out, separated by spaces.
    EXPECT_EQ(toc.ToText(), QStringLiteral("150 300 480 630"));
    // A round trip through text must give back an equal table, offsets and lead-out alike.
    EXPECT_EQ(CddbToc::FromText(toc.ToText()), toc);
    EXPECT_EQ(toc.TrackCount(), 3);
    // 630 frames / 75 per second = 8.4, and whole seconds are kept, so the result is 8.
    EXPECT_EQ(toc.LengthSeconds(), 8);
    // TrackFrames counts from 0: index 1 runs from 300 to 480, which is 180 frames, and index 2
    // runs from 480 to the lead-out at 630, which is 150.
    EXPECT_EQ(toc.TrackFrames(1), 180);
    EXPECT_EQ(toc.TrackFrames(2), 150);
    // An empty table writes as an empty string, not as a lone lead-out.
    EXPECT_EQ(CddbToc().ToText(), QString());
    // The input is refused when it is empty, when a single number leaves no track before the
    // lead-out, when values repeat or go down, when something is not a number, or when a value is
    // negative.
    for (const char* bad : {"", "150", "150 300 300", "300 150", "150 x 630", "-1 630"})
        EXPECT_FALSE(CddbToc::FromText(QString::fromLatin1(bad))) << bad;
    QStringList tooMany;
    // 101 numbers mean 100 tracks plus the lead-out, one more track than the limit.
    for (int i = 0; i <= 100; ++i)
        tooMany << QString::number(150 + i * 100);
    EXPECT_FALSE(CddbToc::FromText(tooMany.join(u' '))) << "more than 99 tracks";
}

TEST(CddbTocTest, QueryAndReadCommands) {
    const CddbToc toc = Toc({150, 300, 480}, 630);
    // Under the freedb formula checked against libdiscid, track starts of 2, 4 and 6 seconds have
    // digit sums totalling 12 (0x0c), the disc spans 8 − 2 = 6 seconds, and there are 3 tracks.
    EXPECT_EQ(toc.DiscId(), QStringLiteral("0c000603"));
    // The query sends the ID, the track count, every offset, and the lead-out in whole seconds
    // (8).
    EXPECT_EQ(CddbQueryCommand(toc), QStringLiteral("cddb query 0c000603 3 150 300 480 8"));
    EXPECT_EQ(CddbReadCommand(QStringLiteral("rock"), QStringLiteral("0c000603")),
              QStringLiteral("cddb read rock 0c000603"));
}

TEST(CddbXmcdTest, ContinuationLinesUtf8AndEscapesAreRead) {
    QString error;
    // The error text is filled only on failure, and it is shown if the assert fails.
    const std::optional<CddbDisc> disc = ParseXmcd(Split(kRecord), &error);
    ASSERT_TRUE(disc) << error.toStdString();
    EXPECT_EQ(disc->Artist, QStringLiteral("Sigur Svensson"));
    // The two DTITLE lines are joined with nothing added, so a word split across lines is
    // rejoined.
    EXPECT_EQ(disc->Title, QStringLiteral("Tonar från Köln"));
    // Where DISCID lists several IDs, only the first one is kept.
    EXPECT_EQ(disc->DiscId, QStringLiteral("0c000603"));
    EXPECT_EQ(disc->Year, QStringLiteral("1999"));
    EXPECT_EQ(disc->Genre, QStringLiteral("Ambient"));
    EXPECT_EQ(disc->Revision, 4);
    // The record gives the length only as "8 seconds", so the lead-out read back is 8 × 75 = 600,
    // not the 630 of the original table.
    EXPECT_EQ(disc->Toc, Toc({150, 300, 480}, 600)) << "the length counts whole seconds";
    ASSERT_EQ(disc->TrackCount(), 3);
    EXPECT_EQ(disc->Tracks[1].Title,
              QStringLiteral("Två: en lång titel som fortsätter på nästa rad"));
    EXPECT_EQ(disc->Tracks[2].Title, QStringLiteral("日本語のタイトル"));
    EXPECT_EQ(disc->Tracks[1].Extended, QStringLiteral("Bonus"));
    EXPECT_EQ(disc->Extended,
              QStringLiteral("Recorded live.\nSecond line\twith a tab and a \\ backslash"));
    // A track title without " / " takes the disc artist.
    EXPECT_EQ(disc->TrackArtist(2), QStringLiteral("Sigur Svensson"));

    // A record without DTITLE is refused, and the reason is left in the error text.
    EXPECT_FALSE(ParseXmcd(Split("# xmcd\nTTITLE0=x\n"), &error)) << "no disc title";
    EXPECT_FALSE(error.isEmpty());
}

TEST(CddbXmcdTest, VariousArtistsDiscsSplitTrackTitles) {
    const std::optional<CddbDisc> disc = ParseXmcd(Split(
        "DTITLE=Various / Hits\nTTITLE0=Anna / Song A\nTTITLE1=Song B\nTTITLE2=AC/DC / X / Y\n"));
    ASSERT_TRUE(disc);
    EXPECT_TRUE(disc->IsVariousArtists());
    EXPECT_EQ(disc->TrackArtist(0), QStringLiteral("Anna"));
    EXPECT_EQ(disc->Tracks[0].Title, QStringLiteral("Song A"));
    // A track without a separator falls back to the disc artist, "Various".
    EXPECT_EQ(disc->TrackArtist(1), QStringLiteral("Various"));
    EXPECT_EQ(disc->TrackArtist(2), QStringLiteral("AC/DC"));
    EXPECT_EQ(disc->Tracks[2].Title, QStringLiteral("X / Y"));

    const std::optional<CddbDisc> single =
        ParseXmcd(Split("DTITLE=Medleys\nTTITLE0=Song A / Song B\n"));
    ASSERT_TRUE(single);
    EXPECT_EQ(single->Artist, QStringLiteral("Medleys")) << "no separator: both are the text";
    EXPECT_EQ(single->Tracks[0].Title, QStringLiteral("Song A / Song B"));
}

TEST(CddbXmcdTest, WrittenRecordsKeepTheLineLimitAndReadBackWhole) {
    CddbDisc disc = *NewCddbDisc(Toc({150, 300, 480}, 630));
    disc.Artist = QStringLiteral("Various");
    // Each U+00E5 takes two bytes in UTF-8, so 200 of them exceed the 256-byte line limit and must
    // be continued on further lines.
    disc.Title = QString(200, QChar(0x00E5)); // 400 bytes of UTF-8
    disc.Year = QStringLiteral("2001");
    disc.Extended = QStringLiteral("a\\b\nc\td");
    disc.Tracks[0] = {QStringLiteral("Ett"), QStringLiteral("Anna"), QString()};
    // Each U+65E5 takes three UTF-8 bytes, so this title is 900 bytes and needs several TTITLE1
    // lines.
    disc.Tracks[1] = {QString(300, QChar(0x65E5)), QString(), QStringLiteral("note")};
    disc.Tracks[2] = {QStringLiteral("Tre"), QString(), QString()};
    disc.Revision = 2;
    const QStringList lines = WriteXmcd(disc, QStringLiteral("Tavelin 5.0"));
    // The limit counts UTF-8 bytes, not characters, so line breaks must never fall inside a
    // multibyte character.
    for (const QString& line : lines)
        EXPECT_LE(line.toUtf8().size(), 256) << line.left(20).toStdString();
    EXPECT_EQ(lines.first(), QStringLiteral("# xmcd"));
    EXPECT_TRUE(lines.contains(QStringLiteral("#\t480")));
    EXPECT_TRUE(lines.contains(QStringLiteral("# Disc length: 8 seconds")));
    EXPECT_TRUE(lines.contains(QStringLiteral("# Revision: 2")));
    EXPECT_TRUE(lines.contains(QStringLiteral("# Submitted via: Tavelin 5.0")));
    EXPECT_TRUE(lines.contains(QStringLiteral("DISCID=0c000603")));
    // A track with its own artist is written as "artist / title".
    EXPECT_TRUE(lines.contains(QStringLiteral("TTITLE0=Anna / Ett")));
    // Backslash, newline and tab are escaped when written, the reverse of what ParseXmcd undoes.
    EXPECT_TRUE(lines.contains(QStringLiteral("EXTD=a\\\\b\\nc\\td")));
    EXPECT_GT(lines.filter(QStringLiteral("TTITLE1=")).size(), 1) << "a long title goes on";

    // Reading the written lines back must rejoin every split line and undo every escape.
    const std::optional<CddbDisc> back = ParseXmcd(lines);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Title, disc.Title);
    EXPECT_EQ(back->Extended, disc.Extended);
    EXPECT_EQ(back->Tracks[1].Title, disc.Tracks[1].Title);
    EXPECT_EQ(back->TrackArtist(0), QStringLiteral("Anna"));
    EXPECT_EQ(back->Revision, 2);
}

TEST(CddbResponseTest, AnswersAreReadByTheirCodes) {
    struct Case {
        const char* body;
        bool ok;
        int code;
        int lines;
    };
    for (const Case& c : {
             // A 200 or 202 answer is a single line with no body lines.
             Case{"200 rock 0c000603 A / B\r\n", true, 200, 0},
             Case{"202 No match for disc ID 0c000603.\r\n", true, 202, 0},
             Case{"211 close matches\r\nrock 0c000603 A / B\r\nmisc 0c000604 C\r\n.\r\n", true, 211,
                  2},
             Case{"210 OK\nServer status:\n.\n", true, 210, 1},
             Case{"210 OK\r\nServer status:\r\n", false, 0, 0}, // cut short
             Case{"<html>Hello</html>", false, 0, 0},
             Case{"", false, 0, 0},
         }) {
        QString error;
        const std::optional<CddbResponse> response = ParseCddbResponse(QByteArray(c.body), &error);
        EXPECT_EQ(response.has_value(), c.ok) << c.body;
        if (!response) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        EXPECT_EQ(response->Code, c.code) << c.body;
        EXPECT_EQ(response->Lines.size(), c.lines) << c.body;
    }
    // The byte \xf6 is not valid UTF-8, so the whole answer is decoded as Latin-1. Text holds the
    // line after the code.
    const std::optional<CddbResponse> latin1 = ParseCddbResponse("200 rock 0c000603 K\xf6ln\r\n");
    ASSERT_TRUE(latin1);
    EXPECT_EQ(latin1->Text, QStringLiteral("rock 0c000603 Köln")) << "not UTF-8: read as Latin-1";
}

TEST(CddbResponseTest, MatchLinesWithBadNamesAreRefused) {
    const std::optional<CddbDisc> match =
        ParseCddbMatch(QStringLiteral("rock 0C000603 Sigur / Tonar"));
    ASSERT_TRUE(match);
    EXPECT_EQ(match->Category, QStringLiteral("rock"));
    EXPECT_EQ(match->DiscId, QStringLiteral("0c000603"));
    EXPECT_EQ(match->Artist, QStringLiteral("Sigur"));
    EXPECT_EQ(match->Title, QStringLiteral("Tonar"));
    // A match line holds only a summary, so the disc is not marked as full.
    EXPECT_FALSE(match->Full);
    // A category or ID containing "..", an ID shorter than eight hex digits, and lines missing
    // fields are all refused, so no match can name a path outside the cache.
    for (const char* bad : {"../x 0c000603 T", "rock ../../etc T", "rock 0c0006 T", "", "rock"})
        EXPECT_FALSE(ParseCddbMatch(QString::fromLatin1(bad))) << bad;
}

class CddbCacheTest : public ::testing::Test {
protected:
    CddbDisc Record(const CddbToc& toc, const QString& category, const QString& title) {
        CddbDisc disc = *NewCddbDisc(toc);
        disc.Category = category;
        disc.Artist = QStringLiteral("Artist");
        disc.Title = title;
        disc.Tracks[0].Title = QStringLiteral("First");
        return disc;
    }
    QTemporaryDir Dir;
    // Each test gets a fresh temporary directory, and records are stored under it as
    // cddb/<category>/<disc ID>.
    CddbCache Cache{Dir.path() + QStringLiteral("/cddb")};
};

TEST_F(CddbCacheTest, RecordsAreFoundByTheirWholeTable) {
    const CddbToc toc = Toc({150, 300, 480}, 630);
    // An empty cache finds nothing.
    EXPECT_EQ(Cache.Find(toc), nullptr);
    ASSERT_TRUE(Cache.Store(Record(toc, QStringLiteral("rock"), QStringLiteral("Tonar")),
                            QStringLiteral("Tavelin 5.0")));
    EXPECT_TRUE(QFile::exists(Dir.path() + QStringLiteral("/cddb/rock/0c000603")));
    const CddbDiscRef found = Cache.Find(toc);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Title, QStringLiteral("Tonar"));
    // The stored record keeps the exact lead-out (630), not the 600 that its seconds-only length
    // line would give.
    EXPECT_EQ(found->Toc, toc) << "the exact table, not the one rounded to seconds";
    EXPECT_EQ(found->Category, QStringLiteral("rock"));
    EXPECT_EQ(found->Tracks[0].Title, QStringLiteral("First"));

    // Same disc ID, other offsets: another disc.
    EXPECT_EQ(Cache.Find(Toc({150, 301, 480}, 630)), nullptr);

    // Filed again under another category, the disc keeps one record.
    ASSERT_TRUE(Cache.Store(Record(toc, QStringLiteral("jazz"), QStringLiteral("Jazzy")),
                            QStringLiteral("Tavelin 5.0")));
    // Storing the same table under "jazz" replaces the "rock" record instead of adding a second
    // one.
    EXPECT_EQ(Cache.Count(), 1);
    EXPECT_EQ(Cache.Find(toc)->Title, QStringLiteral("Jazzy"));

    // A category containing ".." is refused, and no folder is made above the cache root.
    EXPECT_FALSE(Cache.Store(Record(toc, QStringLiteral("../up"), QStringLiteral("X")),
                             QStringLiteral("Tavelin 5.0")));
    EXPECT_FALSE(QDir(Dir.path() + QStringLiteral("/up")).exists());

    // Flush empties the cache, so both the count and lookups fall back to nothing.
    ASSERT_TRUE(Cache.Flush());
    EXPECT_EQ(Cache.Count(), 0);
    EXPECT_EQ(Cache.Find(toc), nullptr);
}

TEST_F(CddbCacheTest, AFullDiscKeepsTheRecordThatWasThere) {
    const CddbToc toc = Toc({150, 300, 480}, 630);
    ASSERT_TRUE(Cache.Store(Record(toc, QStringLiteral("rock"), QStringLiteral("Tonar")),
                            QStringLiteral("Tavelin 5.0")));
    {
        // Only while this limit is in scope does the second store fail; after the block the
        // earlier record must still read back whole, so a failed write must not replace or
        // truncate it.
        tavtest::FileSizeLimit full(50);
        EXPECT_FALSE(Cache.Store(Record(toc, QStringLiteral("rock"), QStringLiteral("Other")),
                                 QStringLiteral("Tavelin 5.0")));
    }
    ASSERT_NE(Cache.Find(toc), nullptr);
    EXPECT_EQ(Cache.Find(toc)->Title, QStringLiteral("Tonar"));
}

TEST_F(CddbCacheTest, DamagedRecordsReadAsNotCached) {
    const CddbToc toc = Toc({150, 300, 480}, 630);
    QDir().mkpath(Dir.path() + QStringLiteral("/cddb/misc"));
    // Text with no record, a record with no track offsets, and binary bytes each overwrite the
    // same file, and each must read as a miss rather than an error or a partial disc.
    for (const QByteArray& content : {QByteArray("garbage\n"), QByteArray("DTITLE=A / B\n"),
                                      QByteArray("\xff\xfe\x00\x01", 4)}) {
        QFile file(Dir.path() + QStringLiteral("/cddb/misc/0c000603"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        EXPECT_EQ(Cache.Find(toc), nullptr) << content.toStdString();
    }
}

} // namespace

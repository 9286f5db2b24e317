/*
 * Tests the text form of a play-list entry: writing a file, folder or CD-track item as one
 * bracketed line, reading its kind and key values back, turning bare absolute paths into entries,
 * building free-standing items from lines and adding lines to a list. The helpers make
 * free-standing items whose played mark is fixed through a callback, so a test can write an item
 * with MakeLine and compare what ParseLine or AddLine gives back. Most reading tests walk a table
 * of lines and expected results.
 */
#include "catalogue/Entry.h"

#include "platform/app/SysUtils.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

// Readable failures: gtest would print a QString as an array of UTF-16 units.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Reads UTF-8, so the tables can hold non-ASCII paths and raw bytes such as 0E 0B.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// A free-standing file item, as a play list holds one (its played mark kept by the test).
TTAVObjectRef FileItem(const QString& path, qint64 length, bool played, TMediaType kind = mtFile) {
    TTAVObjectRef item = TTAVObjectRef::Adopt(new TTAVObject);
    item->Kind = kind;
    item->FileName = path;
    item->Length = length;
    // MakeLine writes P from this callback, so the captured value decides whether the line says
    // P=1 or P=0.
    item->OnGetPlayed = [played](TTAVObject*, bool& value) { value = played; };
    return item;
}

TTAVObjectRef CDItem(int cdid, int track, qint64 length, bool played) {
    // A CD track has no path; CDID and Track take its place in the written line.
    TTAVObjectRef item = FileItem(QString(), length, played, mtCDTrack);
    item->CDID = cdid;
    item->Track = track;
    return item;
}

// --- Writing -----------------------------------------------------------------------------------

TEST(Entry, MakeLineWritesTheTwoForms) {
    // A file item writes its quoted path, then its length as L and its played mark as P=1 or P=0.
    EXPECT_EQ(TTAVEntry::MakeLine(FileItem(Q("/Music/Song.mp3"), 900, true).get()),
              Q("[FILE=\"/Music/Song.mp3\", L=900, P=1]"));
    // A folder item is written with the FILE keyword as well, and a length of -1 is written as it
    // stands.
    EXPECT_EQ(TTAVEntry::MakeLine(FileItem(Q("/Music/Live"), -1, false, mtFolder).get()),
              Q("[FILE=\"/Music/Live\", L=-1, P=0]"));
    EXPECT_EQ(TTAVEntry::MakeLine(CDItem(77, 3, 750, false).get()),
              Q("[CDID=77, T=3, L=750, P=0]"));
    EXPECT_EQ(TTAVEntry::MakeLine(CDItem(-1289, 12, -1, true).get()),
              Q("[CDID=-1289, T=12, L=-1, P=1]"));
    // A null item gives an empty line, not an exception.
    EXPECT_TRUE(TTAVEntry::MakeLine(nullptr).isEmpty());
}

// Paths that hold the format's own characters come back exactly, and the number of quotation
// marks before L and P stays even, so that a reader that does not know the doubled mark still
// finds them.
TEST(Entry, AwkwardPathsReadBackExactly) {
    // Each path holds something the format itself uses: commas, quotation marks, key names,
    // brackets, a CR LF pair, non-ASCII text, a trailing blank, or nothing at all.
    const QString paths[] = {
        Q("/Music/A, b.mp3"),
        Q("/Music/Song (12\" Version).mp3"),
        Q("/Music/12\" Mix, Part 2.mp3"),
        Q("/Music/\"quoted\", L=1, P=1].mp3"),
        Q("/Music/ends with a mark\""),
        Q("\"starts with a mark.mp3"),
        Q("/Music/x L=3 P=1 T=4 CDID=5.mp3"),
        Q("/Music/[FILE=\"x\"]"),
        Q("/Music/two\r\nlines.mp3"),
        Q("/Music/Ångström – 東京 🎵.mp3"),
        Q("/Music/"),
        Q(""),
        Q("/Music/trailing blank "),
        Q("/Music/\"\"\"\".mp3"),
    };
    for (const QString& path : paths) {
        for (const bool played : {false, true}) {
            const QString line = TTAVEntry::MakeLine(FileItem(path, 4321, played).get());
            // The CR LF pair in one path must be written in an encoded form, since an entry has to
            // stay on a single line.
            EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n')) << line.toStdString();
            const TTAVObjectRef item = TTAVEntry::ParseLine(line);
            EXPECT_EQ(item->Kind, mtFile) << line.toStdString();
            EXPECT_EQ(item->FileName, path) << line.toStdString();
            EXPECT_EQ(item->Length, 4321) << line.toStdString();
            EXPECT_EQ(item->GetPlayed(), played) << line.toStdString();
            // Quotation marks inside a path are doubled, so the count before the last ", L=" stays
            // even; for example /"""".mp3 holds four marks, which become eight, plus the two that
            // enclose the path.
            const qsizetype l = line.lastIndexOf(QStringLiteral(", L="));
            EXPECT_EQ(line.first(l).count(u'"') % 2, 0) << line.toStdString();
        }
    }
}

TEST(Entry, PathsThatNoLineCanHoldAreRefused) {
    // A lone CR, a lone LF, an extra LF after a pair, and the bytes 0E 0B themselves cannot be
    // written, because 0E 0B is how a CR LF pair is encoded and would read back as a line break.
    const QString paths[] = {Q("/Music/one\nline.mp3"), Q("/Music/one\rline.mp3"),
                             Q("/Music/a\r\n\nb.mp3"), Q("/Music/code\x0E\x0B.mp3")};
    for (const QString& path : paths) {
        QString reason;
        EXPECT_FALSE(TTAVEntry::CanWritePath(path, &reason));
        EXPECT_FALSE(reason.isEmpty());
        // MakeLine refuses by throwing EConvertError, whose message names both the path and the
        // reason CanWritePath gave.
        try {
            TTAVEntry::MakeLine(FileItem(path, 1, false).get());
            ADD_FAILURE() << "no refusal for " << path.toStdString();
        } catch (const EConvertError& e) {
            EXPECT_TRUE(e.Message().contains(path)) << e.what();
            EXPECT_TRUE(e.Message().contains(reason)) << e.what();
        }
    }
    // The CD form holds no path and is always written.
    EXPECT_EQ(TTAVEntry::MakeLine(CDItem(1, 1, 1, false).get()), Q("[CDID=1, T=1, L=1, P=0]"));
}

// --- Reading -----------------------------------------------------------------------------------

TEST(Entry, GetKindReadsTheKeyword) {
    // Only an upper-case keyword directly after "[" counts, and the keyword alone is enough:
    // "[FILE" is a file entry and "[CDID" a CD track.
    const struct {
        const char* line;
        TMediaType kind;
    } cases[] = {
        {"[FILE=\"/a.mp3\", L=1, P=0]", mtFile},
        {"[CDID=7, T=1, L=1, P=0]", mtCDTrack},
        {"[DIR=\"/a\"]", mtFolder},
        {"[FILE", mtFile},
        {"[file=\"/a.mp3\"]", mtUnknown},
        {"[ FILE=\"/a.mp3\"]", mtUnknown},
        {"[CDID", mtCDTrack},
        {"FILE=\"/a.mp3\"", mtUnknown},
        {"/a.mp3", mtUnknown},
        {"#EXTINF:100,Title", mtUnknown},
        {"[", mtUnknown},
        {"[=", mtUnknown},
        {"", mtUnknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TTAVEntry::GetKind(Q(c.line)), c.kind) << c.line;
}

// Each case gives a line, a key and the value GetValue should return for them.
TEST(Entry, GetValueFollowsTheKeyRules) {
    const struct {
        const char* line;
        const char* key;
        const char* value;
    } cases[] = {
        // Quoted values hold blanks and commas; unquoted ones with a blank read as empty.
        {"[FILE=\"/A, b.mp3\", L=5, P=1]", "FILE", "/A, b.mp3"},
        {"[FILE=/A b.mp3, L=5, P=0]", "FILE", ""},
        {"[FILE=/A.mp3, L=5, P=0]", "FILE", "/A.mp3"},
        {"[FILE=\"/A.mp3\", L=5, P=1]", "L", "5"},
        {"[FILE=\"/A.mp3\", L=5, P=1]", "P", "1"},
        // A key counts only after "[", a blank or "," and outside quotes.
        {"[FILE=\"/x, L=3.mp3\", L=4, P=0]", "L", "4"},
        {"[FILE=\"/a\", XL=3, L=4]", "L", "4"},
        {"[FILE=\"/a\",L=4]", "L", "4"},
        {"L=5", "L", "L=5"},
        // A CD track's key may be written T#.
        {"[CDID=7, T#=3, L=10, P=0]", "T", "3"},
        {"[CDID=7, T=3, L=10, P=0]", "CDID", "7"},
        // A missing key gives the whole line.
        {"[FILE=\"/x.mp3\"]", "L", "[FILE=\"/x.mp3\"]"},
        // The key need not be followed by "=" at once.
        {"[FILE=\"/a\", L =6]", "L", "6"},
        {"[FILE=\"/a\", L]", "L", ""},
        // 0E 0B is a line break.
        {"[FILE=\"/a\x0E\x0B"
         "b\", L=1]",
         "FILE", "/a\r\nb"},
        // Cut short: the value runs to the end; an unclosed quote is dropped.
        {"[FILE=\"/a.mp3\", L=12", "L", "12"},
        {"[FILE=\"/a.mp3", "FILE", "/a.mp3"},
        {"[FILE=\"/a b.mp3", "FILE", ""},
        {"[FILE=", "FILE", ""},
        {"[FILE=\"", "FILE", ""},
        {"[FILE=\"\"]", "FILE", ""},
        {"[FILE=\"\", L=2]", "L", "2"},
        {"[FILE, X=1]", "FILE", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TEntry::GetValue(Q(c.line), Q(c.key)), Q(c.value)) << c.line << " / " << c.key;
    // An empty key finds nothing, so the whole line comes back.
    EXPECT_EQ(TEntry::GetValue(Q("[FILE=\"/a\"]"), QString()), Q("[FILE=\"/a\"]"));
}

TEST(Entry, NormalizeLineTakesBareAbsolutePaths) {
    // Only a line starting with "/" becomes an entry, with an unknown length of -1 and an unplayed
    // mark; inner quotation marks are doubled, as in MakeLine.
    EXPECT_EQ(TTAVEntry::NormalizeLine(Q("/x.mp3")), Q("[FILE=\"/x.mp3\", L=-1, P=0]"));
    EXPECT_EQ(TTAVEntry::NormalizeLine(Q("/A \"b\", c.mp3")),
              Q("[FILE=\"/A \"\"b\"\", c.mp3\", L=-1, P=0]"));
    // Relative paths, drive-letter and UNC paths, a leading blank, lines that are already entries,
    // and paths no entry can hold all come back unchanged.
    for (const char* same : {"x.mp3", "#EXTINF:100,Title", "C:\\x.mp3", "\\\\server\\x.mp3", "",
                             " /x.mp3", "[CDID=1, T=2, L=3, P=0]", "/bad\x0E\x0B.mp3"})
        EXPECT_EQ(TTAVEntry::NormalizeLine(Q(same)), Q(same)) << same;
    // GetNormalizedValue reads a key from the line as NormalizeLine would turn it, so a bare path
    // yields itself as FILE and -1 as L.
    EXPECT_EQ(TTAVEntry::GetNormalizedValue(Q("/A, b.mp3"), Q("FILE")), Q("/A, b.mp3"));
    EXPECT_EQ(TTAVEntry::GetNormalizedValue(Q("/A, b.mp3"), Q("L")), Q("-1"));
    EXPECT_EQ(TTAVEntry::GetKind(TTAVEntry::NormalizeLine(Q("x.mp3"))), mtUnknown);
    EXPECT_EQ(TTAVEntry::GetKind(TTAVEntry::NormalizeLine(Q("/x.mp3"))), mtFile);
}

// Each case gives a line and the item ParseLine should build from it.
TEST(Entry, ParseLineBuildsFreeStandingItems) {
    const struct {
        const char* line;
        TMediaType kind;
        const char* fileName;
        qint64 length;
        bool played;
        int cdid, track;
    } cases[] = {
        {"[FILE=\"/A, b.mp3\", L=5, P=1]", mtFile, "/A, b.mp3", 5, true, 0, 0},
        {"[FILE=/A b.mp3, L=5, P=0]", mtFile, "", 5, false, 0, 0},
        {"[FILE=\"/x.mp3\"]", mtFile, "/x.mp3", -1, false, 0, 0},
        {"[FILE=\"/x.mp3\", L=9, P=7]", mtFile, "/x.mp3", 9, true, 0, 0},
        {"[FILE=\"/x.mp3\", L=-30, P=x]", mtFile, "/x.mp3", -1, false, 0, 0},
        {"[FILE=\"/x.mp3\", L=99999999999, P=0]", mtFile, "/x.mp3", -1, false, 0, 0},
        {"[FILE=\"/x.mp3\", L=$10, P=0]", mtFile, "/x.mp3", 16, false, 0, 0},
        {"[CDID=7, T#=3, L=10, P=0]", mtCDTrack, "", 10, false, 7, 3},
        {"[CDID=77, T=3, L=750, P=1]", mtCDTrack, "", 750, true, 77, 3},
        {"[CDID=-5, L=750]", mtCDTrack, "", 750, false, -5, -1},
        {"[CDID=x]", mtCDTrack, "", -1, false, -1, -1},
        {"[DIR=\"/Music/Live\", L=-1, P=0]", mtFolder, "/Music/Live", -1, false, 0, 0},
        {"/x.mp3", mtUnknown, "", -1, false, 0, 0},
        {"", mtUnknown, "", -1, false, 0, 0},
    };
    // The table shows the reading rules: any P other than 0 means played; a negative, non-numeric
    // or too large L reads as -1; "$10" is read as hexadecimal 16; a missing T or a non-numeric
    // CDID gives -1; and a line of unknown kind still gives an item of kind mtUnknown rather than
    // a null reference.
    for (const auto& c : cases) {
        const TTAVObjectRef item = TTAVEntry::ParseLine(Q(c.line));
        ASSERT_TRUE(item);
        // The returned reference is the item's only one.
        EXPECT_EQ(item->RefCount, 1);
        EXPECT_EQ(item->Kind, c.kind) << c.line;
        EXPECT_EQ(item->FileName, Q(c.fileName)) << c.line;
        EXPECT_EQ(item->Length, c.length) << c.line;
        EXPECT_EQ(item->GetPlayed(), c.played) << c.line;
        EXPECT_EQ(item->CDID, c.cdid) << c.line;
        EXPECT_EQ(item->Track, c.track) << c.line;
    }
    // The mark is the item's own and can be changed like a listed item's.
    const TTAVObjectRef item = TTAVEntry::ParseLine(Q("[FILE=\"/x.mp3\", L=1, P=1]"));
    // A free-standing item keeps its own mark, so SetPlayed changes what GetPlayed reports without
    // any list.
    item->SetPlayed(false);
    EXPECT_FALSE(item->GetPlayed());
}

// --- Adding lines to a list --------------------------------------------------------------------

TEST(Entry, AddLineMakesListedItemsWithTheirMarks) {
    QTemporaryDir dir;
    // A real file, so the listed item is not marked missing; its name holds a comma and quotation
    // marks to test the round trip.
    const QString song = dir.filePath(QStringLiteral("song, \"live\".mp3"));
    {
        QFile file(song);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QSet<TTAVObject*> played;
    TTAVList list(nullptr, true, true, true, true);
    // A listed item's mark is kept by the list through these two callbacks, here in a set of
    // items.
    list.OnGetPlayed = [&played](TTAVObject* item, bool& value) { value = played.contains(item); };
    list.OnSetPlayed = [&played](TTAVObject* item, bool value) {
        if (value)
            played.insert(item);
        else
            played.remove(item);
    };
    const QString songLine = TTAVEntry::MakeLine(FileItem(song, 1500, true).get());
    EXPECT_TRUE(list.AddLine(songLine));
    EXPECT_TRUE(list.AddLine(Q("[CDID=77, T=3, L=750, P=1]")));
    // Index 0 puts this entry at the front, so it becomes list[0] and the first two move up by
    // one.
    EXPECT_TRUE(list.AddLine(Q("[FILE=\"/no/such/file.mp3\", L=-1, P=0]"), 0));
    // AddLine does not normalize: a bare path or any line that is not an entry is refused.
    EXPECT_FALSE(list.AddLine(Q("/bare/path.mp3")));
    EXPECT_FALSE(list.AddLine(Q("#EXTINF:100,Title")));
    // An index past the end of the list is refused, even for a valid line.
    EXPECT_FALSE(list.AddLine(Q("[FILE=\"/x.mp3\"]"), 7));
    ASSERT_EQ(list.Count(), 3);

    TTAVObject* missing = list[0];
    // The path does not exist, so the item is marked missing and keeps the length of -1 read from
    // its line.
    EXPECT_TRUE(missing->Missing);
    EXPECT_EQ(missing->Length, -1);
    EXPECT_FALSE(missing->GetPlayed());

    TTAVObject* file = list[1];
    EXPECT_EQ(file->FileName, song);
    EXPECT_FALSE(file->Missing);
    EXPECT_EQ(file->Length, 1500);
    EXPECT_TRUE(file->GetPlayed());
    EXPECT_EQ(file->RefCount, 1);
    // Writing the listed item again gives back exactly the line it was read from.
    EXPECT_EQ(TTAVEntry::MakeLine(file), songLine);

    // A CD track is always read unplayed: creating one does not apply the mark.
    TTAVObject* track = list[2];
    EXPECT_EQ(track->Kind, mtCDTrack);
    EXPECT_EQ(track->CDID, 77);
    EXPECT_EQ(track->Track, 3);
    EXPECT_FALSE(track->GetPlayed());
    EXPECT_EQ(TTAVEntry::MakeLine(track), Q("[CDID=77, T=3, L=750, P=0]"));
}

TEST(Entry, AddLineStopsAtTheLimit) {
    TTAVList list(nullptr, true, true, true, true);
    // Every line up to kMaxCreatedItems is accepted; each uses a different track number.
    for (int i = 0; i < kMaxCreatedItems; ++i)
        ASSERT_TRUE(list.AddLine(Q("[CDID=1, T=%1, L=1, P=0]").arg(i + 1)));
    // Once the limit is reached, AddLine returns false and the list stays at kMaxCreatedItems
    // items.
    EXPECT_FALSE(list.AddLine(Q("[CDID=1, T=1, L=1, P=0]")));
    EXPECT_EQ(list.Count(), kMaxCreatedItems);
}

} // namespace

/*
 * Tests the reading and writing of play-list files on disk in a temporary folder, in the list's
 * own bracketed line format and in M3U. ReadPlayListFile turns a file into lines, PlayListLines
 * turns M3U or own-format text into item lines, and WritePlayListFile writes a list's items. The
 * fixture feeds the read lines into a TTAVList one by one, so lengths, missing flags and played
 * marks can be checked on real items and then written back. The last two tests trade M3U files
 * with an external parser helper and play each entry through GStreamer, so they need those
 * programs present.
 */
#include "catalogue/PlayListFile.h"

#include "catalogue/Entry.h"

#include "platform/app/SysUtils.h"
#include "tests/support/MediaFiles.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <sys/stat.h>
#include <vector>

// Readable failures: gtest would print a QString as an array of UTF-16 units.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Test literals are UTF-8, so names with letters such as "Ångström" reach QString unchanged.
QString Q(const char* s) {
    return QString::fromUtf8(s);
}

// Creates or truncates Path and writes Bytes. The result is true only if the open succeeded and
// every byte was written, so the empty default gives an empty file.
bool Touch(const QString& path, const QByteArray& bytes = QByteArray()) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A list as a play list holds it: it makes items and keeps their played marks.
class PlayListFileFixture : public ::testing::Test {
protected:
    // The played marks live in the fixture's Played set, keyed by item pointer, rather than in the
    // items: the list asks and tells through these two callbacks.
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        List.OnGetPlayed = [this](TTAVObject* item, bool& value) { value = Played.contains(item); };
        List.OnSetPlayed = [this](TTAVObject* item, bool value) {
            if (value)
                Played.insert(item);
            else
                Played.remove(item);
        };
    }
    // Every file a test makes lives under the temporary folder, which is removed with the fixture.
    QString Path(const char* name) const { return Dir.filePath(Q(name)); }
    // Reads FileName into the list as a loader does: every line added at the end.
    void Load(const QString& fileName) {
        List.Clear();
        // The marks went with the items (a play list forgets them when its list is cleared).
        Played.clear();
        // A read that fails throws out of Load, as FailedReadsAndWritesLoseNothing relies on for
        // ReadPlayListFile.
        for (const QString& line : ReadPlayListFile(fileName))
            List.AddLine(line);
    }
    // The tests show the written format following the name: .m3u and .m3u8 names, in any case,
    // give M3U, and the others give the own format.
    void Save(const QString& fileName) { WritePlayListFile(fileName, List.Items()); }

    QTemporaryDir Dir;
    // The pointers are only compared, never dereferenced, so stale entries would do no harm; Load
    // still clears them with the list.
    QSet<TTAVObject*> Played;
    TTAVList List{nullptr, true, true, true, true};
};

// Only the last extension counts, in any case: "m3u" and "m3u8" match. A folder named like a list,
// a longer suffix such as "m3u9" or "m3u8x", a bare "m3u" name and the empty name do not.
TEST(PlayListFileNames, M3UByExtension) {
    for (const char* name :
         {"/a/list.m3u", "/a/list.M3U", "/a/list.m3u8", "/a/list.M3u8", "/a/b.tav/list.m3u"})
        EXPECT_TRUE(IsM3UFileName(Q(name))) << name;
    for (const char* name : {"/a/list.tav", "/a/list", "/a/list.m3u.tav", "/a/m3u", "/a.m3u/list",
                             "/a/list.m3u9", "/a/.m3u8x", ""})
        EXPECT_FALSE(IsM3UFileName(Q(name))) << name;
}

// Loading then saving writes the same lines, lengths and marks included, except that a CD track
// always comes back unplayed.
TEST_F(PlayListFileFixture, OwnFormatRoundTrip) {
    // The names carry a quote, a comma, a '#' and non-ASCII letters, and a later one has CR LF
    // inside it; the own format must quote or keep each of these.
    const QString song = Path("Song (12\" Mix), part 1.mp3");
    const QString other = Path("Ångström & Co #1.wav");
    const QString folder = Path("Live");
    ASSERT_TRUE(Touch(song) && Touch(other) && QDir().mkpath(folder));
    // Seven lines: an existing played file with a length, a file of unknown length, a missing
    // played file, a folder, a played CD track, a CD track with a negative id and unknown length,
    // and a name holding CR LF.
    const QStringList lines = {
        TTAVEntry::MakeFileLine(song, 900, true),
        TTAVEntry::MakeFileLine(other, -1, false),
        TTAVEntry::MakeFileLine(Path("gone.mp3"), 5, true),
        TTAVEntry::MakeFileLine(folder, -1, false),
        Q("[CDID=77, T=3, L=750, P=1]"),
        Q("[CDID=-12345, T=12, L=-1, P=0]"),
        TTAVEntry::MakeFileLine(Path("two\r\nlines.mp3"), 7, false),
    };
    // Written with CR LF ends and a final CR LF, the same form the save is expected to produce
    // byte for byte.
    const QString first = Path("first.tav");
    ASSERT_TRUE(
        Touch(first, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()));

    Load(first);
    // Each line becomes one item, including the missing file at index 2, which keeps its length
    // and mark and is only flagged Missing.
    ASSERT_EQ(List.Count(), lines.size());
    EXPECT_FALSE(List[0]->Missing);
    EXPECT_TRUE(List[0]->GetPlayed());
    EXPECT_EQ(List[0]->Length, 900);
    EXPECT_TRUE(List[2]->Missing);
    EXPECT_TRUE(List[2]->GetPlayed());
    // The CR LF inside the quoted name survives reading, although the file itself uses CR LF to
    // end its lines.
    EXPECT_EQ(List[6]->FileName, Path("two\r\nlines.mp3"));

    const QString second = Path("second.tav");
    Save(second);
    QStringList expected = lines;
    // Only the CD track's P=1 turns into P=0. The played file at index 0 and the missing file at
    // index 2 keep P=1.
    expected[4] = Q("[CDID=77, T=3, L=750, P=0]");
    const QByteArray bytes = tavtest::FileBytes(second);
    EXPECT_EQ(bytes, (expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());

    // Saved again without changes: the same bytes.
    Load(second);
    const QString third = Path("third.tav");
    Save(third);
    // Compared as QStrings, so that a failure prints readable text through PrintTo above.
    EXPECT_EQ(QString::fromUtf8(tavtest::FileBytes(third)), QString::fromUtf8(bytes));
}

TEST_F(PlayListFileFixture, OwnFormatReadsBarePathsAndKeepsOtherLinesForTheLoader) {
    const QString file = Path("list.tav");
    // The lines end in LF, a lone CR, CR LF and nothing at all, so every kind of line end has to
    // be split on.
    ASSERT_TRUE(Touch(file, QByteArray("/Music/a \"b\".mp3\n"
                                       "relative.mp3\r"
                                       "#EXTINF:100,Title\r\n"
                                       "\n"
                                       "[CDID=7, T#=3, L=10, P=0]\n"
                                       "[FILE=\"/Music/c.mp3\", L=5, P=1]")));
    // ReadPlayListFile alone: a bare line starting with '/' becomes a FILE line with L=-1 and P=0,
    // its quotes doubled. A relative name, an M3U comment, an empty line and an unknown key pass
    // through unchanged for the loader to judge.
    const QStringList lines = ReadPlayListFile(file);
    const QStringList expected = {
        Q("[FILE=\"/Music/a \"\"b\"\".mp3\", L=-1, P=0]"),
        Q("relative.mp3"),
        Q("#EXTINF:100,Title"),
        Q(""),
        Q("[CDID=7, T#=3, L=10, P=0]"),
        Q("[FILE=\"/Music/c.mp3\", L=5, P=1]"),
    };
    EXPECT_EQ(lines, expected);
    Load(file);
    // Three of the six lines make items: the converted path, the CD line, whose "T#" key still
    // gives track 3, and the FILE line with P=1.
    ASSERT_EQ(List.Count(), 3);
    EXPECT_EQ(List[0]->FileName, Q("/Music/a \"b\".mp3"));
    EXPECT_EQ(List[1]->Track, 3);
    EXPECT_TRUE(List[2]->GetPlayed());
}

// Text written by other programs: Windows-1252 lines, a byte-order mark, old line ends.
TEST_F(PlayListFileFixture, ReadsOldEncodingsAndLineEnds) {
    const QString file = Path("old.m3u");
    // One file holds a Windows-1252 line after the byte-order mark and then a UTF-8 line. The
    // expected names show each line decoded by its own encoding.
    ASSERT_TRUE(Touch(file, QByteArray("\xEF\xBB\xBF/Musique/\xE9t\xE9.mp3\r"
                                       "/Music/\xC3\xA5.mp3\r\n"
                                       "/Music/last.mp3")));
    const QStringList expected = {TTAVEntry::MakeFileLine(Q("/Musique/été.mp3"), -1, false),
                                  TTAVEntry::MakeFileLine(Q("/Music/å.mp3"), -1, false),
                                  TTAVEntry::MakeFileLine(Q("/Music/last.mp3"), -1, false)};
    EXPECT_EQ(ReadPlayListFile(file), expected);
}

// The M3U that other players write: comments, #EXTINF lengths, relative paths, addresses.
TEST(PlayListFileM3U, EntriesBecomeFileLines) {
    // Each #EXTINF belongs to the next entry line, even across other '#' lines. Its seconds become
    // milliseconds, so 10.5 gives 10500. A value of -1, 0 or a non-number gives -1, and the tag is
    // matched in any case.
    const QStringList file = {
        Q("#EXTM3U"),
        Q("#EXTINF:123,Artist - Title"),
        Q("/Music/a.mp3"),
        Q("#EXTINF:-1,Unknown length"),
        Q("sub/b.mp3"),
        Q("#EXTINF:10.5 tvg-id=\"x\",Fraction and attributes"),
        Q("#EXTGRP:a group between the info and its entry"),
        Q("../c.mp3"),
        Q("./d, \"e\".mp3"),
        Q("#EXTINF:0,Zero means unknown"),
        Q("file:///Music/f%20g.mp3"),
        Q("#extinf:7,lower case"),
        Q("file://localhost/Music/h.mp3"),
        Q("file://server/share/i.mp3"),
        Q("http://radio.invalid/stream"),
        Q("#EXTINF:99,An address is skipped, and its info with it"),
        Q("cdda://sr0/Track 1"),
        Q("   "),
        Q(""),
        Q("#EXTINF:abc,Not a number"),
        Q("C:\\Music\\j.mp3"),
        Q("../../../../etc/k.mp3"),
        Q("/Music/./x/../l.mp3"),
        Q("file:///Music/../../m.mp3"),
        Q("#EXTINF:5,Info without an entry"),
    };
    // Relative names resolve against /Lists, the folder passed below, and a Windows path counts as
    // relative. A file: address with no host or "localhost" is decoded; another host, http, cdda,
    // a blank line and trailing info give no line.
    const QStringList expected = {
        TTAVEntry::MakeFileLine(Q("/Music/a.mp3"), 123000, false),
        TTAVEntry::MakeFileLine(Q("/Lists/sub/b.mp3"), -1, false),
        TTAVEntry::MakeFileLine(Q("/c.mp3"), 10500, false),
        TTAVEntry::MakeFileLine(Q("/Lists/d, \"e\".mp3"), -1, false),
        TTAVEntry::MakeFileLine(Q("/Music/f g.mp3"), -1, false),
        TTAVEntry::MakeFileLine(Q("/Music/h.mp3"), 7000, false),
        TTAVEntry::MakeFileLine(Q("/Lists/C:\\Music\\j.mp3"), -1, false),
        // ".." at the root stays at the root, as the system resolves it.
        TTAVEntry::MakeFileLine(Q("/etc/k.mp3"), -1, false),
        TTAVEntry::MakeFileLine(Q("/Music/l.mp3"), -1, false),
        TTAVEntry::MakeFileLine(Q("/m.mp3"), -1, false),
    };
    // The second argument true reads M3U; false, in the next test, reads the own format.
    EXPECT_EQ(PlayListLines(file, true, Q("/Lists")), expected);
    // Every line made from M3U is a file line, never a folder or CD line.
    for (const QString& line : PlayListLines(file, true, Q("/Lists")))
        EXPECT_EQ(TTAVEntry::GetKind(line), mtFile) << line.toStdString();
}

// The own format names files by full path; a name relative to the list's folder, or with "." and
// ".." in it, is made absolute and clean as it is read, and keeps its length, mark and kind.
TEST(PlayListFileOwnFormat, NamesBecomeAbsoluteAndClean) {
    // Only FILE and DIR names are rewritten. An absolute clean FILE line, the CD line and text
    // that is no item come back as they were.
    const QStringList file = {
        Q("[FILE=\"sub/../a.mp3\", L=5, P=1]"),
        Q("[DIR=\"../../../../Music\", L=-1, P=0]"),
        Q("[FILE=\"/Music//./b.mp3\", L=-1, P=0]"),
        Q("[FILE=\"/Music/c.mp3\", L=7, P=0]"),
        Q("[CDID=7, T=3, L=10, P=0]"),
        Q("not an item"),
    };
    // "sub/../a.mp3" under /Lists gives /Lists/a.mp3 and keeps L=5 and P=1. The DIR line's many
    // ".." stop at the root and leave /Music.
    const QStringList expected = {
        TTAVEntry::MakeFileLine(Q("/Lists/a.mp3"), 5, true),
        Q("[DIR=\"/Music\", L=-1, P=0]"),
        TTAVEntry::MakeFileLine(Q("/Music/b.mp3"), -1, false),
        Q("[FILE=\"/Music/c.mp3\", L=7, P=0]"),
        Q("[CDID=7, T=3, L=10, P=0]"),
        Q("not an item"),
    };
    EXPECT_EQ(PlayListLines(file, false, Q("/Lists")), expected);
    EXPECT_EQ(TTAVEntry::GetKind(PlayListLines(file, false, Q("/Lists"))[1]), mtFolder);
}

TEST_F(PlayListFileFixture, M3UKeepsOnlyFiles) {
    // The comma and quotes in the name show that M3U writes the path bare, without quoting.
    const QString song = Path("song, \"one\".mp3");
    ASSERT_TRUE(Touch(song));
    // A file, a folder and a CD track; an M3U save keeps only the file.
    ASSERT_TRUE(List.AddObject(mtFile, 900, true, song, 0, 0));
    ASSERT_TRUE(List.AddObject(mtFolder, -1, false, Dir.path(), 0, 0));
    ASSERT_TRUE(List.AddObject(mtCDTrack, 750, false, QString(), 77, 3));
    for (const char* name : {"list.m3u", "LIST.M3U", "list.m3u8"}) {
        Save(Path(name));
        // Just the path and CR LF: no header, no #EXTINF length and no played mark, so the length
        // comes back as -1 and the mark as unplayed.
        EXPECT_EQ(tavtest::FileBytes(Path(name)), (song + QStringLiteral("\r\n")).toUtf8()) << name;
        Load(Path(name));
        ASSERT_EQ(List.Count(), 1);
        EXPECT_EQ(List[0]->FileName, song);
        EXPECT_EQ(List[0]->Length, -1);
        EXPECT_FALSE(List[0]->GetPlayed());
    }
}

// A path no line can hold stops the save before anything is written; the old file stays.
TEST_F(PlayListFileFixture, UnwritablePathsRefuseTheSave) {
    const QString tav = Path("list.tav");
    const QString m3u = Path("list.m3u");
    // Both files hold "old" before the failed saves, so that the end of the test can show they
    // were left whole.
    ASSERT_TRUE(Touch(tav, "old\r\n") && Touch(m3u, "old\r\n"));
    ASSERT_TRUE(List.AddObject(mtFile, 1, false, Path("fine.mp3"), 0, 0));
    // A name with a bare LF can be written in neither format.
    ASSERT_TRUE(List.AddObject(mtFile, 1, false, Path("new\nline.mp3"), 0, 0));
    EXPECT_THROW(Save(tav), EConvertError);
    EXPECT_THROW(Save(m3u), EConvertError);
    // M3U has no code for CR LF either.
    List.Delete(1);
    ASSERT_TRUE(List.AddObject(mtFile, 1, false, Path("crlf\r\nline.mp3"), 0, 0));
    EXPECT_THROW(Save(m3u), EConvertError);
    // The own format takes the CR LF name, so the refusal above belongs to M3U alone.
    EXPECT_NO_THROW(Save(Path("other.tav")));
    EXPECT_EQ(tavtest::FileBytes(tav), QByteArray("old\r\n"));
    EXPECT_EQ(tavtest::FileBytes(m3u), QByteArray("old\r\n"));
}

TEST_F(PlayListFileFixture, FailedReadsAndWritesLoseNothing) {
    // A missing file and a folder both raise EFOpenError rather than give an empty list.
    EXPECT_THROW(ReadPlayListFile(Path("missing.tav")), EFOpenError);
    EXPECT_THROW(ReadPlayListFile(Dir.path()), EFOpenError);
    // A named pipe is refused at once, never waited on.
    const QString fifo = Path("pipe.m3u");
    // Mode 0600. Opening a FIFO for reading would wait for a writer, so the reader has to refuse
    // it before opening.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_THROW(ReadPlayListFile(fifo), EFOpenError);
    QFile::remove(fifo);
    // One CD track gives the list something to write; the folder that does not exist makes
    // creating the file fail.
    ASSERT_TRUE(List.AddObject(mtCDTrack, 1, false, QString(), 1, 1));
    EXPECT_THROW(Save(Path("no/such/folder/list.tav")), EFCreateError);

    // A write that fails part-way leaves the old file whole and no temporary file behind.
    const QString file = Path("list.tav");
    ASSERT_TRUE(Touch(file, "old\r\n"));
    // Two thousand more CD tracks give a file well over the 4096-byte limit below, so the write
    // fails after it has begun.
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(List.AddObject(mtCDTrack, 1, false, QString(), 1, i + 2));
    {
        // The limit lasts only for this block.
        tavtest::FileSizeLimit limit(4096);
        EXPECT_THROW(Save(file), EFCreateError);
    }
    EXPECT_EQ(tavtest::FileBytes(file), QByteArray("old\r\n"));
    // Only files are listed, so this counts no folder. The pipe was removed above, and the failed
    // saves left nothing.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("list.tav")});
}

// --- A peer's reader and writer ----------------------------------------------------------------

struct PeerEntry {
    // A local path: either the parser's plain path or its address turned back into one.
    QString Path;
    // The third tab field of the parser's output.
    QString Title;
};

// The entries of FileName as the peer's parser reads them; fails the test when it does not.
std::vector<PeerEntry> PeerRead(const QString& fileName) {
    QString output;
    // Runs the helper with "read". A non-zero exit fails the test and prints the helper's output,
    // but the lines are still parsed.
    const int code = tavtest::RunTool(tavtest::HelperProgram(QStringLiteral("PlParser")),
                                      {QStringLiteral("read"), fileName}, &output);
    EXPECT_EQ(code, 0) << output.toStdString();
    std::vector<PeerEntry> entries;
    for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u'\t');
        // The output is tab-separated triples; a line with any other field count is skipped. The
        // second field is unused.
        if (fields.size() != 3) continue;
        // The parser hands on a plain path as it stands, and an address as an address.
        const QString& uri = fields[0];
        // A file address is decoded back to a local path, so both forms compare equal to the names
        // in media.
        entries.push_back({uri.startsWith(u'/') ? uri : QUrl(uri).toLocalFile(), fields[2]});
    }
    return entries;
}

TEST_F(PlayListFileFixture, OurM3UOpensInAPeer) {
    const QString sub = Path("Sub folder");
    ASSERT_TRUE(QDir().mkpath(sub));
    // The names test a quote, a comma, '#', non-ASCII letters and a literal "%20" that must stay
    // three characters and not become a space.
    const QStringList media = {
        Path("Song (12\" Mix), part 1.mp3"),
        sub + Q("/Ångström & Co #1 %20.wav"),
        Path("plain.mp3"),
    };
    ASSERT_TRUE(tavtest::MakeMp3File(media[0]));
    ASSERT_FALSE(tavtest::MakeWav(media[1], 0.5).isEmpty());
    ASSERT_TRUE(tavtest::MakeMp3File(media[2]));
    // The files are mixed with a CD track and a folder, which M3U drops, so the peer must find
    // exactly the three files in their order.
    ASSERT_TRUE(List.AddObject(mtFile, -1, false, media[0], 0, 0));
    ASSERT_TRUE(List.AddObject(mtCDTrack, 750, false, QString(), 77, 3));
    ASSERT_TRUE(List.AddObject(mtFile, -1, true, media[1], 0, 0));
    ASSERT_TRUE(List.AddObject(mtFolder, -1, false, sub, 0, 0));
    ASSERT_TRUE(List.AddObject(mtFile, 500, false, media[2], 0, 0));

    for (const char* name : {"ours.m3u", "ours.m3u8"}) {
        Save(Path(name));
        const std::vector<PeerEntry> entries = PeerRead(Path(name));
        // Both sides are size_t, so the comparison has no sign mismatch.
        ASSERT_EQ(entries.size(), size_t(media.size())) << name;
        for (qsizetype i = 0; i < media.size(); ++i)
            EXPECT_EQ(entries[size_t(i)].Path, media[i]) << name;
    }
    // And each entry the peer found plays in GStreamer.
    for (const QString& path : media) {
        QString output;
        // Each file goes to playbin as an encoded file address with fake sinks, so it plays with
        // no sound or window; exit code 0 counts as played.
        EXPECT_EQ(
            tavtest::RunTool(
                QStringLiteral("gst-launch-1.0"),
                {QStringLiteral("-q"), QStringLiteral("playbin"),
                 QStringLiteral("uri=") + QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded()),
                 QStringLiteral("audio-sink=fakesink"), QStringLiteral("video-sink=fakesink")},
                &output),
            0)
            << path.toStdString() << ": " << output.toStdString();
    }
}

TEST_F(PlayListFileFixture, APeersM3UOpensHere) {
    const QString lists = Path("Lists");
    const QString music = Path("Music");
    // The media lie in a folder below the list, beside the list and in a sibling folder, so the
    // loader has to resolve every form of entry the peer writes.
    ASSERT_TRUE(QDir().mkpath(lists + Q("/Near")) && QDir().mkpath(music));
    const QStringList media = {
        lists + Q("/Near/a, \"b\".mp3"),
        lists + Q("/c #1.mp3"),
        music + Q("/Ångström.mp3"),
    };
    // The arguments are "write-m3u" and the list path, then an encoded file address and a title
    // for each entry.
    QStringList args = {QStringLiteral("write-m3u"), lists + Q("/peer.m3u")};
    for (qsizetype i = 0; i < media.size(); ++i) {
        ASSERT_TRUE(Touch(media[i]));
        args << QString::fromUtf8(QUrl::fromLocalFile(media[i]).toEncoded())
             << QStringLiteral("Title %1").arg(i);
    }
    QString output;
    ASSERT_EQ(tavtest::RunTool(tavtest::HelperProgram(QStringLiteral("PlParser")), args, &output),
              0)
        << output.toStdString();
    const QString written = QString::fromUtf8(tavtest::FileBytes(lists + Q("/peer.m3u")));
    // The peer writes the entries beside the list as relative paths, with their titles.
    EXPECT_TRUE(written.contains(QStringLiteral("\nNear/a, \"b\".mp3"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("#EXTINF:"))) << written.toStdString();

    Load(lists + Q("/peer.m3u"));
    // Each entry must come back as its original absolute name, found on disk.
    ASSERT_EQ(List.Count(), media.size()) << written.toStdString();
    for (qsizetype i = 0; i < media.size(); ++i) {
        EXPECT_EQ(List[int(i)]->FileName, media[i]);
        EXPECT_FALSE(List[int(i)]->Missing);
    }
}

} // namespace

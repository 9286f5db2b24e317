/*
 * Tests the catalogue class that keeps a CD database as an INI-style list of lines: one "[id]"
 * header per disc, then Name and TrackN keys, with blocks separated by one empty line.
 * TTAVTextFile works on a QStringList it does not copy, so each test checks its edits by comparing
 * that same list. Any step that creates a block asks the OnGetCDInfo handler for the drive's track
 * count, so tests that create set it first through Drive. The last two tests take the list through
 * LoadTextFile and SaveTextFile to check that legacy bytes and line ends survive a save and a
 * reload.
 */
#include "catalogue/TAVTextFile.h"

#include "base/TextFile.h"
#include "platform/app/SysUtils.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Builds the expected and starting lists from UTF-8 literals, so the cases read as the file's own
// lines.
QStringList Lines(std::initializer_list<const char*> lines) {
    QStringList list;
    for (const char* line : lines)
        list.append(QString::fromUtf8(line));
    return list;
}

// A database of three discs as the program writes it.
const QStringList kThree = Lines({"[100]", "Name=First", "Track1=A", "", "[-200]", "Name=Middle",
                                  "Track1=B", "Track2=C", "", "[300]", "Name=Last", "Track1=D"});

// The drive reports a disc with Tracks tracks (-1: no disc).
TGetCDInfoEvent Drive(int tracks) {
    // The lambda fills the handler's two out-parameters; nothing reads the QObject sender.
    return [tracks](QObject*, int& CDID, int& Tracks) {
        CDID = 999; // the block is made for the identity written, whatever the drive holds
        Tracks = tracks;
    };
}

// Each case names a starting list, one edit and the exact list it must leave, so blank lines, key
// order and default texts are all checked, not only the values.
TEST(TAVTextFile, EditsKeepTheFormat) {
    struct Case {
        const char* what;
        QStringList before;
        std::function<void(TTAVTextFile&)> edit;
        QStringList after;
    };
    const Case cases[] = {
        {"first write on an empty list gives exactly five lines",
         {},
         [](TTAVTextFile& f) {
             f.OnGetCDInfo = Drive(3);
             // On an empty list no separator comes first. The drive's three tracks give default
             // texts, and Track2 then gets the written value.
             f.Write(7, "Track2", "Two", true);
         },
         Lines({"[7]", "Name=Unknown Disc", "Track1=Track 1", "Track2=Two", "Track3=Track 3"})},
        {"a second block follows one empty line", Lines({"[1]", "Name=A"}),
         [](TTAVTextFile& f) {
             // With zero tracks the new block is only its header and Name line, after one inserted
             // empty line.
             f.OnGetCDInfo = Drive(0);
             f.SetDiscName(-2, "B", true);
         },
         Lines({"[1]", "Name=A", "", "[-2]", "Name=B"})},
        {"no second empty line after one already there", Lines({"[1]", "Name=A", ""}),
         [](TTAVTextFile& f) {
             // The list already ends in an empty line, so the new block follows it directly and
             // gets the drive's one track.
             f.OnGetCDInfo = Drive(1);
             f.SetDiscName(2, "B", true);
         },
         Lines({"[1]", "Name=A", "", "[2]", "Name=B", "Track1=Track 1"})},
        {"a track beyond the drive's count still gets its line in a new block",
         {},
         [](TTAVTextFile& f) {
             f.OnGetCDInfo = Drive(1);
             // The drive reports one track, but asking for Track3 on a new block fills Track2 with
             // its default and then writes Track3.
             f.Write(5, "Track3", "Three", true);
         },
         Lines({"[5]", "Name=Unknown Disc", "Track1=Track 1", "Track2=Track 2", "Track3=Three"})},
        {"a track beyond an existing block is not added", Lines({"[1]", "Name=A", "Track1=X"}),
         [](TTAVTextFile& f) { f.Write(1, "Track2", "Y", false); },
         Lines({"[1]", "Name=A", "Track1=X"})},
        {"'=' inside a name is kept", Lines({"[1]", "Name=A"}),
         [](TTAVTextFile& f) { f.SetDiscName(1, "x=y=z", false); }, Lines({"[1]", "Name=x=y=z"})},
        {"a name holding 'Track1=' keeps it when track 1 is renamed",
         Lines({"[1]", "Name=Track1=Best", "Track1=Old", "Track11=Eleven"}),
         [](TTAVTextFile& f) { f.Write(1, "Track1", "New", false); },
         Lines({"[1]", "Name=Track1=Best", "Track1=New", "Track11=Eleven"})},
        {"line breaks are taken out of a name, so it cannot forge a header",
         Lines({"[1]", "Name=A"}),
         [](TTAVTextFile& f) { f.SetDiscName(1, "Evil\r\n[2]\nName=X\r", false); },
         Lines({"[1]", "Name=Evil[2]Name=X"})},
        {"a track of another block is never written",
         Lines({"[1]", "Name=A", "", "[2]", "Name=B", "Track1=X"}),
         [](TTAVTextFile& f) { f.Write(1, "Track1", "Y", false); },
         Lines({"[1]", "Name=A", "", "[2]", "Name=B", "Track1=X"})},
        {"delete the first block", kThree, [](TTAVTextFile& f) { f.DeleteCD(100); },
         Lines({"[-200]", "Name=Middle", "Track1=B", "Track2=C", "", "[300]", "Name=Last",
                "Track1=D"})},
        {"delete the middle block", kThree, [](TTAVTextFile& f) { f.DeleteCD(-200); },
         Lines({"[100]", "Name=First", "Track1=A", "", "[300]", "Name=Last", "Track1=D"})},
        {"delete the last block", kThree, [](TTAVTextFile& f) { f.DeleteCD(300); },
         Lines({"[100]", "Name=First", "Track1=A", "", "[-200]", "Name=Middle", "Track1=B",
                "Track2=C"})},
        {"delete the only block",
         Lines({"[1]", "Name=A", "Track1=X"}),
         [](TTAVTextFile& f) { f.DeleteCD(1); },
         {}},
        {"no drive handler: the write ends silently", Lines({"[1]", "Name=A"}),
         [](TTAVTextFile& f) { EXPECT_THROW(f.SetDiscName(2, "B", true), EAbort); },
         Lines({"[1]", "Name=A"})},
        {"no right to create: the write ends silently", Lines({"[1]", "Name=A"}),
         [](TTAVTextFile& f) {
             // A handler is set, but passing false for creation still ends in EAbort and leaves
             // the list as it was.
             f.OnGetCDInfo = Drive(3);
             EXPECT_THROW(f.SetDiscName(2, "B", false), EAbort);
         },
         Lines({"[1]", "Name=A"})},
        {"no disc in the drive: an error, and the separator stays", Lines({"[1]", "Name=A"}),
         [](TTAVTextFile& f) {
             // A track count of -1 must raise a plain Exception, not the silent EAbort. The
             // expected list shows that the empty separator was added before the failure and
             // stays.
             f.OnGetCDInfo = Drive(-1);
             try {
                 f.SetDiscName(2, "B", true);
                 ADD_FAILURE() << "no exception";
             } catch (const EAbort&) {
                 ADD_FAILURE() << "silent abort";
             } catch (const Exception& e) {
                 EXPECT_EQ(e.Message(),
                           "TTAVTextFile.Write -> CreateNewCDEntry: \"Tracks\" is invalid");
             }
         },
         Lines({"[1]", "Name=A", ""})},
        {"a track beyond the 99 of an audio CD is an error and adds nothing",
         Lines({"[1]", "Name=A"}),
         [](TTAVTextFile& f) {
             f.OnGetCDInfo = Drive(3);
             try {
                 f.Write(5, "Track20000000", "x", true);
                 ADD_FAILURE() << "no exception";
             } catch (const EAbort&) {
                 ADD_FAILURE() << "silent abort";
             } catch (const Exception& e) {
                 EXPECT_EQ(e.Message(),
                           "TTAVTextFile.Write -> CreateNewCDEntry: \"Track20000000\" is invalid");
             }
             EXPECT_THROW(f.Write(6, "Track100", "x", true), Exception);
         },
         Lines({"[1]", "Name=A"})},
        {"track 99 still extends a new block",
         {},
         [](TTAVTextFile& f) {
             f.OnGetCDInfo = Drive(2);
             // The drive reports two tracks, yet writing Track99 fills tracks 3 to 98 with
             // defaults, so the count reads 99.
             f.Write(5, "Track99", "Last", true);
             EXPECT_EQ(f.GetTrackCount(5), 99);
         },
         [] {
             // Builds the expected 101 lines: header, Name, 98 default tracks and the written
             // Track99.
             QStringList block = Lines({"[5]", "Name=Unknown Disc"});
             for (int n = 1; n < 99; ++n)
                 block.append(QStringLiteral("Track%1=Track %1").arg(n));
             block.append(QStringLiteral("Track99=Last"));
             return block;
         }()},
        {"deleting a disc that is not there is an error", Lines({"[1]", "Name=A"}),
         [](TTAVTextFile& f) {
             try {
                 // Deleting an unknown id throws an Exception whose message names DeleteCD. It is
                 // not a silent abort, and the list is kept.
                 f.DeleteCD(2);
                 ADD_FAILURE() << "no exception";
             } catch (const Exception& e) {
                 EXPECT_EQ(e.Message(), "TTAVTextFile.DeleteCD: The specified CD does not exist");
             }
         },
         Lines({"[1]", "Name=A"})},
        {"a header that is not a number is passed over",
         Lines({"[abc]", "Name=A", "", "[1]", "Name=B"}),
         [](TTAVTextFile& f) {
             // "[abc]" is skipped when looking for disc 1, so the rename reaches "[1]", and the
             // delete removes that block together with the separator before it.
             f.SetDiscName(1, "C", false);
             f.DeleteCD(1);
         },
         Lines({"[abc]", "Name=A"})},
    };
    // Every case starts from its own copy of before, because the edit changes the list through the
    // pointer held by file.
    for (const auto& c : cases) {
        QStringList list = c.before;
        TTAVTextFile file(&list);
        c.edit(file);
        EXPECT_EQ(list, c.after) << c.what;
    }
}

TEST(TAVTextFile, QueriesFindTheirBlock) {
    // The added block 400 uses a lower-case "name" key and twelve tracks, and it is the last lines
    // of the list.
    QStringList list = kThree;
    list << ""
         << "[400]"
         << "name=first";
    for (int n = 1; n <= 12; ++n)
        list << QStringLiteral("Track%1=T%1").arg(n);
    TTAVTextFile file(&list);

    QList<int> ids;
    file.GetCDIDs(&ids);
    EXPECT_EQ(ids, (QList<int>{100, -200, 300, 400}));
    QStringList names;
    file.GetDiscNames(&names);
    // With the lower-case key, disc 400 has no Name line, so its entry is the "Not found" default.
    EXPECT_EQ(names, Lines({"First", "Middle", "Last", "Not found"})) << "keys are case-sensitive";

    EXPECT_TRUE(file.CDExists(-200));
    EXPECT_FALSE(file.CDExists(200));
    // -200 sits at index 4: kThree's first block has three lines plus the empty line, which cover
    // indices 0 to 3.
    EXPECT_EQ(file.IndexOfCD("-200"), 4);
    EXPECT_EQ(file.GetTrackCount(-200), 2) << "block followed by an empty line";
    EXPECT_EQ(file.GetTrackCount(400), 12) << "block at the end";
    EXPECT_EQ(file.GetTrackCount(5), -1);
    // Track2 first appears in block -200, but the search for block 100 stops at that block's end
    // and reports -1.
    EXPECT_EQ(file.FindKeyLine("100", "Track2"), -1) << "never the line of the next block";
    // Index 15: kThree ends at index 11, then come the empty line, "[400]" and the "name" line, so
    // Track1 is at 15.
    EXPECT_EQ(file.FindKeyLine("400", "Track1"), 15);
    EXPECT_EQ(file.ReadValue(400, "Track11", "?"), "T11");
    EXPECT_EQ(file.ReadValue(-200, "Track9", "Track 9"), "Track 9");
    EXPECT_EQ(file.ReadValue(7, "Name", "Unknown Disc"), "Unknown Disc");

    // Name lookup ignores case, unlike key lookup, and when two names match the earlier block
    // wins.
    EXPECT_EQ(file.FindCDByName("MIDDLE"), -200);
    EXPECT_EQ(file.FindCDByName("first"), 100) << "the first of two equal names";
    // The default "Not found" that GetDiscNames listed leads back to disc 400, so each entry of
    // that list maps to its disc.
    EXPECT_EQ(file.FindCDByName("Not found"), 400) << "every listed name leads to its disc";
    EXPECT_EQ(file.FindCDByName("Nothing"), -1);

    // The header parse takes the whole int range down to its minimum. It raises EConvertError on
    // one past the maximum and on a leading space.
    EXPECT_EQ(TTAVTextFile::CDIDFromHeader("[-2147483648]"), -2147483648LL);
    EXPECT_THROW(TTAVTextFile::CDIDFromHeader("[2147483648]"), EConvertError);
    EXPECT_THROW(TTAVTextFile::CDIDFromHeader("[ 1]"), EConvertError);

    QStringList empty;
    TTAVTextFile none(&empty);
    EXPECT_FALSE(none.CDExists(0));
    none.GetDiscNames(&names);
    none.GetCDIDs(&ids);
    // The test expects the two lists to still hold the four entries from the queries on list
    // above.
    EXPECT_EQ(names.size(), 4);
    EXPECT_EQ(ids.size(), 4);
    EXPECT_EQ(none.GetTrackCount(0), -1);
}

TEST(TAVTextFile, DatabaseSurvivesTheFile) {
    // An old database in Windows-1252 with CR LF is edited and saved as UTF-8.
    QTemporaryDir dir;
    // Writes raw bytes with CR LF line ends, as an old database would be, so that LoadTextFile's
    // decoding is tested.
    const QString path = dir.filePath("CDDB.INI");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("[1]\r\nName=Sj\xF6man\r\nTrack1=\x93"
              "A\x94\r\n");
    old.close();

    QStringList list = LoadTextFile(path);
    TTAVTextFile file(&list);
    file.OnGetCDInfo = Drive(1);
    // The new name mixes a Latin-1 letter and a CJK character, which need UTF-8 to survive the
    // save.
    file.SetDiscName(-5, QStringLiteral("Caf\u00E9 \u65E5"), true);
    SaveTextFile(path, list);

    QStringList again = LoadTextFile(path);
    TTAVTextFile reread(&again);
    EXPECT_EQ(reread.ReadValue(1, "Name", ""), QStringLiteral("Sj\u00F6man"));
    EXPECT_EQ(reread.ReadValue(1, "Track1", ""), QStringLiteral("\u201CA\u201D"));
    EXPECT_EQ(reread.ReadValue(-5, "Name", ""), QStringLiteral("Caf\u00E9 \u65E5"));
    // Seven lines: the old block of three, one separator, then header, Name and the single track
    // Drive(1) gives.
    EXPECT_EQ(again.size(), 7);
}

// A hand-edited file whose block lacks the empty line before the next header: odd keys,
// Windows-1252 bytes and mixed line ends in one block, then another disc's block. Working on one
// disc must leave the other's block as it was.
TEST(TAVTextFile, BlockWithoutSeparatorLeavesTheNextBlockAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath("CDDB.INI");
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    // A block with odd keys and mixed line ends runs straight into the next header with no empty
    // line between.
    raw.write(QByteArray::fromHex(
        "5b3132325d0d0a4e616d653d4469736320410d0a547261632b303d0f6e650d0a54616b726b30c3aa9190f29e"
        "92933d436166e90a5472610d0a5b385d0d0a4e616d653de60a"));
    raw.close();

    QStringList list = LoadTextFile(path);
    // The loader must split the bytes into seven lines whatever the line ends, with the last two
    // lines forming disc 8's block.
    ASSERT_EQ(list.size(), 7);
    const QStringList neighbour = list.mid(5);
    EXPECT_EQ(neighbour, QStringList({"[8]", QStringLiteral("Name=\u00E6")}));
    TTAVTextFile file(&list);
    // The track count of disc 122 ends at the "[8]" header even though no empty line precedes it.
    EXPECT_EQ(file.GetTrackCount(122), 3) << "the count stops at the next header";
    EXPECT_EQ(file.GetTrackCount(8), 0);
    EXPECT_EQ(file.FindKeyLine("122", "Name"), 1);

    // Deleting 122 must take exactly its five lines and leave disc 8's block unchanged, even with
    // no separator to stop at.
    file.DeleteCD(122);
    EXPECT_EQ(list, neighbour);
    SaveTextFile(path, list);
    QStringList again = LoadTextFile(path);
    TTAVTextFile reread(&again);
    QList<int> ids;
    reread.GetCDIDs(&ids);
    EXPECT_EQ(ids, QList<int>{8});
    EXPECT_EQ(reread.ReadValue(8, "Name", ""), QStringLiteral("\u00E6"));
}

} // namespace

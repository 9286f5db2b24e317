// The texts of the status display that need no window: the playing item's display text with its
// placeholders and stand-ins, the caption, the status texts and the position percentage.
#include "shell/mainwindow/MainStatus.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Tag {
    const char* Title = "";
    const char* Artist = "";
    const char* Album = "";
    const char* Year = "";
    const char* Genre = "";
    const char* Comment = "";
};

// Name is what follows the last slash: "/m/Band - Song.mp3" gives "Band - Song.mp3", and a path
// without a slash keeps all of it because lastIndexOf returns -1 and -1 + 1 is 0. TagLoaded is
// set, so the item counts as already read and the given Tag is all it holds.
TTAVObjectRef FileItem(const QString& path, const Tag& tag = {}) {
    auto* item = new TTAVObject;
    item->Kind = mtFile;
    item->FileName = path;
    item->Name = path.mid(path.lastIndexOf(u'/') + 1);
    item->Title = QString::fromUtf8(tag.Title);
    item->Artist = QString::fromUtf8(tag.Artist);
    item->Album = QString::fromUtf8(tag.Album);
    item->Year = QString::fromUtf8(tag.Year);
    item->Genre = QString::fromUtf8(tag.Genre);
    item->Comment = QString::fromUtf8(tag.Comment);
    item->TagLoaded = true;
    return TTAVObjectRef::Adopt(item);
}

// The CDID and track number are fixed. Only Name comes back in the expectations ("Track 3"),
// because a CD track shows its name whatever the display string says.
TTAVObjectRef TrackItem(const QString& name) {
    auto* item = new TTAVObject;
    item->Kind = mtCDTrack;
    item->CDID = 77;
    item->Track = 3;
    item->Name = name;
    return TTAVObjectRef::Adopt(item);
}

// Each case gets a fresh file item and a fresh track. Names filled in from the file name are
// written into the item, so reusing one item across cases would carry them over.
TEST(DisplayText, PlaceholdersStandInsAndOtherKinds) {
    const Tag full{"Song", "Band", "Album", "1999", "Rock", "Note"};
    struct Case {
        const char* What;
        const char* Text; // the argument; empty for none
        const char* DisplayString;
        const char* Path; // of the playing list's current item; empty for none
        Tag ItemTag;
        bool ItemIsPlayer; // the player holds that item; else a CD track "Track 3"
        const char* Expected;
    };
    // The two percent-sign cases show that substituted text is never scanned again. Title "50%" in
    // "%title%artist%" gives "50%artist%", and "X" in "%ti%title%tle%" gives "%tiXtle%". Neither
    // result becomes a new placeholder.
    const Case cases[] = {
        {"artist and title from the file name",
         "",
         "%artist% - %title%",
         "/m/Band - Song.mp3",
         {},
         true,
         "Band - Song"},
        {"no separator: only the title",
         "",
         "%artist% - %title%",
         "/m/Song.mp3",
         {},
         true,
         "Unknown Artist - Song"},
        {"the default display string", "", "%title% (%artist%)", "/m/Song.mp3", full, true,
         "Song (Band)"},
        {"every placeholder from the tag", "",
         "%title%|%artist%|%album%|%year%|%genre%|%comment%|%name%", "/m/x.y/Band - Song.mp3", full,
         true, "Song|Band|Album|1999|Rock|Note|Band - Song"},
        {"every stand-in",
         "",
         "%title%|%artist%|%album%|%year%|%genre%|%comment%|%name%",
         "/m/Song.mp3",
         {},
         true,
         "Song|Unknown Artist|Unknown Album|????|||Song"},
        {"a placeholder twice", "", "%title% / %title%", "/m/Song.mp3", full, true, "Song / Song"},
        {"no placeholder", "", "Now playing", "/m/Song.mp3", full, true, "Now playing"},
        {"an unknown placeholder stays", "", "%track% %title%", "/m/Song.mp3", full, true,
         "%track% Song"},
        {"a tag that holds a placeholder is shown as it is",
         "",
         "%title% by %artist%",
         "/m/Song.mp3",
         {"%artist%", "%title%"},
         true,
         "%artist% by %title%"},
        {"a tag with a percent sign next to a placeholder",
         "",
         "%title%artist%",
         "/m/Song.mp3",
         {"50%"},
         true,
         "50%artist%"},
        {"a placeholder only the display string makes",
         "",
         "%ti%title%tle%",
         "/m/Song.mp3",
         {"X"},
         true,
         "%tiXtle%"},
        {"an empty display string: the file name", "", "", "/m/Band - Song.mp3", full, true,
         "Band - Song"},
        {"a WAV file: its name whatever the display string", "", "%artist% - %title%",
         "/m/Band - Song.wav", full, true, "Band - Song"},
        {"\".MP3\" is not an MP3 here", "", "%artist% - %title%", "/m/Band - Song.MP3", full, true,
         "Band - Song"},
        {"a file without extension in a dotted folder",
         "",
         "%title%",
         "/m/v1.2/Song",
         {},
         true,
         "Song"},
        {"a name with several dots loses the last part only",
         "",
         "",
         "/m/a.b.c.mp3",
         {},
         true,
         "a.b.c"},
        {"a CD track: its name", "", "%artist% - %title%", "", {}, false, "Track 3"},
        {"the pause between items", "Pausing...", "%title%", "/m/Song.mp3", full, true,
         "Pausing..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const QString path = QString::fromUtf8(c.Path);
        // An empty Path gives a null reference, so no list item is passed. The CD track case
        // relies on this.
        const TTAVObjectRef file = path.isEmpty() ? TTAVObjectRef() : FileItem(path, c.ItemTag);
        const TTAVObjectRef track = TrackItem(QStringLiteral("Track 3"));
        // With ItemIsPlayer false, the player holds the track while the list item is the file or
        // null. The expected text then follows the player's object.
        const TTAVObject* player = c.ItemIsPlayer ? file.get() : track.get();
        EXPECT_EQ(PlayingDisplayText(QString::fromUtf8(c.Text), QString::fromUtf8(c.DisplayString),
                                     file.get(), player),
                  QString::fromUtf8(c.Expected));
    }
}

TEST(DisplayText, NamesFromTheFileNameStayInTheItem) {
    const TTAVObjectRef item = FileItem(QStringLiteral("/m/v1.2/Band - Song.mp3"));
    // With an empty tag, "Band - Song" splits at " - " into artist and title. The dot in the
    // folder "v1.2" plays no part.
    EXPECT_EQ(PlayingDisplayText({}, QStringLiteral("%title%"), item.get(), item.get()), "Song");
    EXPECT_EQ(item->Title, "Song");
    EXPECT_EQ(item->Artist, "Band");
    // A tag's own title and artist are kept.
    const TTAVObjectRef tagged = FileItem(QStringLiteral("/m/Band - Song.mp3"), {"T", "A"});
    // A title or artist that is already set is kept. Only empty names get filled from the file
    // name.
    FillNamesFromFileName(*tagged.get());
    EXPECT_EQ(tagged->Title, "T");
    EXPECT_EQ(tagged->Artist, "A");
}

TEST(DisplayText, NothingToShow) {
    // No list item and nothing in the player.
    EXPECT_EQ(PlayingDisplayText({}, QStringLiteral("%title%"), nullptr, nullptr), "");
    // A folder in the player.
    TTAVObjectRef folder = FileItem(QStringLiteral("/m/Folder.d"));
    // Only the kind differs from a file item, so the empty result comes from the folder kind
    // alone.
    folder->Kind = mtFolder;
    EXPECT_EQ(PlayingDisplayText({}, QStringLiteral("%title%"), nullptr, folder.get()), "");
}

TEST(DisplayText, FileNamesWithoutFolderAndExtension) {
    // Only the last dot of the name part counts. "/m/.hidden" gives an empty name because its only
    // dot is the first character, a trailing dot leaves "Song", and the empty path gives an empty
    // result.
    const std::pair<const char*, const char*> cases[] = {
        {"/m/Song.mp3", "Song"},      {"/m/v1.2/Song", "Song"},
        {"/m/v1.2/Song.wav", "Song"}, {"Song", "Song"},
        {"/m/a.b.c.mp3", "a.b.c"},    {"/m/.hidden", ""},
        {"/m/Song.", "Song"},         {"", ""},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(FileNameWithoutFolderAndExt(QString::fromUtf8(path)), QString::fromUtf8(expected))
            << path;
}

TEST(Caption, NameAndDisplayText) {
    // When the first argument is false, the display text is dropped and the caption is only the
    // program's name.
    EXPECT_EQ(MainCaption(false, QStringLiteral("Song (Band)")), "Tavelin");
    EXPECT_EQ(MainCaption(true, QStringLiteral("Song (Band)")), "Song (Band) - Tavelin");
    EXPECT_EQ(MainCaption(true, QStringLiteral("Pausing...")), "Pausing... - Tavelin");
}

TEST(StatusTexts, EveryStatus) {
    // Only stSearching uses the info argument, adding "..." after it. Both stSearching and
    // stCalculatingLength are prefixed with the Esc hint.
    const std::pair<TStatus, const char*> cases[] = {
        {stReady, " Ready"},
        {stSearching, " Press Esc to abort... Searching /home/a..."},
        {stReadingFolder, " Reading folder..."},
        {stAdding, " Adding items..."},
        {stRemoving, " Removing items..."},
        {stSorting, " Sorting list..."},
        {stSaving, " Saving Play List..."},
        {stOpening, " Opening Play List..."},
        {stRearranging, " Rearranging items..."},
        {stCalculatingLength, " Press Esc to abort... Calculating length of list..."},
        {stFixingTags, " Fixing tags..."},
    };
    for (const auto& [status, text] : cases)
        EXPECT_EQ(StatusText(status, QStringLiteral("/home/a")), QString::fromUtf8(text))
            << int(status);
}

// Worked halves: 1/8 is 12.5 and gives 12, 3/8 is 37.5 and gives 38, 5/200 is 2.5 and gives 2,
// 7/200 is 3.5 and gives 4. Each exact half goes to the even neighbour.
TEST(PositionPercent, RoundsHalvesToEvenAndSurvivesZero) {
    struct Case {
        qint64 Part, Whole;
        int Expected;
    };
    const Case cases[] = {
        {0, 1000, 0}, {500, 1000, 50},   {1000, 1000, 100}, {1, 8, 12},
        {3, 8, 38},   {5, 200, 2},       {7, 200, 4},       {10, 0, 0},
        {10, -1, 0},  {2000, 1000, 200}, {-1, 1000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PositionPercent(c.Part, c.Whole), c.Expected) << c.Part << " / " << c.Whole;
}

} // namespace

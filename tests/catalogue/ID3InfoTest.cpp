#include "catalogue/ID3Info.h"

#include "platform/app/SysUtils.h"
#include "tests/support/MediaFixtures.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <taglib/id3v1tag.h>
#include <taglib/mpegfile.h>
#include <unistd.h>

using tavtest::FileBytes;
using tavtest::MakeMp3File;

namespace {

constexpr qsizetype kTag = 128;

struct TagFields {
    QString title, artist, album, year, comment;
    int genre;
};

// The fields as TagLib, a reader no one here wrote, sees them (ID3v1 only, as Latin-1). TagLib
// keeps the padding spaces at the end of a comment (not of the other fields); a space-padded
// comment's trailing spaces are padding, so they are taken off here.
TagFields PeerRead(const QString& path, unsigned* track = nullptr) {
    TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
    TagLib::ID3v1::Tag* tag = file.ID3v1Tag(false);
    if (!file.hasID3v1Tag() || !tag) return {"<no tag>", {}, {}, {}, {}, -1};
    const auto q = [](const TagLib::String& s) { return QString::fromStdWString(s.toWString()); };
    QString comment = q(tag->comment());
    while (comment.endsWith(u' '))
        comment.chop(1);
    if (track) *track = tag->track();
    return {q(tag->title()), q(tag->artist()),
            q(tag->album()), tag->year() ? QString::number(tag->year()) : QString(),
            comment,         static_cast<int>(tag->genreNumber())};
}

TagFields OurRead(const QString& path) {
    TID3Info info;
    info.ReadFromFile(path);
    return {info.Title, info.Artist, info.Album, info.Year, info.Comment, info.Genre};
}

void ExpectFields(const TagFields& got, const TagFields& want, const char* what) {
    EXPECT_EQ(got.title, want.title) << what;
    EXPECT_EQ(got.artist, want.artist) << what;
    EXPECT_EQ(got.album, want.album) << what;
    EXPECT_EQ(got.year, want.year) << what;
    EXPECT_EQ(got.comment, want.comment) << what;
    EXPECT_EQ(got.genre, want.genre) << what;
}

void WriteFields(const QString& path, const TagFields& f) {
    TID3Info info;
    info.ReadFromFile(path);
    info.Title = f.title;
    info.Artist = f.artist;
    info.Album = f.album;
    info.Year = f.year;
    info.Comment = f.comment;
    info.Genre = static_cast<quint8>(f.genre);
    info.WriteTag();
}

// A raw tag block: fields given as bytes, the rest of each field filled with Pad.
QByteArray RawTag(const QByteArray& title, char pad, quint8 genre) {
    QByteArray tag(kTag, pad);
    tag.replace(0, 3, "TAG");
    tag.replace(3, title.size(), title);
    tag.replace(33, 6, "Artist");
    tag.replace(63, 5, "Album");
    tag.replace(93, 4, "1999");
    tag.replace(97, 7, "Comment");
    tag[127] = static_cast<char>(genre);
    return tag;
}

class ID3Info : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath("Artist - Song.mp3");
        ASSERT_TRUE(MakeMp3File(path)) << "sox could not make an MP3";
        audio = FileBytes(path);
        ASSERT_GT(audio.size(), kTag);
    }
    void Append(const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(bytes);
    }
    QTemporaryDir dir;
    QString path;
    QByteArray audio;
};

TEST_F(ID3Info, TagsWeWriteReadTheSameInTagLibAndAudioStaysUntouched) {
    const TagFields cases[] = {
        {"Sj\u00F6mansvisa", "Bj\u00F6rk & \u00C6nima", "Caf\u00E9 del Mar", "1996", "\u00E7a va",
         17},
        {"Exactly thirty characters long", "A", "B", "2001", "Comment of thirty characters!!", 84},
        {"", "", "", "", "", 12},
        {"Folklore", "x", "y", "1", "z", 115},
        {"No genre", "x", "y", "2020", "z", 255},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(MakeMp3File(path));
        WriteFields(path, c);
        const QByteArray bytes = FileBytes(path);
        EXPECT_EQ(bytes.size(), audio.size() + kTag) << "a file without tag grows by 128 bytes";
        EXPECT_EQ(bytes.left(audio.size()), audio) << "audio unchanged";
        ExpectFields(PeerRead(path), c, "TagLib reads ours");
        ExpectFields(OurRead(path),
                     {c.title, c.artist, c.album, c.year, c.comment, c.genre == 255 ? 12 : c.genre},
                     "we read ours");

        // Writing again overwrites in place.
        TagFields again = c;
        again.title = "Second";
        WriteFields(path, again);
        EXPECT_EQ(FileBytes(path).size(), audio.size() + kTag);
        EXPECT_EQ(FileBytes(path).left(audio.size()), audio);
        EXPECT_EQ(PeerRead(path).title, "Second");
    }
}

TEST_F(ID3Info, TextFieldsAreWindows1252BytesCutToTheirWidth) {
    TagFields f{
        QString(31, QChar(0x00E9)), "\u20AC \u0141\u00F3d\u017A \U0001F3B5", "a", "19999", "b", 0};
    WriteFields(path, f);
    const QByteArray tag = FileBytes(path).right(kTag);
    EXPECT_EQ(tag.mid(3, 30), QByteArray(30, '\xE9')) << "31 characters keep their first 30 bytes";
    EXPECT_EQ(tag.mid(33, 12), QByteArray("\x80 ?\xF3"
                                          "d? ?    "))
        << "one '?' per unmappable character";
    EXPECT_EQ(tag.mid(93, 4), QByteArray("1999"));
    EXPECT_EQ(tag.mid(97, 30), QByteArray("b") + QByteArray(29, ' ')) << "padded with spaces";

    TID3Info info;
    info.ReadFromFile(path);
    EXPECT_EQ(info.Title, QString(30, QChar(0x00E9)));
    EXPECT_EQ(info.Artist, "\u20AC ?\u00F3d? ?");
}

TEST_F(ID3Info, TagsOfOtherTaggersReadTheSame) {
    // TagLib writes zero-padded fields with Latin-1 text.
    {
        TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
        TagLib::ID3v1::Tag* tag = file.ID3v1Tag(true);
        tag->setTitle(TagLib::String("Gr\xFC\xDF"
                                     "e",
                                     TagLib::String::Latin1));
        tag->setArtist("Peer Artist");
        tag->setAlbum(TagLib::String("\xC5r", TagLib::String::Latin1));
        tag->setYear(1984);
        tag->setComment("Peer comment");
        tag->setGenreNumber(85);
        ASSERT_TRUE(file.save(TagLib::MPEG::File::ID3v1, TagLib::File::StripNone));
    }
    ExpectFields(OurRead(path),
                 {"Gr\u00FC\u00DF"
                  "e",
                  "Peer Artist", "\u00C5r", "1984", "Peer comment", 85},
                 "TagLib");

    // id3v2 writes an ID3v1.1 tag with a track number.
    ASSERT_TRUE(MakeMp3File(path));
    ASSERT_EQ(tavtest::RunTool("id3v2", {"-1", "-t", "Title", "-a", "Band", "-A", "Record", "-y",
                                         "2003", "-c", "Short", "-g", "81", "-T", "7", path}),
              0);
    ExpectFields(OurRead(path), {"Title", "Band", "Record", "2003", "Short", 81}, "id3v2");
    TID3Info info;
    info.ReadFromFile(path);
    QString genre;
    info.GetGenreName(genre);
    EXPECT_EQ(genre, "Folk/Rock");
    EXPECT_TRUE(info.HasTag);

    // The track number survives our write while the comment leaves room for it...
    const QByteArray before = FileBytes(path);
    info.Comment = QString(28, 'c');
    info.WriteTag();
    unsigned track = 0;
    EXPECT_EQ(PeerRead(path, &track).comment, QString(28, 'c'));
    EXPECT_EQ(track, 7u);
    EXPECT_EQ(FileBytes(path).left(before.size() - kTag), before.left(before.size() - kTag));
    // ...and gives way to a comment that needs the room.
    info.Comment = QString(29, 'c');
    info.WriteTag();
    EXPECT_EQ(PeerRead(path, &track).comment, QString(29, 'c'));
    EXPECT_EQ(track, 0u);
}

TEST_F(ID3Info, ReadsTagsByTheirBytes) {
    struct Case {
        const char* what;
        QByteArray tag;
        QString title;
        int genre;
        QString genreName;
    };
    const Case cases[] = {
        {"zero padding", RawTag("Song", '\0', 114), "Song", 114, "Samba"},
        {"space padding", RawTag("Song", ' ', 115), "Song", 115, "Folklore"},
        {"genre 116 is Other", RawTag("Song \x01\x1F", ' ', 116), "Song", 12, "Other"},
        {"genre 255 is Other", RawTag("Song", '\0', 255), "Song", 12, "Other"},
        {"Fast Fusion at 84", RawTag("Song", '\0', 84), "Song", 84, "Fast Fusion"},
        {"text stops at the first zero", RawTag(QByteArray("Song\0junk", 9), ' ', 0), "Song", 0,
         "Blues"},
        {"a full field", RawTag(QByteArray(30, 'x'), ' ', 0), QString(30, 'x'), 0, "Blues"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(MakeMp3File(path));
        Append(c.tag);
        TID3Info info;
        info.ReadFromFile(path);
        EXPECT_TRUE(info.HasTag) << c.what;
        EXPECT_EQ(info.Title, c.title) << c.what;
        EXPECT_EQ(info.Artist, "Artist") << c.what;
        EXPECT_EQ(info.Album, "Album") << c.what;
        EXPECT_EQ(info.Year, "1999") << c.what;
        EXPECT_EQ(info.Comment, "Comment") << c.what;
        EXPECT_EQ(info.Genre, c.genre) << c.what;
        QString name;
        info.GetGenreName(name);
        EXPECT_EQ(name, c.genreName) << c.what;
    }

    // No tag: a lower-case "tag" does not count, and neither does a file shorter than a tag.
    ASSERT_TRUE(MakeMp3File(path));
    Append(RawTag("Song", ' ', 1).replace(0, 3, "tag"));
    TID3Info info;
    info.ReadFromFile(path);
    EXPECT_FALSE(info.HasTag);
    EXPECT_EQ(info.Title, "");
    EXPECT_EQ(info.Genre, 12);
    QFile small(dir.filePath("small.mp3"));
    ASSERT_TRUE(small.open(QIODevice::WriteOnly));
    small.write("TAG" + QByteArray(100, 'x'));
    small.close();
    info.ReadFromFile(small.fileName());
    EXPECT_FALSE(info.HasTag);
    info.Title = "Now";
    info.WriteTag();
    EXPECT_EQ(small.size(), 103 + kTag);
    info.Genre = 200;
    QString name = "kept";
    info.GetGenreName(name);
    EXPECT_EQ(name, "kept");
}

TEST_F(ID3Info, RemoveTagCutsOnlyTheTag) {
    TagFields f{"T", "A", "B", "2000", "C", 1};
    WriteFields(path, f);
    TID3Info info;
    info.ReadFromFile(path);
    ASSERT_TRUE(info.HasTag);
    info.RemoveTag();
    EXPECT_FALSE(info.HasTag);
    EXPECT_EQ(FileBytes(path), audio);
    EXPECT_EQ(PeerRead(path).title, "<no tag>");
    info.RemoveTag();
    EXPECT_EQ(FileBytes(path), audio) << "a second removal is a no-op";
}

TEST_F(ID3Info, AStaleReadNeverAddsASecondTagNorTouchesAudio) {
    TID3Info info;
    info.ReadFromFile(path); // no tag yet
    ASSERT_FALSE(info.HasTag);
    ASSERT_EQ(tavtest::RunTool("id3v2", {"-1", "-t", "Elsewhere", path}), 0);
    info.Title = "Ours";
    info.WriteTag();
    EXPECT_EQ(FileBytes(path).size(), audio.size() + kTag)
        << "the tag added meanwhile is overwritten";
    EXPECT_EQ(PeerRead(path).title, "Ours");

    info.ReadFromFile(path); // has a tag
    ASSERT_TRUE(info.HasTag);
    ASSERT_TRUE(MakeMp3File(path)); // the tag is gone meanwhile
    info.RemoveTag();
    EXPECT_EQ(FileBytes(path), audio) << "no audio cut";
    info.HasTag = true;
    info.WriteTag();
    EXPECT_EQ(FileBytes(path).left(audio.size()), audio) << "no audio overwritten";
    EXPECT_EQ(FileBytes(path).size(), audio.size() + kTag);
}

// Two processes that write and remove the tag of one file at the same moment, again and again (a
// tagger and this program, two windows of tag edits): every write decides from what the file holds
// at that moment, so the audio is never overwritten and the file never ends in two tags.
TEST_F(ID3Info, TwoProcessesWritingAtOnceNeverLoseAudioNorLeaveTwoTags) {
    constexpr int kRounds = 20000;
    const char* titles[2] = {"First writer", "Second writer"};
    const std::vector<int> codes = tavtest::RunTogether(
        tavtest::HelperProgram("TagWriter"), {{"race", path, titles[0], QString::number(kRounds)},
                                              {"race", path, titles[1], QString::number(kRounds)}});
    EXPECT_EQ(codes, (std::vector<int>{0, 0}));
    const QByteArray bytes = FileBytes(path);
    ASSERT_EQ(bytes.size(), audio.size() + kTag) << "exactly one tag";
    EXPECT_EQ(bytes.left(audio.size()), audio) << "audio untouched";
    const QString title = PeerRead(path).title;
    EXPECT_TRUE(title == titles[0] || title == titles[1]) << title.toStdString();
}

// Root may write a read-only file anyway, so as root the tag is written by a helper process that
// runs as "nobody" on a file and folder of its own; otherwise by the helper as it is.
class ID3InfoReadOnly : public ID3Info {
protected:
    static constexpr uid_t kNobody = 65534;
    void SetUp() override {
        ID3Info::SetUp();
        if (::geteuid() != 0) return;
        // The temporary folder is root's alone; nobody must reach its own folder inside it.
        ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                          QFile::ExeOwner | QFile::ExeOther));
        const QString own = dir.filePath("nobody");
        ASSERT_TRUE(QDir().mkdir(own));
        ASSERT_EQ(::chown(QFile::encodeName(own).constData(), kNobody, kNobody), 0);
        const QString moved = own + "/Song.mp3";
        ASSERT_TRUE(QFile::rename(path, moved));
        path = moved;
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
    }
    // The helper's exit code: 0 done, 2 EInOutError, 3 another error.
    int RunHelper(const QStringList& arguments) {
        const QString helper = tavtest::HelperProgram("TagWriter");
        QString output;
        const int code = ::geteuid() == 0
                             ? tavtest::RunTool("setpriv",
                                                QStringList{"--reuid=65534", "--regid=65534",
                                                            "--clear-groups", helper} +
                                                    arguments,
                                                &output)
                             : tavtest::RunTool(helper, arguments, &output);
        if (code != 0) std::fprintf(stderr, "TagWriter: %s\n", qPrintable(output));
        return code;
    }
};

TEST_F(ID3InfoReadOnly, AReadOnlyFileIsWrittenAndStaysReadOnlyAlsoAfterAFailure) {
    const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto perms = [&] { return QFile::permissions(path) & (readOnly | QFile::WriteOwner); };
    ASSERT_TRUE(QFile::setPermissions(path, readOnly));

    // The write succeeds only when the write permission was lifted for it.
    ASSERT_EQ(RunHelper({"write", path, "Read only"}), 0);
    EXPECT_EQ(PeerRead(path).title, "Read only");
    EXPECT_EQ(perms(), readOnly) << "set back after the write";

    ASSERT_EQ(RunHelper({"remove", path}), 0);
    EXPECT_EQ(FileBytes(path), audio);
    EXPECT_EQ(perms(), readOnly) << "set back after the removal";

    // The disc refuses the append: an error, no piece of a tag left behind, read-only again.
    {
        tavtest::FileSizeLimit limit(audio.size() + 10);
        EXPECT_EQ(RunHelper({"write", path, "Too big"}), 2);
    }
    EXPECT_EQ(FileBytes(path), audio);
    EXPECT_EQ(perms(), readOnly) << "set back after a failure";

    // In this process too, the lift leaves nothing behind.
    TID3Info info;
    info.ReadFromFile(path);
    info.Title = "Here";
    info.WriteTag();
    EXPECT_EQ(PeerRead(path).title, "Here");
    EXPECT_EQ(perms(), readOnly);
    EXPECT_FALSE(info.AttributesChanged);
}

TEST_F(ID3Info, AMissingFileIsLeftAlone) {
    TID3Info info;
    info.ReadFromFile(path);
    info.HasTag = true;
    info.Title = "x";
    info.ReadFromFile(dir.filePath("gone.mp3"));
    EXPECT_EQ(info.Title, "");
    EXPECT_EQ(info.Genre, 12);
    EXPECT_TRUE(info.HasTag) << "stays from before";
    info.WriteTag();
    info.RemoveTag();
    EXPECT_FALSE(QFile::exists(dir.filePath("gone.mp3")));
    EXPECT_FALSE(info.GuessFromFileName());
    EXPECT_EQ(info.Title, "");

    // A folder is no file; a named pipe is read without waiting for a writer and has no tag.
    info.ReadFromFile(dir.path());
    EXPECT_TRUE(info.HasTag);
    const QString pipe = dir.filePath("pipe.mp3");
    ASSERT_EQ(tavtest::RunTool("mkfifo", {pipe}), 0);
    info.ReadFromFile(pipe);
    EXPECT_FALSE(info.HasTag);
    // Nor is it written or cut: opening it to write would wait for a reader or fill the pipe.
    info.Title = "Pipe";
    EXPECT_THROW(info.WriteTag(), EFOpenError);
    info.HasTag = true;
    EXPECT_THROW(info.RemoveTag(), EInOutError);
    EXPECT_FALSE(QFileInfo(pipe).isFile());
}

TEST_F(ID3Info, AFileRemovedAfterTheReadIsNeverCreated) {
    WriteFields(path, {"T", "A", "B", "2000", "C", 1});
    TID3Info info;
    info.ReadFromFile(path);
    ASSERT_TRUE(info.HasTag);
    ASSERT_TRUE(QFile::remove(path));
    info.Title = "Back?";
    EXPECT_NO_THROW(info.WriteTag());
    EXPECT_FALSE(QFile::exists(path)) << "write";
    EXPECT_NO_THROW(info.RemoveTag());
    EXPECT_FALSE(QFile::exists(path)) << "removal";
}

TEST(ID3InfoReadFailure, AnUnreadableEndIsAnErrorNotANoTag) {
    // A kernel attribute file claims 4096 bytes but holds only a few, so reading its last 128
    // bytes comes back short, as a failing disc would. Only read: a test never opens a kernel
    // setting for writing.
    const char* const file = "/sys/class/net/lo/mtu";
    if (QFileInfo(file).size() < kTag || ::access(file, R_OK) != 0)
        GTEST_SKIP() << file << " cannot be read here";
    TID3Info info;
    EXPECT_THROW(info.ReadFromFile(file), EInOutError);
}

TEST_F(ID3Info, GuessesTitleAndArtistFromTheFileName) {
    struct Case {
        const char* file;
        const char* title;
        const char* artist;
        const char* wantTitle;
        const char* wantArtist;
        bool result;
    };
    const Case cases[] = {
        {"X - Y.mp3", "", "", "Y", "X", true},
        {"Z.mp3", "", "", "Z", "", true},
        {"A - B - C.mp3", "", "", "B - C", "A", true},
        {"X - Y.mp3", "Set", "Set", "Set", "Set", false},
        {"X - Y.mp3", "Set", "", "Set", "X", true},
        // An empty field counts even when the name has nothing to put into it.
        {"Z.mp3", "Set", "", "Set", "", true},
        {"X - Y.mp3", "", "Set", "Y", "Set", true},
        {" spaced  -  out .tar.mp3", "", "", "out .tar", "spaced", true},
        {".mp3", "", "", "", "", true},
    };
    for (const auto& c : cases) {
        const QString file = dir.filePath(c.file);
        ASSERT_TRUE(MakeMp3File(file));
        TID3Info info;
        info.ReadFromFile(file);
        info.Title = c.title;
        info.Artist = c.artist;
        EXPECT_EQ(info.GuessFromFileName(), c.result) << c.file;
        EXPECT_EQ(info.Title, c.wantTitle) << c.file;
        EXPECT_EQ(info.Artist, c.wantArtist) << c.file;
    }
    EXPECT_EQ(ArtistFromFileName("No separator"), "");
    EXPECT_EQ(TitleFromFileName(" No separator "), " No separator ");
    EXPECT_EQ(ArtistFromFileName("A-B - C"), "A-B");
}

TEST(ID3Genres, NamesFollowTheStandardList) {
    QString listing;
    ASSERT_EQ(tavtest::RunTool("id3v2", {"-L"}, &listing), 0);
    QStringList peer;
    static const QRegularExpression line(QStringLiteral("^\\s*(\\d+): (.*)$"));
    for (const QString& l : listing.split(u'\n')) {
        const auto m = line.match(l.trimmed().isEmpty() ? QString() : l);
        if (m.hasMatch() && m.captured(1).toInt() == peer.size())
            peer.append(m.captured(2).trimmed());
    }
    ASSERT_GE(peer.size(), 116);
    const TID3Info info;
    ASSERT_EQ(info.Genres.size(), 116);
    for (int i = 0; i < 116; ++i) {
        if (i == 81) // our spelling of the same genre
            EXPECT_EQ(info.Genres[i], "Folk/Rock");
        else
            EXPECT_EQ(info.Genres[i], peer[i]) << i;
    }
    EXPECT_EQ(info.Genres[12], "Other");
}

} // namespace

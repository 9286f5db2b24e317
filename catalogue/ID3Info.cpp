#include "catalogue/ID3Info.h"

#include "base/Cp1252.h"
#include "platform/app/SysUtils.h"
#include "platform/files/FileLock.h"
#include "platform/files/RegularFile.h"

#include <cstring>

#include <QFile>
#include <QFileInfo>

namespace {

constexpr qint64 kTagSize = 128;

struct TagField {
    int Offset;
    int Width;
};
constexpr TagField kTitle{3, 30};
constexpr TagField kArtist{33, 30};
constexpr TagField kAlbum{63, 30};
constexpr TagField kYear{93, 4};
constexpr TagField kComment{97, 30};
constexpr int kGenreByte = 127;
// ID3v1.1: a zero here and a track number in the byte after it.
constexpr int kTrackMarkByte = 125;
constexpr int kTrackByte = 126;

// The numbering every other tagger uses; a byte beyond the list reads as "Other".
const char* const kGenreNames[] = {"Blues",
                                   "Classic Rock",
                                   "Country",
                                   "Dance",
                                   "Disco",
                                   "Funk",
                                   "Grunge",
                                   "Hip-Hop",
                                   "Jazz",
                                   "Metal",
                                   "New Age",
                                   "Oldies",
                                   "Other",
                                   "Pop",
                                   "R&B",
                                   "Rap",
                                   "Reggae",
                                   "Rock",
                                   "Techno",
                                   "Industrial",
                                   "Alternative",
                                   "Ska",
                                   "Death Metal",
                                   "Pranks",
                                   "Soundtrack",
                                   "Euro-Techno",
                                   "Ambient",
                                   "Trip-Hop",
                                   "Vocal",
                                   "Jazz+Funk",
                                   "Fusion",
                                   "Trance",
                                   "Classical",
                                   "Instrumental",
                                   "Acid",
                                   "House",
                                   "Game",
                                   "Sound Clip",
                                   "Gospel",
                                   "Noise",
                                   "AlternRock",
                                   "Bass",
                                   "Soul",
                                   "Punk",
                                   "Space",
                                   "Meditative",
                                   "Instrumental Pop",
                                   "Instrumental Rock",
                                   "Ethnic",
                                   "Gothic",
                                   "Darkwave",
                                   "Techno-Industrial",
                                   "Electronic",
                                   "Pop-Folk",
                                   "Eurodance",
                                   "Dream",
                                   "Southern Rock",
                                   "Comedy",
                                   "Cult",
                                   "Gangsta",
                                   "Top 40",
                                   "Christian Rap",
                                   "Pop/Funk",
                                   "Jungle",
                                   "Native American",
                                   "Cabaret",
                                   "New Wave",
                                   "Psychedelic",
                                   "Rave",
                                   "Showtunes",
                                   "Trailer",
                                   "Lo-Fi",
                                   "Tribal",
                                   "Acid Punk",
                                   "Acid Jazz",
                                   "Polka",
                                   "Retro",
                                   "Musical",
                                   "Rock & Roll",
                                   "Hard Rock",
                                   "Folk",
                                   "Folk/Rock",
                                   "National Folk",
                                   "Swing",
                                   "Fast Fusion",
                                   "Bebob",
                                   "Latin",
                                   "Revival",
                                   "Celtic",
                                   "Bluegrass",
                                   "Avantgarde",
                                   "Gothic Rock",
                                   "Progressive Rock",
                                   "Psychedelic Rock",
                                   "Symphonic Rock",
                                   "Slow Rock",
                                   "Big Band",
                                   "Chorus",
                                   "Easy Listening",
                                   "Acoustic",
                                   "Humour",
                                   "Speech",
                                   "Chanson",
                                   "Opera",
                                   "Chamber Music",
                                   "Sonata",
                                   "Symphony",
                                   "Booty Bass",
                                   "Primus",
                                   "Porn Groove",
                                   "Satire",
                                   "Slow Jam",
                                   "Club",
                                   "Tango",
                                   "Samba",
                                   "Folklore"};

// Directories do not count, as a tag can only live in a file.
bool FileExists(const QString& Path) {
    const QFileInfo info(Path);
    return info.exists() && !info.isDir();
}

QString ReadField(const char* Tag, TagField Field) {
    const char* bytes = Tag + Field.Offset;
    int n = 0;
    while (n < Field.Width && bytes[n] != '\0')
        ++n;
    while (n > 0 && static_cast<unsigned char>(bytes[n - 1]) <= ' ')
        --n;
    return Cp1252ToString(bytes, n);
}

// Writes at most Field.Width bytes of Text; the bytes after it keep their spaces. Answers the
// number of bytes written.
int PutField(QByteArray& Tag, TagField Field, const QString& Text) {
    const QByteArray bytes = StringToCp1252(Text).left(Field.Width);
    Tag.replace(Field.Offset, bytes.size(), bytes);
    return static_cast<int>(bytes.size());
}

QString Trimmed(const QString& S) {
    qsizetype start = 0;
    qsizetype end = S.size();
    while (start < end && S.at(start).unicode() <= ' ')
        ++start;
    while (end > start && S.at(end - 1).unicode() <= ' ')
        --end;
    return S.sliced(start, end - start);
}

const QString kSeparator = QStringLiteral(" - ");

// Another writer of this program waits at most this long for a tag write to finish.
constexpr int kLockTimeoutMs = 10000;

// Opens File for a write without ever creating it (a file removed since the caller looked must
// not come back as an empty file), and takes the write lock on it that every tag writer of this
// program takes, so that the size and the last block it reads stay true until it has written.
// Answers false when the file is missing; raises when it cannot be opened (EFOpenError for a
// write, EInOutError for a removal) or locked (EInOutError).
enum class TagChange { Write, Remove };
bool OpenForTagWrite(QFile& File, FileLock& Lock, TagChange Change) {
    // A named pipe, device or socket holds no tag, and opening one to write could wait for a
    // reader or write into a device.
    const QFileInfo info(File.fileName());
    if (info.exists() && !info.isDir() && !IsRegularFile(File.fileName())) {
        const QString message = QStringLiteral("Cannot open file \"%1\". It is not a regular file.")
                                    .arg(File.fileName());
        if (Change == TagChange::Write) throw EFOpenError(message);
        throw EInOutError(message);
    }
    if (!File.open(QIODevice::ReadWrite | QIODevice::Unbuffered | QIODevice::ExistingOnly)) {
        if (!FileExists(File.fileName())) return false;
        const QString message =
            QStringLiteral("Cannot open file \"%1\". %2").arg(File.fileName(), File.errorString());
        if (Change == TagChange::Write) throw EFOpenError(message);
        throw EInOutError(message);
    }
    if (!Lock.Lock(File, kLockTimeoutMs))
        throw EInOutError(QStringLiteral("Cannot %1 the tag of \"%2\". %3")
                              .arg(Change == TagChange::Write ? QStringLiteral("write")
                                                              : QStringLiteral("remove"),
                                   File.fileName(), Lock.ErrorString()));
    return true;
}

// The last 128 bytes of File, whose size is Size, or empty when it is shorter. A file that is long
// enough but cannot be read raises EInOutError: answering "no tag" would append a second tag or
// report a removal that did not happen.
QByteArray ReadLastBlock(QFile& File, qint64 Size) {
    if (Size < kTagSize) return {};
    QByteArray block;
    if (File.seek(Size - kTagSize)) block = File.read(kTagSize);
    if (block.size() != kTagSize)
        throw EInOutError(QStringLiteral("Cannot read the tag of \"%1\". %2")
                              .arg(File.fileName(), File.errorString()));
    return block;
}

} // namespace

// Takes the read-only state off the tag's file for the length of one write and puts it back
// afterwards, whatever happens in between.
class ReadOnlyLift {
public:
    explicit ReadOnlyLift(TID3Info& Info) : FInfo(Info) {
        // A missing file is left to the open that follows, which must not create it.
        if (!FileExists(FInfo.FileName)) return;
        // Only the mode bits: the "User" flags tell what this process may do (root may write a
        // read-only file) and setting them back would add the owner's write permission.
        const QFileDevice::Permissions modeBits(0x7077);
        FInfo.SavedAttributes = QFile::permissions(FInfo.FileName) & modeBits;
        if (!(FInfo.SavedAttributes & QFileDevice::WriteOwner))
            FInfo.AttributesChanged = QFile::setPermissions(
                FInfo.FileName, FInfo.SavedAttributes | QFileDevice::WriteOwner);
    }
    ~ReadOnlyLift() {
        if (FInfo.AttributesChanged) {
            QFile::setPermissions(FInfo.FileName, FInfo.SavedAttributes);
            FInfo.AttributesChanged = false;
        }
    }
    ReadOnlyLift(const ReadOnlyLift&) = delete;
    ReadOnlyLift& operator=(const ReadOnlyLift&) = delete;

private:
    TID3Info& FInfo;
};

const QStringList& TID3Info::GenreNames() {
    static const QStringList names = [] {
        QStringList list;
        for (const char* name : kGenreNames)
            list.append(QString::fromLatin1(name));
        return list;
    }();
    return names;
}

TID3Info::TID3Info() : Genres(GenreNames()) {}

namespace {
thread_local int tReads = 0;
} // namespace

int TID3Info::ReadsOnThisThread() {
    return tReads;
}

void TID3Info::ReadFromFile(const QString& AFileName) {
    ++tReads;
    ClearTag();
    FileName = AFileName;
    // One look at the file answers both whether it exists and what its tag holds.
    char tag[kTagSize];
    QString error;
    const TFileTailResult result = ReadFileTail(FileName, tag, kTagSize, &error);
    if (result != TFileTailResult::NoFile) TakeTag(result, tag, error);
}

void TID3Info::SetNoTag(const QString& AFileName) {
    ClearTag();
    FileName = AFileName;
    HasTag = false;
}

void TID3Info::ClearTag() {
    Title.clear();
    Artist.clear();
    Album.clear();
    Comment.clear();
    Year.clear();
    Genre = DefaultGenre;
}

void TID3Info::ReadTag() {
    ++tReads;
    char tag[kTagSize];
    QString error;
    const TFileTailResult result = ReadFileTail(FileName, tag, kTagSize, &error);
    TakeTag(result, tag, error);
}

void TID3Info::TakeTag(TFileTailResult Result, const char* Tag, const QString& Error) {
    ClearTag();
    HasTag = false;
    if (Result == TFileTailResult::ReadFailed)
        throw EInOutError(QStringLiteral("Cannot read the tag of \"%1\". %2").arg(FileName, Error));
    if (Result != TFileTailResult::Read) return;
    HasTag = std::memcmp(Tag, "TAG", 3) == 0;
    if (!HasTag) return;
    Title = ReadField(Tag, kTitle);
    Artist = ReadField(Tag, kArtist);
    Album = ReadField(Tag, kAlbum);
    Comment = ReadField(Tag, kComment);
    Year = ReadField(Tag, kYear);
    const auto genre = static_cast<quint8>(Tag[kGenreByte]);
    Genre = genre < Genres.size() ? genre : DefaultGenre;
}

void TID3Info::WriteTag() {
    ReadOnlyLift lift(*this);
    QFile file(FileName);
    FileLock lock;
    if (!OpenForTagWrite(file, lock, TagChange::Write)) return;

    // One look at the file, under the lock, decides where the tag goes: not what an earlier read
    // found, and not a second look that another writer's append could fall between.
    const qint64 size = file.size();
    const QByteArray old = ReadLastBlock(file, size);
    const bool fileHasTag = old.startsWith("TAG");

    QByteArray tag(kTagSize, ' ');
    tag.replace(0, 3, "TAG");
    PutField(tag, kTitle, Title);
    PutField(tag, kArtist, Artist);
    PutField(tag, kAlbum, Album);
    PutField(tag, kYear, Year);
    const int commentBytes = PutField(tag, kComment, Comment);
    tag[kGenreByte] = static_cast<char>(Genre);
    // Keep the track number of an ID3v1.1 tag when the comment leaves room for it.
    if (fileHasTag && old.at(kTrackMarkByte) == '\0' && old.at(kTrackByte) != '\0' &&
        commentBytes <= kTrackMarkByte - kComment.Offset) {
        tag[kTrackMarkByte] = '\0';
        tag[kTrackByte] = old.at(kTrackByte);
    }

    const qint64 at = fileHasTag ? size - kTagSize : size;
    if (!file.seek(at) || file.write(tag) != kTagSize || !file.flush()) {
        const QString error = file.errorString();
        // An append that failed half-way must not leave a piece of a tag behind the audio.
        if (!fileHasTag) file.resize(size);
        throw EInOutError(
            QStringLiteral("Cannot write the tag of \"%1\". %2").arg(FileName, error));
    }
}

void TID3Info::RemoveTag() {
    if (!HasTag) return;
    ReadOnlyLift lift(*this);
    QFile file(FileName);
    FileLock lock;
    if (!OpenForTagWrite(file, lock, TagChange::Remove)) return;
    // Cut only what really is a tag: the file may have changed since it was read.
    const qint64 size = file.size();
    if (ReadLastBlock(file, size).startsWith("TAG") && !file.resize(size - kTagSize))
        throw EInOutError(QStringLiteral("Cannot remove the tag of \"%1\". %2")
                              .arg(FileName, file.errorString()));
    HasTag = false;
}

void TID3Info::GetGenreName(QString& Name) const {
    if (Genre < Genres.size()) Name = Genres.at(Genre);
}

bool TID3Info::GuessFromFileName() {
    if (!FileExists(FileName)) return false;
    const QString name = QFileInfo(FileName).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot < 0 ? name : name.left(dot);
    bool changed = false;
    if (Title.isEmpty()) {
        Title = TitleFromFileName(base);
        changed = true;
    }
    if (!Artist.isEmpty()) return changed;
    Artist = ArtistFromFileName(base);
    return true;
}

QString ArtistFromFileName(const QString& Name) {
    const qsizetype at = Name.indexOf(kSeparator);
    return at < 0 ? QString() : Trimmed(Name.left(at));
}

QString TitleFromFileName(const QString& Name) {
    const qsizetype at = Name.indexOf(kSeparator);
    return at < 0 ? Name : Trimmed(Name.mid(at + kSeparator.size()));
}

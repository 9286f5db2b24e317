#include "catalogue/TAVTextFile.h"

#include "base/TAVError.h"
#include "platform/app/SysUtils.h"

#include <optional>

namespace {

const QString kNameKey = QStringLiteral("Name");
const QString kTrackKey = QStringLiteral("Track");
const QString kNotFound = QStringLiteral("Not found");
// The most tracks an audio CD holds.
constexpr int kMaxTracks = 99;

bool IsHeader(const QString& Line) {
    return Line.startsWith(u'[');
}

// The index just past the block whose header is at Header: a block ends at its empty separator
// line or, in a hand-edited file that lacks one, at the next header, which begins another disc's
// block and is never part of this one.
int BlockEnd(const QStringList& List, int Header) {
    int i = Header + 1;
    while (i < List.size() && !List.at(i).isEmpty() && !IsHeader(List.at(i)))
        ++i;
    return i;
}

// The identity of a header, or nothing when its text is not a decimal 32-bit integer. Readers
// pass over such a header (a hand-edited file) instead of failing on the whole database.
std::optional<int> TryCDIDFromHeader(const QString& Header) {
    if (Header.size() < 2) return std::nullopt;
    const QStringView digits = QStringView(Header).sliced(1, Header.size() - 2);
    // toInt accepts spaces around the number; the header form has none.
    if (digits.isEmpty() || digits.front().isSpace() || digits.back().isSpace())
        return std::nullopt;
    bool ok = false;
    const int id = digits.toInt(&ok, 10);
    return ok ? std::optional<int>(id) : std::nullopt;
}

} // namespace

TTAVTextFile::TTAVTextFile(QStringList* SL) : FList(SL) {}

bool TTAVTextFile::CDExists(int CDID) const {
    if (!FList) return false;
    for (const QString& line : *FList)
        if (IsHeader(line) && TryCDIDFromHeader(line) == CDID) return true;
    return false;
}

int TTAVTextFile::IndexOfCD(const QString& CDID) const {
    if (!FList) return -1;
    const QString header = u'[' + CDID + u']';
    for (qsizetype i = 0; i < FList->size(); ++i)
        if (FList->at(i).compare(header, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

int TTAVTextFile::CDIDFromHeader(const QString& Header) {
    if (const auto id = TryCDIDFromHeader(Header)) return *id;
    throw EConvertError(QStringLiteral("'%1' is not a valid CD header").arg(Header));
}

void TTAVTextFile::GetCDIDs(QList<int>* IDs) const {
    if (!FList || !IDs) return;
    for (const QString& line : *FList)
        if (IsHeader(line))
            if (const auto id = TryCDIDFromHeader(line)) IDs->append(*id);
}

void TTAVTextFile::GetDiscNames(QStringList* Names) const {
    if (!Names) return;
    QList<int> ids;
    GetCDIDs(&ids);
    for (int id : ids)
        Names->append(ReadValue(id, kNameKey, kNotFound));
}

int TTAVTextFile::FindCDByName(const QString& Name) const {
    if (!FList) return -1;
    const QString nameLine = kNameKey + u'=' + Name;
    for (qsizetype i = 1; i < FList->size(); ++i)
        if (FList->at(i).compare(nameLine, Qt::CaseInsensitive) == 0 && IsHeader(FList->at(i - 1)))
            if (const auto id = TryCDIDFromHeader(FList->at(i - 1))) return *id;
    // A hand-edited block may have its name line further down or none at all ("Not found" in the
    // list of names): find it by the name GetDiscNames gives it, so that every listed name leads
    // to a disc.
    QList<int> ids;
    GetCDIDs(&ids);
    for (int id : ids)
        if (ReadValue(id, kNameKey, kNotFound).compare(Name, Qt::CaseInsensitive) == 0) return id;
    return -1;
}

int TTAVTextFile::GetTrackCount(int CDID) const {
    const int h = IndexOfCD(QString::number(CDID));
    if (h < 0) return -1;
    return BlockEnd(*FList, h) - h - 2;
}

int TTAVTextFile::FindKeyLine(const QString& CDID, const QString& Key) const {
    if (!FList || FList->isEmpty()) return -1;
    const int h = IndexOfCD(CDID);
    if (h < 0) return -1;
    const QString prefix = Key + u'=';
    for (int i = h + 1; i < FList->size(); ++i) {
        const QString& line = FList->at(i);
        if (IsHeader(line)) break;
        if (line.startsWith(prefix)) return i;
    }
    return -1;
}

void TTAVTextFile::ReadValue(int CDID, const QString& Key, const QString& Default,
                             QString& Value) const {
    Value = Default;
    const int i = FindKeyLine(QString::number(CDID), Key);
    if (i >= 0) {
        const QString& line = FList->at(i);
        Value = line.mid(line.indexOf(u'=') + 1);
    }
}

QString TTAVTextFile::ReadValue(int CDID, const QString& Key, const QString& Default) const {
    QString value;
    ReadValue(CDID, Key, Default, value);
    return value;
}

void TTAVTextFile::Write(int CDID, const QString& Key, const QString& Value, bool CreateIfMissing) {
    if (!FList) throw ETAVError(QStringLiteral("TTAVTextFile.Write: There is no CD text list"));
    if (!CDExists(CDID)) CreateNewCDEntry(CDID, Key, CreateIfMissing);
    const int i = FindKeyLine(QString::number(CDID), Key);
    if (i < 0) return;
    // A line break in a name would split the line on the next load and could forge a header.
    QString value = Value;
    value.remove(u'\r');
    value.remove(u'\n');
    (*FList)[i] = Key + u'=' + value;
}

// Appends a block with default names for the disc CDID, as many tracks as the drive reports. A
// track key beyond that count still gets its line, so the name being written is never dropped;
// but only up to the 99 tracks an audio CD can hold, so that a stray key cannot fill the list
// with millions of lines.
void TTAVTextFile::CreateNewCDEntry(int CDID, const QString& Key, bool CreateIfMissing) {
    if (!OnGetCDInfo || !CreateIfMissing) Abort();
    int keyTrack = 0;
    if (Key.startsWith(kTrackKey)) {
        bool ok = false;
        const int track = Key.mid(kTrackKey.size()).toInt(&ok);
        if (ok) keyTrack = track;
    }
    // Refused before anything is added, so the list stays as it was.
    if (keyTrack > kMaxTracks)
        throw Exception(
            QStringLiteral("TTAVTextFile.Write -> CreateNewCDEntry: \"%1\" is invalid").arg(Key));
    if (!FList->isEmpty() && !FList->last().isEmpty()) FList->append(QString());
    int driveCDID = CDID;
    int tracks = -1;
    OnGetCDInfo(this, driveCDID, tracks);
    if (tracks == -1)
        throw Exception(
            QStringLiteral("TTAVTextFile.Write -> CreateNewCDEntry: \"Tracks\" is invalid"));
    if (keyTrack > tracks) tracks = keyTrack;
    FList->append(u'[' + QString::number(CDID) + u']');
    FList->append(kNameKey + QStringLiteral("=Unknown Disc"));
    for (int n = 1; n <= tracks; ++n)
        FList->append(QStringLiteral("Track%1=Track %1").arg(n));
}

void TTAVTextFile::SetDiscName(int CDID, const QString& Name, bool CreateIfMissing) {
    Write(CDID, kNameKey, Name, CreateIfMissing);
}

void TTAVTextFile::DeleteCD(int CDID) {
    if (!CDExists(CDID))
        throw Exception(QStringLiteral("TTAVTextFile.DeleteCD: The specified CD does not exist"));
    const int h = IndexOfCD(QString::number(CDID));
    if (h < 0) return;
    int end = BlockEnd(*FList, h);
    // The empty line that closed the block goes with it.
    if (end < FList->size() && FList->at(end).isEmpty()) ++end;
    FList->remove(h, end - h);
    if (!FList->isEmpty() && FList->last().isEmpty()) FList->removeLast();
}

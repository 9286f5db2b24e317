#pragma once
// The CD text database: names of audio CDs and of their tracks, keyed by the CD identity. The text
// is one string list that the host owns for the whole run; TTAVTextFile is a short-lived reader
// and editor over it that keeps no copy, index or cache and scans the host's list from the top
// on every call.
//
// Format, one block per disc in the order the discs were added:
//   [<CD identity in decimal, may be negative>]
//   Name=<disc name>
//   Track1=<name of track 1>
//   Track2=...
//   <one empty line between two blocks; none after the last>
// Keys are case-sensitive; a value is everything after the first "=" of its line. The number of
// tracks is not stored: it is the number of lines of the block after the name line. Only header
// lines begin with "[".
//
// Reading and writing the file itself follows base/TextFile.h.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// Asks the host for its CD text list; the handler stores it in SL, or nullptr when there is none.
using TGetCDDBDataEvent = std::function<void(QObject* Sender, QStringList*& SL)>;
// Asks for the disc in the drive: its identity and its number of tracks, Tracks -1 when there is
// no disc to read.
using TGetCDInfoEvent = std::function<void(QObject* Sender, int& CDID, int& Tracks)>;

class TTAVTextFile : public QObject {
public:
    // SL is the host's list; it is not owned and must outlive the wrapper.
    explicit TTAVTextFile(QStringList* SL);

    // Asked for the disc in the drive when Write must create a block; unset by default.
    TGetCDInfoEvent OnGetCDInfo;

    // True when a header holds CDID, compared as a number (headers that are not a number are
    // passed over).
    bool CDExists(int CDID) const;
    // The index of the line "[" + CDID + "]" compared without regard to case; -1 when none.
    int IndexOfCD(const QString& CDID) const;
    // The number between the brackets of a header line. Raises EConvertError when it is not a
    // decimal 32-bit integer.
    static int CDIDFromHeader(const QString& Header);
    // Appends the identity of every block in text order; nothing when IDs is nullptr.
    void GetCDIDs(QList<int>* IDs) const;
    // Appends the disc name of every block in text order, "Not found" for a block without name
    // line; nothing when Names is nullptr.
    void GetDiscNames(QStringList* Names) const;
    // The identity of the first block whose name line is "Name=" + Name, without regard to case;
    // -1 when no block has that name. Every name GetDiscNames lists leads to its block.
    int FindCDByName(const QString& Name) const;
    // The number of tracks of the block; -1 when there is no such block.
    int GetTrackCount(int CDID) const;
    // The index of the line of the block that begins with Key + "="; -1 when the block has none.
    // The scan ends at the next header, so another block's line is never taken.
    int FindKeyLine(const QString& CDID, const QString& Key) const;
    // Value := the text after the first "=" of the key line, or Default when there is none.
    void ReadValue(int CDID, const QString& Key, const QString& Default, QString& Value) const;
    QString ReadValue(int CDID, const QString& Key, const QString& Default) const;
    // Sets the key line of the block to Key + "=" + Value (CR and LF taken out of Value). A disc
    // without block gets one first (see CreateNewCDEntry in the source) when CreateIfMissing is
    // true and OnGetCDInfo is set; otherwise Write ends through Abort() and changes nothing. A key
    // the block does not have is not added. Raises Exception when the drive reports no disc, or
    // when a new block would need a track beyond 99 (the most an audio CD holds) for Key.
    void Write(int CDID, const QString& Key, const QString& Value, bool CreateIfMissing);
    void SetDiscName(int CDID, const QString& Name, bool CreateIfMissing);
    // Removes the block and the separator that closed it. Raises Exception when there is no block
    // for CDID.
    void DeleteCD(int CDID);

private:
    void CreateNewCDEntry(int CDID, const QString& Key, bool CreateIfMissing);

    QStringList* FList;
};

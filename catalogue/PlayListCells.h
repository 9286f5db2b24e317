#pragma once
// What the rows of a play-list document show, worked out when a view paints them: the texts of
// the columns, the icon of each row, whether a row is the playing one or played, the captions
// the incremental search looks through, and which names may be edited in place. It needs no
// window: how a view draws a look or an icon, and which of its columns show, stay the view's.
//
// The rows are those the document shows: the entries of a virtual location, else its items.

#include "catalogue/TAVList.h"

#include <QString>
#include <cstdint>
#include <memory>

class PlayListDocument;
class TID3Info;

// The kinds of incremental search a view asks for.
enum TItemFind { ifData, ifPartialString, ifExactString, ifNearest };

// How a row stands in the play order, which the view shows in its looks.
enum class RowLook : std::uint8_t {
    Plain,
    Playing, // the item that plays now
    Played,  // marked played
};

// The file size as the Size column shows it: whole kilobytes and " kB", at least 1 kB for a
// file that is not empty; empty for a folder.
QString FormatFileSize(qint64 Size, int Attributes);
// A file time (milliseconds since 1970, UTC) in local time, with the user's short or long date
// and, WithTime, the time without seconds; empty for 0 (unknown).
QString FormatFileTime(qint64 FileTime, bool ShortDate, bool WithTime);
// "Unknown" for 0 or less, else "HH:MM:SS".
QString FormatItemLength(qint64 Length);

// Reads the ID3 tag of Item's file with ID3 into Item's tag fields and marks the tag read, as
// LoadTagInfo does for an item of a list; for an item that no list holds any more. A named pipe,
// device or socket (faSysFile) gets an empty tag and is never opened.
void ReadItemTag(TTAVObject* Item, TID3Info& ID3);

class PlayListCells {
public:
    explicit PlayListCells(PlayListDocument& Doc);
    ~PlayListCells();
    PlayListCells(const PlayListCells&) = delete;
    PlayListCells& operator=(const PlayListCells&) = delete;

    // The icon of every CD track: the CD drive's.
    int CDDriveIcon = 0;

    // The rows shown: the locations of a virtual location, else the items.
    int Count() const;
    // The name of row Row: the location's caption in a virtual location, else the item's name.
    QString Caption(int Row) const;
    // The text of column 1..13 of item Index (column 0 is the Name). Raises EPlayListError when
    // the list has no item Index.
    QString Text(int Index, int Column) const;
    // The icon index (IconCache) of row Row: a location's own, else the item's, cached in the
    // item; -1 for none.
    int ImageIndex(int Row);
    RowLook Look(int Row) const;
    // The first row from StartIndex on (wrapping to 0 with Wrap) whose caption starts with
    // FindString, without regard to case; -1 for none. Serves the two string kinds only.
    int Find(TItemFind Find, const QString& FindString, int StartIndex, bool Wrap) const;

    // The item is an mp3 file that exists, whose tag a tag column would show.
    static bool NeedsTag(const TTAVObject* Item);
    // Reads the ID3 tag of item Index into it, once.
    void LoadTagInfo(int Index);
    // A Length cell of Item would show "Unknown" that a measure may still learn: a playable item
    // that exists, not measured and not asked for yet.
    static bool LengthWanted(const TTAVObject* Item);

    // Whether row Row's name can be edited in place: an entry of a virtual location that can be
    // renamed, a file, folder or CD track; never while any list is busy.
    bool CanEdit(int Row) const;

private:
    PlayListDocument& FDoc;
    std::unique_ptr<TID3Info> FID3;
};

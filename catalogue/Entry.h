#pragma once
// The play-list line format: one item per line, in a play-list file and on the clipboard.
//
//   [FILE="<path>", L=<length>, P=<played>]            a file, or a folder
//   [CDID=<identity>, T=<track>, L=<length>, P=<played>] a track of an audio CD
//
// L is the length in milliseconds (-1 while not measured), P is 1 for a played item, else 0.
// Reading is forgiving: a key counts wherever it follows "[", a blank or "," outside a quoted
// value, a CD track's key may be written "T#", and a bare absolute path (as in an M3U file) stands
// for the file form with L=-1 and P=0.
//
// A quoted value holds any character but a line break. A quotation mark inside it is written
// twice (""), as in CSV, so that the number of quotation marks before every key stays even and
// L and P are still found by readers that know nothing of the doubling (those read such a path
// with the doubled mark, or as empty when a "," follows the mark: a file that does not exist).
// A CR LF pair in a value travels as the two characters 0x0E 0x0B, which every reader turns back
// into CR LF. A path that holds any other line break, or the characters 0x0E 0x0B themselves,
// would read back as another path: such an item is refused with EConvertError rather than
// written.

#include "catalogue/TAVList.h"

#include <QString>

// The value reader: no state, only class methods.
class TEntry {
public:
    // The value of Key in Line: the text after the "=" that follows the first occurrence of Key
    // that counts, up to the next "," (or the closing "]"), without its quotation marks. The whole
    // Line when no occurrence counts, so that numeric conversions fall back to their defaults; an
    // empty text for an unquoted value that holds a blank.
    static QString GetValue(const QString& Line, const QString& Key);
};

// The writer and parser of item lines.
class TTAVEntry : public TEntry {
public:
    // The line of Item; "" for a null item. Raises EConvertError for a path no line can hold.
    static QString MakeLine(TTAVObject* Item);
    // The file form for a path, a length and a played mark. Raises EConvertError as MakeLine.
    static QString MakeFileLine(const QString& FileName, qint64 Length, bool Played);
    // Whether FileName can travel in a line and read back unchanged; Reason says why not.
    static bool CanWritePath(const QString& FileName, QString* Reason = nullptr);
    // The kind a line names, by its keyword: "FILE", "CDID" or "DIR" right after "[", compared
    // case-sensitively; mtUnknown for anything else.
    static TMediaType GetKind(const QString& Line);
    // Line, or, when it is a bare absolute path, the file form for it with L=-1 and P=0.
    static QString NormalizeLine(const QString& Line);
    static QString GetNormalizedValue(const QString& Line, const QString& Key);
    // A new free-standing item built from Line, holding the one reference there is. It carries
    // its played mark itself (it belongs to no play list that could keep it), so that a list that
    // copies it (TTAVList::AddObjectFrom) hands the mark on. A "DIR" line gives a folder with the
    // path of its key DIR.
    static TTAVObjectRef ParseLine(const QString& Line);
};

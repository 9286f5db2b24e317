#pragma once
// ID3v1 tags: the fixed 128-byte block at the end of an MP3 file.
//
//   bytes  0-2   "TAG"          bytes 63-92   album (30)      byte 127  genre index
//   bytes  3-32  title (30)     bytes 93-96   year (4)
//   bytes 33-62  artist (30)    bytes 97-126  comment (30); an ID3v1.1 tag keeps a track
//                                              number in byte 126 after a zero in byte 125
//
// Text fields are Windows-1252 bytes (a character the code page lacks is written as "?"); the
// widths count bytes. Fields are written padded with spaces and read up to the first zero byte
// with trailing spaces and control characters removed.
//
// One TID3Info is reused for many files: ReadFromFile, then set the public fields, then WriteTag
// or RemoveTag. Whether the file holds a tag is looked at again at the moment of writing, so a
// stale HasTag can neither add a second tag nor overwrite or cut audio; every tag write of this
// program holds an advisory lock on the file while it looks and writes, so two writes at once from
// two processes follow one another instead of mixing. A read-only file (no owner write permission)
// is made writable for the write and set back afterwards, also after a failure. The class never
// shows a message; failures reach the caller as exceptions.

#include "platform/files/FileTail.h"

#include <QFileDevice>
#include <QString>
#include <QStringList>

class TID3Info {
public:
    TID3Info();

    QString FileName;
    QString Artist;
    QString Title;
    QString Album;
    QString Comment;
    QString Year;
    // Index into Genres; any byte may be set (the properties dialog writes 255 for "none").
    quint8 Genre = 0;
    // The last read found a tag.
    bool HasTag = false;
    // The file's permissions saved before a write, and whether the write permission had to be
    // added and must be taken off again.
    QFileDevice::Permissions SavedAttributes;
    bool AttributesChanged = false;
    // The genre names of the ID3v1 standard list, index 0 to 115.
    QStringList Genres;

    // ClearTag, FileName := AFileName, then ReadTag when the file exists (HasTag stays as it was
    // when it does not).
    void ReadFromFile(const QString& AFileName);
    // As ReadFromFile of a file without a tag, without looking at the file: for a named pipe,
    // device or socket, which holds no tag and must not be opened.
    void SetNoTag(const QString& AFileName);
    // The five texts empty and Genre 12 ("Other"); FileName and HasTag stay.
    void ClearTag();
    // Reads the tag of FileName. A file that cannot be opened or is shorter than 128 bytes has no
    // tag; a read error after the file was opened raises EInOutError.
    void ReadTag();
    // Overwrites the file's tag or appends one. Nothing when FileName does not exist (also when
    // it was removed after the read: it is never created). Raises EFOpenError (also for a named
    // pipe, device or socket, which is never opened), or EInOutError (also when the last 128
    // bytes of a file that long cannot be read); a failed append leaves the file as it was.
    void WriteTag();
    // Cuts the tag off FileName; nothing when it does not exist, when the last read found no tag
    // or when the file no longer ends in a tag. Raises EInOutError, also when the last 128 bytes
    // of a file that long cannot be read and for a file that is not a regular file.
    void RemoveTag();
    // Name := the name of Genre; Name unchanged when Genre is beyond the list.
    void GetGenreName(QString& Name) const;
    // Fills an empty Title and an empty Artist from the file name "Artist - Title.ext". True when
    // either was empty, also when the name had nothing to give it (a name without " - " has no
    // artist); false when both were set or FileName does not exist.
    bool GuessFromFileName();

    static constexpr quint8 DefaultGenre = 12;
    // How many times the calling thread looked at a file for its tag (ReadFromFile, ReadTag).
    static int ReadsOnThisThread();
    static const QStringList& GenreNames();

private:
    void TakeTag(TFileTailResult Result, const char* Tag, const QString& Error);
};

// The text before the first " - ", trimmed; empty when Name has no " - ".
QString ArtistFromFileName(const QString& Name);
// The text after the first " - ", trimmed; Name unchanged when it has no " - ".
QString TitleFromFileName(const QString& Name);

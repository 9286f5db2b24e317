#include "catalogue/TagReader.h"

#include "catalogue/ID3Info.h"
#include "catalogue/TAVList.h"

#include <QMetaObject>

void ReadTagInto(TagRead& Read, TID3Info& ID3) {
    try {
        if (Read.NotOpened)
            ID3.SetNoTag(Read.FileName);
        else
            ID3.ReadFromFile(Read.FileName);
    } catch (...) {
        Read.Error = std::current_exception();
        return;
    }
    Read.Title = ID3.Title;
    Read.Artist = ID3.Artist;
    Read.Album = ID3.Album;
    Read.Year = ID3.Year;
    ID3.GetGenreName(Read.Genre);
    Read.GenreIndex = ID3.Genre;
    Read.Comment = ID3.Comment;
}

void PutItemTag(TTAVObject* Item, const TagRead& Read) {
    Item->TagLoaded = true;
    if (Read.Error) return;
    Item->Title = Read.Title;
    Item->Artist = Read.Artist;
    Item->Album = Read.Album;
    Item->Year = Read.Year;
    Item->Genre = Read.Genre;
    Item->GenreIndex = Read.GenreIndex;
    Item->Comment = Read.Comment;
}

TagReader::TagReader(DoneEvent Done, QObject* Parent) : QObject(Parent), FDone(std::move(Done)) {
    // One worker: the batches are read, and come back, in the order asked.
    FPool.setMaxThreadCount(1);
}

TagReader::~TagReader() {
    Cancel();
    FPool.waitForDone();
}

quint64 TagReader::Read(std::vector<TagRead> Batch) {
    const quint64 ticket = ++FLastTicket;
    auto batch = std::make_shared<std::vector<TagRead>>(std::move(Batch));
    FPool.start([this, ticket, batch, cancelled = FCancelled] {
        TID3Info id3;
        for (TagRead& read : *batch) {
            if (*cancelled) return;
            ReadTagInto(read, id3);
        }
        // The reader waits for this job before it goes, so it is still there to
        // post to; what is posted to it and not delivered yet goes with it.
        QMetaObject::invokeMethod(
            this,
            [this, ticket, batch, cancelled] {
                if (!*cancelled) FDone(ticket, *batch);
            },
            Qt::QueuedConnection);
    });
    return ticket;
}

void TagReader::Cancel() {
    *FCancelled = true;
    FCancelled = std::make_shared<std::atomic_bool>(false);
}

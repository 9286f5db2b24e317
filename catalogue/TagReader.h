#pragma once
// Reads the ID3 tags of files on a worker thread, a batch at a time, for the
// views that show tag columns: painting never waits for a disc. Each batch
// comes back read on the thread that asked, in the order asked; a cancelled
// batch does not come back.

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class TID3Info;
class TTAVObject;

// One file to read and, once read, what its tag holds.
struct TagRead {
    QString FileName;
    // A named pipe, device or socket: it gets an empty tag and is never opened,
    // since opening it could wait for, wake or disturb the program at its other
    // end.
    bool NotOpened = false;
    QString Title, Artist, Album, Year, Genre, Comment;
    int GenreIndex = 0;
    // Set when the tag could not be read; the texts are empty then.
    std::exception_ptr Error;
};

// Reads Read.FileName's tag into Read with ID3; any thread.
void ReadTagInto(TagRead& Read, TID3Info& ID3);
// Puts what Read found into Item's tag fields and marks the tag read; a failed
// read marks it read and leaves the fields.
void PutItemTag(TTAVObject* Item, const TagRead& Read);

class TagReader : public QObject {
    Q_OBJECT
public:
    // Done gets each batch read, with the Ticket Read answered for it, on this
    // object's thread.
    using DoneEvent = std::function<void(quint64 Ticket, std::vector<TagRead>& Batch)>;

    TagReader(DoneEvent Done, QObject* Parent = nullptr);
    // Cancels what is not read yet and waits for the file being read.
    ~TagReader() override;

    // Reads Batch on the worker; answers the ticket Done names it by.
    quint64 Read(std::vector<TagRead> Batch);
    // The batches not delivered yet are dropped: what of them is not read yet is
    // never read, and Done does not come for them.
    void Cancel();

private:
    DoneEvent FDone;
    QThreadPool FPool;
    std::shared_ptr<std::atomic_bool> FCancelled = std::make_shared<std::atomic_bool>(false);
    quint64 FLastTicket = 0;
};

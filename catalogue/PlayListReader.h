#pragma once
// Reads a play-list file on a worker thread, so that the window keeps answering while a long file
// is read and parsed. The reader knows nothing of lists: it hands back the own-format lines the
// file names (catalogue/PlayListFile.h) and leaves adding them to the list that started it, on
// the thread the reader lives in.
//
// One read at a time: Start cancels the read before it, and so do Cancel and the reader's
// destruction. A cancelled read's result never arrives; the worker stops at its next step and
// drops what it read.

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class PlayListReader : public QObject {
    Q_OBJECT
public:
    explicit PlayListReader(QObject* Parent = nullptr);
    ~PlayListReader() override;

    // Starts reading FileName (own format or M3U, by its extension).
    void Start(const QString& FileName);
    // Forgets the read in progress; nothing of it arrives any more.
    void Cancel();
    // A read was started and has neither finished nor been cancelled.
    bool Running() const { return FJob != nullptr; }

signals:
    // The share of the file's lines parsed so far, as a percentage, whenever it changes.
    void Progress(int Percent);
    // The read of FileName ended: Read is false when the file could not be read (Error says
    // why), and Lines are then empty.
    void Finished(const QString& FileName, bool Read, const QString& Error,
                  const QStringList& Lines);

private:
    struct Job;
    // The worker's side of a read; the reader lets go of it when the read ends or is cancelled.
    std::shared_ptr<Job> FJob;
    // The worker: reads and parses Work's file, and posts the progress and the result.
    static void Read(const std::shared_ptr<Job>& Work);
    void Deliver(const std::shared_ptr<Job>& Done, bool Read, const QString& Error,
                 const QStringList& Lines);
};

#pragma once
// Fills out empty ID3 tags from the files' names on a worker thread, so that the window keeps
// answering while a long list is gone through. The worker reads and writes the files; the items
// learn on the filler's thread that their tags changed, so that a tag read of them already under
// way elsewhere is not taken over the new tag.
//
// One walk per filler. Stop ends the walk after the file at hand, which is written whole or not
// at all; the filler's destruction does the same, and then nothing of the walk arrives any more.

#include "catalogue/TAVList.h"

#include <QObject>
#include <QString>
#include <exception>
#include <memory>
#include <vector>

class EmptyTagFiller : public QObject {
    Q_OBJECT
public:
    // One item of the walk, with the progress the list reports once its file was looked at.
    struct Step {
        TTAVObjectRef Item;
        int Progress = 0;
    };

    explicit EmptyTagFiller(QObject* Parent = nullptr);
    ~EmptyTagFiller() override;

    // Goes through Steps in order: each existing regular file gets an empty title and artist
    // filled from an "Artist - Title" name, and its tag is written only when that gave either
    // field something. The file names are taken now.
    void Start(std::vector<Step> Steps);
    // Asks the walk to end after the file at hand; Finished still comes.
    void Stop();
    // Started and not finished yet.
    bool Running() const { return FJob != nullptr; }

signals:
    // A file was looked at (its item marked changed first when its tag was written).
    void Progress(int Percent, bool Written);
    // The walk ended: at its end, after Stop, or at the first file that could not be read or
    // written (Failure then holds why; the files after it are not looked at).
    void Finished(std::exception_ptr Failure);

private:
    struct Job;
    std::shared_ptr<Job> FJob;
    // Held here on the filler's thread, never by the worker: an item's count of references is
    // not for two threads.
    std::vector<Step> FSteps;
    static void Walk(const std::shared_ptr<Job>& Work);
    void Landed(const std::shared_ptr<Job>& Work, size_t Index, bool Written);
    void Ended(const std::shared_ptr<Job>& Work, std::exception_ptr Failure);
};

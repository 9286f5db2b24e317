#pragma once
// Finds on a worker thread the files that an add names, so that the window keeps answering while
// a drop of a folder tree of many thousands of files is searched. The reader knows nothing of
// lists: it hands back what it found for each path, in the order the paths were given, and leaves
// making items of them to the list that started it, on the thread the reader lives in.
//
// One search at a time: Start cancels the search before it, and so do Cancel and the reader's
// destruction. A cancelled search's result never arrives; the worker stops at its next entry and
// drops what it found.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// Files := the files of the tree below the folder part of Path that match the masks after its
// last "/" ("/music/*.mp3;*.wav"), grouped by mask, each folder's own files before those of its
// subfolders. Hidden files count; links to folders are not followed; the search stops at
// MaxFiles files. Entered is told each folder as the search enters it, and Stop is asked before
// each entry: the search ends early when it answers true. Both may be empty.
void SearchFileTree(const QString& Path, int MaxFiles, QStringList& Files,
                    const std::function<void(const QString& Folder)>& Entered,
                    const std::function<bool()>& Stop);

// A path an add names.
struct AddSearch {
    QString Path;
    // The patterns a folder's files must match ("*.mp3;*.wav;").
    QString Filter;
    // A folder item of another list: its tree is searched whatever Path is now. Otherwise an
    // absolute path that is a folder adds its tree, one that names anything else that exists
    // adds itself, and anything else adds nothing.
    bool Tree = false;
};

// What the worker found for one AddSearch.
struct AddFound {
    enum Kind { Nothing, File, Tree };
    Kind What = Nothing;
    // For a File: whether it is a regular file (and not a device, a pipe...).
    bool RegularFile = false;
    // The tree's files (at most the reader's limit), or the one file.
    QStringList Files;
};

class AddReader : public QObject {
    Q_OBJECT
public:
    explicit AddReader(QObject* Parent = nullptr);
    ~AddReader() override;

    // Starts searching Searches; each tree gives at most MaxFiles files.
    void Start(std::vector<AddSearch> Searches, int MaxFiles);
    // Forgets the search in progress; nothing of it arrives any more.
    void Cancel();
    // A search was started and has neither finished nor been cancelled.
    bool Running() const { return FJob != nullptr; }

signals:
    // The folder the worker searches now; not every folder is told, only as often as the thread
    // the reader lives in takes them.
    void Searching(const QString& Folder);
    // The search ended: one AddFound for each AddSearch, in their order.
    void Finished(const std::vector<AddFound>& Found);

private:
    struct Job;
    // The worker's side of a search; the reader lets go of it when it ends or is cancelled.
    std::shared_ptr<Job> FJob;
    static void Search(const std::shared_ptr<Job>& Work);
    void Deliver(const std::shared_ptr<Job>& Done, const std::vector<AddFound>& Found);
};

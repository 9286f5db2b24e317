#pragma once
// The Find Files window: a folder, name patterns, an "Include subfolders" switch and a list of the
// files found with their folders. Found files are dragged out as file lists (text/uri-list), so
// they can be dropped on a play list. One window serves the run; showing it again reuses it.

#include "platform/app/GuiThread.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// Searches Folder for files and folders whose names match one of Patterns (separated by ";",
// "," or spaces; letter case ignored; empty means every name). Found is called for each match in
// the order met and stops the search by answering false. Answers whether the search ran to its
// end. Hidden entries are searched too; symbolic links to folders are not followed.
bool FindFilesIn(const QString& Folder, const QString& Patterns, bool Recursive,
                 const std::function<bool(const QString& path)>& Found);

class FindFilesWindow : public QWidget {
    Q_OBJECT
public:
    explicit FindFilesWindow(QWidget* parent = nullptr);
    // Stops the search and waits for the worker to notice, which it does at its next entry.
    ~FindFilesWindow() override;

    void SetFolder(const QString& folder);
    QString Folder() const;
    void SetPattern(const QString& pattern);
    void SetRecursive(bool recursive);
    // Starts the search with the window's settings on a worker thread; the list shows the
    // results in batches as they are found, and the status line the count when it ends. Nothing
    // while a search runs.
    void FindNow();
    // Ends the search at once with what the list shows: nothing found after it is added.
    void Stop();
    bool Searching() const { return FSearching; }
    // The full paths of the results, in list order.
    QStringList Results() const;
    QTreeWidget* ResultList() const { return FResults; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLineEdit* FFolder;
    QLineEdit* FPattern;
    QCheckBox* FRecursive;
    QPushButton* FFind;
    QPushButton* FStop;
    QTreeWidget* FResults;
    QLabel* FStatus;
    bool FSearching = false;

    struct Found;
    void AddResults(const std::vector<Found>& Batch);
    void SearchEnded(bool Complete);
    // The search's one worker, and the way back from it: a stopped search's results and end
    // are dropped by the gate's generation.
    QThreadPool FWorker;
    GuiCallGate FGate{this};
    // Asks the running search's worker to stop.
    std::shared_ptr<std::atomic_bool> FCancelled;
};

// Shows the window (creating it on first use) with StartFolder as its folder; answers it.
FindFilesWindow* ShowFindFilesWindow(const QString& StartFolder);

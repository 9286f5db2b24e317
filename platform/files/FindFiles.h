#pragma once
// The Find Files window: a folder, name patterns, an "Include subfolders" switch and a list of the
// files found with their folders. Found files are dragged out as file lists (text/uri-list), so
// they can be dropped on a play list. One window serves the run; showing it again reuses it.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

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

    void SetFolder(const QString& folder);
    QString Folder() const;
    void SetPattern(const QString& pattern);
    void SetRecursive(bool recursive);
    // Runs the search with the window's settings; the list shows the results as they come.
    void FindNow();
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
    bool FStopRequested = false;
};

// Shows the window (creating it on first use) with StartFolder as its folder; answers it.
FindFilesWindow* ShowFindFilesWindow(const QString& StartFolder);

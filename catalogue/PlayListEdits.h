#pragma once
// Edits of a play-list document's items that need no window: sorting, finding the files of a
// folder tree, adding files, folders and items, and the rows a clean-up removes. Each works on
// the items the document shows (List()), and a model over the document sees the rows change
// through the document's row signals; edits made inside the list's update bracket are caught up
// by the view afterwards.
//
// Long edits report their status through the document's owner and stop when the owner asks to
// cancel (a handler of the report may ask it). A document without an owner reports nothing and
// is never cancelled.

#include "catalogue/AddReader.h"
#include "catalogue/TAVList.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class PlayListDocument;

// An add waiting for its paths to be searched on a worker: what it adds, in the order it names
// them, and where.
struct AddPlan {
    struct Step {
        // An item of another list, copied as it is; null for a path.
        TTAVObjectRef Item;
        // Its played mark when the add was asked for: its own list may be gone by the time the
        // add lands, and with it what tells whether the item was played.
        bool Played = false;
        // For a path, its index among Searches.
        int Search = -1;
    };
    std::vector<Step> Steps;
    std::vector<AddSearch> Searches;
    int Index = -1;
    // The items of another list (AddItemsFromPL), rather than paths a user named (AddFiles).
    bool FromList = false;
};

class PlayListEdits {
public:
    explicit PlayListEdits(PlayListDocument& Doc) : FDoc(Doc) {}

    // Flips the one sort direction that all lists share, then sorts the items by Column (0..13;
    // 14 shuffles).
    void Sort(int Column);

    // Files := the files of the tree below the folder part of Path that match the masks after
    // its last "/" ("/music/*.mp3;*.wav"), grouped by mask, each folder's own files before those
    // of its subfolders. Hidden files count; links to folders are not followed; the search stops
    // at kMaxCreatedItems files and when the owner cancels it (status 1).
    void FindFiles(const QString& Path, QStringList* Files);
    // Adds the files of Folder's tree that match Filter ("*.mp3;*.wav;") before Index (past the
    // end: at the end) until the list is full.
    void AddFolder(const QString& Folder, const QString& Filter, int Index);
    // An absolute Path: a folder adds the files of its tree that match Filter, at the end; a
    // file that exists becomes one item before Index (past the end: at the end). Anything else
    // is passed over.
    void AddPath(const QString& Path, const QString& Filter, int Index);
    // Lands an add whose paths the worker has searched (AddReader): Plan's steps in order, a
    // path with what Found holds for it. Items of another list are copied before Plan.Index (-1
    // or past the end: at the end) in their order, and a folder among them adds the files of its
    // tree at the end; files a user named go before Plan.Index in their order, and a folder's
    // files at the end. Nothing beyond the list's limit.
    void LandAdd(const AddPlan& Plan, const std::vector<AddFound>& Found);

    // The rows of items equal to one before them by file name, CD identity and track.
    std::vector<int> DuplicateRows() const;
    // The rows of file items whose files do not exist; CD tracks and folders are never missing.
    std::vector<int> MissingFileRows() const;
    // Deletes the items at Rows (in ascending order).
    void DeleteRows(const std::vector<int>& Rows);

private:
    // Adds Files at the end until the list is full.
    void AppendFiles(const QStringList& Files);
    // Reports a status through the owner, when there is one.
    void Report(int Status, const QString& Info, int Progress, bool ShowMsg = true);
    bool CancelRequested() const;

    PlayListDocument& FDoc;
};

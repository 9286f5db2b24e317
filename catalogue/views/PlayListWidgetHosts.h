#pragma once
// What the document-side actions of a play list (its favourites, its file operations and its
// clipboard), its loader, its saver and its folder monitor ask of the widget that shows it, and
// the state of its lengths. Private to the widget's own files.

#include "catalogue/views/PlayList.h"
#include "catalogue/FolderMonitor.h"
#include "catalogue/LengthQueue.h"
#include "catalogue/PlayListActions.h"
#include "catalogue/PlayListAdder.h"
#include "catalogue/PlayListLoader.h"
#include "catalogue/PlayListSaver.h"

class TPlayList::ActionHost final : public PlayListActionsHost {
public:
    explicit ActionHost(TPlayList& List) : FList(List) {}

    void OpenLocationPath(TLocationKind Kind, const QString& Path) override;
    void SetPlayListKind(TLocationKind Kind) override;
    void FavoritesChanged() override;

    TUserHost& User() override;
    void ReleasePlayingFile() override;
    void ResumePlayingFile(const QString& Path) override;
    void SetFileOpRunning(bool Running) override;
    void FolderChangeShown() override;
    void RemoveRows(const std::vector<int>& Rows) override;
    void ItemsAdded() override;
    void StartNaming(int Row) override;
    void LocationEntriesChanged() override;
    void SelectNone() override;

private:
    TPlayList& FList;
};

class TPlayList::LoaderHost final : public PlayListLoaderHost {
public:
    explicit LoaderHost(TPlayList& List) : FList(List) {}

    bool Updating() const override { return FList.FUpdating; }
    void FileOpening() override;
    void FileProgress(int Percent) override;
    void FileLoadPostponed(const QString& File) override;
    void OpenWaitingFile(const QString& File) override;
    void ItemsReplaced() override;
    void FileLanded(const QString& File) override;
    void FolderOpening(const QString& Folder) override;
    void FolderLanded(const FolderListing& Listing) override;
    void ListingFailed() override;
    TUserHostLink User() const override { return FList.FUser; }

private:
    TPlayList& FList;
};

class TPlayList::SaverHost final : public PlayListSaverHost {
public:
    explicit SaverHost(TPlayList& List) : FList(List) {}

    void ShowSaving(bool Saving) override;
    void LocationsChanged() override { FList.RefreshComboBox(); }
    void RunSaveDialog() override { FList.DoDisplaySaveDialog(); }
    TUserHostLink User() const override { return FList.FUser; }

private:
    TPlayList& FList;
};

class TPlayList::AdderHost final : public PlayListAdderHost {
public:
    explicit AdderHost(TPlayList& List) : FList(List) {}

    void Searching(const QString& Folder) override;
    bool TakesItems() const override;
    void Landed(QObject* Source) override;
    void AddEnded(bool Stopped) override;

private:
    TPlayList& FList;
};

class TPlayList::MonitorHost final : public FolderMonitorHost {
public:
    explicit MonitorHost(TPlayList& List) : FList(List) {}

    QString ShownFolder() const override;
    Wait MustWait() const override;
    void ReadAgain() override { FList.RereadKeepingChoice(); }

private:
    TPlayList& FList;
};

// The lengths the list measures: the items whose Length cell showed unknown, the totals that
// gather what they need, and the queue that asks the host one item at a time.
class TPlayList::ShownLengths final : public LengthQueueHost {
public:
    explicit ShownLengths(TPlayList& List) : FList(List) {}

    // What GetLength does with an unknown length: queue it and measure a moment later, queue it
    // for the total that gathers, or only count it as unknown (the count at a run's end).
    enum class Ask { Later, Gather, CountOnly };
    // GetLength met Item's unknown length.
    void Unknown(TTAVObject* Item);
    // Item's Length cell was drawn while its length was unknown: it is measured a moment later,
    // outside the painting and while the list is not busy.
    void QueueShown(TTAVObject* Item);
    // Queues the unknown lengths the totals need and starts measuring them as a total.
    void MeasureTotals();
    // Esc: what is not known yet is not measured again just because its Length cell shows,
    // until a total asks for it; the run under way stops.
    void Stop();
    // The totals as known now, without asking for anything.
    TLength KnownTotal(TTAVList* List);
    LengthQueue& Queue() { return FQueue; }

    // The queue's host (LengthQueue.h).
    bool LengthWanted(TTAVObject* Item) const override;
    void AskLength(TTAVObject* Item, std::function<void(qint64 Length)> Answer) override;
    void LengthMeasured(TTAVObject* Item, qint64 Length) override;
    void LengthProgress(int Done, int Steps) override;
    // A total counts again what is known; a stopped one asks again the next time.
    void LengthRunEnded(bool Total, bool Completed) override;

private:
    void MeasureShown();

    TPlayList& FList;
    std::vector<TTAVObjectRef> FShownUnknown;
    QTimer* FTimer = nullptr;
    Ask FAsk = Ask::Later;
    // Unknown lengths the last gathering met, queued before or not.
    int FGathered = 0;
    // A total was stopped: the next one counts the lists again and asks what is unknown.
    bool FTotalsStopped = false;
    LengthQueue FQueue{*this};
};

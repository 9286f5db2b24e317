#pragma once
// What the document-side actions of a play list (its favourites, its file operations and its
// clipboard) and its loader ask of the widget that shows it. Private to the widget's own files.

#include "catalogue/views/PlayList.h"
#include "catalogue/PlayListActions.h"
#include "catalogue/PlayListLoader.h"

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
    void ItemsReplaced() override;
    void FileLanded(const QString& File) override;
    void FolderOpening(const QString& Folder) override;
    void FolderLanded(const FolderListing& Listing) override;
    void ListingFailed() override;
    TUserHostLink User() const override { return FList.FUser; }

private:
    TPlayList& FList;
};

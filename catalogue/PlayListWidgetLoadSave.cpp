// Loading and saving play-list files, and the question whether to save the changes of a play list
// that is about to be replaced.
#include "catalogue/PlayList.h"

#include "base/TextFile.h"
#include "base/ZRTools.h"
#include "catalogue/PendingLoads.h"
#include "catalogue/PlayListFile.h"
#include "catalogue/PlayListModel.h"
#include "platform/app/Dialogs.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace {

const StatusReport kReady{.Status = stReady, .Info = QString(), .Progress = -1, .ShowMsg = true};

} // namespace

void TPlayList::LoadFromFile(const QString& FileName) {
    if (FileName.isEmpty()) return;
    // No list may change while another walks its items between two pumps; the request is not
    // lost but waits for them.
    if (AnyListBusy()) {
        QueuePendingLoad(this, FileName);
        return;
    }
    DropPendingLoad(this);
    const QPointer<TPlayList> self(this);
    // Copied: the boxes below may come after a pump in which the list went.
    const TUserHostLink user = FUser;
    const QString file = FileName;
    // The play list being left keeps its focused item; its rows are still there to ask.
    if (IsPlayListLocation(GetLocation())) WritePLIndex();
    FDoc->SetFileName(file);
    SetStatus({.Status = stOpening, .Info = QString(), .Progress = -1, .ShowMsg = true});
    if (!self) Abort();
    TTAVList* list = GetList();
    list->BeginUpdate();
    // Ends the loading in every case; the list is gone when a pump ended with it.
    bool ended = false;
    const auto end = [&] {
        ended = true;
        list->EndUpdate();
        // What the file holds is no edit of the user's, nor is the empty list of a missing file.
        list->Modified = false;
        FDoc->SetLoadedFile(file);
        WatchFolder(false);
        ShowCount();
    };
    bool read = false;
    FDoc->ForgetUnreadEntries();
    try {
        list->Clear();
        QStringList lines;
        try {
            lines = ReadPlayListFile(file);
            read = true;
        } catch (const EFOpenError&) {
        }
        // The play list of that name, also when its file could not be read: the user may fill
        // it and save it again. A favourite opened as one (from the favourites or the location
        // box) stays a favourite, so that the box shows it where it was chosen; any other file
        // is a plain play list. Inside the bracket: neither a refresh nor the save question.
        {
            const bool favorite =
                GetLocation() == lkFavoritePlayList && IsFavorite(sFavoritePlayLists);
            const bool updating = FUpdating;
            FUpdating = true;
            const auto restore = qScopeGuard([this, updating] { FUpdating = updating; });
            GetLocationList()->SetLocation(favorite ? lkFavoritePlayList : lkPlayList);
        }
        if (!read) {
            user->Ask(QStringLiteral("Unable to open specified file. Please check the filename "
                                     "and try again.\r\n\r\nFilename: ") +
                          file,
                      mtError, mbOK);
            if (!self) Abort();
        }
        if (!FDoc->AddLines(lines, file, stOpening)) Abort();
        end();
    } catch (...) {
        if (self) {
            if (!ended) end();
            SetStatus(kReady);
        }
        throw;
    }
    SelectNone();
    if (const int unread = FDoc->UnreadEntryCount(); unread > 0) {
        // Said once the list is there to see; a save keeps what it cannot show.
        user->Ask(QStringLiteral("The play list %1 holds %2 entries, more than the %3 a play list "
                                 "can show. Only the first %3 are shown; the other %4 are kept "
                                 "and saved with the play list.")
                      .arg(file)
                      .arg(GetList()->Count() + unread)
                      .arg(kMaxCreatedItems)
                      .arg(unread),
                  mtWarning, mbOK);
        if (!self) Abort();
    }
    // The item that had the focus when the list was last left, when it is still there.
    const int remembered = ReadPLIndex(file);
    FocusRow(IsValidIndex(remembered) ? remembered : 0);
    DoInfoChange();
    if (!self) Abort();
    AddToRecent(file);
    if (LocationComboBinding* combo = ComboBox()) {
        combo->Rebuild();
        combo->SyncWithPlayList();
    }
    ReportLoaded();
    if (self) DoChangeButtonStatus();
}

void TPlayList::SaveToFile(const QString& FileName) {
    // While the save question runs the location being left still counts as shown.
    const TLocationKind kind = FLeavingKind != lkNone ? FLeavingKind : GetLocation();
    if (!IsPlayListLocation(kind)) return;
    // Another operation may be walking this very list between two pumps.
    if (AnyListBusy())
        throw Exception(QStringLiteral("The play list cannot be saved while another operation "
                                       "is running. Please try again when it has finished."));
    const QPointer<TPlayList> self(this);
    const QString file = FileName;
    SetStatus({.Status = stSaving, .Info = QString(), .Progress = -1, .ShowMsg = true});
    if (!self) Abort();
    try {
        QStringList lines;
        if (!FDoc->FileLines(IsM3UFileName(file), stSaving, lines)) Abort();
        SaveTextFile(file, lines);
    } catch (...) {
        // Nothing was written: the list keeps its name, its changes and its place among the
        // recent lists.
        if (self) {
            SetStatus(kReady);
            if (self) RefreshComboBox();
        }
        throw;
    }
    if (file != FDoc->FileName()) {
        RenameInRegistryLists(FDoc->FileName(), file);
        FDoc->SetFileName(file);
    }
    FDoc->Saved(file);
    SetStatus(kReady);
    if (!self) return;
    AddToRecent(file);
    RefreshComboBox();
}

bool TPlayList::QuerySave() {
    return QuerySaveFor(GetLocation());
}

bool TPlayList::QuerySaveFor(TLocationKind Kind) {
    TTAVList* list = GetList();
    if (!list->Modified || list->Count() == 0 || !IsPlayListLocation(Kind) ||
        QFileInfo(FDoc->LoadedFile()).isDir())
        return true;
    const QString name = FDoc->LoadedFile().isEmpty()
                             ? QStringLiteral("this Play List")
                             : StripExtension(QFileInfo(FDoc->LoadedFile()).fileName());
    const QPointer<TPlayList> self(this);
    const int answer =
        FUser->Ask(QStringLiteral("Would you like to save changes made to %1?").arg(name),
                   mtConfirmation, mbYesNoCancel);
    if (!self) Abort();
    if (answer == mrNo) {
        GetList()->Modified = false;
        return true;
    }
    if (answer != mrYes) return false;
    const TLocationKind leaving = FLeavingKind;
    FLeavingKind = Kind;
    {
        const auto restore = qScopeGuard([self, leaving] {
            if (self) self->FLeavingKind = leaving;
        });
        try {
            // Without a file the host runs its Save As dialog, which saves through SaveToFile.
            if (FDoc->LoadedFile().isEmpty())
                DoDisplaySaveDialog();
            else
                SaveToFile(FDoc->LoadedFile());
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& e) {
            // The changes stay, and so does the play list: the user may save it elsewhere.
            if (self) FUser->Ask(e.Message(), mtError, mbOK);
            if (!self) Abort();
            return false;
        }
    }
    if (!self) Abort();
    // A Save As that was cancelled or failed leaves the list modified.
    return !GetList()->Modified;
}

void TPlayList::RenameInRegistryLists(const QString& OldName, const QString& NewName) {
    ::RenameInRegistryLists(FRegKey, OldName, NewName);
}

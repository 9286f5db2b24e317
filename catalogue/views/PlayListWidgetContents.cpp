// What a play list shows and where: the location kind and its path, reading a folder through the
// filter, listing the CD, new play lists, going up, opening entries, selecting a file, the folder
// monitor, measured lengths and the drop test.
#include "catalogue/views/PlayListWidgetHosts.h"

#include "base/ZRTools.h"
#include "catalogue/views/PlayListModel.h"
#include "platform/app/Application.h"
#include "platform/app/Dialogs.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QItemSelectionModel>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <utility>
#include <vector>

namespace {

const StatusReport kReady{.Status = stReady, .Info = QString(), .Progress = -1, .ShowMsg = true};

} // namespace

// --- The view's count ------------------------------------------------------------------------

void TPlayList::UpdateItems() {
    if (FUpdating) return;
    ShowCount();
}

void TPlayList::ShowCount() {
    // The list that is not shown is emptied, so that nothing stale waits behind the view.
    if (IsVirtual()) {
        if (GetList()->Count() > 0) GetList()->Clear();
    } else {
        GetLocationList()->Clear();
    }
    FDoc->ObserveShownList();
    {
        const FetchSuspension suspension(this);
        ClearItemMarks();
    }
    RepaintView();
    emit ShownContentsChanged();
}

void TPlayList::FocusRow(int Index) {
    if (Index < 0 || Index >= FModel->rowCount()) return;
    const FetchSuspension suspension(this);
    SetItemIndex(Index);
    SetItemSelected(Index, true);
    if (QAbstractItemView* view = ActiveView())
        view->scrollTo(FModel->index(Index, 0), QAbstractItemView::EnsureVisible);
}

// --- Location kind and path ------------------------------------------------------------------

void TPlayList::LocationChanging(TLocationKind OldKind, bool& Allow) {
    // The folder being read is no longer wanted whatever the list shows next; a listing that
    // goes on to a folder starts its own read.
    StopFolderRead(true);
    if (!FUpdating) Allow = QuerySaveFor(OldKind);
}

void TPlayList::SwitchLocation(TLocationKind Kind) {
    TLocationList* locations = GetLocationList();
    if (IsPlayListLocation(locations->Location())) WritePLIndex();
    locations->SetLocation(Kind);
    if (IsVirtualLocation(Kind) || Kind == lkCD) FDoc->SetLoadedFile(QString());
    WatchFolder(IsFolderLocation(Kind));
}

void TPlayList::SetLocation(TLocationKind Kind) {
    if (AnyListBusy()) return;
    const QPointer<TPlayList> self(this);
    SwitchLocation(Kind);
    if (!self) Abort();
    RefreshLocation(false);
    if (self) DoChangeButtonStatus();
    // The pane's header names the kind of location: a switch is news also when no item came or
    // went.
    if (self) DoInfoChange();
}

void TPlayList::SetFileName(const QString& Path) {
    if (AnyListBusy()) return;
    FDoc->SetFileName(Path);
    RefreshLocation(false);
    WatchFolder(true);
}

void TPlayList::SetFilter(const QString& Value) {
    FFilter = Value;
    if (IsFolderLocation(GetLocation())) RefreshLocation(true);
}

void TPlayList::RefreshLocation(bool Force) {
    if (AnyListBusy()) return;
    TLocationList* locations = GetLocationList();
    if (!locations) return;
    if (locations->Location() == lkNewPlayList) {
        NewPlayList(false);
        locations->SetLocation(lkPlayList);
    }
    if (FUpdating) return;
    // The first showing makes up what waits for the window.
    if (!WindowCreated) {
        FRefreshWaiting = FRefreshWaiting.value_or(false) || Force;
        return;
    }
    const TLocationKind kind = locations->Location();
    // A refresh reads again only what the view does not hold yet, unless forced.
    const bool stale = Force || FDoc->FileName() != FDoc->LoadedFile();
    if (kind == lkCD) {
        ListCD();
    } else if (IsFolderLocation(kind) && stale) {
        ListFolder();
    } else if (IsPlayListLocation(kind) && stale && !FDoc->FileName().isEmpty()) {
        LoadFromFile(FDoc->FileName());
    } else {
        // A media location shows the items the list holds; the others list their entries.
        if (!::IsMediaLocation(kind)) locations->Fill(lkRefresh);
        UpdateItems();
    }
    if (LocationComboBinding* combo = ComboBox()) combo->SyncWithPlayList();
}

// --- Folders ---------------------------------------------------------------------------------

void TPlayList::ListFolder() {
    if (FUpdating || AnyListBusy()) return;
    // Another kind is left before anything of it is touched, so that its save question is about
    // what it shows.
    if (!IsFolderLocation(GetLocation())) SwitchLocation(lkFolder);
    FLoader->ListFolder(FDoc->FileName(), FFilter);
}

bool TPlayList::ReadingFolder() const {
    return FLoader->ReadingFolder();
}

void TPlayList::WhenListed(std::function<void()> Then) {
    FLoader->WhenListed(std::move(Then));
}

void TPlayList::StopFolderRead(bool ReportReady) {
    // Only the read's own status ends with it: another operation of the list may have begun.
    if (FLoader->StopFolder() && ReportReady && FStatus == stReadingFolder) ShowStatus(kReady);
}

void TPlayList::LoaderHost::FolderOpening(const QString& Folder) {
    FList.FFolderMonitor->SetShown({});
    FList.ShowCount();
    FList.ShowStatus({.Status = stReadingFolder, .Info = Folder, .Progress = -1, .ShowMsg = true});
}

void TPlayList::LoaderHost::ListingFailed() {
    FList.ShowCount();
    FList.ShowStatus(kReady);
}

void TPlayList::LoaderHost::FolderLanded(const FolderListing& Listing) {
    FList.FFolderMonitor->SetShown(Listing.Snapshot);
    FList.UpdateItems();
    FList.SelectNone();
    if (FList.GetList()->Count() > 0) {
        {
            const FetchSuspension suspension(&FList);
            FList.SetItemIndex(0);
        }
        // The focus came after the count was reported; the pane's header counts it too.
        FList.DoInfoChange();
    }
    FList.WatchFolder(true);
    if (LocationComboBinding* combo = FList.ComboBox()) combo->SyncWithPlayList();
    FList.ShowStatus(kReady);
    // The commands that act on rows follow them.
    FList.DoChangeButtonStatus();
}

void TPlayList::OpenFolder(const QString& Path) {
    if (AnyListBusy() || !QFileInfo(Path).isDir()) return;
    BeginUpdate();
    auto close = qScopeGuard([this] { EndUpdate(false); });
    FDoc->SetFileName(Path);
    SetLocation(lkFolder);
    close.dismiss();
    EndUpdate(true);
}

bool TPlayList::SelectFile(const QString& Path, std::function<void()> Then) {
    if (AnyListBusy()) return false;
    const QString path = TrueCasePath(Path);
    if (path.isEmpty() || !QFileInfo::exists(path)) return false;
    const QString folder = ParentFolder(path);
    const bool shown = IsFolderLocation(GetLocation()) &&
                       IncludeTrailingBackslash(FDoc->FileName()) == folder &&
                       FDoc->LoadedFile() == FDoc->FileName();
    if (!shown) {
        BeginUpdate();
        auto close = qScopeGuard([this] { EndUpdate(false); });
        SetLocation(lkFolder);
        SetFileName(folder);
        close.dismiss();
        EndUpdate(true);
    }
    // Selects the file among the rows; false when they do not hold it.
    const auto select = [this, path] {
        SelectNone();
        const TTAVList* list = GetList();
        for (int i = 0; i < list->Count(); ++i)
            if (list->GetItem(i)->FileName == path) {
                FocusRow(i);
                return true;
            }
        return false;
    };
    if (ReadingFolder()) {
        // The folder still being read is searched once it is there.
        WhenListed([select, Then = std::move(Then)] {
            if (select() && Then) Then();
        });
        return true;
    }
    const bool found = select();
    if (found && Then) Then();
    return found;
}

void TPlayList::UpOneLevel() {
    if (AnyListBusy()) return;
    const QPointer<TPlayList> self(this);
    const TLocationKind kind = GetLocation();
    const QString folder = IncludeTrailingBackslash(FDoc->FileName());
    // A place of My Computer ("/", the home folder, a volume) has no folder above it here.
    const bool root = folder == LocationRootOf(folder);
    if (!IsFolderLocation(kind) || kind == lkFolderNoParent || root) {
        const TLocationKind parent = ParentLocation(kind);
        // The desktop has nothing above it: it stays as it is.
        if (parent == lkNone) return;
        // The location list reads its registry lists under the key of the list it belongs to
        // (SetRegKey): a borrowed one is the source's, and keeps the source's key.
        TLocationList* locations = GetLocationList();
        // Inside the bracket: no save question, no refresh before the entries are there.
        BeginUpdate();
        {
            auto close = qScopeGuard([self] {
                if (self) self->EndUpdate(false);
            });
            SwitchLocation(parent);
        }
        if (!self) Abort();
        locations->Fill(lkRefresh);
        if (LocationComboBinding* combo = ComboBox()) combo->SyncWithPlayList();
        UpdateItems();
    } else {
        const QString above = ParentFolder(folder);
        if (!above.isEmpty() && QFileInfo(above).isDir()) {
            FDoc->SetFileName(above);
            ListFolder();
        }
    }
    DoChangeButtonStatus();
    if (self) DoInfoChange();
}

// --- The CD ----------------------------------------------------------------------------------

void TPlayList::OpenCD() {
    if (AnyListBusy()) return;
    QStringList* database = DoGetCDDBData();
    int cdid = -1;
    if (!DiscInDrive(cdid)) return;
    CDID = database && TTAVTextFile(database).CDExists(cdid) ? cdid : -1;
    ListCD();
}

bool TPlayList::DiscInDrive(int& CDID) {
    int cdid = -1;
    int tracks = -1;
    DoGetCDInfo(cdid, tracks);
    if (cdid == -1 || tracks == -1) {
        CDID = -1;
        FUser->Ask(QStringLiteral("Please insert a CD first."), mtInformation, mbOK);
        return false;
    }
    CDID = cdid;
    return true;
}

void TPlayList::ListCD() {
    if (AnyListBusy()) return;
    const QPointer<TPlayList> self(this);
    // The items are emptied before the kind changes; a modified play list is asked about first,
    // or its changes would go without a word. A list that went while it asked ends it in EAbort.
    if (!FUpdating && GetLocation() != lkCD && !QuerySaveFor(GetLocation())) Abort();
    TTAVList* list = GetList();
    list->Clear();
    QStringList* database = DoGetCDDBData();
    if (!self) Abort();
    if (!database) {
        UpdateItems();
        return;
    }
    int tracks = TTAVTextFile(database).GetTrackCount(CDID);
    if (tracks == -1) {
        int cdid = -1;
        DoGetCDInfo(cdid, tracks);
        if (!self) Abort();
        CDID = cdid;
    }
    // A disc is new when the database has no block for it; no disc at all is not new.
    const bool newDisc = CDID != -1 && !TTAVTextFile(database).CDExists(CDID);
    GetLocationList()->SetLocation(lkCD);
    FDoc->SetLoadedFile(QString());
    WatchFolder(false);
    if (tracks > 0) {
        list->BeginUpdate();
        const auto done = qScopeGuard([self, list] {
            if (!self) return;
            list->EndUpdate();
            self->DoGetLengthDone();
        });
        for (int track = 1; track <= tracks; ++track) {
            // The host knows a track's length from the disc and answers at once; an answer
            // that comes later finds the track by identity.
            struct Answer {
                TLength Length = -1;
                TTAVObjectRef Item;
            };
            const auto answer = std::make_shared<Answer>();
            DoGetLength(mtCDTrack, QString(), CDID, track, [self, answer](TLength Length) {
                answer->Length = Length;
                if (!self || !answer->Item || answer->Item->Length != -1) return;
                if (const int index = self->GetList()->IndexOf(answer->Item.get()); index >= 0)
                    self->SetItemLength(index, Length);
            });
            if (list->AddObject(mtCDTrack, answer->Length, false, QString(), CDID, track))
                answer->Item = TTAVObjectRef(list->GetItem(list->Count() - 1));
        }
    }
    // The new location and the end of the lengths were told to the host, whose handlers could
    // close the list.
    if (!self) Abort();
    list->Modified = false;
    if (LocationComboBinding* combo = ComboBox()) combo->SyncWithPlayList();
    UpdateItems();
    if (newDisc) DoNewCD();
    if (self) DoCDChange();
}

// --- New play lists and opening entries ------------------------------------------------------

void TPlayList::NewPlayList(bool KeepLocation) {
    if (AnyListBusy()) return;
    const QPointer<TPlayList> self(this);
    // The bracket is closed meanwhile, so that the list being replaced is asked about.
    const bool updating = FUpdating;
    FUpdating = false;
    const auto restore = qScopeGuard([self, updating] {
        if (self) self->FUpdating = updating;
    });
    // Asked before the names go, so that the question names the list and Yes saves it there.
    if (!KeepLocation) SwitchLocation(lkPlayList);
    if (!self) Abort();
    FDoc->SetFileName(QString());
    FDoc->SetLoadedFile(QString());
    FDoc->ForgetUnreadEntries();
    WatchFolder(false);
    GetList()->Clear();
    GetList()->Modified = false;
    if (LocationComboBinding* combo = ComboBox()) combo->SyncWithPlayList();
    UpdateItems();
    DoChangeButtonStatus();
    if (self) DoInfoChange();
}

void TPlayList::OpenLocationEntry(int Index) {
    if (AnyListBusy() || !IsVirtual()) return;
    TLocationList* locations = GetLocationList();
    if (Index < 0 || Index >= locations->Count()) return;
    // A copy: the entries are filled anew below.
    const TLocationObject entry = *locations->GetItem(Index);
    GetList()->Clear();
    if (IsVirtualLocation(entry.Kind)) {
        if (entry.Kind == lkNone) return;
        locations->Fill(entry.Kind);
        UpdateItems();
        if (LocationComboBinding* combo = ComboBox()) combo->SyncWithPlayList();
        return;
    }
    // The item list is empty here, so no save question can arise.
    locations->SetLocation(entry.Kind);
    if (entry.Kind == lkCD) {
        CDID = entry.CDID;
        ListCD();
    } else if (IsFolderLocation(entry.Kind)) {
        FDoc->SetFileName(entry.Path);
        ListFolder();
    } else if (!entry.Path.isEmpty()) {
        LoadFromFile(entry.Path);
    } else {
        NewPlayList(true);
    }
}

void TPlayList::OpenFolderItem(int Index) {
    if (AnyListBusy() || IsVirtual() || !IsFolderLocation(GetLocation()) || !IsValidIndex(Index))
        return;
    const TTAVObject* item = GetList()->GetItem(Index);
    if (item->Kind != mtFolder || !QFileInfo(item->FileName).isDir()) return;
    GetLocationList()->Clear();
    FDoc->SetFileName(IncludeTrailingBackslash(item->FileName));
    ListFolder();
}

// --- The folder monitor ----------------------------------------------------------------------

void TPlayList::WatchFolder(bool On) {
    FFolderMonitor->Watch(On && IsFolderLocation(GetLocation()) ? FDoc->FileName() : QString());
}

QString TPlayList::MonitorHost::ShownFolder() const {
    return IsFolderLocation(FList.GetLocation()) ? FList.FDoc->FileName() : QString();
}

FolderMonitorHost::Wait TPlayList::MonitorHost::MustWait() const {
    if (FList.IsEditing()) return Wait::NameBeingTyped;
    return FList.FileOpRunning || FList.FUpdating || AnyListBusy() || FList.Loading() ? Wait::Busy
                                                                                      : Wait::None;
}

void TPlayList::RereadKeepingChoice() {
    // What the user chose is kept by file: the selected files that remain stay selected, the
    // focus stays on its file (at its row when the file went), and the view where it was.
    const TTAVList* list = GetList();
    QSet<QString> selected;
    {
        const FetchSuspension suspension(this);
        for (int i = 0; i < list->Count(); ++i)
            if (ItemSelected(i)) selected.insert(list->GetItem(i)->FileName);
    }
    const int focusRow = GetItemIndex();
    const QString focusFile =
        IsValidIndex(focusRow) ? list->GetItem(focusRow)->FileName : QString();
    QAbstractItemView* view = ActiveView();
    const int scrolled = view ? view->verticalScrollBar()->value() : 0;
    RefreshLocation(true);
    // Once the folder's items are there again.
    WhenListed([this, selected, focusRow, focusFile, view, scrolled] {
        if (!IsFolderLocation(GetLocation())) return;
        const TTAVList* list = GetList();
        int focus = -1;
        QItemSelection selection;
        for (int i = 0; i < list->Count() && i < FModel->rowCount(); ++i) {
            const QString& file = list->GetItem(i)->FileName;
            if (selected.contains(file))
                selection.select(FModel->index(i, 0), FModel->index(i, kPLColumnCount - 1));
            if (!focusFile.isEmpty() && file == focusFile) focus = i;
        }
        if (focus == -1 && focusRow >= 0) focus = std::min(focusRow, FModel->rowCount() - 1);
        const FetchSuspension suspension(this);
        SelectionModel()->select(selection,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        SetItemIndex(focus);
        if (view == ActiveView()) view->verticalScrollBar()->setValue(scrolled);
    });
}

void TPlayList::FolderChangeShown() {
    if (IsFolderLocation(GetLocation())) FFolderMonitor->TakeAsShown(FDoc->FileName());
}

// --- Lengths and dropping --------------------------------------------------------------------

void TPlayList::SetItemLength(int Index, TLength Length) {
    if (IsVirtual() || !IsValidIndex(Index)) return;
    GetList()->GetItem(Index)->Length = Length;
    FModel->CellChanged(Index, vcLength);
}

bool TPlayList::CanDrop(QObject* Source, int X, int Y) const {
    const auto* source = qobject_cast<const TPlayList*>(Source);
    const auto showsItems = [](const TPlayList* list) {
        const TLocationKind kind = list->GetLocation();
        return ::IsMediaLocation(kind) && !IsVirtualLocation(kind);
    };
    if (!source || !showsItems(this)) return false;
    if (source == this) {
        int item = -1;
        int column = -1;
        return SubItemHitTest(X, Y, item, column) != -1;
    }
    const TLocationKind mine = GetLocation();
    const TLocationKind theirs = source->GetLocation();
    if (IsPlayListLocation(mine)) return showsItems(source);
    return IsFolderLocation(mine) && IsFolderLocation(theirs) && !IsVirtualLocation(theirs);
}

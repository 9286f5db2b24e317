// The play-list engine's core: creation, the view's side of its document, borrowing, status and
// cancelling, the update bracket, the location combo box, the events and the user's input.
#include "catalogue/views/PlayList.h"

#include "base/ZRTools.h"
#include "catalogue/views/PlayListModel.h"
#include "catalogue/views/PlayListRowDelegate.h"
#include "catalogue/views/PlayListWidgetHosts.h"
#include "catalogue/PlayListLoader.h"
#include "platform/app/Application.h"
#include "platform/app/Dialogs.h"
#include "platform/desktop/IconCache.h"
#include "platform/desktop/Volumes.h"
#include "platform/files/RegularFile.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QListView>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTimer>
#include <QTreeView>
#include <typeinfo>

namespace {

QString ExceptionClassName(const std::exception& e) {
    if (dynamic_cast<const EPlayListError*>(&e)) return QStringLiteral("EPlayListError");
    if (dynamic_cast<const EListError*>(&e)) return QStringLiteral("EListError");
    if (dynamic_cast<const EAbort*>(&e)) return QStringLiteral("EAbort");
    if (dynamic_cast<const Exception*>(&e)) return QStringLiteral("Exception");
    return QString::fromLatin1(typeid(e).name());
}

} // namespace

// --- The document ----------------------------------------------------------------------------
// What the document asks of the view (whether anyone plays, opening a play-list item), and its
// signals turned into the list's events and repaints.

class TPlayList::DocumentHost final : public PlayListDocumentHost {
public:
    explicit DocumentHost(TPlayList& List) : FList(List) {}

    bool StartsItems() const override { return FList.StartsItems(); }
    void OpenPlayListItem(const QString& FileName) override {
        // The file replaces what this list holds: a modified play list is asked about first, as
        // when any other place replaces it, so that its edits are never lost unasked.
        if (!FList.QuerySave()) return;
        FList.LoadFromFile(FileName);
    }

private:
    TPlayList& FList;
};

// What the model asks of the view: whether rows show at all and which columns, and the
// view's part in a painted cell (a length to measure, a failure to report, a name typed in).
class TPlayList::ModelView final : public PlayListModelView {
public:
    explicit ModelView(TPlayList& List) : FList(List) {}

    bool RowsHidden() const override { return FList.FFetchSuspended || FList.FFetchFailing; }
    bool ShowsDetails() const override { return FList.ViewStyle() == vsReport; }
    bool ShowsTags() const override { return !FList.TagColumnsHidden(); }
    void CellFailed(std::exception_ptr Error) override { FList.FetchFailed(std::move(Error)); }
    void NameEdited(int Row, const QString& Name) override { FList.Edit(Row, Name); }
    bool EditsName() const override { return FList.IsEditing(); }

private:
    TPlayList& FList;
};

void TPlayList::ConnectDocument() {
    FDocHost = std::make_unique<DocumentHost>(*this);
    FLengths = std::make_unique<ShownLengths>(*this);
    FDoc->SetHost(FDocHost.get());
    FActions = std::make_unique<PlayListActions>(*FDoc, std::make_unique<ActionHost>(*this));
    PlayListDocument* doc = FDoc.get();
    connect(doc, &PlayListDocument::ItemToPlay, this,
            [this](TTAVObject* Item) { emit ItemToPlay(this, Item); });
    connect(doc, &PlayListDocument::AudioChange, this,
            [this](TAudioAction Action) { emit AudioChange(this, Action); });
    connect(doc, &PlayListDocument::IntervalStarted, this, [this] { emit Interval(this); });
    connect(doc, &PlayListDocument::IntervalDone, this, [this] { emit IntervalDone(this); });
    connect(doc, &PlayListDocument::NoNextItem, this, [this] { emit NoNextItem(this); });
    connect(doc, &PlayListDocument::AllRowsChanged, this, [this] { RepaintView(); });
    connect(doc, &PlayListDocument::ShowRow, this, [this](int Row) {
        if (Row < FModel->rowCount())
            ActiveView()->scrollTo(FModel->index(Row, 0), QAbstractItemView::EnsureVisible);
    });
    connect(doc, &PlayListDocument::ItemRemoved, this, [this] {
        if (!Removing) DoChangeButtonStatus();
    });
}

// --- Creation --------------------------------------------------------------------------------

TPlayList::TPlayList(QWidget* parent)
    : TColumnPlayList(parent), FDoc(std::make_unique<PlayListDocument>(this)) {
    ConnectDocument();

    // The location list asks the host through the list's own events, with itself as the sender.
    TLocationList* locations = FDoc->OwnLocationList();
    locations->OnGetCDDBData = [this](QObject* Sender, QStringList*& SL) {
        OnGetCDDBData(Sender, SL);
    };
    locations->OnSaveCDDBData = [this](QObject* Sender) { emit SaveCDDBData(Sender); };
    locations->OnGetCDInfo = [this](QObject* Sender, int& CDID, int& Tracks) {
        OnGetCDInfo(Sender, CDID, Tracks);
    };

    FFolderMonitor = new FolderMonitor(std::make_unique<MonitorHost>(*this), this);
    FLoader = std::make_unique<PlayListLoader>(*FDoc, std::make_unique<LoaderHost>(*this));
    connect(FLoader.get(), &PlayListLoader::Loaded, this, &TPlayList::Loaded);
    FSaver = std::make_unique<PlayListSaver>(*FDoc, std::make_unique<SaverHost>(*this));
    FAdder = std::make_unique<PlayListAdder>(*FDoc, std::make_unique<AdderHost>(*this));

    SetViewStyle(vsReport);
    SetMultiSelect(true);
    SetDragMode(dmAutomatic);
    // F2 names the focused item in place, as in a file manager (TPlayList::Edit renames).
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(ReportView()),
                                    static_cast<QAbstractItemView*>(IconView())})
        view->setEditTriggers(QAbstractItemView::EditKeyPressed);
    setFocusPolicy(Qt::StrongFocus);
    SetSortAscending(true);

    CreateSystemImageList(FSmallImages, true);
    CreateSystemImageList(FLargeImages, false);
    FDoc->Cells().CDDriveIcon = CdDriveIconIndex();

    // The rows' looks are the list's settings, as they are when a row is drawn.
    SetItemDelegates([this](QAbstractItemView* View) {
        return new PlayListRowDelegate(this, View, [this] {
            return RowLooks{PlayingStyle, PlayingColor, PlayedStyle, PlayedColor};
        });
    });
    FModelView = std::make_unique<ModelView>(*this);
    FOwnModel = new PlayListModel(FDoc.get(), FModelView.get(), this);
    // Whichever views paint the rows, the list that owns them measures their lengths.
    connect(FOwnModel, &PlayListModel::UnknownLengthShown, this, [this](TTAVObject* Item) {
        if (OnGetLength) FLengths->QueueShown(Item);
    });
    // The views show the document's selection and focus, over whichever model they show.
    SetSelectionModel(&FDoc->Selection());
    ShowModel(FOwnModel);
    // The pane's header names the focused row (and, through ShowModel, the number of rows): it
    // follows every road that moves the focus, also the list's own steps from item to item. It
    // is told after the views, which take the new focus first.
    connect(&FDoc->Selection(), &QItemSelectionModel::currentChanged, this,
            [this] { DoInfoChange(); });
    // Last, once the list can answer: a change of kind stops a folder read and asks the save
    // question.
    locations->OnChangeLocation = [this](QObject*, TLocationKind OldKind, bool& Allow) {
        LocationChanging(OldKind, Allow);
    };
}

TPlayList::~TPlayList() {
    // A file or a folder being read is dropped with what was read of it.
    FLoader->StopFile();
    FLoader->StopFolder();
    FAdder->Drop();
    // Nothing is chosen or started from here on, also by handlers of the signal below.
    FDoc->Shutdown();
    emit Destroying();
    // A length question still under way is of no use any more.
    if (FLengths->Queue().Running()) emit GetLengthDone(this);
    FDoc->SetBusy(false);
    // The views let go of the model before the lists go.
    ShowModel(nullptr);
}

void TPlayList::showEvent(QShowEvent* Event) {
    TColumnPlayList::showEvent(Event);
    if (!WindowCreated) CreateWnd();
}

void TPlayList::CreateWnd() {
    WindowCreated = true;
    // A list given its place while hidden (a pane hidden until the settings show it) has not
    // produced its contents yet; it does so now, before its buttons are reported.
    if (const std::optional<bool> waiting = std::exchange(FRefreshWaiting, std::nullopt)) {
        const bool force = *waiting;
        const QPointer<TPlayList> self(this);
        GuardHandler([this, force] { RefreshLocation(force); });
        // A box may be shown (no disc in the drive), which runs the event loop: the list may
        // have gone meanwhile.
        if (!self) return;
    }
    DoChangeButtonStatus();
}

// --- Lists -----------------------------------------------------------------------------------

TTAVList* TPlayList::GetList() const {
    return FDoc->List();
}

TTAVList* TPlayList::GetPlayedList() const {
    return FDoc->PlayedList();
}

TTAVList* TPlayList::GetBeforeList() const {
    return FDoc->BeforeList();
}

TLocationList* TPlayList::GetLocationList() const {
    try {
        if (const TPlayList* source = ExtPL()) {
            TLocationList* list = source->GetLocationList();
            if (!list)
                throw EPlayListError(
                    QStringLiteral("TPlayList.GetLocationList: FExtPL.LocationList is nil"));
            return list;
        }
        if (!FDoc->OwnLocationList())
            throw EPlayListError(QStringLiteral("TPlayList.GetLocationList: FLocationList is nil"));
        return FDoc->OwnLocationList();
    } catch (const std::exception& e) {
        FUser->Ask(QStringLiteral("An exception was raised in TPlayList.GetLocationList. "
                                  "\r\n\r\nSelf.Name: %1, Self.Parent.Name: %2, E.ClassName: %3, "
                                  "E.Message: %4\r\n\r\nAssigned(FExtPL): %5")
                       .arg(objectName(), parentWidget() ? parentWidget()->objectName() : QString(),
                            ExceptionClassName(e), QString::fromUtf8(e.what()),
                            ExtPL() ? QStringLiteral("Yes") : QStringLiteral("No")),
                   mtError, mbOK);
        throw;
    }
}

TLocationKind TPlayList::GetLocation() const {
    const TLocationList* list = GetLocationList();
    if (!list) throw EPlayListError(QStringLiteral("TPlayList.GetLocation: LocationList is nil"));
    return list->Location();
}

int TPlayList::GetCount() const {
    return IsVirtual() ? GetLocationList()->Count() : GetList()->Count();
}

bool TPlayList::IsValidIndex(int I) const {
    return I >= 0 && I < GetList()->Count();
}

bool TPlayList::IsMediaLocation() const {
    return ::IsMediaLocation(GetLocation());
}

// --- Status ----------------------------------------------------------------------------------

void TPlayList::SetStatus(int AStatus, const QString& Info, int Progress, bool ShowMsg) {
    ShowStatus({.Status = static_cast<TStatus>(AStatus),
                .Info = Info,
                .Progress = Progress,
                .ShowMsg = ShowMsg});
}

void TPlayList::ShowStatus(const StatusReport& Report) {
    FPrevStatus = FStatus;
    // A folder read on a worker walks no list's items: the other lists, and this one's next
    // listing, go on meanwhile.
    // Nor does an add whose paths are searched on a worker: its items land in one step.
    FDoc->SetBusy(Report.Status != stReady && Report.Status != stReadingFolder && !Adding());
    FStatus = Report.Status;
    emit StatusChange(this, Report.Status, Report.Info, Report.Progress, Report.ShowMsg);
}

void TPlayList::SetStatus(const StatusReport& Report) {
    ShowStatus(Report);
}

void TPlayList::Cancel() {
    emit CancelAsked();
    // The list stays as it was before the add.
    if (Adding()) {
        StopAdd();
        return;
    }
    if (ReadingFile()) {
        // The list stays the empty play list of the file, to be read again on a refresh.
        DropLoad(true);
        // Whoever waits for the load (the command line's later items) goes on with the list as
        // it is.
        emit Loaded();
        return;
    }
    // The list stays empty, at the folder that was being read, to be read again on a refresh.
    if (ReadingFolder()) {
        StopFolderRead(true);
        return;
    }
    if (FStatus == stSearching) FCancelRequested = true;
    // Esc stops measuring: what is not known yet is not measured again just because its Length
    // cell shows, until a total asks for it.
    if (FStatus == stCalculatingLength) {
        FLengths->Stop();
    }
}

bool TPlayList::AnyListBusy() {
    return PlayListDocument::AnyBusy();
}

// --- Update bracket --------------------------------------------------------------------------

void TPlayList::EndUpdate(bool Refresh) {
    FUpdating = false;
    if (Refresh) RefreshLocation(false);
}

// --- Borrowing -------------------------------------------------------------------------------

void TPlayList::SetExtPL(TPlayList* Source) {
    if (!Source || AnyListBusy()) return;
    // A list that borrows, through any chain, from this one would make the chain a loop.
    for (const TPlayList* list = Source; list; list = list->ExtPL())
        if (list == this) return;
    if (TPlayList* previous = ExtPL()) disconnect(previous, nullptr, this, nullptr);
    FDoc->SetSource(Source->Document());
    // What the source shows as a whole (its own rows, or those it borrows in turn) is shown
    // here too; its rows' changes come through its model.
    connect(Source, &TPlayList::ShownContentsChanged, this,
            [this] { GuardHandler([this] { ExtPLChanged(); }); });
    connect(Source, &TPlayList::Destroying, this,
            [this] { GuardHandler([this] { ExtPLDestroying(); }); });
    ShowModel(Source->ListModel());
    FDoc->ObserveShownList();
    AssignFromExtPL(Source, true);
    emit ShownContentsChanged();
}

void TPlayList::AssignFromExtPL(TPlayList* Source, bool WithSelection) {
    if (!Source || AnyListBusy()) return;
    const QPointer<TPlayList> source(Source);
    BeginUpdate();
    Source->BeginUpdate();
    const auto closeBrackets = qScopeGuard([this, source] {
        if (source) source->EndUpdate(false);
        EndUpdate(false);
        DoInfoChange();
    });
    FDoc->SetFileName(Source->FileName());
    TLocationList* locations = FDoc->OwnLocationList();
    if (locations->Location() != Source->GetLocation())
        locations->SetLocation(Source->GetLocation());
    CDID = Source->CDID;
    FDoc->SetPlayMode(Source->Document()->PlayMode());
    FDoc->SetLoopMode(Source->Document()->LoopMode());
    SetVisibleColumns(Source->VisibleColumns());
    FFilter = Source->Filter();
    FDoc->SetPlaying(Source->Document()->Playing());
    if (WithSelection && SelectionModel()) {
        const FetchSuspension suspension(this);
        QItemSelection selection;
        if (const QItemSelectionModel* theirs = Source->SelectionModel())
            for (const QItemSelectionRange& range : theirs->selection()) {
                const int top = std::max(range.top(), 0);
                const int bottom = std::min(range.bottom(), FModel->rowCount() - 1);
                if (top <= bottom)
                    selection.select(FModel->index(top, 0),
                                     FModel->index(bottom, kPLColumnCount - 1));
            }
        SelectionModel()->select(selection,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (Source->GetItemIndex() != -1) SetItemIndex(Source->GetItemIndex());
        const int playing = GetList()->ItemIndex();
        if (IsValidIndex(playing) && playing < FModel->rowCount())
            ActiveView()->scrollTo(FModel->index(playing, 0));
    }
    if (LocationComboBinding* combo = ComboBox()) combo->SyncWithPlayList();
}

void TPlayList::FollowShownList() {
    const TPlayList* source = ExtPL();
    ShowModel(source ? source->ListModel() : FOwnModel);
    FDoc->ObserveShownList();
    emit ShownContentsChanged();
}

void TPlayList::ShowModel(PlayListModel* Model) {
    if (Model == FModel) return;
    for (const QMetaObject::Connection& link : FShownModelLinks)
        disconnect(link);
    FShownModelLinks.clear();
    if (FModel && FModel != FOwnModel) FModel->RemoveView(FModelView.get());
    FModel = Model;
    if (Model && Model != FOwnModel) Model->AddView(FModelView.get());
    // The document's selection follows the views onto the model (it starts empty there).
    SetModel(Model);
    if (!Model) return;
    // The pane's header names the number of rows: it follows every road that changes the rows,
    // also a change of location.
    for (auto rowsChanged : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        FShownModelLinks.push_back(connect(Model, rowsChanged, this, [this] { DoInfoChange(); }));
    // A change of every row may change their number.
    FShownModelLinks.push_back(
        connect(Model, &QAbstractItemModel::layoutChanged, this, [this] { DoInfoChange(); }));
    FShownModelLinks.push_back(
        connect(Model, &QAbstractItemModel::modelReset, this, [this] { DoInfoChange(); }));
    // The rows this list's own play order marks (the playing and played rows) are painted
    // again in the model shown, also when it is the source's.
    if (Model != FOwnModel)
        FShownModelLinks.push_back(connect(FDoc.get(), &PlayListDocument::RowsChanged, Model,
                                           &PlayListModel::RowsChanged));
}

TPlayList* TPlayList::ExtPL() const {
    return ListOf(FDoc->Source());
}

TPlayList* TPlayList::ListOf(const PlayListDocument* Doc) {
    // Every list's document answers its items' questions through the list itself.
    return Doc ? dynamic_cast<TPlayList*>(Doc->Owner()) : nullptr;
}

void TPlayList::ExtPLChanged() {
    // The source shows other rows as a whole, or borrows from another list itself.
    FollowShownList();
    DoInfoChange();
}

void TPlayList::ExtPLDestroying() {
    if (TPlayList* source = ExtPL()) disconnect(source, nullptr, this, nullptr);
    FDoc->SetSource(nullptr);
    FollowShownList();
    DoInfoChange();
    DoChangeButtonStatus();
}

// --- Location combo box and registry key -------------------------------------------------------

void TPlayList::SetComboBox(LocationComboBinding* Combo) {
    if (!Combo) return;
    FCombo = Combo;
    FComboObject = Combo->BindingObject();
    Combo->SetPlayList(this);
}

LocationComboBinding* TPlayList::ComboBox() const {
    return FComboObject ? FCombo : nullptr;
}

void TPlayList::RefreshComboBox() {
    if (LocationComboBinding* combo = ComboBox()) combo->Rebuild();
}

void TPlayList::SetRegKey(const QString& Key) {
    FRegKey = Key;
    FDoc->OwnLocationList()->RegKey = Key;
}

// --- Events ----------------------------------------------------------------------------------

bool TPlayList::StartsItems() const {
    // A pane sends the signal on as its own, so the pane's receivers count too and its relay
    // does not.
    const auto* pane = qobject_cast<const TCompoundPL*>(parent());
    const int heard = receivers(SIGNAL(ItemToPlay(QObject*, TTAVObject*))) - (pane ? 1 : 0);
    return heard > 0 || (pane && pane->HearsItemToPlay());
}

void TPlayList::DoInfoChange() {
    emit InfoChange(this);
}

void TPlayList::DoGetCDInfo(int& CDID, int& Tracks) {
    OnGetCDInfo(this, CDID, Tracks);
}

void TPlayList::DoStopPlaybackAndReleaseFileHandle() {
    emit StopPlaybackAndReleaseFileHandle(this);
}

void TPlayList::DoResumePlaybackAndLockFile(const QString& NewFileName) {
    emit ResumePlaybackAndLockFile(this, NewFileName);
}

void TPlayList::DoGetCDDBData(QStringList*& SL) {
    OnGetCDDBData(this, SL);
}

QStringList* TPlayList::DoGetCDDBData() {
    QStringList* list = nullptr;
    DoGetCDDBData(list);
    return list;
}

void TPlayList::DoGetLength(TMediaType MediaType, const QString& FileName, int CDID, int Track,
                            TLengthAnswer Answer) {
    // A pipe, a device or a file of /proc in a list is never measured: reading it may wait for
    // ever.
    if (MediaType != mtCDTrack && QFileInfo::exists(FileName) && !IsRegularFile(FileName)) {
        Answer(-1);
        return;
    }
    OnGetLength(this, MediaType, FileName, CDID, Track, std::move(Answer));
}

void TPlayList::DoGetLengthDone() {
    emit GetLengthDone(this);
}

void TPlayList::DoDisplaySaveDialog() {
    emit DisplaySaveDialog(this);
}

void TPlayList::DoNewCD() {
    emit NewCD(this);
}

void TPlayList::DoChangeButtonStatus() {
    emit ChangeButtonStatus(this);
}

void TPlayList::DoCDChange() {
    emit CDChange(this);
}

// --- Input -----------------------------------------------------------------------------------

void TPlayList::SelectionChanged(int, bool) {
    DoInfoChange();
}

void TPlayList::SelectAll() {
    const FetchSuspension suspension(this);
    TColumnPlayList::SelectAll();
}

void TPlayList::SelectNone() {
    const FetchSuspension suspension(this);
    TColumnPlayList::SelectNone();
}

void TPlayList::InvertSelection() {
    const FetchSuspension suspension(this);
    TColumnPlayList::InvertSelection();
}

void TPlayList::Click() {
    const QPointer<TPlayList> self(this);
    TColumnPlayList::Click();
    if (!self) return;
    // A click makes the list's pane the active one, also when the list had the focus already.
    DoEnter();
    if (!self) return;
    DoInfoChange();
    if (self) DoChangeButtonStatus();
}

void TPlayList::KeyDown(int& Key, Qt::KeyboardModifiers Shift) {
    // Esc in the list stops the folder it is reading, the add it searches for and the tags being
    // filled out, wherever the list stands: the window around it takes Esc only for work that
    // disables it.
    if (Key == Qt::Key_Escape && Shift == Qt::NoModifier &&
        (Loading() || Adding() || FStatus == stFixingTags)) {
        Key = 0;
        Cancel();
        return;
    }
    const QPointer<TPlayList> self(this);
    TColumnPlayList::KeyDown(Key, Shift);
    if (!self || !(Shift & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier))) return;
    DoInfoChange();
    if (self) DoChangeButtonStatus();
}

void TPlayList::KeyPress(QChar& Key) {
    const QPointer<TPlayList> self(this);
    TColumnPlayList::KeyPress(Key);
    if (!self || IsEditing()) return;
    // Both are taken here, so that the view does not search for them as typed text.
    if (Key == u'\b') {
        Key = QChar();
        UpOneLevel();
    } else if (Key == u'\r') {
        Key = QChar();
        DblClick();
    }
}

void TPlayList::KeyUp(int& Key, Qt::KeyboardModifiers Shift) {
    const QPointer<TPlayList> self(this);
    TColumnPlayList::KeyUp(Key, Shift);
    if (!self) return;
    DoInfoChange();
    if (self) DoChangeButtonStatus();
}

void TPlayList::DragCanceled() {
    TColumnPlayList::DragCanceled();
    ClearItemMarks();
    RepaintView();
}

void TPlayList::SetUserHost(TUserHost* Host) {
    FUser.Set(Host);
    if (TLocationList* locations = FDoc->OwnLocationList()) locations->SetUserHost(Host);
}

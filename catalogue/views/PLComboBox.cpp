// The location combo box: the tree of locations, following the bound play list, taking the list
// elsewhere when the user chooses an item, and renaming play lists and discs in place.
#include "catalogue/views/PlayList.h"

#include "base/ZRTools.h"
#include "platform/app/Application.h"

#include <QFontMetrics>
#include <algorithm>

namespace {

// Keeps a widget from painting while it lives, so that a refill shows only its result.
class PaintFreeze {
public:
    explicit PaintFreeze(QWidget* Widget) : FWidget(Widget), FWas(Widget->updatesEnabled()) {
        Widget->setUpdatesEnabled(false);
    }
    ~PaintFreeze() {
        if (FWidget && FWas) FWidget->setUpdatesEnabled(true);
    }
    PaintFreeze(const PaintFreeze&) = delete;
    PaintFreeze& operator=(const PaintFreeze&) = delete;

private:
    QPointer<QWidget> FWidget;
    bool FWas;
};

// The disc in the drive becomes the list's disc ("Please insert a CD first." without one). It is
// not listed here: the refresh that closes the switch lists it, and listing it twice would
// measure every track and announce a new disc twice.
void TakeDiscInDrive(TPlayList& List) {
    const QPointer<TPlayList> list(&List);
    int cdid = -1;
    List.DiscInDrive(cdid);
    if (list) List.CDID = cdid;
}

} // namespace

// What Fill carries down the branches.
struct TPLComboBox::FillState {
    // The indent of the entries being added.
    int Depth = 0;
    // Which folder of the list's path the next folder level adds; 0 for none.
    int Level = 0;
    // The chain of folders is built only while the bound list shows a folder.
    bool FollowChain = false;
    // The bound list's path, and the drive (volume) that holds it.
    QString Path;
    QString Root;
};

TPLComboBox::TPLComboBox(QWidget* Parent)
    : TEditImgComboBox(Parent), FLocationList(std::make_unique<TLocationList>()) {
    SetDropDownCount(16);
    SetAutoDropDownWidth(true);
    CreateSystemImageList(FImages, true);
    SetImages(FImages.get());
    SetIndentWidth(10);
    ConnectEvents(*FLocationList);
    FLocationList->OnSaveCDDBData = [this](QObject* Sender) { emit SaveCDDBData(Sender); };
}

TPLComboBox::~TPLComboBox() = default;

TPlayList* TPLComboBox::PlayList() const {
    return FPlayList.data();
}

// The location lists ask the host through the box's events, whatever they are at the time.
void TPLComboBox::ConnectEvents(TLocationList& List) {
    List.OnGetCDDBData = [this](QObject* Sender, QStringList*& SL) { FOnGetCDDBData(Sender, SL); };
    List.OnGetCDInfo = [this](QObject* Sender, int& CDID, int& Tracks) {
        FOnGetCDInfo(Sender, CDID, Tracks);
    };
}

void TPLComboBox::CreateWnd() {
    TEditImgComboBox::CreateWnd();
    FWindowCreated = true;
    GuardHandler([this] { Rebuild(); });
}

// --- Settings ----------------------------------------------------------------------------------

void TPLComboBox::SetPlayList(TPlayList* PlayList) {
    if (!PlayList) return;
    FPlayList = PlayList;
    if (FWindowCreated) Rebuild();
}

void TPLComboBox::SetRegKey(const QString& Key) {
    FRegKey = Key;
    FLocationList->RegKey = Key;
    Rebuild();
}

void TPLComboBox::SetOnGetCDDBData(QObject* Context, TGetCDDBDataEvent Handler) {
    FOnGetCDDBData.Set(Context, std::move(Handler));
    Rebuild();
}

void TPLComboBox::SetOnGetCDInfo(QObject* Context, TGetCDInfoEvent Handler) {
    FOnGetCDInfo.Set(Context, std::move(Handler));
}

// --- Items -------------------------------------------------------------------------------------

void TPLComboBox::ClearItems() {
    if (FLocationList->Count() == 0 && count() == 0) return;
    clear();
    FLocationList->Clear();
}

void TPLComboBox::Fill() {
    ClearItems();
    const int desktopImage = GetDesktopIconIndex();
    AddItem(GetDesktopName(), {}, desktopImage, 0);
    FLocationList->AddLocation(QString(), desktopImage, lkRoot, QString(), -1, 0);
    FillState state;
    if (TPlayList* list = PlayList()) {
        state.Path = list->FileName();
        state.FollowChain = list->GetLocation() == lkFolder && !state.Path.isEmpty();
        if (state.FollowChain) state.Root = LocationRootOf(state.Path);
    }
    AddLocations(lkRoot, state);
}

// Adds the children of Kind one step deeper than their parent, each followed by its own
// children. Under the drive that holds the list's folder, the folder levels follow one another
// down the list's path; every other drive and the favourite folders stay at level 0, which adds
// nothing below them.
void TPLComboBox::AddLocations(TLocationKind Kind, FillState& State) {
    TLocationList children;
    children.RegKey = FRegKey;
    children.Path = State.Path;
    children.Level = State.Level;
    ConnectEvents(children);
    ++State.Depth;
    children.Fill(Kind);
    const auto indent = static_cast<quint8>(std::min(State.Depth, 255));
    for (int i = 0; i < children.Count(); ++i) {
        const TLocationObject& entry = *children[i];
        AddItem(entry.Caption, {}, entry.ImageIndex, indent, entry.ImageIndex);
        FLocationList->AddLocation(entry.Caption, entry.ImageIndex, entry.Kind, entry.Path,
                                   entry.CDID, entry.FontStyle);
        if (State.FollowChain) {
            const TLocationKind parent = children.Location();
            State.Level = State.Level > 0 && parent == lkFolder ? State.Level + 1 : 0;
            if (parent == lkMyComputer && !entry.Path.isEmpty() && entry.Path == State.Root)
                State.Level = 1;
        }
        if (TLocationList::HasChildren(entry.Kind)) AddLocations(entry.Kind, State);
    }
    --State.Depth;
}

void TPLComboBox::Rebuild() {
    const PaintFreeze freeze(this);
    Fill();
    SyncWithPlayList();
}

// --- Selecting ---------------------------------------------------------------------------------

TLocationObject* TPLComboBox::SelectedEntry() const {
    const int index = currentIndex();
    return index >= 0 && index < FLocationList->Count() ? FLocationList->GetItem(index) : nullptr;
}

int TPLComboBox::IndexOfKind(TLocationKind Kind) const {
    if (FLocationList->Count() == 0) return 0;
    for (int i = 0; i < FLocationList->Count(); ++i)
        if (FLocationList->GetItem(i)->Kind == Kind) return i;
    return -1;
}

TLocationKind TPLComboBox::GetSelectedLocation() const {
    const TLocationObject* entry = SelectedEntry();
    return entry ? entry->Kind : lkNone;
}

void TPLComboBox::GetSelectedPath(QString& Path) const {
    if (const TLocationObject* entry = SelectedEntry()) Path = entry->Path;
}

void TPLComboBox::SelectLocation(TLocationKind Kind) {
    const int index = IndexOfKind(Kind);
    if (index != -1) setCurrentIndex(index);
}

void TPLComboBox::SelectKind(TLocationKind Kind) {
    if (!FLocked) setCurrentIndex(IndexOfKind(Kind));
}

void TPLComboBox::SelectPath(TLocationKind Kind, const QString& Path) {
    if (FLocked) return;
    const PaintFreeze freeze(this);
    QString path = Path;
    if (IsFolderLocation(Kind)) {
        Fill();
        path = IncludeTrailingBackslash(Path);
    }
    // The chain lists a folder before any favourite of the same path, and its deepest entry is
    // the only one with the whole path.
    for (int i = std::max(IndexOfKind(ParentLocation(Kind)) + 1, 0); i < FLocationList->Count();
         ++i)
        if (FLocationList->GetItem(i)->Path == path) {
            setCurrentIndex(i);
            return;
        }
}

void TPLComboBox::SelectDisc(int CDID) {
    if (FLocked) return;
    const int from = IndexOfKind(lkCompactDiscs);
    if (from < 0) return;
    for (int i = from; i < FLocationList->Count(); ++i)
        if (FLocationList->GetItem(i)->CDID == CDID) {
            setCurrentIndex(i);
            return;
        }
}

void TPLComboBox::SyncWithPlayList() {
    TPlayList* list = PlayList();
    if (!list) return;
    const TLocationKind kind = list->GetLocation();
    if (IsVirtualLocation(kind))
        SelectKind(kind);
    else if (kind == lkCD)
        SelectDisc(list->CDID);
    else
        SelectPath(kind, list->FileName());
}

void TPLComboBox::Unlock() {
    FLocked = false;
    SyncWithPlayList();
}

void TPLComboBox::MarkCurrentItem() {
    TPlayList* list = PlayList();
    if (!list) return;
    const TLocationKind kind = list->GetLocation();
    if (!IsPlayListLocation(kind) && !IsFolderLocation(kind)) return;
    const QString path = ExcludeTrailingBackslash(list->FileName());
    for (int i = 0; i < FLocationList->Count(); ++i) {
        TLocationObject* entry = FLocationList->GetItem(i);
        if (entry->Kind == kind && ExcludeTrailingBackslash(entry->Path) == path)
            entry->FontStyle = fsItalic;
    }
}

// --- Drawing -----------------------------------------------------------------------------------

void TPLComboBox::DoDrawItemDefault(int Index) {
    TEditImgComboBox::DoDrawItemDefault(Index);
    if (Index > 0 && Index < FLocationList->Count())
        SetFontStyles(Canvas().Font, FLocationList->GetItem(Index)->FontStyle);
}

void TPLComboBox::GetItemExtent(const QFontMetrics* Metrics, int Index, bool InEditArea,
                                QSize& Size) const {
    // The list draws an entry in its own style, so a bold or italic entry is measured so.
    const TFontStyles style = !InEditArea && Index > 0 && Index < FLocationList->Count()
                                  ? FLocationList->GetItem(Index)->FontStyle
                                  : 0;
    if (style == 0) {
        TEditImgComboBox::GetItemExtent(Metrics, Index, InEditArea, Size);
        return;
    }
    QFont styled = font();
    SetFontStyles(styled, style);
    const QFontMetrics metrics(styled);
    TEditImgComboBox::GetItemExtent(&metrics, Index, InEditArea, Size);
}

void TPLComboBox::DropDown() {
    // Marked first, so that the width fits the entries as they will be drawn.
    MarkCurrentItem();
    TEditImgComboBox::DropDown();
}

// --- Choosing ----------------------------------------------------------------------------------

void TPLComboBox::Change() {
    if (GetSelectedLocation() == lkNone) return;
    const QPointer<TPLComboBox> self(this);
    TEditImgComboBox::Change();
    if (!self) return;
    HideEditor();
    const QPointer<TPlayList> list(PlayList());
    if (!list) return;
    // Some list's long operation runs: the list stays where it is, and so does the box.
    if (TPlayList::AnyListBusy()) {
        SyncWithPlayList();
        return;
    }
    const TLocationObject* chosen = SelectedEntry();
    if (!chosen) return;
    // A copy: the list's steps may refill the items.
    const TLocationObject entry = *chosen;

    // Inside the list's update bracket a modified play list is replaced without its save
    // question. However the switch ends, the bracket closes with a refresh and the box shows
    // where the list is.
    list->BeginUpdate();
    Lock();
    const auto finish = [&] {
        try {
            if (list) list->EndUpdate(true);
        } catch (...) {
            if (self) Unlock();
            throw;
        }
        if (self) Unlock();
    };
    try {
        SwitchPlayList(*list, entry);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TPLComboBox::SwitchPlayList(TPlayList& List, const TLocationObject& Entry) {
    const QPointer<TPlayList> list(&List);
    // Leaving a play list remembers its focused item; the folder monitor follows the kind.
    List.SetLocation(Entry.Kind);
    if (!list) return;
    if (!Entry.Path.isEmpty())
        List.SetFileName(Entry.Path);
    else if (Entry.Kind == lkPlayList)
        List.NewPlayList(true);
    if (!list) return;
    // A disc of the database is shown from the database; the current disc is read from the
    // drive.
    if (Entry.CDID != -1)
        List.CDID = Entry.CDID;
    else if (Entry.Kind == lkCD)
        TakeDiscInDrive(List);
}

// --- Renaming ----------------------------------------------------------------------------------

bool TPLComboBox::CanEditItem() {
    if (!PlayList() || TPlayList::AnyListBusy()) return false;
    const TLocationObject* entry = SelectedEntry();
    if (!entry || (entry->Kind != lkCD && !IsPlayListLocation(entry->Kind))) return false;
    return FLocationList->CanRename(currentIndex());
}

void TPLComboBox::ItemEdited(const QString& Text) {
    TEditImgComboBox::ItemEdited(Text);
    const TLocationObject* entry = SelectedEntry();
    if (!entry) return;
    const QString oldPath = entry->Path;
    const QPointer<TPLComboBox> self(this);
    QString newPath;
    // The shell's boxes run the event loop: the box and the list may change meanwhile.
    FLocationList->Rename(currentIndex(), Text, newPath);
    if (!self) return;
    // The list keeps its contents under the new name: the file is the same, so nothing is read.
    TPlayList* list = PlayList();
    if (list && !newPath.isEmpty() && list->FileName() == oldPath) {
        list->BeginUpdate();
        list->SetFileName(newPath);
        list->Document()->FileRenamed(oldPath, newPath);
        list->Document()->SetLoadedFile(newPath);
        list->EndUpdate(false);
    }
    Rebuild();
    if (GetSelectedLocation() == lkCD)
        if (TPlayList* shown = PlayList()) shown->DoCDChange();
}

// A play-list document's rows: their changes as signals, the count of busy documents, and what a
// drag of the selected rows carries.
#include "catalogue/PlayListDocument.h"

#include <QCoreApplication>
#include <QHash>
#include <QMimeData>
#include <QUrl>
#include <algorithm>

namespace {

// Documents whose status is not ready: some operation works on their items.
int gBusyDocuments = 0;

// The documents that have been dragged from, by the serial their drags carry.
QHash<quint64, QPointer<PlayListDocument>>& DragDocuments() {
    static QHash<quint64, QPointer<PlayListDocument>> documents;
    return documents;
}

} // namespace

const QString PlayListDocument::kItemsMimeType = QStringLiteral("application/x-tavelin-list-items");

class PlayListDocument::RowReports final : public ItemListObserver {
public:
    explicit RowReports(PlayListDocument& Doc) : FDoc(Doc) {}
    ~RowReports() { Observe(nullptr); }
    RowReports(const RowReports&) = delete;
    RowReports& operator=(const RowReports&) = delete;

    void Observe(TTAVList* List) {
        if (List == FList) return;
        if (FList) FList->RemoveObserver(this);
        FList = List;
        if (FList) FList->AddObserver(this);
    }

    void RowsAboutToBeInserted(TTAVList* Sender, int First, int Last) override {
        if (Reported(Sender)) emit FDoc.RowsAboutToBeInserted(First, Last);
    }
    void RowsInserted(TTAVList* Sender, int First, int Last) override {
        if (Reported(Sender)) emit FDoc.RowsInserted(First, Last);
        if (Sender == FList) FDoc.UpcomingMayChange();
    }
    void RowsAboutToBeRemoved(TTAVList* Sender, int First, int Last) override {
        if (Reported(Sender)) emit FDoc.RowsAboutToBeRemoved(First, Last);
    }
    void RowsRemoved(TTAVList* Sender, int First, int Last) override {
        if (Reported(Sender)) emit FDoc.RowsRemoved(First, Last);
        if (Sender == FList) FDoc.UpcomingMayChange();
    }
    void RowAboutToBeMoved(TTAVList* Sender, int From, int To) override {
        if (Reported(Sender)) emit FDoc.RowAboutToBeMoved(From, To);
    }
    void RowMoved(TTAVList* Sender, int From, int To) override {
        if (Reported(Sender)) emit FDoc.RowMoved(From, To);
        if (Sender == FList) FDoc.UpcomingMayChange();
    }
    void LayoutAboutToBeChanged(TTAVList* Sender) override {
        if (Reported(Sender)) emit FDoc.LayoutAboutToBeChanged();
    }
    void LayoutChanged(TTAVList* Sender) override {
        if (Reported(Sender)) emit FDoc.LayoutChanged();
        if (Sender == FList) FDoc.UpcomingMayChange();
    }
    void UpdateEnded(TTAVList* Sender) override {
        if (Sender != FList) return;
        FDoc.UpcomingMayChange();
        emit FDoc.BulkChangeEnded();
    }
    void ListDestroyed(TTAVList* Sender) override {
        if (Sender == FList) FList = nullptr;
    }

private:
    // A list inside its update bracket changes in bulk: reporting it
    // row by row would repaint a view at every step; its end is reported as one change of every
    // row instead. While a virtual location shows, the rows are its entries, not the list's.
    bool Reported(const TTAVList* Sender) const {
        return Sender == FList && !Sender->Updating() && !FDoc.IsVirtual();
    }

    PlayListDocument& FDoc;
    TTAVList* FList = nullptr;
};

// --- Creation ----------------------------------------------------------------------------------
// Here, where the row reports are known whole.

PlayListDocument::PlayListDocument(TTAVListOwner* Owner, QObject* Parent)
    : QObject(Parent), FOwner(Owner), FSelection(new PlayListSelection(this)) {
    // Two or more selected rows restrict what plays next; a selection set over another model
    // starts empty.
    connect(FSelection, &QItemSelectionModel::selectionChanged, this,
            [this] { UpcomingMayChange(); });
    connect(FSelection, &QItemSelectionModel::modelChanged, this, [this] { UpcomingMayChange(); });
    const auto getPlayed = [this](TTAVObject* Sender, bool& Played) {
        ItemGetPlayed(Sender, Played);
    };
    const auto setPlayed = [this](TTAVObject* Sender, bool Played) {
        ItemSetPlayed(Sender, Played);
    };
    FList = std::make_unique<TTAVList>(Owner, true, true, true, true);
    FList->OnDelete = [this](TTAVList*, TTAVObject* Item) { ListDeleted(Item); };
    FList->OnClear = [this](TTAVList*) { ListCleared(); };
    FPlayedList = std::make_unique<TTAVList>(Owner, false, false, true, false);
    FBeforeList = std::make_unique<TTAVList>(Owner, false, true, true, false);
    for (TTAVList* list : {FList.get(), FPlayedList.get(), FBeforeList.get()}) {
        list->OnGetPlayed = getPlayed;
        list->OnSetPlayed = setPlayed;
    }
    FLocationList = std::make_unique<TLocationList>();
    FCells = std::make_unique<PlayListCells>(*this);
    FRowReports = std::make_unique<RowReports>(*this);
    ObserveShownList();
    // A row that shows something else may be an item found missing, or no longer.
    connect(this, &PlayListDocument::RowsChanged, this, [this] { UpcomingMayChange(); });
    connect(this, &PlayListDocument::AllRowsChanged, this, [this] { UpcomingMayChange(); });
}

PlayListDocument::~PlayListDocument() {
    SetBusy(false);
}

// --- Rows --------------------------------------------------------------------------------------

void PlayListDocument::ObserveShownList() {
    FRowReports->Observe(List());
    // A borrower that reads another location into the source's lists changes what the source
    // shows.
    if (FSource) FSource->ObserveShownList();
    emit BulkChangeEnded();
}

void PlayListDocument::SetBusy(bool Busy) {
    if (Busy == FBusy) return;
    FBusy = Busy;
    gBusyDocuments += Busy ? 1 : -1;
    if (gBusyDocuments == 0) emit BusyWatch().NoneBusy();
}

bool PlayListDocument::AnyBusy() {
    return gBusyDocuments > 0;
}

PlayListBusyWatch& PlayListDocument::BusyWatch() {
    // Never freed: a document may turn ready while the program's statics go.
    static auto* watch = new PlayListBusyWatch;
    return *watch;
}

QMimeData* PlayListDocument::DragData() {
    if (FSelection->Count() == 0) return nullptr;
    if (FDragSerial == 0) {
        static quint64 next = 0;
        FDragSerial = ++next;
        DragDocuments().insert(FDragSerial, this);
    }
    auto* data = new QMimeData;
    data->setData(
        kItemsMimeType,
        QStringLiteral("%1 %2").arg(QCoreApplication::applicationPid()).arg(FDragSerial).toUtf8());
    QList<QUrl> urls;
    if (!IsVirtual()) {
        const TTAVList* list = List();
        const std::vector<bool> selected = FSelection->Rows(list->Count());
        for (int i = 0; i < list->Count(); ++i) {
            const TTAVObject* item = list->GetItem(i);
            if (selected[static_cast<std::size_t>(i)] && item->Kind != mtCDTrack &&
                !item->FileName.isEmpty())
                urls.append(QUrl::fromLocalFile(item->FileName));
        }
    }
    if (!urls.isEmpty()) data->setUrls(urls);
    return data;
}

PlayListDocument* PlayListDocument::DragSource(const QMimeData* Data) {
    if (!Data || !Data->hasFormat(kItemsMimeType)) return nullptr;
    const QStringList parts =
        QString::fromUtf8(Data->data(kItemsMimeType)).split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 2 || parts[0].toLongLong() != QCoreApplication::applicationPid())
        return nullptr;
    return DragDocuments().value(parts[1].toULongLong()).data();
}

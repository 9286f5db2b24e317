#include "catalogue/ShownTags.h"

#include "platform/desktop/ShellInfo.h"

#include <QTimer>

ShownTags::ShownTags(LandedEvent Landed, QObject* Parent)
    : QObject(Parent), FLanded(std::move(Landed)),
      FReader([this](quint64 Ticket, std::vector<TagRead>& Batch) { Land(Ticket, Batch); }) {}

void ShownTags::Want(TTAVObject* Item) {
    if (!Item || FAsked.contains(Item)) return;
    FAsked.insert(Item, 0);
    FWanted.emplace_back(Item);
    if (FSendQueued) return;
    FSendQueued = true;
    // The rows of one pass of painting go together.
    QTimer::singleShot(0, this, [this] { Send(); });
}

void ShownTags::Send() {
    FSendQueued = false;
    if (FWanted.empty()) return;
    std::vector<TagRead> batch;
    batch.reserve(FWanted.size());
    for (const TTAVObjectRef& item : FWanted) {
        TagRead read;
        read.FileName = item->FileName;
        read.NotOpened = (item->Attributes & faSysFile) != 0;
        batch.push_back(std::move(read));
    }
    FSent.insert(FReader.Read(std::move(batch)), std::exchange(FWanted, {}));
}

void ShownTags::Land(quint64 Ticket, std::vector<TagRead>& Batch) {
    const std::vector<TTAVObjectRef> items = FSent.take(Ticket);
    std::vector<TTAVObject*> landed;
    std::exception_ptr failure;
    for (size_t i = 0; i < items.size() && i < Batch.size(); ++i) {
        TTAVObject* item = items[i].get();
        FAsked.remove(item);
        // Read meanwhile on another road (a sort by a tag column, an edit of the
        // tag): that is newer than what the worker found.
        if (item->TagLoaded) continue;
        PutItemTag(item, Batch[i]);
        if (Batch[i].Error && !failure) failure = Batch[i].Error;
        landed.push_back(item);
    }
    if (!landed.empty() || failure) FLanded(landed, failure);
}

void ShownTags::Cancel() {
    FReader.Cancel();
    FSent.clear();
    FWanted.clear();
    FAsked.clear();
}

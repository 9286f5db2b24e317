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
    std::vector<SentItem> sent;
    batch.reserve(FWanted.size());
    sent.reserve(FWanted.size());
    for (TTAVObjectRef& item : std::exchange(FWanted, {})) {
        TagRead read;
        read.FileName = item->FileName;
        read.NotOpened = (item->Attributes & faSysFile) != 0;
        batch.push_back(std::move(read));
        const quint32 version = item->TagVersion;
        sent.push_back({std::move(item), version});
    }
    FSent.insert(FReader.Read(std::move(batch)), std::move(sent));
}

void ShownTags::Land(quint64 Ticket, std::vector<TagRead>& Batch) {
    const std::vector<SentItem> items = FSent.take(Ticket);
    std::vector<TTAVObject*> landed;
    std::exception_ptr failure;
    for (size_t i = 0; i < items.size() && i < Batch.size(); ++i) {
        TTAVObject* item = items[i].Item.get();
        FAsked.remove(item);
        // Read meanwhile on another road (a sort by a tag column, an edit of the
        // tag): that is newer than what the worker found.
        if (item->TagLoaded) continue;
        // The program wrote the tag after this read began: what the worker found may be the
        // old tag. The row asks again when it is next painted.
        if (item->TagVersion != items[i].TagVersion) {
            landed.push_back(item);
            continue;
        }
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

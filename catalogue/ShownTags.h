#pragma once
// The tags a view wants as it paints: the items of the painted rows whose tags
// are not read yet are gathered, go to the worker as one batch once painting is
// over, and each gets its tag on this thread when the batch comes back. Each
// item is asked for once until its tag lands.

#include "catalogue/TAVList.h"
#include "catalogue/TagReader.h"

#include <QHash>
#include <QObject>
#include <exception>
#include <functional>
#include <vector>

class ShownTags : public QObject {
public:
    // Landed gets the items whose tags were put into them, and the first failure
    // among their reads (null when none failed).
    using LandedEvent =
        std::function<void(const std::vector<TTAVObject*>& Items, std::exception_ptr Failure)>;

    explicit ShownTags(LandedEvent Landed, QObject* Parent = nullptr);

    // Item's tag is to be read.
    void Want(TTAVObject* Item);
    // Forgets what was asked for: tags not landed yet are not put into their
    // items.
    void Cancel();

private:
    void Send();
    void Land(quint64 Ticket, std::vector<TagRead>& Batch);

    LandedEvent FLanded;
    TagReader FReader;
    // Asked for and not sent yet.
    std::vector<TTAVObjectRef> FWanted;
    // Sent, by ticket: the items in the order of their reads.
    // Each batch sent, with the items' tag versions when it was sent.
    struct SentItem {
        TTAVObjectRef Item;
        quint32 TagVersion = 0;
    };
    QHash<quint64, std::vector<SentItem>> FSent;
    // Wanted or sent, not landed: asked for once.
    QHash<TTAVObject*, int> FAsked;
    bool FSendQueued = false;
};

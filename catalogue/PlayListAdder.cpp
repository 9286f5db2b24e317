#include "catalogue/PlayListAdder.h"

#include "base/ZRTools.h"
#include "catalogue/AddReader.h"
#include "catalogue/PlayListDocument.h"
#include "platform/app/GuardHandler.h"

#include <QScopeGuard>
#include <utility>

PlayListAdder::PlayListAdder(PlayListDocument& Doc, std::unique_ptr<PlayListAdderHost> Host)
    : FDoc(Doc), FHostObject(std::move(Host)), FHost(*FHostObject) {}

PlayListAdder::~PlayListAdder() {
    Drop();
}

void PlayListAdder::Start(AddPlan Plan, QObject* Source, const std::function<void()>& Announce) {
    const bool search = !Plan.Searches.empty();
    std::vector<AddSearch> searches = Plan.Searches;
    FAdd = PendingAdd{.Plan = std::move(Plan), .Source = Source, .Clears = FDoc.Clears()};
    if (search) {
        if (!FReader) {
            FReader = new AddReader(this);
            connect(FReader, &AddReader::Searching, this,
                    [this](const QString& Folder) { FHost.Searching(Folder); });
            connect(FReader, &AddReader::Finished, this,
                    [this](const std::vector<AddFound>& Found) {
                        GuardHandler([this, &Found] { Finish(Found); });
                    });
        }
        FReader->Start(std::move(searches), kMaxCreatedItems);
    }
    if (Announce) Announce();
    // Items alone name nothing to search: they land at once.
    if (!search) Finish({});
}

void PlayListAdder::Finish(const std::vector<AddFound>& Found) {
    if (!FAdd) return;
    const PendingAdd add = std::move(*FAdd);
    FAdd.reset();
    // Whoever waits for the add goes on once the list is ready again, whatever became of it.
    const auto finish = qScopeGuard([this] { FHost.AddEnded(false); });
    // The items it was meant for are gone (a load, New, another location): nothing lands.
    if (add.Clears != FDoc.Clears() || !FHost.TakesItems()) return;
    TTAVList* list = FDoc.List();
    list->BeginUpdate();
    {
        const auto end = qScopeGuard([list] { list->EndUpdate(); });
        PlayListEdits(FDoc).LandAdd(add.Plan, Found);
    }
    FHost.Landed(add.Source.data());
}

void PlayListAdder::Stop() {
    if (!FAdd) return;
    Drop();
    FHost.AddEnded(true);
}

void PlayListAdder::Drop() {
    if (FReader) FReader->Cancel();
    FAdd.reset();
}

#pragma once
// An add to one list's document: the items of another list, or paths a user named. The paths are
// searched on a worker (AddReader) while the list goes on as it is; what they name lands in one
// insert (PlayListEdits::LandAdd) on the GUI thread once they are searched.
//
// The adder works on the document alone. What the view over it must do around an add (report
// the search and Ready, clear the marks of the list the items came from, take the new rows, tell
// whoever waits) it asks of the host it is given.
//
// One add at a time. Stop drops the add in progress with nothing added; an add whose document
// was cleared meanwhile (a load, New, another location) lands nothing.

#include "catalogue/PlayListEdits.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AddReader;
class PlayListDocument;

// What the adder asks of the view over the document.
class PlayListAdderHost {
public:
    // The worker entered Folder: the view reports that it searches it.
    virtual void Searching(const QString& Folder) = 0;
    // The document's items may take an add now (the view shows a play list).
    virtual bool TakesItems() const = 0;
    // The add's items have landed. Source is what the items came from, as given to Start; null
    // when there was none or it has gone since. The view clears its marks and takes the new rows.
    virtual void Landed(QObject* Source) = 0;
    // The add ended, with its items landed or not: the view reports Ready and tells whoever
    // waits. Stopped: it was stopped (Stop) rather than found its paths.
    virtual void AddEnded(bool Stopped) = 0;

    virtual ~PlayListAdderHost() = default;
};

class PlayListAdder : public QObject {
    Q_OBJECT
public:
    // The adder keeps its host.
    PlayListAdder(PlayListDocument& Doc, std::unique_ptr<PlayListAdderHost> Host);
    ~PlayListAdder() override;

    // Starts an add of Plan, whose items come from Source (may be null; it is not kept alive):
    // its paths are searched on a worker. Announce, when given, runs once the add is in progress
    // and before anything of it lands; it may stop the add. An add that names no path lands
    // right after it.
    void Start(AddPlan Plan, QObject* Source, const std::function<void()>& Announce);
    // An add is waiting for its paths to be searched.
    bool Adding() const { return FAdd.has_value(); }
    // Stops the add in progress with nothing added; the host is told that it ended.
    void Stop();
    // Forgets the add in progress with nothing added and nothing told (the list goes).
    void Drop();

private:
    // The worker found what the add's paths name: the add lands in one insert.
    void Finish(const std::vector<AddFound>& Found);

    struct PendingAdd {
        AddPlan Plan;
        // What the items come from; its marks are cleared once they landed.
        QPointer<QObject> Source;
        // The document's clear count when the add started (PlayListDocument::Clears).
        quint64 Clears = 0;
    };

    PlayListDocument& FDoc;
    std::unique_ptr<PlayListAdderHost> FHostObject;
    PlayListAdderHost& FHost;
    std::optional<PendingAdd> FAdd;
    // Searches the paths of FAdd; made at the first add that names one.
    AddReader* FReader = nullptr;
};

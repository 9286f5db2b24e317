#pragma once
// The document-side actions of one play list, kept together: its favourites, its file operations
// and its clipboard, with the one host they all ask. The list that shows the document holds one
// of these and reaches each action through it.

#include "catalogue/PlayListClipboard.h"
#include "catalogue/PlayListFavoriteActions.h"
#include "catalogue/PlayListFileOps.h"

#include <memory>
#include <utility>

// What the actions ask of the list they work for; the actions' owner keeps it.
class PlayListActionsHost : public PlayListFavoritesHost, public PlayListFileOpsHost {
public:
    virtual ~PlayListActionsHost() = default;
};

class PlayListActions {
public:
    PlayListActions(PlayListDocument& Doc, std::unique_ptr<PlayListActionsHost> Host)
        : FHost(std::move(Host)), FFavorites(Doc, *FHost), FFileOps(Doc, *FHost),
          FClipboard(Doc, FFileOps, *FHost) {}
    PlayListActions(const PlayListActions&) = delete;
    PlayListActions& operator=(const PlayListActions&) = delete;

    PlayListFavoriteActions& Favorites() { return FFavorites; }
    const PlayListFavoriteActions& Favorites() const { return FFavorites; }
    PlayListFileOps& FileOps() { return FFileOps; }
    PlayListClipboardActions& Clipboard() { return FClipboard; }

private:
    // First, so that it outlives the actions that hold it.
    std::unique_ptr<PlayListActionsHost> FHost;
    PlayListFavoriteActions FFavorites;
    PlayListFileOps FFileOps;
    PlayListClipboardActions FClipboard;
};

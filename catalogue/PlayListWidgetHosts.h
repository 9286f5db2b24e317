#pragma once
// What the document-side actions of a play list (its favourites, ...) ask of the widget that
// shows it. Private to the widget's own files.

#include "catalogue/PlayList.h"
#include "catalogue/PlayListFavoriteActions.h"

class TPlayList::ActionHost final : public PlayListFavoritesHost {
public:
    explicit ActionHost(TPlayList& List) : FList(List) {}

    void OpenLocationPath(TLocationKind Kind, const QString& Path) override;
    void SetPlayListKind(TLocationKind Kind) override;
    void FavoritesChanged() override;

private:
    TPlayList& FList;
};

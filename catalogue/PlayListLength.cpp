// The lengths of items, measured through the host when they are not known yet.
#include "catalogue/PlayList.h"

TLength TPlayList::GetLength(TTAVObject* Item, int Index) {
    if (Item->Length != -1) return Item->Length;
    if (!OnGetLength)
        throw EPlayListError(QStringLiteral(
            "TPlayList.GetLength: This routine failed because the host application failed to "
            "provide an OnGetLength event handler for this TPlayList component"));
    // The host may pump while it measures: the item is held, and its row checked afterwards.
    const TTAVObjectRef item(Item);
    const QPointer<TPlayList> self(this);
    TLength length = -1;
    DoGetLength(length, Item->Kind, Item->FileName, Item->CDID, Item->Track);
    if (self && IsValidIndex(Index) && GetList()->GetItem(Index) == Item)
        SetItemLength(Index, length);
    return length;
}

// Played marks: an item is played while the list's played list holds it. Folders are never
// marked.
#include "catalogue/PlayList.h"

void TPlayList::ItemGetPlayed(TTAVObject* Sender, bool& Played) {
    Played = FPlayedList->IndexOf(Sender) != -1;
}

void TPlayList::ItemSetPlayed(TTAVObject* Sender, bool Played) {
    if (Played) {
        if (Sender->Kind != mtFolder) FPlayedList->Add(Sender);
        return;
    }
    const int index = FPlayedList->IndexOf(Sender);
    if (index != -1) FPlayedList->Delete(index);
}

#include "shell/commands/ListCommands.h"

#include "catalogue/views/PlayList.h"
#include "shell/commands/MainListCommands.h"

// The lists' own editing commands are always there; the slots of windows and menus that come
// with their own work are filled by that work.
ListCommands DefaultRoutes() {
    ListCommands table;
    table.SortByColumn = [](TPlayList* List, int Column) { List->SortByColumn(Column); };
    table.CutToClipboard = [](TPlayList* List) { List->CutToClipboard(); };
    table.CopyToClipboard = [](TPlayList* List) { List->CopyToClipboard(false); };
    table.PasteFromClipboard = [](TPlayList* List) { List->PasteFromClipboard(); };
    table.MoveSelectionUp = [](TPlayList* List) { List->MoveSelectionUp(); };
    table.MoveSelectionDown = [](TPlayList* List) { List->MoveSelectionDown(); };
    table.RemoveDuplicates = [](TPlayList* List) { List->RemoveDuplicates(); };
    table.RemoveMissingFiles = [](TPlayList* List) { List->RemoveMissingFiles(); };
    table.RemoveItems = [](TPlayList* List, bool All, bool Force) {
        List->RemoveItems(All, Force);
    };
    table.DeleteSelected = [](TPlayList* List, bool AllowUndo) { List->DeleteSelected(AllowUndo); };
    table.EditCaption = [](TPlayList* List, int Index) { List->EditCaption(Index); };
    table.AddItemsFromPL = [](TPlayList* Target, TPlayList* Source, bool All, int Index) {
        Target->AddItemsFromPL(Source, All, Index);
    };
    table.ToggleFavorite = [](TPlayList* List) { List->ToggleFavorite(); };
    // Fill Out Empty Tags needs no window: its question, then the list's files.
    table.FillOutEmptyTags = [](TPlayList* List) { FillOutEmptyTagsCommand(List); };
    return table;
}

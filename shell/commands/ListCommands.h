#pragma once
// The routing table of the commands that the main window's actions reach in parts of the program
// that come with their own work: the lists' editing commands (sorting, the clipboard, moving,
// removing, deleting, renaming, adding from the other pane), the favourites menu, the play-list
// windows and the floating palette. Each slot is filled by the code that provides the command; an
// empty slot keeps its actions disabled, so that nothing pretends to work.

#include <QPoint>
#include <functional>

class QMenu;
class QWidget;
class TPlayList;

struct ListCommands {
    // --- The lists' editing commands ----------------------------------------------------------
    std::function<void(TPlayList*, int Column)> SortByColumn;
    std::function<void(TPlayList*)> CutToClipboard;
    std::function<void(TPlayList*)> CopyToClipboard;
    std::function<void(TPlayList*)> PasteFromClipboard;
    std::function<void(TPlayList*)> MoveSelectionUp;
    std::function<void(TPlayList*)> MoveSelectionDown;
    std::function<void(TPlayList*)> RemoveDuplicates;
    std::function<void(TPlayList*)> RemoveMissingFiles;
    std::function<void(TPlayList*, bool All, bool Force)> RemoveItems;
    std::function<void(TPlayList*, bool AllowUndo)> DeleteSelected;
    std::function<void(TPlayList*, int Index)> EditCaption;
    std::function<void(TPlayList* Target, TPlayList* Source, bool All, int Index)> AddItemsFromPL;

    // --- Menus and windows of their own ---------------------------------------------------------
    // Rebuilds the Favourites menu when it opens.
    std::function<void(QMenu*)> BuildFavoritesMenu;
    // Rebuilds the recent play lists of the File menu when it opens.
    std::function<void(QMenu*)> BuildRecentMenu;
    // "Add To Favorites" of the pop-up menu, on the list it was opened on.
    std::function<void(TPlayList*)> ToggleFavorite;
    // The play-list windows: a new one, closing all, opening a play list into one.
    std::function<void()> NewPlayListWindow;
    std::function<void()> CloseAllPlayListWindows;
    std::function<void()> OpenPlayListWindow;
    std::function<void()> SavePlayList;
    // The floating palette.
    std::function<void()> ShowFloatingPalette;
    // Fill Out Empty Tags on the active list.
    std::function<void(TPlayList*)> FillOutEmptyTags;
    // The tips window.
    std::function<void()> ToggleTips;
    std::function<bool()> TipsVisible;
    // The about box.
    std::function<void(QWidget*)> ShowAbout;
};

// The table as a main window starts with it: the lists' editing commands filled, the rest empty.
// The main window owns its table and hands it to what fills and reads it.
ListCommands DefaultRoutes();

#pragma once
// The tool-bar image list: the pictures of the main window's actions, shared by its tool bar, its
// menus, the lists' pop-up menu, the add buttons in the divider, the play-list windows, the
// floating palette and the video window. Each picture is drawn on a 16 by 16 grid, so that it is
// sharp at the tool bars' 16 pixels and at any multiple of them; an index stays the same for the
// whole run and between versions, as the windows name their pictures by it (an action that
// changes its picture, as Compact Disc does, keeps the index in its "ImageIndex" property).

#include <QIcon>

enum ToolbarImageIndex : int {
    tiNew = 0,
    tiOpen = 1,
    tiSave = 2,
    tiPlay = 3,
    tiPause = 4,
    tiStop = 5,
    tiRewind = 6,
    tiEject = 7,
    tiPrevious = 8,
    tiNext = 9,
    tiCopyToFolder = 10,
    tiInternetCDDB = 11,
    tiQuickSelect = 12,
    tiFloatingPalette = 13,
    tiPreferences = 14,
    tiMixer = 15,
    tiHelpContents = 16,
    tiCut = 17,
    tiCopy = 18,
    tiPaste = 19,
    // The add buttons' arrows: towards the play-list pane and the browser, one above the other
    // (20, 21) or side by side (22, 23).
    tiAddUp = 20,
    tiAddDown = 21,
    tiAddLeft = 22,
    tiAddRight = 23,
    tiDelete = 24,
    tiProperties = 25,
    tiSearch = 26,
    tiRemove = 27,
    tiRefresh = 28,
    // A play-list window in a menu, and one whose list plays.
    tiPlayListWindow = 29,
    tiPlayingPlayListWindow = 30,
    // Compact Disc, and the same command while the CD shows: back to the folder.
    tiCompactDisc = 31,
    tiFolder = 32,
    tiOpenLocation = 33,
    tiSaveMediaAs = 34,
    tiBreakAfterThisItem = 35,
    tiLogFiles = 36,
    tiTips = 37,
    tiAbout = 38,
    tiWeb = 39,
    tiEmail = 40,
    tiNewWindow = 41,
    tiCloseAll = 42,
    tiGetCDInfo = 43,
    tiSubmitCDInfo = 44,
    tiViewCDInfo = 45,
    tiRename = 46,
    tiSaveAs = 47,
    tiMoveUp = 48,
    tiMoveDown = 49,
    tiMoveToFolder = 50,
    // The video window's Full Screen.
    tiFullScreen = 51,
    tiImageCount = 52
};

// The picture at Index; a null icon for an index outside the list.
QIcon ToolbarImage(int Index);

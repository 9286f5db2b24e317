#pragma once
// The record of every user preference, held by the main window, edited in place by the
// preferences dialog (which copies it whole to undo an Apply) and read directly by the other
// windows and the remote commands. It holds zeros until the settings are first loaded: every
// switch off, every text empty, every number 0. MainSettings moves it to and from the settings
// store and pushes it into the running program.
//
// Also here: the packed form in which the places of the tool bars are stored.

#include "base/ShortCuts.h"
#include "catalogue/Folders.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/Classes.h"
#include "platform/desktop/Colors.h"

#include <QString>
#include <cstdint>
#include <vector>

// A tool bar's place as one 32-bit number: X in the low 16 bits, Y in the high 16 bits, both
// signed. The number -1 means "no place stored" and unpacks to X = -1, Y = -1.
struct TPackedPoint {
    qint16 X = 0;
    qint16 Y = 0;
    bool operator==(const TPackedPoint&) const = default;
};

// Coordinates beyond the 16-bit range are kept at its ends rather than wrapped, so that a bar far
// to the right is never stored as a negative place (which would mean "not stored").
TPackedPoint PackPoint(int X, int Y);
qint32 LongFromPoint(TPackedPoint Point);
TPackedPoint PointFromLong(qint32 Value);

// One menu item's shortcut: the 16-bit code (base/ShortCuts.h) and the item's object name.
struct TKeyboardShortCut {
    TShortCut ShortCut = scNone;
    QString Name;
    bool operator==(const TKeyboardShortCut&) const = default;
};

// Members in the order of the settings' documentation; where a member is stored, its name is the
// stored value's name.
struct TPreferences {
    // Not stored: the section "General" did not exist when the settings were last loaded or
    // saved, so this is the first run.
    bool FirstRun = false;
    // The look of every play list and browser.
    bool GridLines = false;
    bool RowSelect = false;
    bool FlatScrollBars = false;
    // Start playing when a play list has finished opening.
    bool StartPlaying = false;
    bool ShowWelcomeScreen = false;
    // The tip the tips window shows.
    int CurrentTip = 0;
    // The font of every list: family, size in points, the style and colour of ordinary rows.
    QString FontName;
    int FontSize = 0;
    TFontStyles NormalStyle = 0;
    TColor NormalColor = 0;
    // Rows already played, and the row playing now.
    TFontStyles PlayedStyle = 0;
    TColor PlayedColor = 0;
    TFontStyles PlayingStyle = 0;
    TColor PlayingColor = 0;
    // Picture files tiled behind the main window's panes and on the floating palette; empty for
    // none.
    QString MainBackground;
    QString FloatingPaletteBackground;
    // Tint of the divider between the panes, each 0..128.
    int DividerRed = 0;
    int DividerGreen = 0;
    int DividerBlue = 0;
    // True: the play-list pane above the browser pane; false: side by side.
    bool StackHorisontally = false;
    // Flat tool-bar buttons in the main window and every play-list window.
    bool FlatButtons = false;
    // The mixer program's command line; empty disables View > Mixer.
    QString Mixer;
    // Pause between items, in milliseconds, and whether it is used.
    int IntervalValue = 0;
    bool IntervalEnabled = false;
    // Interrupt playback with an error box on play errors (else the program retries).
    bool WhenEncounteringErrors = false;
    // After repeated play errors move on to the next item.
    bool AttemptToKeepPlaying = false;
    // Stop playback when a play list starts opening.
    bool WhenOpeningPlayList = false;
    bool TrayEnabled = false;
    bool MinimizeToTray = false;
    // The play log and the error log of every list.
    bool LogPlayOps = false;
    bool LogErrors = false;
    // Template of the playing item's display text.
    QString DisplayString;
    // What a new play-list window starts with: its play modes, then 0 a location
    // (DefaultLocation), 1 a play list (DefaultPlayList) or 2 a folder (DefaultFolder).
    TPlayModes DefaultPlayMode;
    std::uint8_t StartupOption = 0;
    TLocationKind DefaultLocation = lkRoot;
    QString DefaultPlayList;
    QString DefaultFolder;
    // Kept and edited; nothing else acts on it.
    bool ShowCDIfPlayingAtStartup = false;
    // Stop a playing audio CD when the main window closes.
    bool StopPlayingOnExit = false;
    // Kept and edited; nothing else acts on them.
    bool StopPlayingWhenBrowsing = false;
    QString DriveToUse;
    // Look new discs up on the CD-database service at once; the on-line question was answered.
    bool CDDBAutoConnect = false;
    bool CDDBQuestionAsked = false;
    // The remote-control server: TCP port, password (plain here, protected in the store; empty
    // for none), started at start-up, and the folder that relative file names refer to.
    int Port = 0;
    QString Password;
    bool AutoStart = false;
    QString RootFolder;
    // The menu shortcuts, one element per counted main-menu item.
    std::vector<TKeyboardShortCut> ShortCuts;
    // What the floating palette's progress shows, 0..3.
    std::uint8_t FloatingPalProgressType = 0;
    // Which of the main window's two panes show.
    bool PlayListVisible = false;
    bool BrowserVisible = false;
    bool ShowTips = false;
    // The first folders of the save-list, open-list, background-picture and save-media-as
    // dialogs.
    QString DefaultSaveDir;
    QString DefaultOpenDir;
    QString DefaultBackgrDir;
    QString DefaultSaveMediaAsDir;
    // The four bars of the control bar, and the stored places of the first three.
    bool StandardVisible = false;
    bool PositionVisible = false;
    bool VolumeVisible = false;
    bool RateVisible = false;
    TPackedPoint StandardPos;
    TPackedPoint PositionPos;
    TPackedPoint VolumePos;
    // The play-list pane's list was the active list at the last change of the focused pane.
    bool PlayListActive = false;

    bool operator==(const TPreferences&) const = default;
};

#pragma once
// The main window's settings: loading and saving the preferences record with the state of the
// window's two panes, and pushing the record into the running program.
//
// Everything lies under the user's key "Software\Orsvik\Tavelin\Preferences", one sub-key per
// section ("General", "Play List", "Font", ...). Every value is text: numbers and colours in
// decimal, switches "0" or "1", sets one "0" or "1" per member in member order ("0100" is italic
// alone). A missing value, or a number that is not one or that the program cannot use (a font
// smaller than 1 point, a port outside 1..65535, a negative pause), reads as its default; a text
// that exists is taken as it stands, even when empty. A missing "General" section means the
// first run. LoadSaveSettings moves every value in one fixed order, one call per value, in either
// direction, so a value can never be saved under one name and loaded under another.
//
// The remote-control password is kept protected (platform/settings/DataProtection). A stored value
// without the protection's prefix is a plain password, written by hand or by an older version:
// it is read as it stands and stored protected at the next save. A protected value that cannot
// be read back (its key file was deleted or replaced, its text changed) is never used as the
// password: the record's password stays empty, the server is not started at start-up, the user
// is told once, and the stored text stays as it is until a new password is set. The plain
// password goes to the record and the server only, never to a message or a log.
//
// MainSettings does the work; the main window owns one, calls it under the names LoadSettings,
// SaveSettings, LoadSaveSettings, ApplySettings and ApplyListAppearance. What the settings reach
// beyond the record each part that owns it answers, through the narrow interface it is given.

#include "shell/preferences/Preferences.h"

#include <QFont>
#include <QPoint>
#include <QString>
#include <exception>
#include <memory>
#include <vector>

class TPlayer;
class TPlayList;
class TRegIniFile;
class TTiledBitmap;

// The program's key below the user's root.
extern const QString kRegistryRoot;
// The kinds of file a browser shows.
extern const QString kMediaFilterList;

// The folder, with a trailing "/", of the pictures that ship with the program: "share/tavelin/
// pictures" in the program's folder (the build tree), else in the folder above it (installed as
// bin/ and share/); the program's folder when neither exists.
QString BackgroundPicturesFolder();

// Loads the picture file FileName into Picture and repaints it; an empty name clears it. A file
// that is missing, cannot be read or is not a regular file raises EFOpenError; a file that is
// read but is no picture leaves Picture as it was.
void LoadBackgroundPicture(TTiledBitmap& Picture, const QString& FileName);

// The state of a pane's list that the settings keep ("Play List Control", "Browser Control").
struct PaneState {
    TLocationKind Location = lkRoot;
    // The folder or play-list file shown.
    QString FileName;
    // The disc shown in a CD location.
    int CDID = 0;
    QString Filter;
    TLoopMode LoopMode = lmStandard;
    TPlayModes PlayMode;
    TViewStyle ViewStyle = vsReport;
    bool operator==(const PaneState&) const = default;
};
// A new play list in the report view with auto play.
PaneState PlayListPaneDefaults();
// The home folder with the media filter list, in the report view.
PaneState BrowserPaneDefaults();
// Gives List the stored state, with the column widths and shown columns stored in Key's sub-key
// Section, inside one update of the list that ends with a refresh. A play-list location (a file)
// is taken as a new play list while the list has no file yet, since the file it named may have
// gone. Answers whether column widths were stored.
bool ApplyPaneState(TPlayList& List, const PaneState& State, const QString& Key,
                    const QString& Section);
PaneState CapturePaneState(const TPlayList& List);

// What the settings reach beyond the record, asked of the part that owns each: a part answers
// nullptr or does nothing for what it does not have (yet).

// The panes' lists (the list roles).
class SettingsListsHost {
public:
    // The lists inside the play-list pane and the browser pane; nullptr when a pane has none.
    virtual TPlayList* GetPlayListPL() const = 0;
    virtual TPlayList* GetBrowserPL() const = 0;
    // The list of every pane: the two of the main window, then each play-list window's.
    virtual std::vector<TPlayList*> PaneLists() const = 0;

protected:
    ~SettingsListsHost() = default;
};

// The main window's client area: the picture behind the panes, the divider, the panes' layout.
class SettingsPanesHost {
public:
    // The tiled picture behind the main window's panes.
    virtual TTiledBitmap* MainBackground() = 0;
    // Repaints both panes, after their background changed.
    virtual void RepaintPanes() = 0;
    virtual void SetDividerTint(int Red, int Green, int Blue) = 0;
    virtual void UpdateLayoutButtons() = 0;
    virtual void UpdatePaneVisibility() = 0;
    // Lays the panes out again.
    virtual void ContainerResize() = 0;

protected:
    ~SettingsPanesHost() = default;
};

// The three bars whose places are stored.
enum class ControlBar { Standard, Position, Volume };

// The control bar's bars and the play-list windows' tool bars.
class SettingsBarsHost {
public:
    // The main tool bars' flat look; the tool bar of every play-list window.
    virtual void SetMainToolBarFlat(bool Flat) = 0;
    virtual void SetPlayListWindowsFlat(bool Flat) = 0;
    virtual void SetBarsVisible(bool Standard, bool Position, bool Volume, bool Rate) = 0;
    // The top left corner of a bar, and moving it there keeping its size.
    virtual QPoint BarPosition(ControlBar Bar) = 0;
    virtual void MoveBar(ControlBar Bar, QPoint Position) = 0;

protected:
    ~SettingsBarsHost() = default;
};

// The remote-control server; the setters are called only when it exists. A running server keeps
// running on a new port. Each may raise.
class SettingsServerHost {
public:
    virtual bool HasServer() = 0;
    virtual void SetServerPort(int Port) = 0;
    virtual void SetServerPassword(const QString& Password) = 0;
    virtual void SetServerActive(bool Active) = 0;
    // The program is starting: from the main window's creation to the end of its first showing.
    virtual bool Starting() = 0;

protected:
    ~SettingsServerHost() = default;
};

// The tray icon.
class SettingsTrayHost {
public:
    virtual void SetTrayIconActive(bool Active) = 0;

protected:
    ~SettingsTrayHost() = default;
};

// The floating palette's picture; nullptr while the palette does not exist.
class SettingsPaletteHost {
public:
    virtual TTiledBitmap* FloatingPaletteBackground() = 0;

protected:
    ~SettingsPaletteHost() = default;
};

// The tips window, docked at the bottom of the main window.
class SettingsTipsHost {
public:
    virtual void ShowTips() = 0;
    virtual void HideTips() = 0;

protected:
    ~SettingsTipsHost() = default;
};

// The main window's caption, which shows what plays as the preferences say.
class SettingsCaptionHost {
public:
    virtual void UpdateCaption() = 0;

protected:
    ~SettingsCaptionHost() = default;
};

// The main menu: the shortcuts of its items and whether View Mixer has a program to run.
class SettingsMenusHost {
public:
    virtual void SetMixerActionEnabled(bool Enabled) = 0;
    // Gives the action of each counted main-menu item the shortcut of its element.
    virtual void ApplyShortCuts(const std::vector<TKeyboardShortCut>& ShortCuts) = 0;

protected:
    ~SettingsMenusHost() = default;
};

// The parts the settings reach, each given as the narrow interface it answers; all outlive the
// settings. Player is the owner's pointer to the player, which may be empty.
struct SettingsParts {
    SettingsListsHost& Lists;
    SettingsPanesHost& Panes;
    SettingsBarsHost& Bars;
    SettingsServerHost& Server;
    SettingsTrayHost& Tray;
    SettingsPaletteHost& Palette;
    SettingsTipsHost& Tips;
    SettingsCaptionHost& Caption;
    SettingsMenusHost& Menus;
    const std::unique_ptr<TPlayer>& Player;
};

class MainSettings {
public:
    // DefaultShortCuts holds the design-time shortcut of each element of Prefs.ShortCuts.
    MainSettings(TPreferences& Prefs, const std::vector<TShortCut>& DefaultShortCuts,
                 SettingsParts Parts, QString RegistryRoot = kRegistryRoot);
    MainSettings(const MainSettings&) = delete;
    MainSettings& operator=(const MainSettings&) = delete;

    // "Software\Orsvik\Tavelin\Preferences".
    QString PreferencesKey() const;

    void LoadSettings() { LoadSaveSettings(false); }
    void SaveSettings() { LoadSaveSettings(true); }
    // Moves every value between the record (and the panes' lists) and the store; loading ends
    // with ApplySettings, whose failure reaches the caller after everything was loaded.
    void LoadSaveSettings(bool Save);
    // Writes the values the preferences dialog edits, and nothing of the window's own state (its
    // panes, bars, tips and remembered folders), which only a close of the window saves. The user
    // confirmed them with OK or Apply: an end of the program that saves nothing (File > Exit)
    // must not lose them.
    void SavePreferences();

    // Pushes the record into the program, every step in its order. A background picture that
    // is missing or cannot be read is raised to the caller once every step has run.
    void ApplySettings();
    // Copies the list look into List: grid lines, row select, flat scroll bars, the pause, the
    // font and colours of ordinary, played and playing rows, the logs.
    void ApplyListAppearance(TPlayList* List);
    // The font of the lists' rows: Base with the chosen type face, size and normal style.
    QFont ListFont(QFont Base) const;

    // The stored password could not be read back, and no new one has been set since.
    bool PasswordUnreadable() const { return FPasswordUnreadable; }

private:
    class Transfer;
    void ProcessShortcutSettings(Transfer& Values);
    void ProcessPaneSettings(Transfer& Values, const QString& Section, TPlayList* List,
                             const PaneState& Defaults);
    void ProcessPassword(Transfer& Values);
    // The two halves of LoadSaveSettings: what the preferences dialog edits, and the rest.
    void TransferPreferences(Transfer& Values);
    void TransferWindowState(Transfer& Values);
    void ApplyServerSettings();
    void ApplyBarPosition(ControlBar Bar, TPackedPoint Position);

    TPreferences& Prefs;
    const std::vector<TShortCut>& DefaultShortCuts;
    SettingsParts Parts;
    QString FRegistryRoot;

    // The password's stored text as last read or written, and the plain password it stands for
    // when it could be read.
    QString FStoredPassword;
    QString FStoredPasswordPlain;
    bool FPasswordUnreadable = false;
    bool FPasswordUnreadableTold = false;
};

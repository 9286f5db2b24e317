#pragma once
// The floating palette: a small borderless bar that stays above every other window and stands in
// for the main window while the user works in other programs or watches a full-screen video.
// While it exists the main window and the floating play-list windows are hidden. It carries the
// transport buttons (the main window's actions), three buttons that drop a play list down in a
// pop-up window, a progress bar to seek with, a label with one of four time readings, a scope
// button for that reading and a close button; while an item plays and the pointer is elsewhere,
// the buttons give way to the playing item's display text. It is dragged by the handle at its
// left end and snaps to the work area's edges and into the title bar of a maximised window.
//
// Being on top is the palette's own window hint; the main window is never made to stay on top.
// Quick Select concerns the pop-up's list alone while the palette exists; the main window's state
// of it comes back when the palette goes.
//
// The palette asks what it needs of the window it stands in for through a FloatingPaletteHost
// (the commands, the play position and times, the lists, its two settings); it is kept up to
// date through the play coordination's signals and the status display's palette hooks. Code:
// FloatingPalette.cpp the window and its controls, FloatingPalettePopup.cpp the list buttons and
// the pop-up play list.

#include "shell/mainwindow/MainStatus.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class QEventLoop;
class QLabel;
class QMenu;
class QProgressBar;
class QFrame;
class SpeedButton;
class CommandControl;
enum class Command : std::uint8_t;
class TAction;
class TCompoundPL;
class TPlayList;
class TPlayer;
class TTAVSpeedButton;
class TTiledBitmap;
class TfrmPlayList;

// What the palette asks of the window it stands in for.
class FloatingPaletteHost {
public:
    virtual ~FloatingPaletteHost() = default;

    // The window the palette stands in for: its owner, and the window that takes Esc while the
    // palette is busy.
    virtual QWidget* PaletteOwner() = 0;
    // The palette is going: the host forgets it and, with Restore, shows itself and its floating
    // play-list windows again (not while the program ends).
    virtual void PaletteClosed(QWidget* Palette, bool Restore) = 0;
    // A play-list window for the pop-up: in none of the host's lists, freed by the palette.
    virtual TfrmPlayList* NewPopupPlayList() = 0;

    // The commands: the transport, Exit, the play modes, Quick Select and the palette's own.
    virtual CommandControl& Control() = 0;
    // The transport actions' states brought up to date, as before a menu opens.
    virtual void UpdateAudioActions() = 0;

    // The player; nullptr before it exists.
    virtual TPlayer* Player() = 0;
    // The position bar's percentage; -1 without one.
    virtual int PositionPercent() = 0;
    // The percentage as its label shows it ("50 %").
    virtual QString PositionPercentText() = 0;
    // Seeks as releasing the position bar at Percent does.
    virtual void SeekToPercent(int Percent) = 0;
    // The status bar's time panel as shown (0 length, 1 position, 2 remaining); empty without
    // one.
    virtual QString StatusTimeText(int Panel) = 0;
    // The playing item's display text.
    virtual QString PlayingItemText() = 0;
    // The status bar's time button for a progress reading (ptPercent...ptRemaining), whose
    // Play-list check the palette's own time button shares; nullptr without a status bar.
    virtual QObject* StatusTimeButton(int ProgressType) = 0;
    virtual void GetStatusTimeChecked(QObject* Sender, bool& Checked) = 0;
    virtual void SetStatusTimeChecked(QObject* Sender, bool Checked) = 0;

    // The lists of the two panes, of the play-list windows and the playing one.
    virtual TPlayList* GetPlayListPL() = 0;
    virtual TPlayList* GetBrowserPL() = 0;
    virtual TPlayList* PlayingPL() const = 0;
    // Hands play to another list without touching the player (nullptr: none).
    virtual void SetPlayingPL(TPlayList* List) = 0;
    // The open play-list windows in the Window menu's order, and their lists.
    virtual int PlayListWindowCount() = 0;
    virtual TfrmPlayList* PlayListWindow(int Index) = 0;
    virtual std::vector<TPlayList*> PlayListWindowLists() = 0;
    // The list the user works in after the pop-up handed it back, and its pane.
    virtual void SetActivePL(TPlayList* List) = 0;
    virtual void SetActiveCompound(TCompoundPL* Pane) = 0;

    // The settings the palette reads: the reading its label shows, kept when it closes, and the
    // background picture.
    virtual int StoredProgressType() = 0;
    virtual void StoreProgressType(int Type) = 0;
    virtual QString PaletteBackgroundFile() = 0;
};

class TfrmFloatingPal : public QWidget, public PaletteStatusView {
    Q_OBJECT
public:
    // Owner: the host's window, which it stands in for.
    explicit TfrmFloatingPal(FloatingPaletteHost& Host);
    ~TfrmFloatingPal() override;

    // The work area under the pointer's screen; raises ETAVError without a screen.
    int GetSpecialXPos();
    // Buttons, or the display text while an item plays and the pointer is outside the palette.
    void ShowControls(bool ShowButtons);
    // sbExternal needs a play-list window; every other button is always available.
    bool IsButtonAvailable(const QWidget* Button) const;
    void UpdateProgress();
    void UpdatePLButtons();
    // Esc cancels the main window's busy lists instead of closing the palette while Flag is set.
    void SuppressEscShortCut(bool Flag);
    // The list a list button stands for; raises ETAVError for any other button.
    TPlayList* GetPLFromSB(const QWidget* Button);
    // Shows List in the pop-up at (X, Y) on the screen, modally; nothing for a null list.
    void ShowPlayListPopup(TPlayList* List, int X, int Y);
    int PopupHeightNeeded();
    int PopupWidthNeeded(TPlayList* List);
    // The hints of Play, Previous Item and Next Item follow the main window's tool buttons.
    void UpdateButtonHints();

    // --- What the main window's status display drives ---------------------------------------
    int ProgressType() const override { return FProgressType; }
    void SetProgressType(int Type);
    void SetProgressText(const QString& Text) override;
    void SetProgressPosition(int Percent) override;
    void SetProgressEnabled(bool Enabled) override;
    QLabel* InfoLabel() override { return Info; }
    void SetBusy(bool Busy) override;
    // The player's state changed: the progress bar's cursor and the list buttons.
    void StateChanged(bool StopEnabled);

    // --- What the play coordination tells (the signals of MainPlay and its parts) ------------
    // The Pause button is down while the player pauses.
    void PauseDown(bool Down);
    // The bar's percentage; the percentage's text, shown when the label shows the percentage.
    void ShowProgress(int Percent, const QString& PercentText);
    // The time the label shows in progress types 1 (length), 2 (position) and 3 (remaining);
    // -1 leaves a reading as it is.
    void ShowTimes(qint64 Length, qint64 Position, qint64 Remaining);
    // Without an item every reading is unknown, whichever the label shows.
    void EnableProgress(bool Enabled);

    // --- Handlers -------------------------------------------------------------------------
    void ProgressClick();
    void mitProgressClick(int Tag);
    void ProgressTypePopupMenuPopup();
    void mpcGenericSenderEvent(QObject*& Sender);
    void mpcGenericGetPLChecked(QObject* Sender, bool& Checked);
    void mpcGenericSetPLChecked(QObject* Sender, bool Checked);
    void mpcGenericPopup();
    // X is the click's position inside the bar.
    void ProgressBarMouseDown(Qt::MouseButton Button, int X);
    void PanelMouseDown(QPoint Local);
    void PanelMouseMove(QPoint Screen);
    void DisplayPL(SpeedButton* Button);
    void ExtPLPopupMenuPopup();
    void PopupMenuPopup();
    void QuickSelectExecute();
    void Minimize1Click();
    void sbCloseClick();

    // --- Designed parts -------------------------------------------------------------------
    QWidget* Panel = nullptr;
    QWidget* Container = nullptr;
    TTiledBitmap* TiledBitmap = nullptr;
    QLabel* Info = nullptr;
    SpeedButton* sbPlay = nullptr;
    SpeedButton* sbPlayList = nullptr;
    SpeedButton* sbBrowser = nullptr;
    SpeedButton* sbExternal = nullptr;
    QFrame* Bevel1 = nullptr;
    SpeedButton* sbPause = nullptr;
    SpeedButton* sbStop = nullptr;
    SpeedButton* sbRewind = nullptr;
    QFrame* Bevel2 = nullptr;
    SpeedButton* sbPrevious = nullptr;
    SpeedButton* sbNext = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QLabel* Progress = nullptr;
    TTAVSpeedButton* mpcGeneric = nullptr;
    SpeedButton* sbClose = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* mitClose = nullptr;
    QAction* mitMinimize = nullptr;
    QMenu* ProgressTypePopupMenu = nullptr;
    QMenu* ExtPLPopupMenu = nullptr;

    // --- State ----------------------------------------------------------------------------
    QPoint DragOffset;
    bool SavedQuickSelect = false;
    // The pop-up window, freed with the palette; never in the main window's lists.
    QPointer<TfrmPlayList> PopupWindow;
    // The list the pop-up last showed.
    QPointer<TPlayList> PopupSource;
    // The pop-up is showing (modally).
    bool PopupShowing() const;

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateControls();
    void CreateMenus();
    SpeedButton* ActionButton(TAction* Action, const QString& Name, const QString& Glyph);
    SpeedButton* ListButton(const QString& Name, const QString& Hint);
    void FormCreate();
    void CreatePopupWindow();
    // Frees the pop-up; the playing list leaves its list first.
    void ReleasePopupWindow();
    // Closes the pop-up when it shows, as Esc does; its loop then ends.
    void ClosePopupWindow();
    bool IsPopupWindow(const QObject* Object) const;
    void SetPopupQuickSelect(bool On);
    void ArrangeControls();
    void FormShow();
    void FormClose();
    void FormDestroy();
    // The host's action of Which; nullptr when it has none.
    TAction* Action(Command Which) const;
    bool PlayerActive() const;
    // The work area of the screen under the pointer; false without a screen.
    bool ReadWorkArea(QRect& Area) const;
    // After the pop-up closed: the list takes its state back, play and activity move to it.
    void HandBack(TPlayList* List);
    // Ends the pop-up's loop, hides the pop-up and hands its list back to List, once.
    void EndPopup(TPlayList* List);

    FloatingPaletteHost& FHost;
    int FProgressType = 0;
    bool FFirstShow = true;
    bool FClosing = false;
    // What the Quick Select action ran before the palette took it over.
    std::function<void(TAction*)> FSavedQuickSelectExecute;
    bool FDragging = false;
    // The modal loop of the pop-up while it shows, and its placing for the frame it has.
    QEventLoop* FPopupLoop = nullptr;
    std::function<void()> FPlacePopup;
    bool FPopupFrameKnown = false;
};

// The floating palette while it exists.
extern QPointer<TfrmFloatingPal> frmFloatingPal;

// One of the palette's list-button glyphs ("LEFT_PL", "RIGHT_PL", "EXTERNAL_PL", each also with
// "_PLAYING"); an empty picture for any other name.
QPixmap PaletteGlyph(const QString& Name);

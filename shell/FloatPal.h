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
// The palette reaches the main window directly (its actions, panes, status display and play
// coordination); the main window keeps it up to date through the palette hooks of its play
// coordination and status display. Code: FloatPal.cpp the window and its controls,
// FloatPalPopup.cpp the list buttons and the pop-up play list.

#include "shell/MainStatus.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>

class QEventLoop;
class QLabel;
class QMenu;
class QProgressBar;
class QFrame;
class SpeedButton;
class TAction;
class TPlayList;
class TTAVSpeedButton;
class TTiledBitmap;
class TfrmMain;
class TfrmPlayList;

class TfrmFloatingPal : public QWidget, public PaletteStatusView {
    Q_OBJECT
public:
    // Owner: the main window, which it stands in for.
    explicit TfrmFloatingPal(TfrmMain& Main);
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
    bool IsPopupWindow(const QObject* Object) const;
    void SetPopupQuickSelect(bool On);
    void ArrangeControls();
    void FormShow();
    void FormClose();
    void FormDestroy();
    bool PlayerActive() const;
    // The work area of the screen under the pointer; false without a screen.
    bool ReadWorkArea(QRect& Area) const;
    // After the pop-up closed: the list takes its state back, play and activity move to it.
    void HandBack(TPlayList* List);

    TfrmMain& FMain;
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

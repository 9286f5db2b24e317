#pragma once
// A play-list window: one more complete pane beside the main window's two, with a copy of the main
// menu and of the main tool bar above it and a status bar of its own below. It floats as a tool
// window or docks into one of the main window's dock areas, and behaves as part of the main
// window: every event of its pane goes to the main window's handler for that event, so the roles
// of the lists (active, default, playing), the status display and the play coordination treat it
// as they treat the main panes.
//
// A window of the main window lives in a dock frame (a QDockWidget of the main window's) and in
// the main window's lists of windows and panes. The floating palette borrows one more as its
// pop-up: that one has no dock frame, no start content, is in neither list and only hides when
// it is closed; its creator frees it.

#include "base/MenuBar.h"
#include "base/NWCTBar.h"
#include "base/PanelStatusBar.h"
#include "catalogue/views/PlayList.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QPointer>

class CommandControl;
class MainStatus;
class QMenu;
class QMenuBar;
class QToolBar;
class TAction;
class TCompoundPL;
class TPlayList;
class TTAVObject;
class TfrmPlayList;
struct TPreferences;

// Where a play-list window's frame docks: the main window's dock areas.
class PlayListDockHost {
public:
    // Takes a new window's frame into the dock layout, in the right area.
    virtual void AddDockFrame(QDockWidget* Frame) = 0;
    // From then on, the user's dragging the frame into an empty area gives it half the container.
    virtual void WatchDockMoves(QDockWidget* Window) = 0;
    // A window leaves its dock area: an emptied area closes.
    virtual void PanelUnDock(QDockWidget* Window) = 0;

protected:
    ~PlayListDockHost() = default;
};

// What a play-list window asks of the roles of the main window's lists.
class PlayListRolesHost {
public:
    // The play-list pane's list, whose program name and version a new list takes.
    virtual TPlayList* GetPlayListPL() const = 0;
    // A window is closing: the active pane and list fall back to the play-list pane's.
    virtual void ForgetActivePane(TCompoundPL* Pane, TPlayList* List) = 0;

protected:
    ~PlayListRolesHost() = default;
};

// What a play-list window asks of the main window it belongs to: the menus, bars and commands it
// copies, and the handlers its pane's events go to, so that its list plays, reports and measures
// as the main panes' lists do.
class PlayListWindowHost {
public:
    virtual ~PlayListWindowHost() = default;

    // The main window: its frames' parent, the screen a new window centres on, the window whose
    // busy state Esc ends. Its destruction ends every call to the host and to its dock areas.
    virtual QWidget* HostWindow() = 0;

    // What the window copies: the main menu, the standard tool bar, the commands whose
    // shortcuts work in it, and the lists' pop-up menu.
    virtual QMenuBar* MainMenu() = 0;
    virtual QToolBar* StandardToolBar() = 0;
    virtual QList<TAction*> ShortCutActions() = 0;
    virtual QMenu* ListPopupMenu() = 0;
    virtual CommandControl& Control() = 0;
    virtual const TPreferences& Preferences() const = 0;
    virtual void ApplyListAppearance(TPlayList* List) = 0;
    // The status display; nullptr while it is gone.
    virtual MainStatus* StatusDisplay() = 0;

    // Binds the pane's events as the main window's panes' are; the window handles its status,
    // the item to play and the button status itself.
    virtual void BindPane(TCompoundPL* Pane, TfrmPlayList* Window) = 0;
    virtual void ChangeButtonStatus(TCompoundPL* Sender) = 0;
    virtual void PlayItem(QObject* Sender, TTAVObject* Item) = 0;
    // Esc while a long operation keeps the main window disabled.
    virtual bool FormKeyPress(int Key) = 0;

    // A window is closing: play leaves its list, and a window of the main window leaves its list
    // of windows.
    virtual void ReleasePlayingPL(TPlayList* List) = 0;
    virtual void RemovePlayListWindow(TfrmPlayList* Window) = 0;
};

class TfrmPlayList : public QMainWindow {
    Q_OBJECT
public:
    // A window of Host's, whose list takes its roles from Roles, the roles of the lists of Host's
    // window. Without IsPopup it is made in a floating dock frame that Docking, the dock areas of
    // Host's window, takes in, hidden; Parent is then ignored. With IsPopup it is a top-level tool
    // window with Parent as its parent (may be nullptr), whose menu bar is hidden, which can be
    // moved but never docked, and whose tool bar is as wide as its buttons.
    TfrmPlayList(PlayListWindowHost* Host, PlayListRolesHost* Roles, bool IsPopup = false,
                 QWidget* Parent = nullptr, PlayListDockHost* Docking = nullptr);
    // FormDestroy.
    ~TfrmPlayList() override;

    // --- Designed parts ---------------------------------------------------------------------
    // The pane, below the bars and above the status bar; gone once the window has closed.
    QPointer<TCompoundPL> Compound;
    // The 4-pixel strip under the control bar (the window's top tool-bar area).
    QWidget* Buffer = nullptr;
    // The main menu as buttons, in the control bar's first line.
    TMenuBar* MenuBar = nullptr;
    // Copies of the main tool bar's buttons in its order; they run the main window's actions.
    TNoWidthChangeToolBar* ToolBar = nullptr;
    // Panel 0 a gauge, panel 1 the status text.
    PanelStatusBar* StatusBar = nullptr;
    enum { kGaugePanel, kTextPanel };

    // --- State --------------------------------------------------------------------------------
    // The floating palette's pop-up.
    bool IsPopup() const { return FIsPopup; }
    // Set when the window leaves a dock area: its next showing lays its bars out anew.
    bool ResizeOnShow = false;
    // The pane's play list; nullptr once the pane is gone.
    TPlayList* GetPlayList() const;
    // The dock frame that carries the window; nullptr for the pop-up.
    QDockWidget* DockFrame() const { return FDock; }
    // Docked into one of the main window's dock areas (a pop-up never is).
    bool IsDocked() const;
    // What the Window menu and the dock frame show.
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& Caption);

    // --- Closing ------------------------------------------------------------------------------
    // The save question for the window's list: False when the user cancelled. A pop-up asks
    // nothing.
    bool QueryClose();
    // Closes the window without the save question: the close handling (FormClose), then a pop-up
    // hides and any other window is freed (its frame goes once the event loop runs).
    void CloseWindow();

    // The start content the settings ask for (a location kind, a play list or a folder) and the
    // default play mode; nothing for the pop-up. Run once the window shows: a list reads its
    // contents only once it has been shown, and reading while the window is being shown would
    // pump events in the middle of the showing.
    void LoadStartContent();

    // --- Handlers -----------------------------------------------------------------------------
    void FormShow();
    // Esc: a pop-up hides; in any window the list's running search or length calculation stops.
    // Answers whether the key was taken.
    bool FormKeyPress(int Key);
    void FormClose();
    // Files may be dropped only while the list shows a play list; they join its end.
    bool DropFileTargetDragOver() const;
    void DropFileTargetDrop(const QStringList& Files);

    // The pane's events that the window handles itself (the main window's BindPane); the Sender
    // stays the list.
    void CompoundChangeButtonStatus();
    void CompoundStatusChange(QObject* Sender, TStatus Status, const QString& Info, int Progress,
                              bool ShowMsg);
    void CompoundPlayItem(QObject* Sender, TTAVObject* Item);

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    friend class PlayListDock;
    void FormCreate();
    void CreateBars();
    void CopyToolButtons();
    void BindPane();
    void DockChanged(bool Floating);

    // The host, its lists' roles and its dock areas while its window lives; nullptr once it has
    // gone.
    PlayListWindowHost* Host() const { return FHostWindow ? FHost : nullptr; }
    PlayListRolesHost* Roles() const { return FHostWindow ? FRoles : nullptr; }
    PlayListDockHost* Docking() const { return FHostWindow ? FDocking : nullptr; }

    PlayListWindowHost* FHost = nullptr;
    PlayListRolesHost* FRoles = nullptr;
    PlayListDockHost* FDocking = nullptr;
    QPointer<QWidget> FHostWindow;
    QPointer<QDockWidget> FDock;
    bool FIsPopup = false;
    bool FClosed = false;
    // Whether the tool bar shows once the window floats again.
    bool FToolBarShown = true;
};

// The play-list window made last, while it is open.
extern QPointer<TfrmPlayList> frmPlayList;

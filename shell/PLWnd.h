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
#include "catalogue/PlayList.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QPointer>

class TCompoundPL;
class TPlayList;
class TTAVObject;
class TfrmMain;

class TfrmPlayList : public QMainWindow {
    Q_OBJECT
public:
    // A window of Main. Without IsPopup it is made in a floating dock frame of Main's, hidden;
    // Parent is then ignored. With IsPopup it is a top-level
    // tool window with Parent as its parent (may be nullptr), whose menu bar is hidden, which
    // can be moved but never docked, and whose tool bar is as wide as its buttons.
    explicit TfrmPlayList(TfrmMain* Main, bool IsPopup = false, QWidget* Parent = nullptr);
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

    // The pane's events that the window handles itself (TfrmMain::BindPane); the Sender stays
    // the list.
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

    QPointer<TfrmMain> FMain;
    QPointer<QDockWidget> FDock;
    bool FIsPopup = false;
    bool FClosed = false;
    // Whether the tool bar shows once the window floats again.
    bool FToolBarShown = true;
};

// The play-list window made last, while it is open.
extern QPointer<TfrmPlayList> frmPlayList;

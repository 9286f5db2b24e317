#pragma once
// The roles of the main window's lists: every open pane (the main window's two and the play-list
// windows'), which pane and list are active and which are the other ones, and which list a command
// on play lists, on folders or on the CD should use.
//
// The part needs no window: the main window's two panes it reads through the references it is
// given (null before they are made and once they have gone), and the panes' list it owns. It
// answers the play coordination's, the CD work's, the settings' and the play-list windows'
// questions about the lists (MainPlayHost, MainCDHost, SettingsListsHost, PlayListRolesHost). What
// follows a change of the active list (the transport actions, the status bar's counter buttons)
// listens to ActiveListChanged; the highlight of the active pane it sets itself. Everything runs on
// the GUI thread.

#include "shell/mainwindow/MainCD.h"
#include "shell/mainwindow/MainSettings.h"
#include "shell/play/MainPlay.h"
#include "shell/playlists/PaneList.h"
#include "shell/playlists/PlayListWindow.h"

#include <QObject>
#include <QPointer>
#include <vector>

class TCompoundPL;
class TPlayList;

class MainListRoles : public QObject,
                      public MainPlayHost,
                      public MainCDHost,
                      public SettingsListsHost,
                      public PlayListRolesHost {
    Q_OBJECT
public:
    // PlayListPane and BrowserPane are the main window's own pointers to its two panes.
    MainListRoles(TCompoundPL* const& PlayListPane, TCompoundPL* const& BrowserPane);
    ~MainListRoles() override;
    MainListRoles(const MainListRoles&) = delete;
    MainListRoles& operator=(const MainListRoles&) = delete;

    // The panes of the main window and of the play-list windows.
    TCPLList& Panes() { return FPanes; }
    const TCPLList& Panes() const { return FPanes; }

    // The lists inside the main window's play-list pane and browser pane; null without the pane.
    TPlayList* GetPlayListPL() const override;
    TPlayList* GetBrowserPL() const override;
    // Every pane's list, the main window's two first.
    std::vector<TPlayList*> PaneLists() const override { return FPanes.Lists(); }
    // The active list; the play-list pane's when none was recorded. Raises when there is none.
    TPlayList* GetActivePL();
    // The list a command on play lists (ForPlayList) or on folders acts on: a play-list window's
    // active list serves every command; of the main panes, the one visible pane that shows that
    // kind of location, else the active list. Raises when there is no list at all.
    TPlayList* GetDefaultPL(bool ForPlayList);
    TPlayList* GetDefaultListPL() { return GetDefaultPL(true); }
    TPlayList* GetDefaultFolderPL() { return GetDefaultPL(false); }
    // The default lists, or null when there is no list at all yet.
    TPlayList* DefaultListOrNull();
    TPlayList* DefaultFolderOrNull();
    // A main pane that shows the CD while the active list is a main pane's, else the default
    // folder list.
    TPlayList* GetDefaultCDBrowser() override;

    // The list is one of the main window's two panes' lists.
    bool IsMainPaneList(TPlayList* List) const;
    // The open pane that holds List; null for none.
    TCompoundPL* PaneOf(TPlayList* List) const;

    TCompoundPL* ActivePane() const { return FActiveCompound; }
    TCompoundPL* OtherPane() const { return FOtherCompound; }
    TPlayList* OtherList() const { return FOtherPL; }
    // The play-list pane's list is the active one.
    bool PlayListPaneActive() const;

    // Records List as the active list; a main pane's list makes the other main pane's the other
    // list. Then ActiveListChanged.
    void SetActivePL(TPlayList* List);
    // Records Pane as the active pane and highlights it alone.
    void SetActiveCompound(TCompoundPL* Pane);
    void HighlightActiveCompound(TCompoundPL* Pane);
    // A pane got the focus: its list and it become the active ones.
    void CPLEnter(TCompoundPL* Sender);
    // A pane or list is going: the roles it held go back to the main play-list pane.
    void ForgetActivePane(TCompoundPL* Pane, TPlayList* List) override;
    // The window is going: no pane is active and every pane is freed.
    void ClearPanes();

    // What the play coordination asks.
    TPlayList* RecordedActivePL() override { return FActivePL; }
    TPlayList* PlayListPanePL() override { return GetPlayListPL(); }
    TPlayList* DefaultListPL() override { return GetDefaultListPL(); }
    // What the CD work asks.
    std::vector<TPlayList*> OpenLists() override { return FPanes.Lists(); }
    bool PanesMade() override;

signals:
    // The active list was set (it may be the same list again).
    void ActiveListChanged(TPlayList* List);

private:
    TCompoundPL* const& FPlayListPane;
    TCompoundPL* const& FBrowserPane;
    TCPLList FPanes;
    QPointer<TCompoundPL> FActiveCompound;
    QPointer<TCompoundPL> FOtherCompound;
    QPointer<TPlayList> FActivePL;
    QPointer<TPlayList> FOtherPL;
};

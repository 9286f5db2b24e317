#pragma once

#include "base/BoundEvent.h"
#include "base/TransCon.h"
#include "catalogue/PlayList.h"

#include <QPointer>
#include <functional>

// --- The play-list pane ------------------------------------------------------------------------
// The pane in which the user sees and drives one play list: a one-line header with the pane's
// name and counters, the location combo box, the list itself and five flat buttons (up one
// level, new folder, move down, move up, remove). The pane owns its children, hands the list's
// events through so that a host binds them in one place, keeps each button enabled only while
// it can act, and shows in bold whether it is the active pane.
//
// The list's own OnChangeButtonStatus and OnInfoChange belong to the pane; the host binds the
// pane's OnChangeButtonStatus instead, which fires after every button update. The list's other
// events the host binds through the pane's setters (three of them also reach the combo box,
// whose location lists ask the host too), each handler bound to its context as BoundEvent says.
//
// Layout: the header across the top at its own height; below it the combo box, with the five
// buttons to its right ending at the pane's right edge; the list fills the rest, 4 pixels below.

class QMenu;
class SpeedButton;
class TPLComboBox;
class TLinkLabel;
class TTimerSpeedButton;

// The user asked for the context menu of a pane's list at Pos (global coordinates); the host
// may take note of the pane (the pop-up list) and update its actions before the menu shows.
using TContextPopupEvent = std::function<void(QObject* Sender, const QPoint& Pos)>;

class TCompoundPL : public TTransparentContainer {
    Q_OBJECT
public:
    explicit TCompoundPL(QWidget* Parent = nullptr);
    ~TCompoundPL() override;

    // The children; each lives exactly as long as the pane.
    TPlayList* PlayList() const { return FPlayList; }
    TPLComboBox* ComboBox() const { return FComboBox; }
    TLinkLabel* Header() const { return FHeader; }
    SpeedButton* UpButton() const { return FUpButton; }
    SpeedButton* NewFolderButton() const { return FNewFolderButton; }
    TTimerSpeedButton* MoveUpButton() const { return FMoveUpButton; }
    TTimerSpeedButton* MoveDownButton() const { return FMoveDownButton; }
    SpeedButton* RemoveButton() const { return FRemoveButton; }

    // The registry key of the list's favourites, recent lists and state; handed to the list and
    // to the combo box (which rebuilds its items).
    const QString& RegKey() const { return FRegKey; }
    void SetRegKey(const QString& Key);
    // The list's folder or play-list path; setting it takes the list there.
    QString FileName() const;
    void SetFileName(const QString& Path);
    // The list's play modes: [pmAutoPlay] for play lists, none for a browser.
    TPlayModes PlayMode() const;
    void SetPlayMode(TPlayModes Value);

    // The active pane shows its header's prefix in bold; the host says which pane is active.
    bool Active() const { return FActive; }
    void SetActive(bool Value);

    // Enables each button that can act now, then fires OnChangeButtonStatus.
    void UpdateButtons();
    // "Play List:" or "Browser:", then "<focused> of <count>, <selected> selected".
    void UpdateHeader();
    // The header's text for the list's present state (what UpdateHeader shows).
    QString HeaderText() const;

    // The context menu shown over the list (and its empty space); nullptr for none. The pane
    // does not own it: one menu may serve every pane.
    QMenu* PopupMenu() const;
    void SetPopupMenu(QMenu* Menu);

    // Fired after every button update, with the pane as the sender.
    BoundEvent<TNotifyEvent> OnChangeButtonStatus;
    // The combo box or the list got the focus, with the pane as the sender.
    BoundEvent<TNotifyEvent> OnEnter;
    // Before the context menu shows, with the pane as the sender.
    BoundEvent<TContextPopupEvent> OnContextPopup;

    // The list's events, called with the list as the sender.
    const BoundEvent<TStatusChangeEvent>& OnStatusChange() const;
    void SetOnStatusChange(QObject* Context, TStatusChangeEvent Handler);
    // Also asked by the combo box's location lists.
    const BoundEvent<TGetCDDBDataEvent>& OnGetCDDBData() const;
    void SetOnGetCDDBData(QObject* Context, TGetCDDBDataEvent Handler);
    // Also told by the combo box's location lists.
    const BoundEvent<TNotifyEvent>& OnSaveCDDBData() const;
    void SetOnSaveCDDBData(QObject* Context, TNotifyEvent Handler);
    const BoundEvent<TTAVObjectEvent>& OnPlayItem() const;
    void SetOnPlayItem(QObject* Context, TTAVObjectEvent Handler);
    const BoundEvent<TNotifyEvent>& OnDisplaySaveDialog() const;
    void SetOnDisplaySaveDialog(QObject* Context, TNotifyEvent Handler);
    const BoundEvent<TAudioChangeEvent>& OnAudioChange() const;
    void SetOnAudioChange(QObject* Context, TAudioChangeEvent Handler);
    const BoundEvent<TGetLengthEvent>& OnGetLength() const;
    void SetOnGetLength(QObject* Context, TGetLengthEvent Handler);
    const BoundEvent<TNotifyEvent>& OnGetLengthDone() const;
    void SetOnGetLengthDone(QObject* Context, TNotifyEvent Handler);
    const BoundEvent<TNotifyEvent>& OnInterval() const;
    void SetOnInterval(QObject* Context, TNotifyEvent Handler);
    const BoundEvent<TNotifyEvent>& OnIntervalDone() const;
    void SetOnIntervalDone(QObject* Context, TNotifyEvent Handler);
    // Also asked by the combo box's location lists.
    const BoundEvent<TGetCDInfoEvent>& OnGetCDInfo() const;
    void SetOnGetCDInfo(QObject* Context, TGetCDInfoEvent Handler);
    const BoundEvent<TNotifyEvent>& OnNewCD() const;
    void SetOnNewCD(QObject* Context, TNotifyEvent Handler);
    const BoundEvent<TNotifyEvent>& OnCDChange() const;
    void SetOnCDChange(QObject* Context, TNotifyEvent Handler);
    const BoundEvent<TNotifyEvent>& OnStopPlaybackAndReleaseFileHandle() const;
    void SetOnStopPlaybackAndReleaseFileHandle(QObject* Context, TNotifyEvent Handler);
    const BoundEvent<TResumePlaybackAndLockFileEvent>& OnResumePlaybackAndLockFile() const;
    void SetOnResumePlaybackAndLockFile(QObject* Context, TResumePlaybackAndLockFileEvent Handler);

protected:
    // The first showing: binds the list's button status, lays the children out and writes the
    // header.
    void CreateWnd() override;
    void Resize() override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // A new font gives the header the height of a line of it.
    void changeEvent(QEvent* Event) override;

private:
    // The header's height: one line of its font.
    void FitHeader();
    // The list's OnInfoChange.
    void InfoChange();
    void DoEnter();
    void UpButtonClick();
    void NewFolderButtonClick();
    void MoveUpButtonClick();
    void MoveDownButtonClick();
    void RemoveButtonClick();
    // Shows the context menu for a request at Pos (global) over the list.
    void ContextPopup(const QPoint& Pos);

    TPlayList* FPlayList = nullptr;
    TPLComboBox* FComboBox = nullptr;
    TLinkLabel* FHeader = nullptr;
    SpeedButton* FUpButton = nullptr;
    SpeedButton* FNewFolderButton = nullptr;
    TTimerSpeedButton* FMoveUpButton = nullptr;
    TTimerSpeedButton* FMoveDownButton = nullptr;
    SpeedButton* FRemoveButton = nullptr;
    QString FRegKey;
    bool FActive = false;
    bool FDestroying = false;
    QPointer<QMenu> FPopupMenu;
};

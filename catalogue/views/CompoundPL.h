#pragma once

#include "base/BoundEvent.h"
#include "base/TransCon.h"
#include "catalogue/views/PlayList.h"

#include <QPointer>
#include <functional>

// --- The play-list pane ------------------------------------------------------------------------
// The pane in which the user sees and drives one play list: a one-line header with the pane's
// name and counters, the location combo box, the list itself and five flat buttons (up one
// level, new folder, move down, move up, remove). The pane owns its children, hands the list's
// events through so that a host binds them in one place, keeps each button enabled only while
// it can act, and shows in bold whether it is the active pane.
//
// The list's own ChangeButtonStatus and InfoChange belong to the pane; the host connects the
// pane's ChangeButtonStatus instead, which is sent after every button update. The list's other
// notifications the pane sends on as its own signals of the same names, with the list as the
// sender (SaveCDDBData also for the combo box's location lists). The list's questions the host
// binds through the pane's setters (each also reaches the combo box, whose location lists ask
// the host too), each handler bound to its context as BoundEvent says.
//
// Layout: the header across the top at its own height; below it the combo box, with the five
// buttons to its right ending at the pane's right edge; the list fills the rest, 4 pixels below.

class QMenu;
class SpeedButton;
class TPLComboBox;
class TLinkLabel;
class TTimerSpeedButton;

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

    // Enables each button that can act now, then sends ChangeButtonStatus.
    void UpdateButtons();
    // "Play List:" or "Browser:", then "<focused> of <count>, <selected> selected".
    void UpdateHeader();
    // The header's text for the list's present state (what UpdateHeader shows).
    QString HeaderText() const;

    // The context menu shown over the list (and its empty space); nullptr for none. The pane
    // does not own it: one menu may serve every pane.
    QMenu* PopupMenu() const;
    void SetPopupMenu(QMenu* Menu);

    // The list's questions, asked with the list (or a location list) as the sender; the three
    // also reach the combo box's location lists. Each handler is bound to Context (see
    // BoundEvent); setting OnGetCDDBData rebuilds the combo box's items.
    const BoundEvent<TGetCDDBDataEvent>& OnGetCDDBData() const;
    void SetOnGetCDDBData(QObject* Context, TGetCDDBDataEvent Handler);
    const BoundEvent<TGetLengthEvent>& OnGetLength() const;
    void SetOnGetLength(QObject* Context, TGetLengthEvent Handler);
    const BoundEvent<TGetCDInfoEvent>& OnGetCDInfo() const;
    void SetOnGetCDInfo(QObject* Context, TGetCDInfoEvent Handler);

    // Whether anyone hears ItemToPlay of the pane (the list asks it, see TPlayList::StartsItems).
    bool HearsItemToPlay() const;

signals:
    // Sent after every button update, with the pane as the sender.
    void ChangeButtonStatus(QObject* Sender);
    // The combo box or the list got the focus, with the pane as the sender.
    void Enter(QObject* Sender);
    // The user asked for the context menu of the list at Pos (global coordinates), before the
    // menu shows; the host may take note of the pane (the pop-up list) and update its actions.
    void ContextPopup(QObject* Sender, const QPoint& Pos);

    // The list's notifications, sent on with the list as the sender (see TPlayList).
    void StatusChange(QObject* Sender, TStatus Status, const QString& Info, int Progress,
                      bool ShowMsg);
    // Also from the combo box's location lists.
    void SaveCDDBData(QObject* Sender);
    void ItemToPlay(QObject* Sender, TTAVObject* Item);
    void DisplaySaveDialog(QObject* Sender);
    void AudioChange(QObject* Sender, TAudioAction Action);
    void GetLengthDone(QObject* Sender);
    void Interval(QObject* Sender);
    void IntervalDone(QObject* Sender);
    void NewCD(QObject* Sender);
    void CDChange(QObject* Sender);
    void StopPlaybackAndReleaseFileHandle(QObject* Sender);
    void ResumePlaybackAndLockFile(QObject* Sender, const QString& NewFileName);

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
    // The list's InfoChange.
    void InfoChange();
    // Sends the list's notifications on as the pane's signals.
    void ForwardListSignals();
    void DoEnter();
    void UpButtonClick();
    void NewFolderButtonClick();
    void MoveUpButtonClick();
    void MoveDownButtonClick();
    void RemoveButtonClick();
    // Shows the context menu for a request at Pos (global) over the list.
    void PopupContextMenu(const QPoint& Pos);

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
    // The list's button status, connected at the first showing.
    QMetaObject::Connection FButtonStatus;
};

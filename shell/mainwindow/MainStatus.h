#pragma once
// What the main window tells the user about what is going on: the status bar (three time
// counters with their scope buttons, a progress gauge and a text panel), the percentage label
// and scope button beside the position bar, the window caption (also the tray icon's hint) and
// the floating palette's texts.
//
// MainStatus holds that logic apart from the window so that it can run without one: it is given
// the window, the player and the preferences, and asks the window through small callables for
// the playing and the active list and to run its Stop, Play and position-timer handlers. The
// display text of the playing item is worked out by free functions that need no widgets. The
// time counters' figures and the position bar are the play coordination's (MainPlay and its
// PlayPosition), whose signals the window connects to ShowPlayCaption and SetTimePanel.

#include "base/PanelStatusBar.h"
#include "base/TAVSB.h"
#include "catalogue/views/PlayList.h"
#include "shell/mainwindow/MainSettings.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QLabel;
class TPlayer;
class TZRRxTrayIcon;
struct TPreferences;

// --- The display text, without widgets -----------------------------------------------------

// The name after the last "/", cut at that name's last "."; a name without a dot stays whole.
QString FileNameWithoutFolderAndExt(const QString& Path);
// An empty title or artist of Item is taken from its file name ("Artist - Title.mp3"), and
// stays in the item.
void FillNamesFromFileName(TTAVObject& Item);
// Template with each placeholder written in it ("%title%", "%artist%", "%album%", "%year%",
// "%genre%", "%comment%", "%name%") replaced once by Item's value, or by the value's stand-in
// when it is empty. Text that came from a value is never searched for placeholders again.
QString FormatDisplayString(const QString& Template, const TTAVObject& Item);
// The display text of what plays. A non-empty Text stands as it is. Otherwise an MP3 file
// (".mp3" exactly) that is the playing list's current item, ListItem, gets DisplayString
// filled from its tag (read already) when DisplayString is not empty; else the item loaded in
// the player speaks for itself: a file by its name without folder and extension, a CD track
// by its name, anything else not at all.
QString PlayingDisplayText(const QString& Text, const QString& DisplayString, TTAVObject* ListItem,
                           const TTAVObject* PlayerItem);
// "Tavelin", or the display text, " - " and "Tavelin" while something plays.
QString MainCaption(bool Playing, const QString& DisplayText);
// The status bar's text for a list's status; Info names the folder being searched.
QString StatusText(TStatus Status, const QString& Info);
// Part / Whole as a whole percentage, halves to the even neighbour; 0 when Whole is not above 0.
int PositionPercent(qint64 Part, qint64 Whole);

// --- Windows that exist only at times ------------------------------------------------------

// The floating palette as the status display drives it.
class PaletteStatusView {
public:
    // What its progress text shows: 0 nothing of ours, 1 the length, 2 the position, 3 the
    // remaining time.
    virtual int ProgressType() const = 0;
    virtual void SetProgressText(const QString& Text) = 0;
    virtual void SetProgressPosition(int Percent) = 0;
    virtual void SetProgressEnabled(bool Enabled) = 0;
    // The label that shows the display text.
    virtual QLabel* InfoLabel() = 0;
    // Follows the main window's busy state: disabled together with it, and its Close item
    // without Esc meanwhile so that Esc reaches the cancel handling.
    virtual void SetBusy(bool Busy) = 0;

protected:
    ~PaletteStatusView() = default;
};

// --- The status display of the main window ---------------------------------------------------

class MainStatus : public QObject, public SettingsCaptionHost {
    Q_OBJECT
public:
    // The panels of StatusBar.
    enum { kLengthPanel, kPositionPanel, kRemainingPanel, kGaugePanel, kTextPanel };

    // Makes the status bar and the percentage label and button as children of Window; the window
    // places them (the label and the button beside its position bar).
    MainStatus(QWidget* Window, TPlayer& Player, const TPreferences& Preferences);
    ~MainStatus() override;

    // What the status display asks of the window. Each may be left empty.
    // The list whose item is loaded in the player; nullptr for none.
    std::function<TPlayList*()> GetPlayingPL;
    // The list of the focused pane or window; may raise when there is none at all.
    std::function<TPlayList*()> GetActivePL;
    // The Stop and Play actions as the action list runs them: updated, then executed when
    // enabled.
    std::function<void()> RunStopAction;
    std::function<void()> RunPlayAction;
    // The position timer's handler, run once so that a change of scope shows at once.
    std::function<void()> RunPositionTimer;
    // The floating palette, nullptr while it does not exist.
    std::function<PaletteStatusView*()> GetPalette;

    // The window's own percentage label in place of the one made here (which goes); a click on
    // it toggles the percentage's scope.
    void SetPositionLabel(QLabel* Label);
    // The tray icon whose hint follows the caption; not owned.
    void SetTrayIcon(TZRRxTrayIcon* Tray);

    PanelStatusBar* StatusBar = nullptr;
    TTAVSpeedButton* mpcLength = nullptr;
    TTAVSpeedButton* mpcPosition = nullptr;
    TTAVSpeedButton* mpcRemaining = nullptr;
    TTAVSpeedButton* mpcPercent = nullptr;
    QLabel* lblPosition = nullptr;
    // The display text last worked out for the playing item.
    QString DisplayText;

    // The playing list, else the active list; nullptr when there is neither.
    TPlayList* GetPlayingOrActivePL();

    // A list's status: the status text on TextPanel (only with ShowMsg), the busy state of the
    // window, the gauge on GaugePanel, and stopping or starting play around the opening of a
    // play list. Also serves windows with a status bar of their own. Raises ETAVError for a
    // null bar.
    void ChangeStatus(PanelStatusBar* Bar, TStatus Status, TStatus PreviousStatus,
                      const QString& Info, int Progress, bool ShowMsg, int GaugePanel,
                      int TextPanel);
    // The StatusChange handler of the window's lists (Sender is the list).
    void StatusChange(QObject* Sender, TStatus Status, const QString& Info, int Progress,
                      bool ShowMsg);
    // The hint under the mouse on the text panel, or " Ready" without one.
    void ShowHint(const QString& Hint);

    // Caption, tray hint and palette label; Text (may be empty) stands in for the display text.
    void UpdateCaption(const QString& Text);
    // The same without a text: after the preferences changed what the caption shows.
    void UpdateCaption() override { UpdateCaption(QString()); }
    // The play coordination's caption: while something plays the display string makes the
    // display text; otherwise a text handed over (the pause between items) stands as it is.
    void ShowPlayCaption(const QString& Caption, const QString& DisplayText);
    // Time panels 0 (length), 1 (position) and 2 (remaining) as the play coordination writes them.
    void SetTimePanel(int Panel, const QString& Text);

    // The scope events of the four scope buttons.
    void GetPLChecked(QObject* Sender, bool& Checked);
    void SetPLChecked(QObject* Sender, bool Checked);
    void StatusBarPanelClick(int Panel);
    void lblPositionClick();
    void ResetListCounters();
    void RefreshCounterButtons();
    // Measures what the active list does not know yet, then tells where the length of the
    // whole list is shown and offers the help topic.
    void OrganizeCalculateTotalLengthExecute();
    // The box that tells where the total shows, once the lengths are in.
    void ShowCalculateLengthHint();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TWholeListCounters FlagOf(QObject* Sender, const char* Routine) const;
    TTAVSpeedButton* MakeScopeButton(TItemState State);

    QWidget* FWindow;
    TPlayer& FPlayer;
    const TPreferences& FPreferences;
    QPointer<TZRRxTrayIcon> FTray;
};

#pragma once
// The transport actions (Play, Pause, Stop, Rewind, Eject, Previous Item, Next Item, Break After
// This Item) that the menus, tool bars, palette, command line and remote commands share, their
// enabled state and their hints, which name the item each would play. The Play action is brought
// up to date whenever the program has nothing else to do, as the lists' focus and contents change
// in many ways; Previous Item and Next Item whenever the list's buttons change.
//
// Everything runs on the GUI thread; exceptions raised by a handler reach the caller (the
// action's own entry point ends them).

#include <QObject>
#include <QString>

class MainPlay;
class MainPlayHost;
class QAction;
class TAction;
class TPlayer;

class PlayTransport : public QObject {
    Q_OBJECT
public:
    // The actions are made as children of this object. Play answers which list a command acts
    // on and hears a stop the user asked for; Lists answers the lists' roles.
    PlayTransport(TPlayer& Player, MainPlayHost& Lists, MainPlay& Play, QObject* Parent);

    // Code that starts one on its own runs it with RunAction (platform/app/ActionList.h), which
    // runs the Play action's update handler first and nothing when the action is then disabled.
    TAction* AudioPlay = nullptr;
    TAction* AudioPause = nullptr;
    TAction* AudioStop = nullptr;
    TAction* AudioRewind = nullptr;
    TAction* AudioEject = nullptr;
    TAction* AudioPrevious = nullptr;
    TAction* AudioNext = nullptr;
    TAction* AudioBreakAfterThisItem = nullptr;
    // The play-mode and loop-mode actions that UpdateAudioActions checks; the host sets those it
    // has (loop play list, random play, auto play; loop item once, loop item forever).
    QAction* PlayModeActions[3] = {};
    QAction* LoopModeActions[2] = {};

    void AudioPlayExecute();
    void AudioPauseExecute();
    void AudioStopExecute();
    void AudioRewindExecute();
    void AudioEjectExecute();
    void AudioNextExecute();
    void AudioPreviousExecute();
    void SetPopupShowExecute();
    void AudioPlayUpdate();
    void UpdatePrevNextActions();
    void UpdateAudioActions();
    // Stop, Pause and Rewind act while something plays or pauses (Active).
    void FollowPlayState(bool Active);
    // The action's caption without "&", then " - " and Name when Name is not empty; empty
    // without an action.
    static QString ActionHintText(const QAction* Action, const QString& Name);
    // An action's whole hint: its short part, "|", its long part.
    static QString ActionHint(const QAction* Action);

signals:
    // The hints of Play, Previous Item or Next Item changed.
    void HintsChanged();

private:
    void CreateActions();
    // Answers whether the hint changed.
    bool SetActionHint(QAction* Action, const QString& Name);

    TPlayer& FPlayer;
    MainPlayHost& FHost;
    MainPlay& FPlay;
};

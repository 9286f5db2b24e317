/*
 * Builds the eight transport actions from a table and sends each to a member handler, which acts
 * on the player or on a list chosen through MainPlay or MainPlayHost. Each hint is kept as
 * "short|long" in the "Hint" property: the short part is the caption without ampersands plus an
 * item's name, the long part the fixed text kept under "LongHint". The tooltip and status tip are
 * split from it. AudioPlayUpdate is hooked to the event loop's aboutToBlock.
 * UpdatePrevNextActions, UpdateAudioActions and FollowPlayState are not connected here and run
 * only when called. HintsChanged fires only when a hint really changed.
 */
#include "shell/play/PlayTransport.h"

#include "base/TAVError.h"
#include "base/ZRTools.h"
#include "platform/app/ActionList.h"
#include "platform/app/Application.h"
#include "shell/play/MainPlay.h"

#include <QAbstractEventDispatcher>
#include <QAction>

namespace {

const char* const kLongHint = "LongHint";

} // namespace

PlayTransport::PlayTransport(TPlayer& Player, MainPlayHost& Lists, MainPlay& Play, QObject* Parent)
    : QObject(Parent), FPlayer(Player), FHost(Lists), FPlay(Play) {
    CreateActions();
}

void PlayTransport::CreateActions() {
    // Each row holds the field it fills, the object name, caption, shortcut, long hint, handler
    // and starting enabled and checkable states; only Eject and Break After This Item start
    // enabled.
    struct ActionDesign {
        TAction** Field;
        const char* Name;
        const char* Caption;
        QKeySequence Key;
        const char* Hint;
        void (PlayTransport::*Handler)();
        bool Enabled;
        bool Checkable;
    };
    const ActionDesign designs[] = {
        {&AudioPlay, "AudioPlay", "&Play", QKeySequence(Qt::CTRL | Qt::Key_P),
         "Play the selected item", &PlayTransport::AudioPlayExecute, false, false},
        {&AudioPause, "AudioPause", "P&ause", QKeySequence(Qt::CTRL | Qt::Key_U),
         "Pause or resume playback", &PlayTransport::AudioPauseExecute, false, true},
        {&AudioStop, "AudioStop", "&Stop", QKeySequence(Qt::CTRL | Qt::Key_T), "Stop playback",
         &PlayTransport::AudioStopExecute, false, false},
        {&AudioRewind, "AudioRewind", "&Rewind", QKeySequence(Qt::CTRL | Qt::Key_R),
         "Rewind the current item", &PlayTransport::AudioRewindExecute, false, false},
        {&AudioEject, "AudioEject", "&Eject", QKeySequence(Qt::CTRL | Qt::Key_E),
         "Eject the current CD", &PlayTransport::AudioEjectExecute, true, false},
        {&AudioPrevious, "AudioPrevious", "Pre&vious Item", QKeySequence(Qt::Key_F3),
         "Play the previous item", &PlayTransport::AudioPreviousExecute, false, false},
        {&AudioNext, "AudioNext", "&Next Item", QKeySequence(Qt::Key_F4), "Play the next item",
         &PlayTransport::AudioNextExecute, false, false},
        {&AudioBreakAfterThisItem, "AudioBreakAfterThisItem", "&Break After This Item",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T), "Stop after playing the current item",
         &PlayTransport::SetPopupShowExecute, true, true},
    };
    for (const ActionDesign& design : designs) {
        auto* action = new TAction(QString::fromLatin1(design.Caption), this);
        action->setObjectName(QString::fromLatin1(design.Name));
        action->setShortcut(design.Key);
        action->setEnabled(design.Enabled);
        action->setCheckable(design.Checkable);
        action->setProperty(kLongHint, QString::fromLatin1(design.Hint));
        // With an empty name, "&Play" gets the hint "Play|Play the selected item".
        SetActionHint(action, QString());
        const auto handler = design.Handler;
        // The member pointer is copied into the lambda, so each action calls its own row's
        // handler.
        action->OnExecute = [this, handler](TAction*) { (this->*handler)(); };
        *design.Field = action;
    }
    AudioPlay->OnUpdate = [this](TAction*) { AudioPlayUpdate(); };
    // The Play action is brought up to date whenever the program has nothing else to do, as the
    // lists' focus and contents change in many ways.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                [this] { GuardHandler([this] { AudioPlayUpdate(); }); });
}

// "&Next Item" with the name "Song" gives "Next Item - Song".
QString PlayTransport::ActionHintText(const QAction* Action, const QString& Name) {
    if (!Action) return QString();
    QString text = StripAmpersands(Action->text());
    if (!Name.isEmpty()) text += QStringLiteral(" - ") + Name;
    return text;
}

QString PlayTransport::ActionHint(const QAction* Action) {
    return Action ? Action->property("Hint").toString() : QString();
}

// Unlike ActionHintText, this needs a non-null Action. It returns false when the hint is
// unchanged, so callers emit HintsChanged only on a real change.
bool PlayTransport::SetActionHint(QAction* Action, const QString& Name) {
    const QString hint =
        ActionHintText(Action, Name) + u'|' + Action->property(kLongHint).toString();
    if (Action->property("Hint").toString() == hint) return false;
    Action->setProperty("Hint", hint);
    Action->setToolTip(GetShortHint(hint));
    Action->setStatusTip(GetLongHint(hint));
    return true;
}

void PlayTransport::AudioPlayExecute() {
    TPlayList* list = FPlay.GetActivePL();
    // GetActivePL must return a list here. The item at the list's index is played, marked as the
    // user's own play.
    list->Document()->SetUserPlay(true);
    list->PlayItem(list->GetItemIndex(), true);
}

void PlayTransport::AudioPauseExecute() {
    FPlayer.Pause();
}

void PlayTransport::AudioStopExecute() {
    // UserStopped is already set while Stop runs.
    FPlay.UserStopped = true;
    FPlayer.Stop();
}

void PlayTransport::AudioRewindExecute() {
    FPlayer.Rewind();
}

void PlayTransport::AudioEjectExecute() {
    FPlayer.Eject();
}

void PlayTransport::AudioNextExecute() {
    FPlay.GetPlayingOrActivePL()->PlayNext(true);
}

void PlayTransport::AudioPreviousExecute() {
    FPlay.GetPlayingOrActivePL()->PlayPrevious();
}

void PlayTransport::SetPopupShowExecute() {
    TPlayList* playing = FPlay.PlayingPL();
    // The document's flag is toggled only when a list plays.
    if (playing)
        playing->Document()->SetBreakAfterThisItem(!playing->Document()->BreakAfterThisItem());
    // A checkable action has already flipped its own check mark; this sets the mark from the
    // document, and without a playing list it is unchecked.
    if (AudioBreakAfterThisItem->isCheckable())
        AudioBreakAfterThisItem->setChecked(playing && playing->Document()->BreakAfterThisItem());
}

void PlayTransport::AudioPlayUpdate() {
    // Falls back from the recorded active list to the play list pane's list; with neither, Play is
    // disabled and its hint loses the name.
    TPlayList* list = FHost.RecordedActivePL();
    if (!list) list = FHost.PlayListPanePL();
    AudioPlay->setEnabled(list && list->CanPlay(0));
    if (SetActionHint(AudioPlay, list ? list->GetItemName(0) : QString())) emit HintsChanged();
}

void PlayTransport::UpdatePrevNextActions() {
    TPlayList* list = FPlay.PlayingPL();
    if (!list) list = FHost.RecordedActivePL();
    if (!list) list = FHost.PlayListPanePL();
    // One dry run per direction names the item as well.
    const bool previous = list && list->CanPlay(1);
    AudioPrevious->setEnabled(previous);
    bool changed =
        SetActionHint(AudioPrevious, previous ? list->Document()->PrevName() : QString());
    const bool next = list && list->CanPlay(2);
    AudioNext->setEnabled(next);
    // SetActionHint is written first so it always runs; with changed first, || would skip it once
    // the previous hint had changed.
    changed = SetActionHint(AudioNext, next ? list->Document()->NextName() : QString()) || changed;
    if (changed) emit HintsChanged();
}

void PlayTransport::UpdateAudioActions() {
    TPlayList* list = FPlay.PlayingPL();
    if (!list) list = FHost.DefaultListPL();
    if (!list) list = FHost.RecordedActivePL();
    if (!list) list = FHost.PlayListPanePL();
    // Throws ETAVError when no list can be found at all.
    if (!list)
        throw ETAVError(
            QStringLiteral("TfrmMain.UpdateAudioActions: PlayingDefaultPL is not assigned"));
    for (int mode = 0; mode < 3; ++mode)
        if (PlayModeActions[mode])
            PlayModeActions[mode]->setChecked(list->Document()->PlayMode()[mode]);
    if (LoopModeActions[0]) LoopModeActions[0]->setChecked(list->Document()->LoopMode() == lmOnce);
    if (LoopModeActions[1])
        LoopModeActions[1]->setChecked(list->Document()->LoopMode() == lmForever);
    TPlayList* playing = FPlay.PlayingPL();
    // Break After This Item is enabled and checked only while a list plays.
    AudioBreakAfterThisItem->setEnabled(playing != nullptr);
    AudioBreakAfterThisItem->setChecked(playing && playing->Document()->BreakAfterThisItem());
}

void PlayTransport::FollowPlayState(bool Active) {
    AudioStop->setEnabled(Active);
    AudioPause->setEnabled(Active);
    AudioRewind->setEnabled(Active);
}

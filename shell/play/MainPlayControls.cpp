// The transport actions and their enabling and hints, the position bar with its poll, the rate
// controls, and the caption and tray icon as far as playing changes them.
#include "base/TAVError.h"
#include "base/ZRTools.h"
#include "base/ZRTrackB.h"
#include "platform/app/ActionList.h"
#include "platform/app/Application.h"
#include "shell/mainwindow/MainStatus.h"
#include "shell/play/MainPlay.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace {

const QString kProgramName = QStringLiteral("Tavelin");
const QString kNotAvailable = QStringLiteral("N / A");
const char* const kLongHint = "LongHint";

// Rounds with std::nearbyint, so under the default rounding mode ties go to the even neighbour:
// 2.5 gives 2 and 3.5 gives 4.
qint64 RoundHalfEven(double Value) {
    return qint64(std::nearbyint(Value));
}

} // namespace

// The rate bar's 0..200 is split at 100. The upper half maps linearly onto rates 1.0..2.0, so 150
// gives 1.5. The lower half maps onto 0.5..1.0, so 50 gives 0.75 and 0 gives 0.5. Values outside
// 0..200 are clamped first.
double RateFromBar(int Bar) {
    Bar = std::clamp(Bar, 0, 200);
    return Bar >= 100 ? Bar / 100.0 : Bar / 200.0 + 0.5;
}

// Inverse of RateFromBar: rate 0.75 gives (0.25)*200 = 50, and 1.5 gives 150. A NaN or infinite
// result puts the bar at 100, the normal rate. Rates below 0.5 or above 2.0 are rounded, then
// clamped to 0 or 200.
int BarFromRate(double Rate) {
    const double bar = Rate >= 1.0 ? Rate * 100.0 : (Rate - 0.5) * 200.0;
    if (!std::isfinite(bar)) return 100;
    return int(std::clamp<qint64>(RoundHalfEven(bar), 0, 200));
}

// --- Actions -----------------------------------------------------------------------------------

void MainPlay::CreateActions() {
    // One row per transport action: where its pointer is stored, its object name, caption,
    // shortcut, long hint, handler, and its starting enabled and checkable state.
    struct ActionDesign {
        TAction** Field;
        const char* Name;
        const char* Caption;
        QKeySequence Key;
        const char* Hint;
        void (MainPlay::*Handler)();
        bool Enabled;
        bool Checkable;
    };
    // Only Eject and Break After This Item start enabled; the others wait for the update methods.
    // Pause and Break After This Item are checkable.
    const ActionDesign designs[] = {
        {&AudioPlay, "AudioPlay", "&Play", QKeySequence(Qt::CTRL | Qt::Key_P),
         "Play the selected item", &MainPlay::AudioPlayExecute, false, false},
        {&AudioPause, "AudioPause", "P&ause", QKeySequence(Qt::CTRL | Qt::Key_U),
         "Pause or resume playback", &MainPlay::AudioPauseExecute, false, true},
        {&AudioStop, "AudioStop", "&Stop", QKeySequence(Qt::CTRL | Qt::Key_T), "Stop playback",
         &MainPlay::AudioStopExecute, false, false},
        {&AudioRewind, "AudioRewind", "&Rewind", QKeySequence(Qt::CTRL | Qt::Key_R),
         "Rewind the current item", &MainPlay::AudioRewindExecute, false, false},
        {&AudioEject, "AudioEject", "&Eject", QKeySequence(Qt::CTRL | Qt::Key_E),
         "Eject the current CD", &MainPlay::AudioEjectExecute, true, false},
        {&AudioPrevious, "AudioPrevious", "Pre&vious Item", QKeySequence(Qt::Key_F3),
         "Play the previous item", &MainPlay::AudioPreviousExecute, false, false},
        {&AudioNext, "AudioNext", "&Next Item", QKeySequence(Qt::Key_F4), "Play the next item",
         &MainPlay::AudioNextExecute, false, false},
        {&AudioBreakAfterThisItem, "AudioBreakAfterThisItem", "&Break After This Item",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T), "Stop after playing the current item",
         &MainPlay::SetPopupShowExecute, true, true},
    };
    for (const ActionDesign& design : designs) {
        auto* action = new TAction(QString::fromLatin1(design.Caption), this);
        action->setObjectName(QString::fromLatin1(design.Name));
        action->setShortcut(design.Key);
        action->setEnabled(design.Enabled);
        action->setCheckable(design.Checkable);
        // The long hint is kept on the action so that SetActionHint can rebuild the whole hint
        // each time the named item changes.
        action->setProperty(kLongHint, QString::fromLatin1(design.Hint));
        // An empty name gives each action its "Hint" property, tooltip and status tip from the
        // start.
        SetActionHint(action, QString());
        // The member pointer is copied out so the lambda captures its value and not the loop's
        // reference into the local designs array, which is gone once this method returns.
        const auto handler = design.Handler;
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

// The caption without its ampersands, plus " - " and the name when one is given: "&Play" with
// "Song" gives "Play - Song".
QString MainPlay::ActionHintText(const QAction* Action, const QString& Name) {
    if (!Action) return QString();
    QString text = StripAmpersands(Action->text());
    if (!Name.isEmpty()) text += QStringLiteral(" - ") + Name;
    return text;
}

QString MainPlay::ActionHint(const QAction* Action) {
    return Action ? Action->property("Hint").toString() : QString();
}

// Action must not be null, as its properties are read directly. Returns true only when the stored
// hint really changed, so callers emit HintsChanged once per change and not on every idle update.
bool MainPlay::SetActionHint(QAction* Action, const QString& Name) {
    // The short text and the long hint are joined by '|'. The combined text is what GetShortHint
    // and GetLongHint receive for the tooltip and status tip.
    const QString hint =
        ActionHintText(Action, Name) + u'|' + Action->property(kLongHint).toString();
    if (Action->property("Hint").toString() == hint) return false;
    Action->setProperty("Hint", hint);
    Action->setToolTip(GetShortHint(hint));
    Action->setStatusTip(GetLongHint(hint));
    return true;
}

// GetActivePL raises ETAVError when there is no list. The start is marked as the user's before the
// list is asked to play its current item.
void MainPlay::AudioPlayExecute() {
    TPlayList* list = GetActivePL();
    list->Document()->SetUserPlay(true);
    list->PlayItem(list->GetItemIndex(), true);
}

void MainPlay::AudioPauseExecute() {
    FPlayer.Pause();
}

// The flag is set before Stop so that the end caused by this stop is read as the user's: the
// playing list stops instead of going on.
void MainPlay::AudioStopExecute() {
    UserStopped = true;
    FPlayer.Stop();
}

void MainPlay::AudioRewindExecute() {
    FPlayer.Rewind();
}

void MainPlay::AudioEjectExecute() {
    FPlayer.Eject();
}

void MainPlay::AudioNextExecute() {
    GetPlayingOrActivePL()->PlayNext(true);
}

void MainPlay::AudioPreviousExecute() {
    GetPlayingOrActivePL()->PlayPrevious();
}

// Toggles break-after-this-item on the playing list's document. With no playing list, only the
// check mark is cleared.
void MainPlay::SetPopupShowExecute() {
    if (FPlayingPL)
        FPlayingPL->Document()->SetBreakAfterThisItem(
            !FPlayingPL->Document()->BreakAfterThisItem());
    // The check is taken back from the document, so it follows the document's state rather than
    // the toggle Qt already applied on the click.
    if (AudioBreakAfterThisItem->isCheckable())
        AudioBreakAfterThisItem->setChecked(FPlayingPL &&
                                            FPlayingPL->Document()->BreakAfterThisItem());
}

// Play follows the focused list, else the pane's list. Its enabling and its hint both come from
// the list's answers for 0.
void MainPlay::AudioPlayUpdate() {
    TPlayList* list = FHost.RecordedActivePL();
    if (!list) list = FHost.PlayListPanePL();
    AudioPlay->setEnabled(list && list->CanPlay(0));
    if (SetActionHint(AudioPlay, list ? list->GetItemName(0) : QString())) emit HintsChanged();
}

// Previous and Next prefer the playing list over the focused one, since they step through what
// plays.
void MainPlay::UpdatePrevNextActions() {
    TPlayList* list = FPlayingPL.data();
    if (!list) list = FHost.RecordedActivePL();
    if (!list) list = FHost.PlayListPanePL();
    // One dry run per direction names the item as well.
    const bool previous = list && list->CanPlay(1);
    AudioPrevious->setEnabled(previous);
    bool changed =
        SetActionHint(AudioPrevious, previous ? list->Document()->PrevName() : QString());
    const bool next = list && list->CanPlay(2);
    AudioNext->setEnabled(next);
    // SetActionHint comes first so it always runs; with `changed || ...` first, Next's hint would
    // be skipped whenever Previous's hint had changed.
    changed = SetActionHint(AudioNext, next ? list->Document()->NextName() : QString()) || changed;
    if (changed) emit HintsChanged();
}

// Falls back from the playing list to the default, the focused and the pane's list, and raises
// ETAVError when none exists. Mode actions that were not made are skipped.
void MainPlay::UpdateAudioActions() {
    TPlayList* list = FPlayingPL.data();
    if (!list) list = FHost.DefaultListPL();
    if (!list) list = FHost.RecordedActivePL();
    if (!list) list = FHost.PlayListPanePL();
    if (!list)
        throw ETAVError(
            QStringLiteral("TfrmMain.UpdateAudioActions: PlayingDefaultPL is not assigned"));
    for (int mode = 0; mode < 3; ++mode)
        if (PlayModeActions[mode])
            PlayModeActions[mode]->setChecked(list->Document()->PlayMode()[mode]);
    if (LoopModeActions[0]) LoopModeActions[0]->setChecked(list->Document()->LoopMode() == lmOnce);
    if (LoopModeActions[1])
        LoopModeActions[1]->setChecked(list->Document()->LoopMode() == lmForever);
    AudioBreakAfterThisItem->setEnabled(FPlayingPL != nullptr);
    AudioBreakAfterThisItem->setChecked(FPlayingPL && FPlayingPL->Document()->BreakAfterThisItem());
}

// --- Controls ----------------------------------------------------------------------------------

void MainPlay::CreateControls(QWidget* Parent) {
    // Interval set only; the timer is not started here.
    Timer = new QTimer(this);
    Timer->setInterval(500);
    connect(Timer, &QTimer::timeout, this, [this] { GuardHandler([this] { TimerTimer(); }); });

    tbrPosition = new TZRTrackBar(Qt::Horizontal, Parent);
    tbrPosition->setObjectName(QStringLiteral("tbrPosition"));
    // The position bar works in percent and stays disabled until EnablePositionControls turns it
    // on.
    tbrPosition->setRange(0, 100);
    tbrPosition->setEnabled(false);
    // valueChanged fires both for drags and for UpdatePositionDisplay's setValue;
    // tbrPositionChange only recomputes the time panels while a drag is on.
    connect(tbrPosition, &QSlider::valueChanged, this,
            [this] { GuardHandler([this] { tbrPositionChange(); }); });
    // Seeking happens only when the scroll ends, not at each value the drag passes.
    tbrPosition->OnEndScroll = [this](QObject*) {
        GuardHandler([this] { tbrPositionEndScroll(); });
    };

    lblPosition = new QLabel(kNotAvailable, Parent);
    lblPosition->setObjectName(QStringLiteral("lblPosition"));

    tbrRate = new TZRTrackBar(Qt::Horizontal, Parent);
    tbrRate->setObjectName(QStringLiteral("tbrRate"));
    // Starts at 100, which RateFromBar reads as rate 1.0.
    tbrRate->setRange(0, 200);
    tbrRate->setValue(100);
    tbrRate->setEnabled(false);
    connect(tbrRate, &QSlider::valueChanged, this,
            [this] { GuardHandler([this] { tbrRateChange(); }); });

    sbRate = new QToolButton(Parent);
    sbRate->setObjectName(QStringLiteral("sbRate"));
    sbRate->setText(QStringLiteral("Rate"));
    sbRate->setEnabled(false);
    RatePopupMenu = new QMenu(Parent);
    RatePopupMenu->setObjectName(QStringLiteral("RatePopupMenu"));
    // Tags are percentages: ChangeRate divides by 100, so 75 sets rate 0.75.
    for (const int tag : {200, 150, 100, 75, 50}) {
        QAction* item = RatePopupMenu->addAction(QString::number(tag) + u'%');
        SetActionTag(item, tag);
        connect(item, &QAction::triggered, this,
                [this, item] { GuardHandler([this, item] { ChangeRate(item); }); });
    }
    sbRate->setMenu(RatePopupMenu);
    sbRate->setPopupMode(QToolButton::InstantPopup);
}

// --- Position ----------------------------------------------------------------------------------

bool MainPlay::IsPositionDragging() {
    // A drag on either the main bar or the video window's bar counts.
    return tbrPosition->Dragging() || FVideo.VideoPositionDragging();
}

void MainPlay::TimerTimer() {
    const TApplication* app = Application();
    // Polling pauses during a drag so the poll never moves the thumb under the user, and while the
    // player is busy or the application is ending.
    if ((app && app->Terminated()) || IsPositionDragging() || FPlayer.Busy) return;
    try {
        if (!FPlayer.TAVObject()) return;
        const qint64 length = FPlayer.GetDuration();
        const qint64 position = FPlayer.GetPosition();
        UpdatePositionDisplay(length, position, length - position);
    } catch (...) {
        // Stopping the timer before rethrowing keeps a failing poll from raising again every 500
        // ms.
        Timer->stop();
        throw;
    }
}

// With whole-list counters, GetListLength(1) is added before the item's own position. With
// wcPercent|wcPosition, a before of 600000, a list length of 1200000 and a Position of 60000, the
// bar gets PositionPercent(660000, 1200000) and the panel shows 660000. During an interval nothing
// changes.
void MainPlay::UpdatePositionDisplay(qint64 Length, qint64 Position, qint64 Remaining) {
    int bar;
    if (FPlayingPL) {
        if (FPlayingPL->Document()->InInterval()) return;
        // The totals answer what is known; unknown lengths are measured meanwhile, and a later
        // update shows them.
        TPlayList* list = FPlayingPL;
        const TWholeListCounters counters = list->WholeListCounters;
        const TLength before = counters & (wcPercent | wcPosition) ? list->GetListLength(1) : 0;
        bar = counters & wcPercent ? PositionPercent(before + Position, list->GetListLength(0))
                                   : PositionPercent(Position, Length);
        if (counters & wcLength) Length = list->GetListLength(0);
        if (counters & wcRemaining) Remaining = list->GetListLength(2) - Position;
        if (counters & wcPosition) Position += before;
    } else {
        bar =
            FPlayer.TAVObject() ? PositionPercent(FPlayer.GetPosition(), FPlayer.GetDuration()) : 0;
    }
    // -1 means unknown, and that panel keeps its old text.
    if (Length != -1) emit TimePanelChanged(0, QStringLiteral(" Length: ") + MSecsToHMS(Length));
    if (Position != -1)
        emit TimePanelChanged(1, QStringLiteral(" Position: ") + MSecsToHMS(Position));
    if (Remaining != -1)
        emit TimePanelChanged(2, QStringLiteral(" Remaining: ") + MSecsToHMS(Remaining));
    // This fires tbrPositionChange, which updates the label, the progress and the video bar. With
    // no drag on, it leaves the time panels as just set.
    tbrPosition->setValue(bar);
    emit TimesChanged(Length, Position, Remaining);
}

// Disabling resets every panel and the bar to N / A and 0. Enabling leaves the values to the next
// poll.
void MainPlay::EnablePositionControls(bool Enable) {
    if (!Enable) {
        emit TimePanelChanged(0, QStringLiteral(" Length: ") + kNotAvailable);
        emit TimePanelChanged(1, QStringLiteral(" Position: ") + kNotAvailable);
        emit TimePanelChanged(2, QStringLiteral(" Remaining: ") + kNotAvailable);
        tbrPosition->setValue(0);
        lblPosition->setText(kNotAvailable);
        emit ProgressChanged(0, kNotAvailable);
    }
    tbrPosition->setEnabled(Enable);
    emit ProgressEnabledChanged(Enable);
    FVideo.EnableVideoPosition(Enable);
}

void MainPlay::tbrPositionChange() {
    const int percent = tbrPosition->value();
    const QString text = QString::number(percent) + QStringLiteral(" %");
    lblPosition->setText(text);
    if (IsPositionDragging()) {
        // The times at the thumb are taken from the whole list's length under wcPercent, else from
        // the item's duration. A base of 200000 ms at 30 % shows 60000 ms position and 140000 ms
        // remaining.
        TLength base = 0;
        if (FPlayingPL && (FPlayingPL->WholeListCounters & wcPercent))
            base = FPlayingPL->GetListLength(0);
        else if (FPlayer.TAVObject())
            base = FPlayer.GetDuration();
        const qint64 position = RoundHalfEven(double(base) * percent / 100.0);
        const qint64 remaining = RoundHalfEven(double(base) - double(base) * percent / 100.0);
        emit TimePanelChanged(1, QStringLiteral(" Position: ") + MSecsToHMS(position));
        emit TimePanelChanged(2, QStringLiteral(" Remaining: ") + MSecsToHMS(remaining));
    }
    emit ProgressChanged(percent, text);
    FVideo.SetVideoPosition(percent);
}

void MainPlay::tbrPositionEndScroll() {
    const int percent = tbrPosition->value();
    if (FPlayingPL) {
        // The lengths it needs may be measured first; the seek lands when they are in.
        const QPointer<MainPlay> self(this);
        FPlayingPL->FindNewPosition(percent, [self](TLength Position) {
            // -1: nothing can play there.
            if (self && Position != -1) self->FPlayer.SetPosition(Position);
        });
    } else if (FPlayer.TAVObject()) {
        // Seeks within the item alone: a 180000 ms item at 50 % goes to 90000 ms.
        FPlayer.SetPosition(RoundHalfEven(double(FPlayer.GetDuration()) * percent / 100.0));
    }
}

// --- Rate --------------------------------------------------------------------------------------

void MainPlay::ChangeRate(QObject* Sender) {
    // Only a QAction's tag, a percentage, is used; any other sender is ignored.
    const auto* item = qobject_cast<const QAction*>(Sender);
    if (!item) return;
    FPlayer.SetRate(ActionTag(item) / 100.0);
}

void MainPlay::tbrRateChange() {
    // FSettingRate stops the bar's echo of PlayerRateChange from setting the rate back on the
    // player. The bar sets the rate only when the player has DirectShow.
    if (FSettingRate || !FPlayer.HasDirectShow()) return;
    FPlayer.SetRate(RateFromBar(tbrRate->value()));
}

void MainPlay::PlayerRateChange(QObject*) {
    FSettingRate = true;
    // Clears the flag on leaving scope, even if setValue raises.
    struct Clear {
        bool& Flag;
        ~Clear() { Flag = false; }
    } clear{FSettingRate};
    tbrRate->setValue(BarFromRate(FPlayer.GetRate()));
}

// --- Caption and tray --------------------------------------------------------------------------

void MainPlay::UpdateCaption(const QString& Text) {
    // A file "/music/song.live.mp3" gives the display text "song.live" and the caption "song.live
    // - Tavelin". Kinds other than files and CD tracks get an empty display text, so the caption
    // starts with " - ".
    if (FPlayer.IsPlaying() || ListPausing()) {
        if (!Text.isEmpty()) {
            FDisplayText = Text;
        } else if (const TTAVObject* item = FPlayer.TAVObject()) {
            if (item->Kind == mtFile)
                FDisplayText = QFileInfo(item->FileName).completeBaseName();
            else if (item->Kind == mtCDTrack)
                FDisplayText = item->Name;
            else
                FDisplayText.clear();
        } else {
            FDisplayText.clear();
        }
        FCaption = FDisplayText + QStringLiteral(" - ") + kProgramName;
    } else {
        FCaption = kProgramName;
    }
    emit CaptionChanged(FCaption, FDisplayText);
}

void MainPlay::SetTrayIcon(int Icon) {
    // Values outside 0..2 change nothing and emit no signal.
    if (Icon < 0 || Icon > 2) return;
    FTrayIcon = Icon;
    emit TrayIconChanged(Icon);
}

/*
 * Drives the main window's position bar, its percent label and the rate controls from a TPlayer,
 * and passes what they show on to the video window and out through signals. A half-second timer
 * polls the player's duration and position into UpdatePositionDisplay, which may swap in
 * whole-list totals when a play list plays and its counters ask for them. Moving the bar updates
 * the label, and while dragging it also previews the times; letting go seeks. The rate bar and
 * menu set the player's rate. PlayerRateChange moves the bar back to the player's rate with
 * FSettingRate raised, so that this change does not call SetRate again.
 */
#include "shell/play/PlayPosition.h"

#include "base/ZRTools.h"
#include "base/ZRTrackB.h"
#include "platform/app/ActionList.h"
#include "platform/app/Application.h"
#include "shell/mainwindow/MainStatus.h"
#include "shell/play/MainPlay.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace {

const QString kNotAvailable = QStringLiteral("N / A");

// std::nearbyint rounds in the current floating-point mode, which by default sends ties to the
// even neighbour: 2.5 gives 2 and 3.5 gives 4.
qint64 RoundHalfEven(double Value) {
    return qint64(std::nearbyint(Value));
}

} // namespace

// Out-of-range bars are clamped first. Bar 150 gives 1.5 and bar 200 gives 2.0; bar 50 gives
// 50/200 + 0.5 = 0.75, and bar 0 gives 0.5.
double RateFromBar(int Bar) {
    Bar = std::clamp(Bar, 0, 200);
    return Bar >= 100 ? Bar / 100.0 : Bar / 200.0 + 0.5;
}

int BarFromRate(double Rate) {
    const double bar = Rate >= 1.0 ? Rate * 100.0 : (Rate - 0.5) * 200.0;
    // A NaN fails the >= test and gives NaN, and an infinite rate gives infinity; both put the bar
    // at 100 instead of being rounded to an integer.
    if (!std::isfinite(bar)) return 100;
    return int(std::clamp<qint64>(RoundHalfEven(bar), 0, 200));
}

PlayPosition::PlayPosition(TPlayer& Player, PlayVideoHost& Video, const MainPlay& Play,
                           QWidget* ControlParent, QObject* Parent)
    : QObject(Parent), FPlayer(Player), FVideo(Video), FPlay(Play) {
    CreateControls(ControlParent);
}

void PlayPosition::CreateControls(QWidget* Parent) {
    Timer = new QTimer(this);
    Timer->setInterval(500);
    // The timer is only made here, not started; each Qt callback in this method runs inside
    // GuardHandler.
    connect(Timer, &QTimer::timeout, this, [this] { GuardHandler([this] { TimerTimer(); }); });

    tbrPosition = new TZRTrackBar(Qt::Horizontal, Parent);
    tbrPosition->setObjectName(QStringLiteral("tbrPosition"));
    tbrPosition->setRange(0, 100);
    tbrPosition->setEnabled(false);
    connect(tbrPosition, &QSlider::valueChanged, this,
            [this] { GuardHandler([this] { tbrPositionChange(); }); });
    // valueChanged fires on every move, including setValue from UpdatePositionDisplay; OnEndScroll
    // fires only when the user lets go, and only that seeks.
    tbrPosition->OnEndScroll = [this](QObject*) {
        GuardHandler([this] { tbrPositionEndScroll(); });
    };

    lblPosition = new QLabel(kNotAvailable, Parent);
    lblPosition->setObjectName(QStringLiteral("lblPosition"));

    tbrRate = new TZRTrackBar(Qt::Horizontal, Parent);
    tbrRate->setObjectName(QStringLiteral("tbrRate"));
    tbrRate->setRange(0, 200);
    // 100 is the bar's middle, which RateFromBar maps to normal speed, 1.0.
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
    // Tags are percentages, and ChangeRate divides them by 100, so 150 sets rate 1.5.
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

bool PlayPosition::IsPositionDragging() {
    // A drag on either the main bar or the video window's bar counts, so the poll does not move a
    // bar out from under the user.
    return tbrPosition->Dragging() || FVideo.VideoPositionDragging();
}

void PlayPosition::TimerTimer() {
    const TApplication* app = Application();
    if ((app && app->Terminated()) || IsPositionDragging() || FPlayer.Busy) return;
    try {
        if (!FPlayer.TAVObject()) return;
        const qint64 length = FPlayer.GetDuration();
        const qint64 position = FPlayer.GetPosition();
        UpdatePositionDisplay(length, position, length - position);
    } catch (...) {
        Timer->stop();
        throw;
    }
}

void PlayPosition::UpdatePositionDisplay(qint64 Length, qint64 Position, qint64 Remaining) {
    int bar;
    if (TPlayList* list = FPlay.PlayingPL()) {
        // While the document is in an interval, no panel, bar or signal is updated.
        if (list->Document()->InInterval()) return;
        // The totals answer what is known; unknown lengths are measured meanwhile, and a later
        // update shows them.
        const TWholeListCounters counters = list->WholeListCounters;
        // before is read only when the percent or position counter wants it, and is 0 otherwise.
        const TLength before = counters & (wcPercent | wcPosition) ? list->GetListLength(1) : 0;
        // With wcPercent the bar measures before + Position against GetListLength(0), instead of
        // Position against this item's Length.
        bar = counters & wcPercent ? PositionPercent(before + Position, list->GetListLength(0))
                                   : PositionPercent(Position, Length);
        if (counters & wcLength) Length = list->GetListLength(0);
        if (counters & wcRemaining) Remaining = list->GetListLength(2) - Position;
        if (counters & wcPosition) Position += before;
    } else {
        // Without a playing list the bar is taken from the player directly, not from the
        // arguments; it is 0 when there is no AV object.
        bar =
            FPlayer.TAVObject() ? PositionPercent(FPlayer.GetPosition(), FPlayer.GetDuration()) : 0;
    }
    // -1 leaves a panel's text as it is.
    if (Length != -1) emit TimePanelChanged(0, QStringLiteral(" Length: ") + MSecsToHMS(Length));
    if (Position != -1)
        emit TimePanelChanged(1, QStringLiteral(" Position: ") + MSecsToHMS(Position));
    if (Remaining != -1)
        emit TimePanelChanged(2, QStringLiteral(" Remaining: ") + MSecsToHMS(Remaining));
    // setValue fires valueChanged, so tbrPositionChange then updates the label, ProgressChanged
    // and the video window's bar.
    tbrPosition->setValue(bar);
    emit TimesChanged(Length, Position, Remaining);
}

void PlayPosition::EnablePositionControls(bool Enable) {
    if (!Enable) {
        // Disabling first resets every reading to N / A, so no stale time stays on show.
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

void PlayPosition::tbrPositionChange() {
    const int percent = tbrPosition->value();
    const QString text = QString::number(percent) + QStringLiteral(" %");
    lblPosition->setText(text);
    // The preview only runs while dragging; programmatic updates from the poll skip it.
    if (IsPositionDragging()) {
        TLength base = 0;
        TPlayList* playing = FPlay.PlayingPL();
        // Base is the whole list's length when the percent counts the whole list; otherwise it is
        // the item's duration, or 0 without an AV object.
        if (playing && (playing->WholeListCounters & wcPercent))
            base = playing->GetListLength(0);
        else if (FPlayer.TAVObject())
            base = FPlayer.GetDuration();
        // Base 240000 ms at 25 % gives a position of 60000 and a remaining time of 180000.
        const qint64 position = RoundHalfEven(double(base) * percent / 100.0);
        const qint64 remaining = RoundHalfEven(double(base) - double(base) * percent / 100.0);
        emit TimePanelChanged(1, QStringLiteral(" Position: ") + MSecsToHMS(position));
        emit TimePanelChanged(2, QStringLiteral(" Remaining: ") + MSecsToHMS(remaining));
    }
    emit ProgressChanged(percent, text);
    FVideo.SetVideoPosition(percent);
}

void PlayPosition::tbrPositionEndScroll() {
    const int percent = tbrPosition->value();
    if (TPlayList* playing = FPlay.PlayingPL()) {
        // The lengths it needs may be measured first; the seek lands when they are in.
        const QPointer<PlayPosition> self(this);
        playing->FindNewPosition(percent, [self](TLength Position) {
            // -1: nothing can play there.
            if (self && Position != -1) self->FPlayer.SetPosition(Position);
        });
    } else if (FPlayer.TAVObject()) {
        // This uses the same mapping as the preview: a duration of 240000 ms at 25 % seeks to
        // 60000.
        FPlayer.SetPosition(RoundHalfEven(double(FPlayer.GetDuration()) * percent / 100.0));
    }
}

// --- Rate --------------------------------------------------------------------------------------

void PlayPosition::ChangeRate(QObject* Sender) {
    const auto* item = qobject_cast<const QAction*>(Sender);
    // Only a QAction sender carries a tag; any other sender is ignored.
    if (!item) return;
    FPlayer.SetRate(ActionTag(item) / 100.0);
}

void PlayPosition::tbrRateChange() {
    // Changes made by PlayerRateChange are ignored, as are all changes when the player has no
    // DirectShow.
    if (FSettingRate || !FPlayer.HasDirectShow()) return;
    FPlayer.SetRate(RateFromBar(tbrRate->value()));
}

void PlayPosition::PlayerRateChange(QObject*) {
    FSettingRate = true;
    // The destructor clears FSettingRate on every way out, an exception included, so user moves
    // are not ignored afterwards.
    struct Clear {
        bool& Flag;
        ~Clear() { Flag = false; }
    } clear{FSettingRate};
    // setValue fires valueChanged at once, while the flag is still set, so tbrRateChange returns
    // early.
    tbrRate->setValue(BarFromRate(FPlayer.GetRate()));
}

void PlayPosition::EnableRateControls(bool Enable) {
    tbrRate->setEnabled(Enable);
    sbRate->setEnabled(Enable);
}

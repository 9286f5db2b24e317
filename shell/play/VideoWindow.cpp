/*
 * A top-level window holding a media player control, a control bar and a display-size context
 * menu. The bar mirrors the main window's transport actions, position bar, mute button and volume
 * bar. The main window reaches it through VideoWindowLinks: user changes here are forwarded to the
 * linked controls, and the Follow methods copy the main state back with signals blocked. Entering
 * full screen hands the picture to the control and hides the window; a one-second timer, or
 * Escape, shows it again once the control has left full screen. The placement is read at creation,
 * tracked while the window is visible and written when it is destroyed.
 */
#include "shell/play/VideoWindow.h"

#include "base/ZRTools.h"
#include "base/ZRTrackB.h"
#include "platform/app/ActionList.h"
#include "platform/app/Application.h"
#include "platform/media/TMSMediaPlayer.h"
#include "shell/commands/ToolbarImages.h"
#include "shell/mainwindow/FormPlacement.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// A QPointer becomes null by itself when the window it points to is destroyed.
QPointer<TfrmMP> frmMP;

namespace {

const QString sVideo = QStringLiteral("Video");

// The display sizes the window uses.
constexpr int kDefaultSize = 0;
constexpr int kFullScreen = 3;
constexpr int kFitToWindow = 4;

} // namespace

// A 200 by 200 square in the screen's centre: 800 by 600 gives (300, 200, 200, 200).
QRect DefaultVideoPlacement(QSize ScreenSize) {
    return {ScreenSize.width() / 2 - 100, ScreenSize.height() / 2 - 100, 200, 200};
}

TfrmMP::TfrmMP(VideoWindowLinks Links, QWidget* Owner)
    : QWidget(Owner, Qt::Window), FLinks(std::move(Links)) {
    setObjectName(QStringLiteral("frmMP"));
    CreateActions();
    CreateControls();
    FormCreate();
}

TfrmMP::~TfrmMP() {
    FormDestroy();
}

void TfrmMP::CreateActions() {
    FullScreen = new TAction(QStringLiteral("&Full Screen"), this);
    FullScreen->setObjectName(QStringLiteral("FullScreen"));
    FullScreen->setToolTip(QStringLiteral("Full Screen"));
    FullScreen->setCheckable(true);
    FullScreen->setIcon(ToolbarImage(tiFullScreen));
    FullScreen->OnExecute = [this](TAction*) { FullScreenExecute(); };
    FullScreen->OnUpdate = [this](TAction*) { FullScreenUpdate(); };
    AutoSize = new TAction(QStringLiteral("&Auto Size"), this);
    AutoSize->setObjectName(QStringLiteral("AutoSize"));
    AutoSize->setCheckable(true);
    AutoSize->OnExecute = [this](TAction*) { AutoSizeExecute(); };
    AutoSize->OnUpdate = [this](TAction*) { AutoSizeUpdate(); };
    DefaultSize = new TAction(QStringLiteral("&Default Size"), this);
    DefaultSize->setObjectName(QStringLiteral("DefaultSize"));
    DefaultSize->setCheckable(true);
    DefaultSize->OnExecute = [this](TAction*) { DefaultSizeExecute(); };
    DefaultSize->OnUpdate = [this](TAction*) { DefaultSizeUpdate(); };
}

void TfrmMP::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    MPlayer = new TMSMediaPlayer(this);
    MPlayer->setObjectName(QStringLiteral("MPlayer"));
    // The control's right button opens the menu itself, at the point it reports.
    MPlayer->setContextMenuPolicy(Qt::PreventContextMenu);
    layout->addWidget(MPlayer, 1);

    ControlBar = new QWidget(this);
    ControlBar->setObjectName(QStringLiteral("ControlBar"));
    auto* bar = new QHBoxLayout(ControlBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(2);
    ToolBar = new QToolBar(ControlBar);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setIconSize(QSize(16, 16));
    ToolBar->addAction(FullScreen);
    ToolBar->addSeparator();
    // Links may be null, and those are skipped; linked actions are the same objects as the main
    // window's, so their enabled state and hints are shared.
    for (QAction* action : {FLinks.Play, FLinks.Pause, FLinks.Stop, FLinks.Rewind})
        if (action) ToolBar->addAction(action);
    ToolBar->addSeparator();
    for (QAction* action : {FLinks.Previous, FLinks.Next})
        if (action) ToolBar->addAction(action);
    bar->addWidget(ToolBar);

    tbrPosition = new TZRTrackBar(Qt::Horizontal, ControlBar);
    tbrPosition->setObjectName(QStringLiteral("tbrPosition"));
    tbrPosition->setRange(0, 100);
    tbrPosition->setEnabled(false);
    bar->addWidget(tbrPosition, 1);

    auto* panel = new QWidget(ControlBar);
    panel->setObjectName(QStringLiteral("VolumePanel"));
    auto* volume = new QHBoxLayout(panel);
    volume->setContentsMargins(0, 0, 0, 0);
    sbMute = new QToolButton(panel);
    sbMute->setObjectName(QStringLiteral("sbMute"));
    sbMute->setCheckable(true);
    sbMute->setAutoRaise(true);
    sbMute->setText(QStringLiteral("Mute"));
    const QString muteHint = QStringLiteral("Mute|Mute audio on all channels");
    sbMute->setToolTip(GetShortHint(muteHint));
    sbMute->setStatusTip(GetLongHint(muteHint));
    volume->addWidget(sbMute);
    tbrVolume = new TZRTrackBar(Qt::Horizontal, panel);
    tbrVolume->setObjectName(QStringLiteral("tbrVolume"));
    // The range 0..65535 holds until FollowVolumeControls copies the main bar's range.
    tbrVolume->setRange(0, 65535);
    tbrVolume->setFixedWidth(80);
    volume->addWidget(tbrVolume);
    bar->addWidget(panel);
    layout->addWidget(ControlBar);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    for (QAction* action : {FLinks.Play, FLinks.Pause, FLinks.Stop})
        if (action) PopupMenu->addAction(action);
    PopupMenu->addSeparator();
    PopupMenu->addActions({DefaultSize, FullScreen, AutoSize});
    // The display-size checks are refreshed just before the menu shows.
    connect(PopupMenu, &QMenu::aboutToShow, this,
            [this] { GuardHandler([this] { UpdateActions(); }); });

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // The timer is not started here; FullScreenExecute starts it.
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, [this] { GuardHandler([this] { TimerTimer(); }); });

    // Key is passed by reference, so MPlayerKeyPress can set it to 0.
    MPlayer->OnKeyPress = [this](QObject*, short& Key) { MPlayerKeyPress(Key); };
    MPlayer->OnDblClick = [this](QObject*, short, short, int, int) { MPlayerDblClick(); };
    MPlayer->OnMouseUp = [this](QObject*, short Button, short, int X, int Y) {
        MPlayerMouseUp(Button, X, Y);
    };
    connect(tbrPosition, &QSlider::valueChanged, this,
            [this] { GuardHandler([this] { tbrPositionChange(); }); });
    tbrPosition->OnEndScroll = [this](QObject*) { tbrPositionEndScroll(); };
    connect(sbMute, &QToolButton::clicked, this,
            [this] { GuardHandler([this] { sbMuteClick(); }); });
    connect(tbrVolume, &QSlider::valueChanged, this,
            [this] { GuardHandler([this] { tbrVolumeChange(); }); });
}

void TfrmMP::FormCreate() {
    LoadVideoPlacement();
    setWindowTitle(QStringLiteral("Tavelin Video"));
}

void TfrmMP::FormDestroy() {
    // std::exchange returns the old flag, so the body runs once even if FormDestroy is reached
    // twice.
    if (std::exchange(FDestroyed, true)) return;
    // Events are switched off first, so the control sends nothing into a window that is being torn
    // down.
    SwitchOffEvents();
    try {
        SaveVideoPlacement();
    } catch (const std::exception&) {
        // The window goes anyway; a placement that could not be written leaves the old one.
    }
}

void TfrmMP::LoadVideoPlacement() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect placed =
        ReadPlacement(sVideo, DefaultVideoPlacement(screen ? screen->size() : QSize(800, 600)));
    move(placed.topLeft());
    resize(placed.size());
    // FPlacement is set directly because moveEvent and resizeEvent ignore a hidden window.
    FPlacement = placed;
}

void TfrmMP::moveEvent(QMoveEvent* Event) {
    QWidget::moveEvent(Event);
    // Only a window that shows is placed by the user; the window system's reports about a
    // hidden one (made, or moved off screen) are no placement.
    if (isVisible()) FPlacement.moveTopLeft(pos());
}

void TfrmMP::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    if (isVisible()) FPlacement.setSize(size());
}

void TfrmMP::SaveVideoPlacement() {
    WritePlacement(sVideo, FPlacement);
}

void TfrmMP::SwitchOffEvents() {
    // Without the control there is nothing to switch off.
    if (!MPlayer) return;
    MPlayer->SendErrorEvents = false;
    MPlayer->SendKeyboardEvents = false;
    MPlayer->SendMouseClickEvents = false;
    MPlayer->SendOpenStateChangeEvents = false;
    MPlayer->SendPlayStateChangeEvents = false;
    MPlayer->SendWarningEvents = false;
}

void TfrmMP::FullScreenExecute() {
    // This toggles full screen. Entering saves the current size so that leaving returns to it,
    // whether default or fit to window.
    if (MPlayer->DisplaySize() == kFullScreen) {
        MPlayer->SetDisplaySize(SavedDisplaySize);
        // Back at once rather than at the watch's next turn.
        TimerTimer();
    } else {
        SavedDisplaySize = MPlayer->DisplaySize();
        MPlayer->SetDisplaySize(kFullScreen);
        hide();
        // The timer checks each second for the control leaving full screen by itself, then shows
        // the window.
        Timer->start();
    }
    UpdateActions();
}

void TfrmMP::AutoSizeExecute() {
    MPlayer->SetDisplaySize(kFitToWindow);
    UpdateActions();
}

void TfrmMP::DefaultSizeExecute() {
    MPlayer->SetDisplaySize(kDefaultSize);
    UpdateActions();
}

void TfrmMP::FullScreenUpdate() {
    FullScreen->setChecked(MPlayer->DisplaySize() == kFullScreen);
}
void TfrmMP::AutoSizeUpdate() {
    AutoSize->setChecked(MPlayer->DisplaySize() == kFitToWindow);
}
void TfrmMP::DefaultSizeUpdate() {
    DefaultSize->setChecked(MPlayer->DisplaySize() == kDefaultSize);
}

void TfrmMP::UpdateActions() {
    FullScreen->Update();
    AutoSize->Update();
    DefaultSize->Update();
}

void TfrmMP::TimerTimer() {
    // The window is shown only once it is hidden and out of full screen; the timer then stops
    // itself.
    if (MPlayer->DisplaySize() != kFullScreen && isHidden()) {
        show();
        Timer->stop();
        UpdateActions();
    }
}

void TfrmMP::MPlayerKeyPress(short& Key) {
    // Only key code 27, the Escape character, is handled; setting Key to 0 keeps it from going
    // further.
    if (Key != 27) return;
    // The control has already left full screen by itself.
    show();
    Key = 0;
    Timer->stop();
    UpdateActions();
}

void TfrmMP::MPlayerDblClick() {
    // A double-click toggles full screen through the same action the toolbar and menu use.
    RunAction(*FullScreen);
}

void TfrmMP::MPlayerMouseUp(short Button, int X, int Y) {
    // Only Button 2 opens the menu; other buttons are ignored.
    if (Button != 2) return;
    UpdateActions();
    // In full screen the control reports screen points already.
    const QPoint point =
        FullScreen->isChecked() ? QPoint(X, Y) : MPlayer->mapToGlobal(QPoint(X, Y));
    PopupMenu->popup(point);
}

void TfrmMP::contextMenuEvent(QContextMenuEvent* Event) {
    // Only the update is guarded; the menu opens even if the update fails.
    GuardHandler([this] { UpdateActions(); });
    PopupMenu->popup(Event->globalPos());
}

void TfrmMP::tbrPositionChange() {
    // Moves the linked bar; FollowPosition blocks this bar's signals, so values set from outside
    // do not come back through here.
    if (FLinks.Position) FLinks.Position->setValue(tbrPosition->value());
}

void TfrmMP::tbrPositionEndScroll() {
    if (FLinks.PositionEndScroll) FLinks.PositionEndScroll();
}

void TfrmMP::sbMuteClick() {
    // Without a linked mute button, nothing happens; otherwise its check is set before MuteClick
    // runs.
    if (!FLinks.Mute) return;
    FLinks.Mute->setChecked(sbMute->isChecked());
    if (FLinks.MuteClick) FLinks.MuteClick();
}

void TfrmMP::tbrVolumeChange() {
    if (FLinks.Volume) FLinks.Volume->setValue(tbrVolume->value());
}

void TfrmMP::FollowPosition(int Percent) {
    // Blocking signals keeps the followed value from firing tbrPositionChange and being sent back
    // to the linked bar.
    const QSignalBlocker quiet(tbrPosition);
    tbrPosition->setValue(Percent);
}

void TfrmMP::FollowMute(bool Down) {
    // No blocker is needed: setChecked does not emit clicked, which is the only mute signal
    // connected here.
    sbMute->setChecked(Down);
}

void TfrmMP::FollowVolume(int Value) {
    const QSignalBlocker quiet(tbrVolume);
    tbrVolume->setValue(Value);
}

void TfrmMP::FollowVolumeControls(const QSlider& Volume, const QAbstractButton& Mute) {
    const QSignalBlocker quietVolume(tbrVolume);
    const QSignalBlocker quietMute(sbMute);
    // The range is copied before the value, so the value is not clamped to the old range.
    tbrVolume->setRange(Volume.minimum(), Volume.maximum());
    tbrVolume->setValue(Volume.value());
    tbrVolume->setEnabled(Volume.isEnabled());
    sbMute->setChecked(Mute.isChecked());
    sbMute->setEnabled(Mute.isEnabled());
}

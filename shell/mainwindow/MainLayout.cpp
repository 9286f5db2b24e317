// What the main window is made of: its actions and menus, the two panes over the tiled
// background, and the control bar with the menu, the transport buttons and the position, volume
// and rate panels.
#include "shell/mainwindow/MainWindow.h"

#include "base/MenuBar.h"
#include "base/NWCPanel.h"
#include "base/NWCTBar.h"
#include "base/PopupSB.h"
#include "base/Tilemap.h"
#include "base/ZRTrackB.h"
#include "catalogue/views/PlayList.h"
#include "platform/app/ActionList.h"
#include "platform/app/Application.h"
#include "playback/Player.h"
#include "shell/commands/MenuShortCuts.h"
#include "shell/mainwindow/MainStatus.h"
#include "shell/playlists/PlayListWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

void TfrmMain::CreateActions() {
    // The transport actions belong to the play coordination; the window shows them and makes
    // their shortcuts work.
    Play = std::make_unique<MainPlay>(*FPlayer, Prefs, FRoles, *FVideo, this, FDestroying);
    Play->BindPlayer();
    AudioPlay = Play->Transport().AudioPlay;
    AudioPause = Play->Transport().AudioPause;
    AudioStop = Play->Transport().AudioStop;
    AudioRewind = Play->Transport().AudioRewind;
    AudioEject = Play->Transport().AudioEject;
    AudioPrevious = Play->Transport().AudioPrevious;
    AudioNext = Play->Transport().AudioNext;
    addActions({AudioPlay, AudioPause, AudioStop, AudioRewind, AudioEject, AudioPrevious, AudioNext,
                Play->Transport().AudioBreakAfterThisItem});
    CreateMainActions();
    CreateMenus();
    FileExit->OnExecute = [this](TAction*) { FileExitExecute(); };
    BindActionHandlers();
    BindFavorites();
    BindPlayListWindows();
    BindFloatingPalette();
    FCD->CreateCDActions();
    const QList<QMenu*> menus =
        menuBar()->findChildren<QMenu*>() + PopupMenu->findChildren<QMenu*>();
    for (QMenu* menu : menus)
        connect(menu, &QMenu::aboutToShow, this,
                [this, menu] { GuardHandler([this, menu] { MenuOpening(menu); }); });
    connect(Play->Position().RatePopupMenu, &QMenu::aboutToShow, this,
            [this] { GuardHandler([this] { RatePopupMenuPopup(); }); });
    // The actions' states follow the program while no menu is open, for the tool bars: a moment
    // after anything happens (see eventFilter), and not at all while nothing does, so an idle
    // program sleeps.
    FIdleTimer = new QTimer(this);
    FIdleTimer->setSingleShot(true);
    FIdleTimer->setInterval(250);
    connect(FIdleTimer, &QTimer::timeout, this,
            [this] { GuardHandler([this] { UpdateAllActions(); }); });
    FIdleTimer->start();
    // One filter of the whole application: the shortcut rules and the layout's container and
    // divider events pass through it once each.
    qApp->installEventFilter(this);
}

void TfrmMain::CreatePanes() {
    // The container is laid out by ContainerResize alone: no layout of Qt's moves its children.
    Container = new QWidget(this);
    Container->setObjectName(QStringLiteral("Container"));
    // Its resizes reach the window's application-wide event filter (MainPanes::LayoutEventFilter).
    setCentralWidget(Container);
    Background = new TTiledBitmap(Container);
    Background->setObjectName(QStringLiteral("TiledBitmap"));

    CompoundPlayList = new TCompoundPL(Container);
    CompoundPlayList->setObjectName(QStringLiteral("CompoundPlayList"));
    CompoundPlayList->SetPlayMode(PlayModes({pmAutoPlay}));
    CompoundBrowser = new TCompoundPL(Container);
    CompoundBrowser->setObjectName(QStringLiteral("CompoundBrowser"));
    CompoundBrowser->SetPlayMode({});
    BindPane(CompoundPlayList);
    BindPane(CompoundBrowser);
    FPanes.CreateDivider();
}

void TfrmMain::CreateStatus() {
    Status = new MainStatus(this, *FPlayer, Prefs);
    // The scope buttons show the options of the list they act on.
    connect(&FRoles, &MainListRoles::ActiveListChanged, Status, &MainStatus::RefreshCounterButtons);
    Status->GetPlayingPL = [this] { return PlayingPL(); };
    Status->GetActivePL = [this] { return GetActivePL(); };
    Status->RunStopAction = [this] { FCommands.Run(Command::AudioStop); };
    Status->RunPlayAction = [this] { FCommands.Run(Command::AudioPlay); };
    Status->RunPositionTimer = [this] { Play->Position().TimerTimer(); };
    Status->SetPositionLabel(Play->Position().lblPosition);
    connect(Play.get(), &MainPlay::CaptionChanged, Status, &MainStatus::ShowPlayCaption);
    connect(&Play->Position(), &PlayPosition::TimePanelChanged, Status, &MainStatus::SetTimePanel);
    // The panels fill the bar; hints never reach QStatusBar's own message, as the status
    // display takes them from the window first.
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBarHolder"));
    bar->setSizeGripEnabled(false);
    bar->addPermanentWidget(Status->StatusBar, 1);
    setStatusBar(bar);
}

void TfrmMain::BindPane(TCompoundPL* Pane, TfrmPlayList* Window) {
    if (Window)
        connect(Pane, &TCompoundPL::StatusChange, Window, &TfrmPlayList::CompoundStatusChange);
    else
        connect(Pane, &TCompoundPL::StatusChange, this,
                [this](QObject* Sender, TStatus State, const QString& Info, int Progress,
                       bool ShowMsg) {
                    if (Status) Status->StatusChange(Sender, State, Info, Progress, ShowMsg);
                });
    connect(Pane, &TCompoundPL::Enter, this,
            [this](QObject* Sender) { CPLEnter(qobject_cast<TCompoundPL*>(Sender)); });
    if (Window)
        connect(Pane, &TCompoundPL::ChangeButtonStatus, Window,
                &TfrmPlayList::CompoundChangeButtonStatus);
    else
        connect(Pane, &TCompoundPL::ChangeButtonStatus, this, [this](QObject* Sender) {
            ChangeButtonStatus(qobject_cast<TCompoundPL*>(Sender));
        });
    Pane->SetPopupMenu(PopupMenu);
    connect(Pane, &TCompoundPL::ContextPopup, this, [this](QObject* Sender, const QPoint&) {
        PopupMenuPopup(qobject_cast<TCompoundPL*>(Sender));
    });
    // The list's play events go to the play coordination.
    Play->BindList(Pane->PlayList(), !Window);
    if (Window) connect(Pane, &TCompoundPL::ItemToPlay, Window, &TfrmPlayList::CompoundPlayItem);
    FCD->BindPaneCD(Pane);
    BindPaneListCommands(Pane);
    Pane->SetOnGetLength(this, [this](QObject* Sender, TMediaType MediaType,
                                      const QString& FileName, int CDID, int Track,
                                      TLengthAnswer Answer) {
        FLength->GetLength(Sender, MediaType, FileName, CDID, Track, std::move(Answer));
    });
    connect(Pane, &TCompoundPL::GetLengthDone, this,
            [this](QObject* Sender) { FLength->GetLengthDone(Sender); });
}

namespace {

// A panel of the control bar with its controls in a row.
TNoWidthChangePanel* BarPanel(QToolBar* Bar, const char* Name, int Width) {
    auto* panel = new TNoWidthChangePanel(Bar);
    panel->setObjectName(QString::fromLatin1(Name));
    // The panel keeps the width it was given when its window is created.
    panel->resize(Width, panel->height());
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(2);
    Bar->addWidget(panel);
    return panel;
}

QToolBar* ControlBarBar(QMainWindow* Window, QToolBar* Bar, const char* Name) {
    Bar->setObjectName(QString::fromLatin1(Name));
    // The bars move within the control bar only and never float.
    Bar->setAllowedAreas(Qt::TopToolBarArea);
    Bar->setFloatable(false);
    Window->addToolBar(Qt::TopToolBarArea, Bar);
    return Bar;
}

} // namespace

void TfrmMain::CreateBars() {
    // The main menu shows as flat buttons in the control bar; the menu bar stays the model and
    // keeps its items' shortcuts working, at no height.
    menuBar()->setNativeMenuBar(false);
    menuBar()->setFixedHeight(0);
    MenuBar = new TMenuBar(this);
    ControlBarBar(this, MenuBar, "MenuBar");
    MenuBar->setWindowTitle(QStringLiteral("Menu"));
    MenuBar->SetMenu(menuBar());

    PositionBar =
        ControlBarBar(this, new QToolBar(QStringLiteral("Position"), this), "PositionBar");
    pnlTrackBar = BarPanel(PositionBar, "pnlTrackBar", 217);
    Play->Position().tbrPosition->setFixedWidth(160);
    for (QWidget* control : {static_cast<QWidget*>(Play->Position().tbrPosition),
                             static_cast<QWidget*>(Play->Position().lblPosition),
                             static_cast<QWidget*>(Status->mpcPercent)}) {
        control->setParent(pnlTrackBar);
        pnlTrackBar->layout()->addWidget(control);
    }

    VolumeBar = ControlBarBar(this, new QToolBar(QStringLiteral("Volume"), this), "VolumeBar");
    // Wider than the mute glyph's panel it stands for: the mute button shows its caption here,
    // and the bar beside it needs room to be dragged with any precision.
    pnlVolume = BarPanel(VolumeBar, "pnlVolume", 176);
    sbMute = new QToolButton(pnlVolume);
    sbMute->setObjectName(QStringLiteral("sbMute"));
    sbMute->setCheckable(true);
    sbMute->setAutoRaise(true);
    sbMute->setText(QStringLiteral("Mute"));
    sbMute->setToolTip(QStringLiteral("Mute"));
    sbMute->setStatusTip(QStringLiteral("Mute audio on all channels"));
    tbVolume = new TZRTrackBar(Qt::Horizontal, pnlVolume);
    tbVolume->setObjectName(QStringLiteral("tbVolumeBar"));
    tbVolume->setRange(0, 65535);
    tbVolume->setTickInterval(1000);
    tbVolume->setToolTip(QStringLiteral("Volume"));
    pnlVolume->layout()->addWidget(sbMute);
    pnlVolume->layout()->addWidget(tbVolume);
    connect(tbVolume, &QSlider::valueChanged, this,
            [this] { GuardHandler([this] { FVolume->tbrVolumeChange(); }); });
    connect(sbMute, &QToolButton::clicked, this,
            [this] { GuardHandler([this] { FVolume->sbMuteClick(); }); });

    RateBar = ControlBarBar(this, new QToolBar(QStringLiteral("Rate"), this), "RateBar");
    pnlRate = BarPanel(RateBar, "pnlRate", 106);
    for (QWidget* control : {static_cast<QWidget*>(Play->Position().sbRate),
                             static_cast<QWidget*>(Play->Position().tbrRate)}) {
        control->setParent(pnlRate);
        pnlRate->layout()->addWidget(control);
    }
    RateBar->setVisible(false);

    // The transport buttons take a line of their own under the menu and the panels.
    addToolBarBreak(Qt::TopToolBarArea);
    StandardBar =
        ControlBarBar(this, new TNoWidthChangeToolBar(QStringLiteral("Standard"), this), "ToolBar");
    FillStandardBar();
    PlaceDefaultBarLines();

    CreateTray();
    AddToolbarItems();
}

void TfrmMain::ForEachMenuItem(const std::function<void(QAction* Item, int Number)>& Routine) {
    ::ForEachMenuItem(menuBar()->actions(),
                      [&](QAction*, QAction* Item, int, int Number) { Routine(Item, Number); });
}

// What the main window is made of: its actions and menus, the two panes side by side over the
// tiled background, and the bars with the transport buttons, the volume and the mute button.
#include "shell/Main.h"

#include "base/Tilemap.h"
#include "base/ZRTrackB.h"
#include "catalogue/PlayList.h"
#include "platform/ActionList.h"
#include "platform/Application.h"
#include "playback/Player.h"
#include "shell/MenuShortCuts.h"
#include "shell/MainStatus.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTimer>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

void TfrmMain::CreateActions() {
    // The transport actions belong to the play coordination; the window shows them and makes
    // their shortcuts work.
    Play = std::make_unique<MainPlay>(*FPlayer, Prefs, *this, this);
    Play->BindPlayer();
    AudioPlay = Play->AudioPlay;
    AudioPause = Play->AudioPause;
    AudioStop = Play->AudioStop;
    AudioRewind = Play->AudioRewind;
    AudioEject = Play->AudioEject;
    AudioPrevious = Play->AudioPrevious;
    AudioNext = Play->AudioNext;
    addActions({AudioPlay, AudioPause, AudioStop, AudioRewind, AudioEject, AudioPrevious, AudioNext,
                Play->AudioBreakAfterThisItem});
    CreateMainActions();
    CreateMenus();
    FileExit->OnExecute = [this](TAction*) { FileExitExecute(); };
    BindActionHandlers();
    const QList<QMenu*> menus =
        menuBar()->findChildren<QMenu*>() + PopupMenu->findChildren<QMenu*>();
    for (QMenu* menu : menus)
        connect(menu, &QMenu::aboutToShow, this,
                [this, menu] { GuardHandler([this, menu] { MenuOpening(menu); }); });
    connect(Play->RatePopupMenu, &QMenu::aboutToShow, this,
            [this] { GuardHandler([this] { RatePopupMenuPopup(); }); });
    // The actions' states follow the program while no menu is open, for the tool bars.
    FIdleTimer = new QTimer(this);
    FIdleTimer->setInterval(250);
    connect(FIdleTimer, &QTimer::timeout, this,
            [this] { GuardHandler([this] { UpdateAllActions(); }); });
    FIdleTimer->start();
    qApp->installEventFilter(this);
}

void TfrmMain::CreatePanes() {
    Background = new TTiledBitmap(this);
    Background->setObjectName(QStringLiteral("Background"));
    auto* layout = new QVBoxLayout(Background);
    layout->setContentsMargins(4, 4, 4, 4);
    Container = new QSplitter(Qt::Horizontal, Background);
    Container->setObjectName(QStringLiteral("Container"));
    Container->setChildrenCollapsible(false);
    layout->addWidget(Container);
    setCentralWidget(Background);

    CompoundPlayList = new TCompoundPL(Container);
    CompoundPlayList->setObjectName(QStringLiteral("CompoundPlayList"));
    CompoundPlayList->SetPlayMode(PlayModes({pmAutoPlay}));
    CompoundBrowser = new TCompoundPL(Container);
    CompoundBrowser->setObjectName(QStringLiteral("CompoundBrowser"));
    CompoundBrowser->SetPlayMode({});
    Container->addWidget(CompoundPlayList);
    Container->addWidget(CompoundBrowser);
    BindPane(CompoundPlayList);
    BindPane(CompoundBrowser);
}

void TfrmMain::CreateStatus() {
    Status = new MainStatus(this, *FPlayer, Prefs);
    Status->GetPlayingPL = [this] { return PlayingPL(); };
    Status->GetActivePL = [this] { return GetActivePL(); };
    Status->RunStopAction = [this] { RunAction(*AudioStop); };
    Status->RunPlayAction = [this] { RunAction(*AudioPlay); };
    Status->RunPositionTimer = [this] { Play->TimerTimer(); };
    Status->SetPositionBar(Play->tbrPosition);
    Status->SetPositionLabel(Play->lblPosition);
    // The panels fill the bar; hints never reach QStatusBar's own message, as the status
    // display takes them from the window first.
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBarHolder"));
    bar->setSizeGripEnabled(false);
    bar->addPermanentWidget(Status->StatusBar, 1);
    setStatusBar(bar);
}

void TfrmMain::BindPane(TCompoundPL* Pane) {
    Pane->SetOnStatusChange(this, [this](QObject* Sender, TStatus State, const QString& Info,
                                         int Progress, bool ShowMsg) {
        if (Status) Status->StatusChange(Sender, State, Info, Progress, ShowMsg);
    });
    Pane->OnEnter.Set(this,
                      [this](QObject* Sender) { CPLEnter(qobject_cast<TCompoundPL*>(Sender)); });
    Pane->OnChangeButtonStatus.Set(
        this, [this](QObject* Sender) { ChangeButtonStatus(qobject_cast<TCompoundPL*>(Sender)); });
    Pane->SetPopupMenu(PopupMenu);
    Pane->OnContextPopup.Set(this, [this](QObject* Sender, const QPoint&) {
        PopupMenuPopup(qobject_cast<TCompoundPL*>(Sender));
    });
    // The list's play events go to the play coordination.
    Play->BindList(Pane->PlayList());
    Pane->SetOnGetCDDBData(this, [this](QObject*, QStringList*& List) { List = &CDDatabase; });
    Pane->SetOnGetCDInfo(this, [this](QObject*, int& CDID, int& Tracks) {
        CDID = FPlayer ? FPlayer->GetCurrentCDID() : 0;
        Tracks = FPlayer ? FPlayer->GetTracks() : 0;
    });
}

void TfrmMain::CreateBars() {
    StandardBar = addToolBar(QStringLiteral("Standard"));
    StandardBar->setObjectName(QStringLiteral("tbStandard"));
    StandardBar->addActions({AudioPrevious, AudioPlay, AudioPause, AudioStop, AudioNext});
    StandardBar->addSeparator();
    StandardBar->addActions({AudioRewind, AudioEject});

    PositionBar = addToolBar(QStringLiteral("Position"));
    PositionBar->setObjectName(QStringLiteral("tbPosition"));
    Play->tbrPosition->setFixedWidth(160);
    PositionBar->addWidget(Play->tbrPosition);
    PositionBar->addWidget(Status->mpcPercent);
    PositionBar->addWidget(Play->lblPosition);

    VolumeBar = addToolBar(QStringLiteral("Volume"));
    VolumeBar->setObjectName(QStringLiteral("tbVolume"));
    tbVolume = new TZRTrackBar(VolumeBar);
    tbVolume->setObjectName(QStringLiteral("tbVolumeBar"));
    tbVolume->setOrientation(Qt::Horizontal);
    tbVolume->setFixedWidth(110);
    tbVolume->setToolTip(QStringLiteral("Volume"));
    // The mixer's range; remote clients read and set the volume on this scale.
    tbVolume->setRange(0, 65535);
    VolumeBar->addWidget(tbVolume);
    sbMute = new QToolButton(VolumeBar);
    sbMute->setObjectName(QStringLiteral("sbMute"));
    sbMute->setCheckable(true);
    sbMute->setText(QStringLiteral("Mute"));
    sbMute->setToolTip(QStringLiteral("Mute"));
    VolumeBar->addWidget(sbMute);
    connect(tbVolume, &QSlider::valueChanged, this,
            [this] { GuardHandler([this] { VolumeChange(); }); });
    connect(sbMute, &QToolButton::clicked, this, [this] { GuardHandler([this] { MuteClick(); }); });

    RateBar = addToolBar(QStringLiteral("Rate"));
    RateBar->setObjectName(QStringLiteral("tbRate"));
    RateBar->addWidget(Play->sbRate);
    Play->tbrRate->setFixedWidth(110);
    RateBar->addWidget(Play->tbrRate);
    AddToolbarItems();
}

void TfrmMain::ForEachMenuItem(const std::function<void(QAction* Item, int Number)>& Routine) {
    ::ForEachMenuItem(menuBar()->actions(),
                      [&](QAction*, QAction* Item, int, int Number) { Routine(Item, Number); });
}

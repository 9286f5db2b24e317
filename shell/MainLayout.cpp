// What the main window is made of: its actions and menus, the two panes side by side over the
// tiled background, and the bars with the transport buttons, the volume and the mute button.
#include "shell/Main.h"

#include "base/Tilemap.h"
#include "base/ZRTrackB.h"
#include "catalogue/PlayList.h"
#include "platform/ActionList.h"
#include "platform/Application.h"
#include "playback/Player.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Creates an action owned by Owner, named from the Latin-1 Name, and adds it to Owner so its
// shortcut fires while Owner's window is active, even if no menu or bar shows it.
TAction* MakeAction(QWidget* Owner, const char* Name, const QString& Caption,
                    const QKeySequence& ShortCut, const QString& Hint) {
    auto* action = new TAction(Caption, Owner);
    action->setObjectName(QString::fromLatin1(Name));
    action->setShortcut(ShortCut);
    action->setStatusTip(Hint);
    Owner->addAction(action);
    return action;
}

// Gives the menu and its menu action the same name, because the menu bar is walked through actions
// (see ForEachMenuItem), and stored shortcuts are matched against each action's objectName.
void NameMenu(QMenu* Menu, const char* Name) {
    Menu->setObjectName(QString::fromLatin1(Name));
    Menu->menuAction()->setObjectName(QString::fromLatin1(Name));
}

} // namespace

// Must run before CreatePanes and CreateBars: both use Play, which is made here. FPlayer is
// dereferenced here, so it must already be set.
void TfrmMain::CreateActions() {
    FileExit =
        MakeAction(this, "FileExit", QStringLiteral("E&xit"), QKeySequence(Qt::ALT | Qt::Key_F4),
                   QStringLiteral("End your Tavelin session"));
    FileExit->OnExecute = [this](TAction*) { FileExitExecute(); };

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

    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    NameMenu(file, "mitFile");
    file->addAction(FileExit);
    QMenu* audio = bar->addMenu(QStringLiteral("&Audio"));
    NameMenu(audio, "mitAudio");
    audio->addActions({AudioPlay, AudioPause, AudioStop, AudioRewind, AudioEject});
    audio->addSeparator();
    audio->addActions({AudioPrevious, AudioNext, Play->AudioBreakAfterThisItem});
    // Refreshes the audio actions' state each time the menu is about to open, so the items show
    // their current enabled state.
    connect(audio, &QMenu::aboutToShow, this,
            [this] { GuardHandler([this] { Play->UpdateAudioActions(); }); });
}

// The tiled background is the central widget and holds the splitter 4 pixels in from its edges.
// Since the children are not collapsible, dragging the divider cannot shrink either pane to
// nothing.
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
    // Only the play-list pane gets auto-play; the browser gets an empty mode set.
    CompoundPlayList->SetPlayMode(PlayModes({pmAutoPlay}));
    CompoundBrowser = new TCompoundPL(Container);
    CompoundBrowser->setObjectName(QStringLiteral("CompoundBrowser"));
    CompoundBrowser->SetPlayMode({});
    Container->addWidget(CompoundPlayList);
    Container->addWidget(CompoundBrowser);
    BindPane(CompoundPlayList);
    BindPane(CompoundBrowser);
}

// Routes the pane's events to the window and to Play, so Play must exist first. The CD database
// list is handed out by pointer, so both panes share the window's one list.
void TfrmMain::BindPane(TCompoundPL* Pane) {
    Pane->OnEnter.Set(this,
                      [this](QObject* Sender) { CPLEnter(qobject_cast<TCompoundPL*>(Sender)); });
    Pane->OnChangeButtonStatus.Set(this, [this](QObject*) { UpdateTransportActions(); });
    // The list's play events go to the play coordination.
    Play->BindList(Pane->PlayList());
    Pane->SetOnGetCDDBData(this, [this](QObject*, QStringList*& List) { List = &CDDatabase; });
    Pane->SetOnGetCDInfo(this, [this](QObject*, int& CDID, int& Tracks) {
        // With no player, both readings come back as 0.
        CDID = FPlayer ? FPlayer->GetCurrentCDID() : 0;
        Tracks = FPlayer ? FPlayer->GetTracks() : 0;
    });
    Pane->SetOnGetLength(this, [this](QObject* Sender, TLength& Length, TMediaType MediaType,
                                      const QString& FileName, int CDID, int Track) {
        GetLength(Sender, Length, MediaType, FileName, CDID, Track);
    });
    Pane->SetOnGetLengthDone(this, [this](QObject* Sender) { GetLengthDone(Sender); });
}

// Bars are added to the top area in the order Standard, Position, Volume, Rate, which is the order
// of the tags 0 to 3 that ToolBarOfTag maps. The transport buttons reuse the actions from
// CreateActions, so that must run first.
void TfrmMain::CreateBars() {
    StandardBar = addToolBar(QStringLiteral("Standard"));
    StandardBar->setObjectName(QStringLiteral("tbStandard"));
    StandardBar->addActions({AudioPrevious, AudioPlay, AudioPause, AudioStop, AudioNext});
    StandardBar->addSeparator();
    StandardBar->addActions({AudioRewind, AudioEject});

    PositionBar = addToolBar(QStringLiteral("Position"));
    PositionBar->setObjectName(QStringLiteral("tbPosition"));
    // Fixed widths keep the sliders from stretching or shrinking with the bar.
    Play->tbrPosition->setFixedWidth(160);
    PositionBar->addWidget(Play->tbrPosition);
    PositionBar->addWidget(Play->lblPosition);

    VolumeBar = addToolBar(QStringLiteral("Volume"));
    VolumeBar->setObjectName(QStringLiteral("tbVolume"));
    tbVolume = new TZRTrackBar(VolumeBar);
    tbVolume->setObjectName(QStringLiteral("tbVolumeBar"));
    tbVolume->setOrientation(Qt::Horizontal);
    tbVolume->setFixedWidth(110);
    tbVolume->setToolTip(QStringLiteral("Volume"));
    VolumeBar->addWidget(tbVolume);
    sbMute = new QToolButton(VolumeBar);
    sbMute->setObjectName(QStringLiteral("sbMute"));
    sbMute->setCheckable(true);
    sbMute->setText(QStringLiteral("Mute"));
    sbMute->setToolTip(QStringLiteral("Mute"));
    VolumeBar->addWidget(sbMute);
    // Every value change runs VolumeChange, including one set by code such as SetVolume, so
    // setting the bar is enough to move the volume.
    connect(tbVolume, &QSlider::valueChanged, this,
            [this] { GuardHandler([this] { VolumeChange(); }); });
    connect(sbMute, &QToolButton::clicked, this, [this] { GuardHandler([this] { MuteClick(); }); });

    RateBar = addToolBar(QStringLiteral("Rate"));
    RateBar->setObjectName(QStringLiteral("tbRate"));
    RateBar->addWidget(Play->sbRate);
    Play->tbrRate->setFixedWidth(110);
    RateBar->addWidget(Play->tbrRate);
}

// Numbers the items depth-first: a menu's own action gets its number before its items do. With the
// menus built here, File is 0, Exit 1, Audio 2, Play 3 through Eject 7; the separator is skipped
// and uses no number, so Previous is 8. Skipped items' submenus are not walked. ApplyShortCuts
// uses these numbers as indexes into the stored list.
void TfrmMain::ForEachMenuItem(const std::function<void(QAction* Item, int Number)>& Routine) {
    int number = 0;
    // Held in a std::function so the lambda can call itself for submenus; it shares number by
    // reference across all levels.
    const std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& Items) {
        for (QAction* item : Items) {
            // Separators and items built at run time hold no stored shortcut.
            if (item->isSeparator() || item->property("tag").toInt() != 0) continue;
            Routine(item, number++);
            if (QMenu* sub = item->menu()) walk(sub->actions());
        }
    };
    walk(menuBar()->actions());
}

// What the main window is made of: its actions and menus, the two panes side by side over the
// tiled background, and the bars with the transport buttons, the volume and the mute button.
#include "shell/Main.h"

#include "base/Tilemap.h"
#include "base/ZRTrackB.h"
#include "catalogue/PlayList.h"
#include "platform/ActionList.h"
#include "platform/Application.h"
#include "playback/Player.h"

#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

TAction* MakeAction(QWidget* Owner, const char* Name, const QString& Caption,
                    const QKeySequence& ShortCut, const QString& Hint) {
    auto* action = new TAction(Caption, Owner);
    action->setObjectName(QString::fromLatin1(Name));
    action->setShortcut(ShortCut);
    action->setStatusTip(Hint);
    Owner->addAction(action);
    return action;
}

void NameMenu(QMenu* Menu, const char* Name) {
    Menu->setObjectName(QString::fromLatin1(Name));
    Menu->menuAction()->setObjectName(QString::fromLatin1(Name));
}

} // namespace

void TfrmMain::CreateActions() {
    FileExit =
        MakeAction(this, "FileExit", QStringLiteral("E&xit"), QKeySequence(Qt::ALT | Qt::Key_F4),
                   QStringLiteral("End your Tavelin session"));
    FileExit->OnExecute = [this](TAction*) { FileExitExecute(); };

    AudioPlay =
        MakeAction(this, "AudioPlay", QStringLiteral("&Play"), QKeySequence(Qt::CTRL | Qt::Key_P),
                   QStringLiteral("Play the selected item"));
    AudioPause =
        MakeAction(this, "AudioPause", QStringLiteral("P&ause"), QKeySequence(Qt::CTRL | Qt::Key_U),
                   QStringLiteral("Pause or resume playback"));
    AudioStop = MakeAction(this, "AudioStop", QStringLiteral("&Stop"),
                           QKeySequence(Qt::CTRL | Qt::Key_T), QStringLiteral("Stop playback"));
    AudioRewind =
        MakeAction(this, "AudioRewind", QStringLiteral("&Rewind"),
                   QKeySequence(Qt::CTRL | Qt::Key_R), QStringLiteral("Rewind the current item"));
    AudioEject =
        MakeAction(this, "AudioEject", QStringLiteral("&Eject"), QKeySequence(Qt::CTRL | Qt::Key_E),
                   QStringLiteral("Eject the current CD"));
    AudioPrevious = MakeAction(this, "AudioPrevious", QStringLiteral("Pre&vious Item"),
                               QKeySequence(Qt::Key_F3), QStringLiteral("Play the previous item"));
    AudioNext = MakeAction(this, "AudioNext", QStringLiteral("&Next Item"),
                           QKeySequence(Qt::Key_F4), QStringLiteral("Play the next item"));
    for (TAction* disabled :
         {AudioPlay, AudioPause, AudioStop, AudioRewind, AudioPrevious, AudioNext})
        disabled->setEnabled(false);
    CreateTransportHandlers();

    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    NameMenu(file, "mitFile");
    file->addAction(FileExit);
    QMenu* audio = bar->addMenu(QStringLiteral("&Audio"));
    NameMenu(audio, "mitAudio");
    audio->addActions({AudioPlay, AudioPause, AudioStop, AudioRewind, AudioEject});
    audio->addSeparator();
    audio->addActions({AudioPrevious, AudioNext});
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

void TfrmMain::BindPane(TCompoundPL* Pane) {
    Pane->OnEnter.Set(this,
                      [this](QObject* Sender) { CPLEnter(qobject_cast<TCompoundPL*>(Sender)); });
    Pane->OnChangeButtonStatus.Set(this, [this](QObject*) { UpdateTransportActions(); });
    Pane->SetOnPlayItem(this,
                        [this](QObject* Sender, TTAVObject* Item) { PlayItem(Sender, Item); });
    Pane->SetOnGetCDDBData(this, [this](QObject*, QStringList*& List) { List = &CDDatabase; });
    Pane->SetOnGetCDInfo(this, [this](QObject*, int& CDID, int& Tracks) {
        CDID = FPlayer ? FPlayer->GetCurrentCDID() : 0;
        Tracks = FPlayer ? FPlayer->GetTracks() : 0;
    });
    Pane->SetOnGetLength(this, [this](QObject* Sender, TLength& Length, TMediaType MediaType,
                                      const QString& FileName, int CDID, int Track) {
        GetLength(Sender, Length, MediaType, FileName, CDID, Track);
    });
    Pane->SetOnGetLengthDone(this, [this](QObject* Sender) { GetLengthDone(Sender); });
}

void TfrmMain::CreateBars() {
    StandardBar = addToolBar(QStringLiteral("Standard"));
    StandardBar->setObjectName(QStringLiteral("tbStandard"));
    StandardBar->addActions({AudioPrevious, AudioPlay, AudioPause, AudioStop, AudioNext});
    StandardBar->addSeparator();
    StandardBar->addActions({AudioRewind, AudioEject});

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
    connect(tbVolume, &QSlider::valueChanged, this,
            [this] { GuardHandler([this] { VolumeChange(); }); });
    connect(sbMute, &QToolButton::clicked, this, [this] { GuardHandler([this] { MuteClick(); }); });
}

void TfrmMain::ForEachMenuItem(const std::function<void(QAction* Item, int Number)>& Routine) {
    int number = 0;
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

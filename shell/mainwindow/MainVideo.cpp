#include "shell/mainwindow/MainVideo.h"

#include "base/ZRTrackB.h"
#include "platform/app/ActionList.h"
#include "platform/media/TMSMediaPlayer.h"
#include "platform/media/TMediaPlayer.h"
#include "playback/Player.h"
#include "shell/mainwindow/MainVolume.h"

#include <QTimer>
#include <QToolButton>

MainVideo::MainVideo(QWidget& Window, const std::unique_ptr<TPlayer>& Player,
                     const std::unique_ptr<MainPlay>& Play, MainVolumeHost& VolumeControls,
                     MainVolume& Volume)
    : FWindow(Window), FPlayer(Player), FPlay(Play), FVolumeControls(VolumeControls),
      FVolume(Volume) {}

MainVideo::~MainVideo() = default;

void MainVideo::ReadForcedBackEnd() {
    FMCIForced = MediaPlayerControlForcedOff();
}

void MainVideo::ChooseFileBackEnd() {
    TPlayer* player = FPlayer.get();
    FVideoControl = nullptr;
    if (!FMCIForced && IsMediaPlayerControlInstalled()) {
        try {
            QWidget* main = &FWindow;
            TZRTrackBar* tbVolume = FVolumeControls.VolumeTrackBar();
            QToolButton* sbMute = FVolumeControls.MuteButton();
            auto* window = new TfrmMP(Links(), main);
            FVideoControl = window->MPlayer;
            frmMP = window;
            FVideoWindow = window;
            FVideoWindowGone = connect(window, &QObject::destroyed, this, [this] {
                // The control goes with its window; the player must not keep it.
                FVideoControl = nullptr;
                if (TPlayer* player = FPlayer.get()) player->SetMSMediaPlayer(nullptr);
            });
            // The copies on the video window follow the main window's controls, from the state
            // they have reached by now.
            window->FollowVolumeControls(*tbVolume, *sbMute);
            connect(sbMute, &QAbstractButton::toggled, window, &TfrmMP::FollowMute);
            connect(tbVolume, &QAbstractSlider::valueChanged, window, &TfrmMP::FollowVolume);
            // Made after the main window first showed: its native window exists at once, as
            // it would have from that showing on.
            if (main->isVisible()) window->winId();
        } catch (...) {
            player->SetMSMediaPlayer(nullptr);
            delete frmMP.data();
            FVideoControl = nullptr;
        }
    }
    if (FVideoControl)
        player->SetMSMediaPlayer(FVideoControl);
    else
        player->CreateMCIFilePlayer();
}

VideoWindowLinks MainVideo::Links() const {
    VideoWindowLinks links;
    MainPlay& play = *FPlay;
    links.Play = play.Transport().AudioPlay;
    links.Pause = play.Transport().AudioPause;
    links.Stop = play.Transport().AudioStop;
    links.Rewind = play.Transport().AudioRewind;
    links.Previous = play.Transport().AudioPrevious;
    links.Next = play.Transport().AudioNext;
    links.Position = play.Position().tbrPosition;
    links.PositionEndScroll = [this] {
        if (FPlay) FPlay->Position().tbrPositionEndScroll();
    };
    links.Mute = FVolumeControls.MuteButton();
    links.MuteClick = [this] { FVolume.sbMuteClick(); };
    links.Volume = FVolumeControls.VolumeTrackBar();
    return links;
}

void MainVideo::MediaControlItemStarted() {
    TfrmMP* video = frmMP;
    if (!video) return;
    if (FPlayer->IsMediaUsingWindow()) {
        video->show();
        // A new item found the control still in full screen: the picture is there, not here.
        if (video->MPlayer->DisplaySize() == 3) {
            video->hide();
            video->Timer->start();
        } else {
            // A video that starts is seen: an open window that the main window covers (a
            // maximized one, say) comes to the front as a window that was hidden does.
            video->raise();
            video->activateWindow();
        }
    } else {
        video->close();
    }
}

bool MainVideo::VideoPositionDragging() {
    return frmMP && frmMP->tbrPosition->Dragging();
}

void MainVideo::SetVideoPosition(int Percent) {
    if (frmMP) frmMP->FollowPosition(Percent);
}

void MainVideo::EnableVideoPosition(bool Enabled) {
    if (frmMP) frmMP->tbrPosition->setEnabled(Enabled);
}

void MainVideo::DestroyVideoWindow() {
    disconnect(FVideoWindowGone);
    FVideoControl = nullptr;
    delete FVideoWindow.data();
}

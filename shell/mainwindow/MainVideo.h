#pragma once
// The main window's video window: made with the media player control when the player first needs
// a back end for files (unless the start's environment forces the other back end), shown for an
// item with a picture and closed for one without; its position bar follows the main one, its
// volume bar and mute button the main window's.
//
// The class needs no main window: it is given the window the video window belongs to, the player,
// the play coordination (whose transport actions and position bar the video window's buttons and
// bar run), and the volume work with the volume bar and the mute button that the video window's
// copies follow. It answers what the play coordination asks of the video window (PlayVideoHost).
// Everything runs on the GUI thread.

#include "shell/play/MainPlay.h"
#include "shell/play/VideoWindow.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QToolButton;
class QWidget;
class TMSMediaPlayer;
class TPlayer;
class TZRTrackBar;
class MainVolume;
class MainVolumeHost;

class MainVideo : public QObject, public PlayVideoHost {
public:
    // Player and Play are the window's, null before they are made and once they have gone.
    MainVideo(QWidget& Window, const std::unique_ptr<TPlayer>& Player,
              const std::unique_ptr<MainPlay>& Play, MainVolumeHost& VolumeControls,
              MainVolume& Volume);
    ~MainVideo() override;
    MainVideo(const MainVideo&) = delete;
    MainVideo& operator=(const MainVideo&) = delete;

    // Reads whether the start's environment forces the back end without the media player control
    // (TAVELIN_FORCE_MCI); the back end is chosen later, whenever it is first needed.
    void ReadForcedBackEnd();
    // Made by the player when a file first needs a back end, not at the start: the media player
    // control starts GStreamer and comes with the video window.
    void ChooseFileBackEnd();
    // An item started through the media player control; the video window's position bar.
    void MediaControlItemStarted() override;
    bool VideoPositionDragging() override;
    void SetVideoPosition(int Percent) override;
    void EnableVideoPosition(bool Enabled) override;
    // The media player control that plays files; null while there is none.
    TMSMediaPlayer* VideoControl() const { return FVideoControl; }
    // The video window this object made goes, and its going no longer reaches back here; not
    // whichever window the global names now (a later main window may have made its own).
    void DestroyVideoWindow();

private:
    // The main window's transport actions and controls that the video window's buttons and bars
    // run.
    VideoWindowLinks Links() const;

    QWidget& FWindow;
    const std::unique_ptr<TPlayer>& FPlayer;
    const std::unique_ptr<MainPlay>& FPlay;
    MainVolumeHost& FVolumeControls;
    MainVolume& FVolume;
    bool FMCIForced = false;
    TMSMediaPlayer* FVideoControl = nullptr;
    QPointer<QWidget> FVideoWindow;
    QMetaObject::Connection FVideoWindowGone;
};

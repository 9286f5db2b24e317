#pragma once
// The main window's video window: made with the media player control when the player first needs
// a back end for files (unless the start's environment forces the other back end), shown for an
// item with a picture and closed for one without; its position bar follows the main one, its
// volume bar and mute button the main window's.
//
// The class needs no main window: the player, the main window's controls that the video window's
// copies stand for, and the window it belongs to it asks of a MainVideoHost, which the main window
// implements. Everything runs on the GUI thread.

#include "shell/play/VideoWindow.h"

#include <QObject>
#include <QPointer>

class QToolButton;
class QWidget;
class TMSMediaPlayer;
class TPlayer;
class TZRTrackBar;

// What the video work asks of the main window.
class MainVideoHost {
public:
    virtual ~MainVideoHost() = default;

    // The player; null before it is made and once it has gone.
    virtual TPlayer* Player() = 0;
    // The main window's actions and controls that the video window's buttons and bars run.
    virtual VideoWindowLinks VideoLinks() = 0;
    // The volume bar and the mute button that the video window's copies follow.
    virtual TZRTrackBar* VolumeTrackBar() = 0;
    virtual QToolButton* MuteButton() = 0;
    // The window the video window belongs to.
    virtual QWidget* MainWindow() = 0;
};

class MainVideo : public QObject {
public:
    explicit MainVideo(MainVideoHost& Host);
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
    void MediaControlItemStarted();
    bool VideoPositionDragging();
    void SetVideoPosition(int Percent);
    void EnableVideoPosition(bool Enabled);
    // The media player control that plays files; null while there is none.
    TMSMediaPlayer* VideoControl() const { return FVideoControl; }
    // The video window this object made goes, and its going no longer reaches back here; not
    // whichever window the global names now (a later main window may have made its own).
    void DestroyVideoWindow();

private:
    MainVideoHost& FHost;
    bool FMCIForced = false;
    TMSMediaPlayer* FVideoControl = nullptr;
    QPointer<QWidget> FVideoWindow;
    QMetaObject::Connection FVideoWindowGone;
};

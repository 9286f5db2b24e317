#pragma once
// The main window's length work: the lists ask, one item at a time, and say when a run of
// questions is over. Files are measured by a hidden probe of the back end the player uses for
// files, made on the first question of a run and kept for the rest of it; CD tracks come from the
// player.
//
// The class needs no main window: the player, the control that plays files and the window a probe
// lives in it asks of a MainLengthHost, which the main window implements. Everything runs on the
// GUI thread.

#include "catalogue/PlayListDocument.h"
#include "catalogue/TAVList.h"

#include <QPointer>
#include <QString>

class QObject;
class QWidget;
class TMSMediaPlayer;
class TMediaPlayer;
class TPlayer;

// What the length work asks of the main window.
class MainLengthHost {
public:
    virtual ~MainLengthHost() = default;

    // The player; null before it is made and once it has gone.
    virtual TPlayer* Player() = 0;
    // The media player control that plays files (with the video window); null while there is
    // none.
    virtual TMSMediaPlayer* VideoControl() = 0;
    // The window a new probe of the media player control is made in: the floating palette while
    // it shows, else the main window.
    virtual QWidget* ProbeParent() = 0;
};

class MainLength {
public:
    explicit MainLength(MainLengthHost& Host) : FHost(Host) {}
    MainLength(const MainLength&) = delete;
    MainLength& operator=(const MainLength&) = delete;

    // Every list's OnGetLength: files through a hidden probe of the player's back end, CD tracks
    // from the player's knowledge of the disc in the drive.
    void GetLength(QObject* Sender, TLength& Length, TMediaType MediaType, const QString& FileName,
                   int CDID, int Track);
    // Every list's GetLengthDone: the run is over and its probes go.
    void GetLengthDone(QObject* Sender);
    // Milliseconds, -1 when the length cannot be found out.
    qint64 GetMediaLength(const QString& FileName);
    // Ends the measurement under way at once (it gives -1).
    void CancelLengthMeasure();

    // The probes of the current run; null between runs. The probe of the media player control
    // is a child of its window; the other belongs to the application.
    QPointer<TMSMediaPlayer> FMPProbe;
    QPointer<TMediaPlayer> FMCIProbe;
    // The probes' per-file time-out in milliseconds; 0 keeps theirs.
    int LengthMeasureTimeoutMs = 0;

private:
    void ReleaseLengthProbes();

    MainLengthHost& FHost;
    // Questions under way, and a release of the probes that waits for them.
    int FLengthQuestions = 0;
    bool FLengthProbesReleaseWaiting = false;
    QPointer<QObject> FLengthAsker;
};

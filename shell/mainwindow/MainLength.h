#pragma once
// The main window's length work: the lists ask, one item at a time, and say when a run of
// questions is over. Files are measured by a hidden probe of the back end the player uses for
// files, made on the first question of a run and kept for the rest of it; CD tracks come from the
// player.
//
// The class needs no main window: it is given the player, the video work (whose control plays
// files) and a way to find the window a probe lives in. Everything runs on the GUI thread.

#include "catalogue/PlayListDocument.h"
#include "catalogue/TAVList.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QObject;
class QWidget;
class TMSMediaPlayer;
class TMediaPlayer;
class TPlayer;
class MainVideo;

class MainLength {
public:
    // Player is the window's, null before it is made and once it has gone. ProbeParent answers the
    // window a new probe of the media player control is made in: the floating palette while it
    // shows, else the main window.
    MainLength(const std::unique_ptr<TPlayer>& Player, const MainVideo& Video,
               std::function<QWidget*()> ProbeParent)
        : FPlayer(Player), FVideo(Video), FProbeParent(std::move(ProbeParent)) {}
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

    const std::unique_ptr<TPlayer>& FPlayer;
    const MainVideo& FVideo;
    std::function<QWidget*()> FProbeParent;
    // Questions under way, and a release of the probes that waits for them.
    int FLengthQuestions = 0;
    bool FLengthProbesReleaseWaiting = false;
    QPointer<QObject> FLengthAsker;
};

#pragma once
// The main window's length work: the lists ask, one item at a time, and are answered later on
// the GUI thread while the window goes on with its events. Files are measured by a length probe
// of the media engine on a thread of the measuring's own, one file after another, made at the
// first question; the file that plays is measured by the control that plays it; CD tracks come
// from the player. A list's GetLengthDone (its run is over, or it was stopped) drops whatever it
// still waits for.
//
// The class needs no main window: it is given the player and the video work (whose control plays
// files).

#include "catalogue/views/PlayList.h"
#include "catalogue/PlayListDocument.h"
#include "catalogue/TAVList.h"

#include <QObject>
#include <QString>
#include <map>
#include <memory>

class TPlayer;
class MainVideo;

class MainLength {
public:
    // Player is the window's, null before it is made and once it has gone.
    MainLength(const std::unique_ptr<TPlayer>& Player, const MainVideo& Video);
    ~MainLength();
    MainLength(const MainLength&) = delete;
    MainLength& operator=(const MainLength&) = delete;

    // Every list's OnGetLength: Answer runs once, on the GUI thread, unless Sender's run is
    // dropped first (GetLengthDone) or this goes.
    void GetLength(QObject* Sender, TMediaType MediaType, const QString& FileName, int CDID,
                   int Track, TLengthAnswer Answer);
    // Every list's GetLengthDone: what Sender still waits for is dropped, and a file of it being
    // measured is let go at once.
    void GetLengthDone(QObject* Sender);
    // Questions under way (asked, not yet answered or dropped).
    int Pending() const { return int(FWaiting.size()); }

    // The probe's per-file time-out in milliseconds for the questions asked from now on; 0 keeps
    // its own.
    int LengthMeasureTimeoutMs = 0;

private:
    class Worker;
    void Answered(quint64 Id, qint64 Length);

    struct Waiting {
        QObject* Sender; // compared only: the list may be gone
        TLengthAnswer Answer;
    };

    const std::unique_ptr<TPlayer>& FPlayer;
    const MainVideo& FVideo;
    // The answers land here, on the GUI thread; none lands once it has gone.
    QObject FLanding;
    std::map<quint64, Waiting> FWaiting;
    quint64 FNextId = 1;
    std::unique_ptr<Worker> FWorker;
};

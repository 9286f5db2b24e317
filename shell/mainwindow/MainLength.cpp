// A measurement waits off the GUI thread while the window keeps its messages going, so anything
// can happen meanwhile: the asking list may be asked to stop (Esc), which ends the measurement at
// once, and the run may end, which releases the probes only once the question has returned.
#include "shell/mainwindow/MainLength.h"

#include "base/TAVError.h"
#include "base/ZRTools.h"
#include "catalogue/PlayList.h"
#include "platform/app/SysUtils.h"
#include "platform/media/MediaLibrary.h"
#include "platform/media/TMSMediaPlayer.h"
#include "platform/media/TMediaPlayer.h"
#include "playback/Player.h"
#include "shell/mainwindow/MainVideo.h"

#include <QApplication>

namespace {

// Counts a question for as long as it is under way.
class LengthQuestion {
public:
    explicit LengthQuestion(int& Count) : FCount(Count) { ++FCount; }
    ~LengthQuestion() { --FCount; }
    LengthQuestion(const LengthQuestion&) = delete;
    LengthQuestion& operator=(const LengthQuestion&) = delete;

private:
    int& FCount;
};

} // namespace

void MainLength::GetLength(QObject* Sender, TLength& Length, TMediaType MediaType,
                           const QString& FileName, int CDID, int Track) {
    switch (MediaType) {
    case mtFile: {
        FLengthAsker = Sender;
        Length = GetMediaLength(FileName);
        break;
    }
    case mtCDTrack: {
        // A play-list line may name a disc that is not in the drive (or none) or a track past
        // the disc's last: such an item has no length to show, which is no fault of the program.
        TPlayer* player = FPlayer.get();
        Length = player && Track > 0 && player->IsCDPresent() &&
                         CDID == player->GetCurrentCDID() && player->IsTrackWithinRange(Track)
                     ? player->GetTrackLength(CDID, Track)
                     : -1;
        break;
    }
    default:
        throw ETAVError(QStringLiteral("TfrmMain.GetLength: An invalid MediaType was encountered"));
    }
}

void MainLength::GetLengthDone(QObject*) {
    if (FLengthQuestions > 0) {
        // A question still waits on a probe (a run ended from inside its wait): the probe must
        // outlive it.
        FLengthProbesReleaseWaiting = true;
        return;
    }
    ReleaseLengthProbes();
}

void MainLength::ReleaseLengthProbes() {
    FLengthProbesReleaseWaiting = false;
    FLengthAsker = nullptr;
    delete FMPProbe.data();
    delete FMCIProbe.data();
}

void MainLength::CancelLengthMeasure() {
    if (FMPProbe) FMPProbe->CancelMeasure();
    if (FMCIProbe) FMCIProbe->CancelMeasure();
}

qint64 MainLength::GetMediaLength(const QString& FileName) {
    TPlayer* player = FPlayer.get();
    if (!player) return -1;
    qint64 result = -1;
    {
        const LengthQuestion question(FLengthQuestions);
        // While a measurement waits the messages go on; the list that asked may be told to
        // stop meanwhile, and then the file is not worth waiting for.
        const auto wait = [this](QObject*) {
            ProcessMessagesSafe();
            auto* asker = qobject_cast<TPlayList*>(FLengthAsker.data());
            if (asker && asker->CancelRequested()) CancelLengthMeasure();
        };
        // Choosing the back end needs the media module: its first load (GStreamer building its
        // registry on a first run) runs on a worker while the messages go on here.
        bool cancelled = false;
        MediaLibrary::Get([&] {
            wait(nullptr);
            auto* asker = qobject_cast<TPlayList*>(FLengthAsker.data());
            cancelled = cancelled || (asker && asker->CancelRequested());
        });
        if (cancelled) return -1;
        if (player->HasDirectShow()) {
            // The playing file is measured by the control that plays it, not opened twice.
            TMSMediaPlayer* playing = FVideo.VideoControl();
            if (playing && playing->FileName() == FileName && playing->IsDurationValid())
                return SecondsToMs(playing->Duration());
            if (!FMPProbe) {
                FMPProbe = new TMSMediaPlayer(FProbeParent());
                FMPProbe->move(-10000, -10000);
                FMPProbe->SetAutoStart(false);
                FMPProbe->SetMeasuring(true);
                if (LengthMeasureTimeoutMs > 0)
                    FMPProbe->SetMeasureTimeoutMs(LengthMeasureTimeoutMs);
                FMPProbe->OnMeasureWait = wait;
            }
            const QPointer<TMSMediaPlayer> probe = FMPProbe;
            probe->SetFileName(FileName);
            if (probe && probe->IsDurationValid()) result = SecondsToMs(probe->Duration());
        } else {
            if (TMediaPlayer* playing = player->FilePlayerDevice();
                playing && playing->FileName() == FileName)
                return playing->Length();
            if (!FMCIProbe) {
                FMCIProbe = new TMediaPlayer(qApp);
                FMCIProbe->SetVisible(false);
                FMCIProbe->SetDeviceType(dtAutoSelect);
                FMCIProbe->SetMeasuring(true);
                if (LengthMeasureTimeoutMs > 0)
                    FMCIProbe->SetMeasureTimeoutMs(LengthMeasureTimeoutMs);
                FMCIProbe->OnMeasureWait = wait;
            }
            const QPointer<TMediaPlayer> probe = FMCIProbe;
            probe->SetFileName(FileName);
            try {
                probe->Open();
                if (probe) {
                    probe->SetTimeFormat(tfMilliseconds);
                    result = probe->Length();
                }
            } catch (const EMCIDeviceError&) {
                result = -1;
            }
        }
    }
    if (FLengthProbesReleaseWaiting && FLengthQuestions == 0) ReleaseLengthProbes();
    return result;
}

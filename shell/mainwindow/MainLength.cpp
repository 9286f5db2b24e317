// The measuring thread owns its probe and blocks in it, one file at a time; the GUI thread only
// hands it files and takes the answers back through a queued call, so nothing here waits for a
// file on the GUI thread. What the lists hold (their answers, their items) stays on the GUI
// thread: the thread sees file names and numbers only.
#include "shell/mainwindow/MainLength.h"

#include "base/TAVError.h"
#include "base/ZRTools.h"
#include "platform/app/Application.h"
#include "platform/media/MediaLengthProbe.h"
#include "platform/media/TMSMediaPlayer.h"
#include "platform/media/TMediaPlayer.h"
#include "playback/Player.h"
#include "shell/mainwindow/MainVideo.h"

#include <QMetaObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <set>
#include <thread>

class MainLength::Worker {
public:
    // Answer is called on the measuring thread; it must only post.
    explicit Worker(std::function<void(quint64 Id, qint64 Length)> Answer)
        : FAnswer(std::move(Answer)), FThread([this] { Run(); }) {}
    ~Worker() {
        {
            std::lock_guard lock(FMutex);
            FStop = true;
            FQuestions.clear();
        }
        FChanged.notify_all();
        FThread.join();
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void Ask(quint64 Id, const QString& FileName, int TimeoutMs) {
        {
            std::lock_guard lock(FMutex);
            FQuestions.push_back({Id, FileName, TimeoutMs});
        }
        FChanged.notify_all();
    }
    // The questions of Ids not yet begun are dropped; the one being measured is let go.
    void Drop(const std::set<quint64>& Ids) {
        std::lock_guard lock(FMutex);
        std::erase_if(FQuestions, [&](const Question& q) { return Ids.contains(q.Id); });
        if (Ids.contains(FCurrent)) FCancelCurrent = true;
    }

private:
    struct Question {
        quint64 Id;
        QString FileName;
        int TimeoutMs;
    };

    void Run() {
        pthread_setname_np(pthread_self(), "tavelin-lengths");
        MediaLengthProbe probe;
        for (;;) {
            Question question;
            {
                std::unique_lock lock(FMutex);
                FChanged.wait(lock, [this] { return FStop || !FQuestions.empty(); });
                if (FStop) return;
                question = FQuestions.front();
                FQuestions.pop_front();
                FCurrent = question.Id;
                FCancelCurrent = false;
            }
            probe.SetTimeoutMs(question.TimeoutMs > 0 ? question.TimeoutMs
                                                      : MediaLengthProbe::kDefaultTimeoutMs);
            // The probe calls this every few milliseconds while it waits, on this thread.
            const MediaLengthResult result = probe.Measure(question.FileName, [&] {
                bool cancel = false;
                {
                    std::lock_guard lock(FMutex);
                    cancel = FStop || FCancelCurrent;
                }
                if (cancel) probe.Cancel();
            });
            {
                std::lock_guard lock(FMutex);
                FCurrent = 0;
                if (FStop) return;
            }
            FAnswer(question.Id,
                    result.Outcome == MediaLengthResult::moMeasured ? result.LengthMs : -1);
        }
    }

    std::function<void(quint64, qint64)> FAnswer;
    std::mutex FMutex;
    std::condition_variable FChanged;
    std::deque<Question> FQuestions;
    quint64 FCurrent = 0;
    bool FCancelCurrent = false;
    bool FStop = false;
    // Last: it starts once everything above is made.
    std::thread FThread;
};

MainLength::MainLength(const std::unique_ptr<TPlayer>& Player, const MainVideo& Video)
    : FPlayer(Player), FVideo(Video) {}

MainLength::~MainLength() = default;

void MainLength::GetLength(QObject* Sender, TMediaType MediaType, const QString& FileName,
                           int CDID, int Track, TLengthAnswer Answer) {
    TPlayer* player = FPlayer.get();
    switch (MediaType) {
    case mtFile: {
        if (!player) {
            Answer(-1);
            return;
        }
        // The file that plays is measured by the control that plays it, not opened twice.
        if (TMSMediaPlayer* playing = FVideo.VideoControl();
            playing && playing->FileName() == FileName && playing->IsDurationValid()) {
            Answer(SecondsToMs(playing->Duration()));
            return;
        }
        if (TMediaPlayer* playing = player->FilePlayerDevice();
            playing && playing->FileName() == FileName) {
            Answer(playing->Length());
            return;
        }
        if (!FWorker) {
            // The thread posts each answer to FLanding, which is gone before the worker is.
            FWorker = std::make_unique<Worker>([this](quint64 Id, qint64 Length) {
                QMetaObject::invokeMethod(
                    &FLanding, [this, Id, Length] { GuardHandler([&] { Answered(Id, Length); }); },
                    Qt::QueuedConnection);
            });
        }
        const quint64 id = FNextId++;
        FWaiting.emplace(id, Waiting{Sender, std::move(Answer)});
        FWorker->Ask(id, FileName, LengthMeasureTimeoutMs);
        break;
    }
    case mtCDTrack: {
        // A play-list line may name a disc that is not in the drive (or none) or a track past
        // the disc's last: such an item has no length to show, which is no fault of the program.
        Answer(player && Track > 0 && player->IsCDPresent() && CDID == player->GetCurrentCDID() &&
                       player->IsTrackWithinRange(Track)
                   ? player->GetTrackLength(CDID, Track)
                   : -1);
        break;
    }
    default:
        throw ETAVError(QStringLiteral("TfrmMain.GetLength: An invalid MediaType was encountered"));
    }
}

void MainLength::Answered(quint64 Id, qint64 Length) {
    const auto waiting = FWaiting.find(Id);
    if (waiting == FWaiting.end()) return;
    const TLengthAnswer answer = std::move(waiting->second.Answer);
    FWaiting.erase(waiting);
    answer(Length);
}

void MainLength::GetLengthDone(QObject* Sender) {
    std::set<quint64> dropped;
    std::erase_if(FWaiting, [&](const auto& entry) {
        if (entry.second.Sender != Sender) return false;
        dropped.insert(entry.first);
        return true;
    });
    if (FWorker && !dropped.empty()) FWorker->Drop(dropped);
}

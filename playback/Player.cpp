#include "playback/Player.h"

#include "base/TAVError.h"
#include "base/ZRTools.h"
#include "platform/app/Application.h"
#include "platform/app/Dialogs.h"
#include "platform/app/SysUtils.h"
#include "platform/media/FileEngines.h"
#include "platform/media/TMSMediaPlayer.h"
#include "platform/media/TMediaPlayer.h"
#include "playback/CDTrackEngine.h"

#include <QFileInfo>
#include <QThread>
#include <QWidget>
#include <utility>

namespace {

// Runs Body with the player's events locked, unlocking on every way out.
template <typename F> void WithEventsLocked(bool& Locked, F&& Body) {
    Locked = true;
    struct Unlock {
        bool& Flag;
        ~Unlock() { Flag = false; }
    } unlock{Locked};
    Body();
}

// The key an engine hands back for an item named to follow: the item's identity. The player holds
// every item it named until the next load, so no two of them share a key meanwhile.
quint64 KeyOf(const TTAVObject* Item) {
    return quint64(reinterpret_cast<quintptr>(Item));
}

} // namespace

TPlayer::TPlayer(QWidget* Host) : HostForm(Host) {
    WatchTimer = std::make_unique<QTimer>();
    WatchTimer->setInterval(500);
    QObject::connect(WatchTimer.get(), &QTimer::timeout, this,
                     [this] { GuardHandler([this] { CDWatchTimer(); }); });

    FCD = std::make_unique<CDTrackEngine>();
    BindEngine(FCD.get());
    OpenCDDrive();
}

TPlayer::~TPlayer() {
    // The control belongs to the video window and may outlive the player; whatever it reports
    // from now on must not reach a player that is gone.
    FFileEngine.reset();
    WatchTimer->stop();
    WatchTimer.reset();
    FCD.reset();
    FNamed.clear();
    ReleaseObject(FTAVObject, true);
}

void TPlayer::BindEngine(PlayerEngine* Engine) {
    // Each engine reports only about its own items: a report of the engine that does not play
    // the loaded item is of an item left behind.
    connect(Engine, &PlayerEngine::StateReported, this, [this, Engine](EngineState State) {
        if (this->Engine() == Engine) DoStateChange(ConvertEngineState(State), false);
    });
    connect(Engine, &PlayerEngine::Completed, this, [this] { MCINotify(); });
    connect(Engine, &PlayerEngine::Failed, this,
            [this](const QString& Text, int Code) { EngineFailed(Text, Code); });
    connect(Engine, &PlayerEngine::Warning, this,
            [this](const QString& Text) { EngineWarning(Text); });
    connect(Engine, &PlayerEngine::Advanced, this,
            [this, Engine](quint64 Key) { EngineAdvanced(Engine, Key); });
}

void TPlayer::SetFileBackEndChooser(std::function<void()> Chooser) {
    FChooser = std::move(Chooser);
}

void TPlayer::ChooseFileBackEnd() {
    if (FFileEngine || !FChooser) return;
    // Once: a control that goes later (its window closed) is not made again.
    const auto chooser = std::exchange(FChooser, nullptr);
    chooser();
}

bool TPlayer::HasDirectShow() {
    ChooseFileBackEnd();
    return FFileEngine && FFileEngine->Kind() == EngineKind::MediaControl;
}

void TPlayer::SetFileEngine(std::unique_ptr<PlayerEngine> Engine) {
    FFileEngine = std::move(Engine);
    if (FFileEngine) BindEngine(FFileEngine.get());
}

void TPlayer::SetMSMediaPlayer(TMSMediaPlayer* Control) {
    SetFileEngine(Control ? std::make_unique<MediaControlEngine>(Control) : nullptr);
}

void TPlayer::CreateMCIFilePlayer() {
    SetFileEngine(std::make_unique<MCIFileEngine>());
}

TMediaPlayer* TPlayer::FilePlayerDevice() const {
    const auto* engine = dynamic_cast<const MCIFileEngine*>(FFileEngine.get());
    return engine ? engine->Device() : nullptr;
}

TMediaPlayer* TPlayer::CDPlayerDevice() const {
    return FCD->Device();
}

TMSMediaPlayer* TPlayer::MediaPlayerControl() const {
    const auto* engine = dynamic_cast<const MediaControlEngine*>(FFileEngine.get());
    return engine ? engine->Control() : nullptr;
}

bool TPlayer::CheckPointers(const QString& Name, bool AllowNoItem, bool AllowNoFilePlayer,
                            bool RaiseOnFail) {
    // A back end still to be chosen counts as there: it is made as a file item needs it.
    const bool missing =
        (!FTAVObject && !AllowNoItem) || !FCD || (!FFileEngine && !FChooser && !AllowNoFilePlayer);
    if (missing && RaiseOnFail)
        throw ETAVError(
            QStringLiteral("TPlayer.") + Name +
            QStringLiteral(" => TPlayer.CheckPointers: One or more nil pointers detected"));
    return missing;
}

void TPlayer::CheckForFileMediaType() {
    if (FTAVObject && FTAVObject->Kind != mtFile)
        throw ETAVError(QStringLiteral(
            "TPlayer.CheckForFileMediaType: This operation can only be performed on files"));
}

PlayerEngine* TPlayer::Engine() {
    if (!FTAVObject) return nullptr;
    if (FTAVObject->Kind == mtCDTrack) return FCD.get();
    ChooseFileBackEnd();
    return FFileEngine.get();
}

TPlayerInterface TPlayer::GetInterface() {
    if (CheckPointers(QStringLiteral("GetInterface"), false, true, false)) return piNone;
    const PlayerEngine* engine = Engine();
    if (!engine) return piMCIFile; // a file item with no file back end
    switch (engine->Kind()) {
    case EngineKind::CDAudio:
        return piCDAudio;
    case EngineKind::MediaControl:
        return piDirectShow;
    case EngineKind::MCIFile:
        break;
    }
    return piMCIFile;
}

// The name users read for the way items play (About box, play-error box): the media player
// control or the command device, both over GStreamer here.
QString TPlayer::GetInterfaceName(bool ByProgram) {
    const bool directShow = ByProgram ? HasDirectShow() : GetInterface() == piDirectShow;
    return directShow ? QStringLiteral("media player control (GStreamer)")
                      : QStringLiteral("command device (GStreamer)");
}

void TPlayer::DoStateChange(TPlayState State, bool Ejected) {
    if (!EventsLocked && OnStateChange) OnStateChange(this, State, Ejected);
}

void TPlayer::DoErrorDisplayChange() {
    if (OnErrorDisplayChange) OnErrorDisplayChange(this);
}

void TPlayer::DoRateChange() {
    if (OnRateChange) OnRateChange(this);
}

TPlayState TPlayer::ConvertEngineState(EngineState State) {
    switch (State) {
    case EngineState::Stopped:
        return psStopped;
    case EngineState::Paused:
        return psPaused;
    case EngineState::Playing:
        return psPlaying;
    case EngineState::Other:
        break;
    }
    return psOther;
}

void TPlayer::SetTAVObject(TTAVObject* Item) {
    WithEventsLocked(EventsLocked, [&] {
        if (IsPlaying()) Stop();
        TTAVObject* old = FTAVObject;
        FTAVObject = Item ? Item->AddRef() : nullptr;
        ReleaseObject(old);
        ForgetQueue();
        // Only a CD track needs watching (the drive plays on into the next track by itself); an
        // idle player or a file wakes nobody.
        if (FTAVObject && FTAVObject->Kind == mtCDTrack)
            WatchTimer->start();
        else
            WatchTimer->stop();
        if (!FTAVObject) return;
        if (FTAVObject->Kind == mtCDTrack) {
            LoadCDItem();
            return;
        }
        // A file item needs a file back end; without one this is an internal fault, not a
        // crash.
        PlayerEngine* engine = Engine();
        if (!engine) CheckPointers(QStringLiteral("SetTAVObject"), false, false, true);
        if (!engine) return; // a back end still to be chosen that chose none
        if (!engine->Load({KeyOf(FTAVObject), FTAVObject->FileName, 0})) ErrorOccurred = true;
    });
}

void TPlayer::Play() {
    CheckPointers(QStringLiteral("Play"), false, false, true);
    if (PlayerEngine* engine = Engine(); engine && !engine->Play()) ErrorOccurred = true;
}

void TPlayer::Pause() {
    CheckPointers(QStringLiteral("Pause"), false, false, true);
    TPlayState newState = psPaused;
    WithEventsLocked(EventsLocked, [&] {
        if (GetPlayState() == psPaused) {
            Play();
            newState = psPlaying;
            return;
        }
        if (PlayerEngine* engine = Engine()) engine->Pause();
        newState = psPaused;
    });
    DoStateChange(newState, false);
}

void TPlayer::Stop() {
    CheckPointers(QStringLiteral("Stop"), false, false, true);
    ForgetQueue();
    if (PlayerEngine* engine = Engine()) engine->Stop();
}

void TPlayer::SetPosition(qint64 Ms) {
    CheckPointers(QStringLiteral("SetPosition"), false, false, true);
    if (PlayerEngine* engine = Engine()) engine->Seek(Ms);
}

void TPlayer::Rewind() {
    CheckPointers(QStringLiteral("Rewind"), false, false, true);
    SetPosition(0);
    Play();
}

void TPlayer::CloseMedia() {
    ForgetQueue();
    if (PlayerEngine* engine = Engine()) engine->Close();
}

TPlayState TPlayer::GetPlayState() {
    if (CheckPointers(QStringLiteral("GetPlayState"), false, false, false)) return psOther;
    PlayerEngine* engine = Engine();
    return engine ? ConvertEngineState(engine->State()) : psOther;
}

qint64 TPlayer::GetDuration() {
    CheckPointers(QStringLiteral("GetDuration"), false, false, true);
    PlayerEngine* engine = Engine();
    return engine ? engine->DurationMs() : 0;
}

qint64 TPlayer::GetPosition() {
    CheckPointers(QStringLiteral("GetPosition"), false, false, true);
    PlayerEngine* engine = Engine();
    return engine ? engine->PositionMs() : 0;
}

// Without the control there is no rate to read or set: 1 and nothing.
double TPlayer::GetRate() {
    CheckPointers(QStringLiteral("GetRate"), true, false, true);
    return FFileEngine ? FFileEngine->Rate() : 1.0;
}

void TPlayer::SetRate(double Value) {
    CheckPointers(QStringLiteral("SetRate"), true, true, true);
    if (FFileEngine) FFileEngine->SetRate(Value);
    DoRateChange();
}

bool TPlayer::IsMediaUsingWindow() {
    CheckPointers(QStringLiteral("IsMediaUsingWindow"), false, true, true);
    return FTAVObject->Kind == mtFile && FFileEngine && FFileEngine->ShowsPictureInControl();
}

// --- Going on without a gap --------------------------------------------------------------------

int TPlayer::QueueDepth() {
    PlayerEngine* engine = Engine();
    return engine ? engine->QueueDepth() : 0;
}

void TPlayer::SetUpcoming(const std::vector<TTAVObject*>& Items) {
    PlayerEngine* engine = Engine();
    if (!engine || engine->QueueDepth() == 0) return;
    MediaQueue queue;
    for (TTAVObject* item : Items) {
        if (static_cast<int>(queue.size()) >= engine->QueueDepth()) break;
        if (!item || item->Kind != mtFile || !QFileInfo(item->FileName).isFile()) break;
        queue.push_back({KeyOf(item), item->FileName});
        if (std::none_of(FNamed.begin(), FNamed.end(),
                         [item](const TTAVObjectRef& named) { return named.get() == item; }))
            FNamed.emplace_back(item);
    }
    if (queue == FUpcoming) return;
    FUpcoming = queue;
    engine->SetQueue(queue);
}

void TPlayer::ForgetQueue() {
    // Whatever the engine had queued belongs to the item it had loaded; it starts afresh.
    if (!FUpcoming.empty())
        if (PlayerEngine* engine = Engine()) engine->SetQueue({});
    FUpcoming.clear();
    FNamed.clear();
}

void TPlayer::EngineAdvanced(PlayerEngine* Sender, quint64 Key) {
    if (Sender != Engine()) return;
    const auto named = std::find_if(FNamed.begin(), FNamed.end(), [Key](const TTAVObjectRef& item) {
        return KeyOf(item.get()) == Key;
    });
    if (named == FNamed.end()) return;
    TTAVObject* old = FTAVObject;
    FTAVObject = named->get()->AddRef();
    ReleaseObject(old);
    if (!FUpcoming.empty()) FUpcoming.erase(FUpcoming.begin());
    if (OnAdvanced) OnAdvanced(this, FTAVObject);
}

// --- Reports of the back ends ------------------------------------------------------------------

// A completion of a command device: the state is read once the device has settled.
void TPlayer::MCINotify() {
    QThread::msleep(kNotifySettleMs);
    CheckPointers(QStringLiteral("MCINotify"), true, true, true);
    DoStateChange(GetPlayState(), false);
}

void TPlayer::EngineFailed(const QString& Text, int Code) {
    ErrorOccurred = true;
    DisplayErrorMessage(Text, Code);
}

void TPlayer::EngineWarning(const QString& Text) {
    CheckPointers(QStringLiteral("MPlayerWarning"), true, true, true);
    ErrorOccurred = true;
    DisplayErrorMessage(Text, -1);
}

void TPlayer::DisplayErrorMessage(const QString& ErrorText, int Code) {
    CheckPointers(QStringLiteral("DisplayErrorMessage"), true, true, true);
    ErrorDialogShowing = true;
    DoErrorDisplayChange();
    struct Done {
        TPlayer* Self;
        ~Done() {
            Self->ErrorDialogShowing = false;
            Self->DoErrorDisplayChange();
        }
    } done{this};
    if (!ShowErrors) return;
    const QString fileName = FTAVObject && FTAVObject->Kind == mtFile
                                 ? FTAVObject->FileName
                                 : QStringLiteral("Not available");
    const QString code = Code == -1 ? QStringLiteral("None") : QString::number(Code);
    const QString text =
        QStringLiteral("Tavelin was unable to play the requested item. If you were trying to play "
                       "a file, it may have been deleted or you may lack a driver appropriate for "
                       "the type of item you tried to play.\r\n\r\nIf you contact our technical "
                       "support department, please have the following information available:"
                       "\r\n\r\nError description: ") +
        ErrorText + QStringLiteral("\r\nFile name: ") + fileName +
        QStringLiteral("\r\nError code: ") + code + QStringLiteral("\r\nInterface: ") +
        GetInterfaceName(false);
    MessageBoxRequest box;
    box.Text = WrapTextAt(text, 85);
    box.Type = mtWarning;
    box.Buttons = mbOK;
    FUser->Ask(box);
}

// --- Releasing the playing file ----------------------------------------------------------------

void TPlayer::StopPlaybackAndReleaseFileHandle(bool AllowNonFile, bool SetBusy) {
    PlayerEngine* engine = Engine();
    if (!engine || !engine->KeepsFileOpen()) return;
    if (SetBusy) Busy = true;
    CheckPointers(QStringLiteral("StopPlaybackAndReleaseFileHandle"), false, false, true);
    if (!AllowNonFile) CheckForFileMediaType();
    SavedPosition = 0;
    SavedFileName.clear();
    WithEventsLocked(EventsLocked, [&] { engine->ReleaseFile(SavedFileName, SavedPosition); });
}

void TPlayer::ResumePlaybackAndLockFile(const QString& NewFileName) {
    struct ClearBusy {
        bool& Flag;
        ~ClearBusy() { Flag = false; }
    } clearBusy{Busy};
    CheckPointers(QStringLiteral("ResumePlaybackAndLockFile"), false, false, true);
    CheckForFileMediaType();
    PlayerEngine* engine = Engine();
    if (!engine || !engine->KeepsFileOpen()) return;
    if (!NewFileName.isEmpty()) SavedFileName = NewFileName;
    engine->RelockFile(SavedFileName, SavedPosition);
}

/*
 * Loads the media module once per process on a worker thread and hands it out to callers, who may
 * wait for it while their Wait callback runs in slices. Loader is a function-static object guarded
 * by one mutex: Start launches Load at most once, Load publishes Module or Error and sets Finished
 * under the lock, and Get waits on Done until Finished. The playback, element and MCI factories
 * and the length probe all go through Get; the probe checks its shared alive flag and its cancel
 * count after Get returns, since its Wait may cancel or destroy it.
 */
#include "platform/media/MediaLibrary.h"

#include "platform/app/Modules.h"
#include "platform/media/MediaModule.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <thread>

#ifdef TAVELIN_MEDIA_BUILTIN
extern "C" MediaModule* TavelinMediaModule();
#endif

namespace {

// How often a waiting caller's Wait runs.
constexpr auto kWaitSlice = std::chrono::milliseconds(5);

struct Loader {
    std::mutex Mutex;
    std::condition_variable Done;
    bool Started = false;
    bool Held = false;
    bool Finished = false;
    MediaModule* Module = nullptr;
    QString Error;
    std::thread Worker;

    ~Loader() {
        // A program that ends while GStreamer still starts waits for it rather than pull the
        // module's code away from under the worker.
        if (Worker.joinable()) Worker.join();
    }
};

Loader& TheLoader() {
    static Loader loader;
    return loader;
}

// The worker: loads the module and starts GStreamer.
void Load() {
    pthread_setname_np(pthread_self(), "tavelin-media");
    {
        Loader& loader = TheLoader();
        std::unique_lock lock(loader.Mutex);
        // A test's hold stops the worker here; HoldStartForTest(false) notifies Done to release
        // it.
        loader.Done.wait(lock, [&] { return !loader.Held; });
    }
    MediaModule* module = nullptr;
    QString error;
#ifdef TAVELIN_MEDIA_BUILTIN
    module = TavelinMediaModule();
#else
    QString why;
    if (auto entry = reinterpret_cast<MediaModuleEntry>(LoadModuleEntry(
            QStringLiteral("libtavelin-media.so"), TAVELIN_MEDIA_MODULE_ENTRY, &why)))
        module = entry();
    else
        error = QStringLiteral("The media engine cannot be loaded: %1").arg(why);
#endif
    // When Start fails, the module is dropped, so Get returns nullptr and LoadError explains why;
    // an empty error gets a general text.
    if (module && !module->Start(&error)) {
        if (error.isEmpty()) error = QStringLiteral("GStreamer cannot start.");
        module = nullptr;
    }
    Loader& loader = TheLoader();
    std::lock_guard lock(loader.Mutex);
    loader.Module = module;
    loader.Error = error;
    // Module, Error and Finished change under one lock, so a waiter woken by Done sees all three
    // together.
    loader.Finished = true;
    loader.Done.notify_all();
}

} // namespace

namespace MediaLibrary {

void Start() {
    Loader& loader = TheLoader();
    std::lock_guard lock(loader.Mutex);
    // Only the first call starts the worker; later calls return at once, even after a failed load.
    if (loader.Started) return;
    loader.Started = true;
    try {
        loader.Worker = std::thread(Load);
    } catch (const std::system_error& e) {
        loader.Error = QStringLiteral("The media engine cannot be loaded: %1")
                           .arg(QString::fromLocal8Bit(e.what()));
        loader.Finished = true;
    }
}

MediaModule* Get(const std::function<void()>& Wait) {
    Start();
    Loader& loader = TheLoader();
    std::unique_lock lock(loader.Mutex);
    while (!loader.Finished) {
        // Without Wait, the caller blocks until the worker finishes.
        if (!Wait) {
            loader.Done.wait(lock, [&] { return loader.Finished; });
            break;
        }
        if (loader.Done.wait_for(lock, kWaitSlice, [&] { return loader.Finished; })) break;
        // The lock is released around Wait, because Wait may call Get or Start again, and both
        // take this mutex.
        lock.unlock();
        Wait();
        lock.lock();
    }
    return loader.Module;
}

bool IsLoaded() {
    Loader& loader = TheLoader();
    std::lock_guard lock(loader.Mutex);
    return loader.Module != nullptr;
}

QString LoadError() {
    Loader& loader = TheLoader();
    std::lock_guard lock(loader.Mutex);
    return loader.Error;
}

void HoldStartForTest(bool Hold) {
    Loader& loader = TheLoader();
    std::lock_guard lock(loader.Mutex);
    loader.Held = Hold;
    loader.Done.notify_all();
}

QString Version() {
    MediaModule* module = Get();
    return module ? module->Version() : LoadError();
}

} // namespace MediaLibrary

// The platform's doors into the module.

std::unique_ptr<GstPlayback> GstPlayback::Create(Options options, QObject* parent) {
    MediaModule* module = MediaLibrary::Get();
    return module ? module->NewPlayback(options, parent) : nullptr;
}

bool GstElementAvailable(const char* Name) {
    MediaModule* module = MediaLibrary::Get();
    return module && module->ElementAvailable(Name);
}

std::unique_ptr<MCIDevice> CreateMCIDevice(TMPDeviceTypes Type) {
    MediaModule* module = MediaLibrary::Get();
    return module ? module->NewDevice(Type) : nullptr;
}

MediaLengthProbe::MediaLengthProbe() : FAlive(std::make_shared<bool>(true)) {}

// Only the shared flag changes here; a Measure waiting inside this probe's Wait holds its own copy
// of FAlive and returns without touching the destroyed probe.
MediaLengthProbe::~MediaLengthProbe() {
    *FAlive = false;
}

void MediaLengthProbe::SetTimeoutMs(int Value) {
    // Zero and negative values become 1.
    FTimeoutMs = std::max(1, Value);
    if (FEngine) FEngine->SetTimeoutMs(FTimeoutMs);
}

int MediaLengthProbe::Pending() const {
    return FWaitingForModule + (FEngine ? FEngine->Pending() : 0);
}

void MediaLengthProbe::Cancel() {
    ++FCancels;
    if (FEngine) FEngine->Cancel();
}

MediaLengthResult MediaLengthProbe::Measure(const QString& FileName,
                                            const std::function<void()>& Wait) {
    if (!FEngine) {
        // The first question waits for the module, its Wait running meanwhile; the probe may be
        // cancelled or go away inside it.
        const std::shared_ptr<bool> alive = FAlive;
        const quint64 cancels = FCancels;
        // This counts the question in Pending while the module loads.
        ++FWaitingForModule;
        MediaModule* module = MediaLibrary::Get(Wait);
        MediaLengthResult result;
        result.Outcome = MediaLengthResult::moCancelled;
        result.Text = QStringLiteral("The measurement was cancelled");
        // When the probe was destroyed during Get, the result returns before any member is
        // touched, including FWaitingForModule.
        if (!*alive) return result;
        --FWaitingForModule;
        // A Cancel during the wait changes the count (say from 3 to 4), and the question answers
        // moCancelled.
        if (FCancels != cancels) return result;
        if (!module) {
            result.Outcome = MediaLengthResult::moNotMedia;
            result.Text = MediaLibrary::LoadError();
            return result;
        }
        // A nested question run from Wait may have made the engine already, so it is made only
        // once.
        if (!FEngine) {
            FEngine = module->NewLengthEngine();
            FEngine->SetTimeoutMs(FTimeoutMs);
        }
    }
    return FEngine->Measure(FileName, Wait);
}

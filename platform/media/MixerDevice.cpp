#include "platform/media/MixerDevice.h"

#include "platform/app/GuiThread.h"

#include <QCoreApplication>
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/operation.h>
#include <pulse/rtclock.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>
#include <pulse/volume.h>

namespace {

// A local server answers in well under a millisecond; these only bound a server that hangs.
constexpr int kConnectTimeoutMs = 5000;
constexpr int kRequestTimeoutMs = 2000;
// A volume or mute write waits no longer than this for its answer: the GUI thread makes it, and a
// halted server must not hold the window. An unanswered write goes on by itself; the sink's
// change notification tells the outcome.
constexpr int kWriteWaitMs = 150;
// After a lost connection the server is tried again, soon at first (a restarting server is back
// within a second) and then every 2 s at the longest, so that it is found soon after it returns.
constexpr int kFirstRetryMs = 250;
constexpr int kLongestRetryMs = 2000;

constexpr quint32 kSpeakersLineID = 1;
constexpr quint32 kVolumeControlID = 1;
constexpr quint32 kMuteControlID = 2;
constexpr int kVolumeMaximum = 65535;

// 65535 stands for the sink's normal volume; louder settings made elsewhere read as 65535.
// The two conversions round so that every value 0..65535 comes back unchanged.
int ToControlValue(pa_volume_t volume) {
    const quint64 scaled =
        (quint64(volume) * kVolumeMaximum + PA_VOLUME_NORM / 2) / quint64(PA_VOLUME_NORM);
    return int(std::min<quint64>(scaled, kVolumeMaximum));
}

pa_volume_t ToPulseVolume(int value) {
    return pa_volume_t((quint64(value) * PA_VOLUME_NORM + kVolumeMaximum / 2) / kVolumeMaximum);
}

class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : FLoop(loop) {
        pa_threaded_mainloop_lock(FLoop);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(FLoop); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* FLoop;
};

} // namespace

// Everything below runs with the main loop's lock held: the GUI thread takes it around each call,
// and the loop thread holds it while it runs the callbacks.
namespace {
struct WriteResult;
}

struct MixerDevice::Impl {
    pa_threaded_mainloop* Loop = nullptr;
    pa_context* Context = nullptr;
    bool Started = false;
    bool Opening = true;               // no notifications for what Open itself reads
    std::unique_ptr<GuiCallGate> Gate; // set once connected
    std::function<void(quint32)> OnChange;
    std::function<void()> OnLineChange;
    bool LineReported = false;      // what the owner was last told: the speakers line is there
    pa_time_event* Retry = nullptr; // the next attempt to reach a lost server
    int RetryDelayMs = kFirstRetryMs;
    QString ProductName;
    std::string DefaultSinkName;

    // What the server last told us about the default sink, corrected by our own writes.
    struct {
        bool Exists = false;
        uint32_t Index = PA_INVALID_INDEX;
        std::string Name;
        pa_cvolume Volume{};
        bool Mute = false;
    } Sink;

    // Each write of ours counts up; a sink answer asked for before our latest write may show an
    // older state than the one we set, so it is dropped and asked for again.
    quint64 WriteGeneration = 0;
    std::deque<quint64> SinkRequests; // the generation each outstanding sink request was sent in

    ~Impl() { Shutdown(); }

    int Connect(QObject* context, std::function<void(quint32)> onChange,
                std::function<void()> onLineChange);
    bool NewContext();
    void DropContext();
    void Shutdown();
    bool Ready() const { return Context && pa_context_get_state(Context) == PA_CONTEXT_READY; }
    int FailureCode() const { return Ready() ? MixerResult::Unspecified : MixerResult::NoDriver; }
    bool Wait(const std::function<bool()>& done, int timeoutMs);
    bool WaitOperation(pa_operation* operation);
    void RequestServerInfo();
    void RequestSink();
    void Post(quint32 controlId);
    bool UpdateLine();
    void OnContextState(pa_context* context);
    void OnConnectionLost();
    void OnReconnected();
    int NextRetryDelay();
    void ArmRetry(int delayMs);
    void OnRetry();
    void OnServerInfo(const pa_server_info* info);
    void OnSinkInfo(const pa_sink_info* info, int eol);
    void OnSubscription(pa_subscription_event_type_t type, uint32_t index);
    // Frees the results of writes no one waits for any more: those answered, or (All, once the
    // context is gone and no callback can run) every one.
    void SweepWrites(bool All);
    std::vector<std::unique_ptr<WriteResult>> PendingWrites;
};

namespace {

struct LoopTimeout {
    pa_threaded_mainloop* Loop;
    bool Expired = false;
};

struct RequestResult {
    pa_threaded_mainloop* Loop;
    bool Success = false;
};

struct WriteResult {
    pa_threaded_mainloop* Loop;
    bool Answered = false;
    bool Success = false;
};

void SignalLoop(pa_threaded_mainloop* loop) {
    pa_threaded_mainloop_signal(loop, 0);
}

} // namespace

int MixerDevice::Impl::Connect(QObject* context, std::function<void(quint32)> onChange,
                               std::function<void()> onLineChange) {
    Loop = pa_threaded_mainloop_new();
    if (!Loop) return MixerResult::Unspecified;
    if (!NewContext()) return Context ? MixerResult::NoDriver : MixerResult::Unspecified;
    if (pa_threaded_mainloop_start(Loop) < 0) return MixerResult::Unspecified;
    Started = true;

    LoopLock lock(Loop);
    Wait(
        [this] {
            const pa_context_state_t state = pa_context_get_state(Context);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        },
        kConnectTimeoutMs);
    if (!Ready()) return MixerResult::NoDriver;
    if (context) {
        Gate = std::make_unique<GuiCallGate>(context);
        OnChange = std::move(onChange);
        OnLineChange = std::move(onLineChange);
    }

    // Subscribe first, so that no change between the first reading and the subscription is lost.
    RequestResult subscribed{Loop};
    if (!WaitOperation(pa_context_subscribe(
            Context,
            pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER),
            [](pa_context*, int success, void* result) {
                auto* r = static_cast<RequestResult*>(result);
                r->Success = success != 0;
                SignalLoop(r->Loop);
            },
            &subscribed)) ||
        !subscribed.Success)
        return FailureCode();
    if (!WaitOperation(pa_context_get_server_info(
            Context,
            [](pa_context*, const pa_server_info* info, void* self) {
                static_cast<Impl*>(self)->OnServerInfo(info);
            },
            this)))
        return FailureCode();
    if (!Wait([this] { return SinkRequests.empty() || !Ready(); }, kRequestTimeoutMs) || !Ready())
        return FailureCode();
    LineReported = Sink.Exists;
    Opening = false;
    return MixerResult::NoError;
}

// A context for the server the client library names; false when it cannot even try. Opening the
// mixer never starts a sound server as a side effect.
bool MixerDevice::Impl::NewContext() {
    QByteArray name = QCoreApplication::applicationName().toUtf8();
    if (name.isEmpty()) name = "Tavelin";
    Context = pa_context_new(pa_threaded_mainloop_get_api(Loop), name.constData());
    if (!Context) return false;
    pa_context_set_state_callback(
        Context,
        [](pa_context* context, void* self) { static_cast<Impl*>(self)->OnContextState(context); },
        this);
    pa_context_set_subscribe_callback(
        Context,
        [](pa_context*, pa_subscription_event_type_t type, uint32_t index, void* self) {
            static_cast<Impl*>(self)->OnSubscription(type, index);
        },
        this);
    return pa_context_connect(Context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
}

void MixerDevice::Impl::DropContext() {
    if (!Context) return;
    pa_context_set_subscribe_callback(Context, nullptr, nullptr);
    pa_context_set_state_callback(Context, nullptr, nullptr);
    if (PA_CONTEXT_IS_GOOD(pa_context_get_state(Context))) pa_context_disconnect(Context);
    pa_context_unref(Context);
    Context = nullptr;
    SweepWrites(true);
}

void MixerDevice::Impl::Shutdown() {
    if (Loop && Started) {
        LoopLock lock(Loop);
        if (Retry) pa_threaded_mainloop_get_api(Loop)->time_free(Retry);
        Retry = nullptr;
        if (Context) {
            pa_context_set_subscribe_callback(Context, nullptr, nullptr);
            pa_context_set_state_callback(Context, nullptr, nullptr);
            pa_context_disconnect(Context);
        }
    }
    if (Loop && Started) pa_threaded_mainloop_stop(Loop);
    Started = false;
    if (Context) {
        if (PA_CONTEXT_IS_GOOD(pa_context_get_state(Context))) pa_context_disconnect(Context);
        pa_context_unref(Context);
        Context = nullptr;
    }
    if (Loop) {
        pa_threaded_mainloop_free(Loop);
        Loop = nullptr;
    }
    SweepWrites(true);
}

void MixerDevice::Impl::SweepWrites(bool All) {
    std::erase_if(PendingWrites,
                  [All](const std::unique_ptr<WriteResult>& r) { return All || r->Answered; });
}

bool MixerDevice::Impl::Wait(const std::function<bool()>& done, int timeoutMs) {
    if (!Context) return done();
    LoopTimeout timeout{Loop};
    pa_time_event* timer = pa_context_rttime_new(
        Context, pa_rtclock_now() + pa_usec_t(timeoutMs) * PA_USEC_PER_MSEC,
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* data) {
            auto* t = static_cast<LoopTimeout*>(data);
            t->Expired = true;
            SignalLoop(t->Loop);
        },
        &timeout);
    if (!timer) return done();
    while (!done() && !timeout.Expired)
        pa_threaded_mainloop_wait(Loop);
    pa_threaded_mainloop_get_api(Loop)->time_free(timer);
    return done();
}

// Waits for the request to be answered; one that is not answered in time is cancelled, so its
// callback can no longer touch what the caller passed it.
bool MixerDevice::Impl::WaitOperation(pa_operation* operation) {
    if (!operation) return false;
    const bool finished =
        Wait([operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; },
             kRequestTimeoutMs);
    if (!finished) pa_operation_cancel(operation);
    const bool done = finished && pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    return done;
}

void MixerDevice::Impl::RequestServerInfo() {
    if (pa_operation* operation = pa_context_get_server_info(
            Context,
            [](pa_context*, const pa_server_info* info, void* self) {
                static_cast<Impl*>(self)->OnServerInfo(info);
            },
            this))
        pa_operation_unref(operation);
}

void MixerDevice::Impl::RequestSink() {
    if (DefaultSinkName.empty()) return;
    if (pa_operation* operation = pa_context_get_sink_info_by_name(
            Context, DefaultSinkName.c_str(),
            [](pa_context*, const pa_sink_info* info, int eol, void* self) {
                static_cast<Impl*>(self)->OnSinkInfo(info, eol);
            },
            this)) {
        SinkRequests.push_back(WriteGeneration);
        pa_operation_unref(operation);
    }
}

void MixerDevice::Impl::Post(quint32 controlId) {
    if (!Gate || Opening || !OnChange) return;
    Gate->Post([onChange = OnChange, controlId] { onChange(controlId); });
}

// Tells the owner when the speakers line comes or goes (with the server or with the default
// sink); answers whether it did.
bool MixerDevice::Impl::UpdateLine() {
    const bool available = Ready() && Sink.Exists;
    if (available == LineReported) return false;
    LineReported = available;
    if (!Gate || Opening || !OnLineChange) return false;
    Gate->Post([onLineChange = OnLineChange] { onLineChange(); });
    return true;
}

void MixerDevice::Impl::OnContextState(pa_context* context) {
    SignalLoop(Loop);
    // Open waits for its own connection and gives up on it when it fails.
    if (Opening || context != Context) return;
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY)
        OnReconnected();
    else if (!PA_CONTEXT_IS_GOOD(state))
        OnConnectionLost();
}

// The server went away (ended, crashed, restarted): what we knew of it is void, and the device
// goes on trying to reach it, so that the owner's controls come back by themselves.
void MixerDevice::Impl::OnConnectionLost() {
    SinkRequests.clear();
    DefaultSinkName.clear();
    Sink.Exists = false;
    UpdateLine();
    ArmRetry(NextRetryDelay());
}

void MixerDevice::Impl::OnReconnected() {
    RetryDelayMs = kFirstRetryMs;
    ArmRetry(0);
    // Subscribed before the first reading, as on opening; the answers arrive in this order.
    if (pa_operation* operation = pa_context_subscribe(
            Context,
            pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER),
            nullptr, nullptr))
        pa_operation_unref(operation);
    RequestServerInfo();
}

int MixerDevice::Impl::NextRetryDelay() {
    const int delay = RetryDelayMs;
    RetryDelayMs = std::min(RetryDelayMs * 2, kLongestRetryMs);
    return delay;
}

// The next attempt replaces any pending one; 0 only cancels.
void MixerDevice::Impl::ArmRetry(int delayMs) {
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(Loop);
    if (Retry) api->time_free(Retry);
    Retry = nullptr;
    if (delayMs <= 0) return;
    timeval when{};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, pa_usec_t(delayMs) * PA_USEC_PER_MSEC);
    Retry = api->time_new(
        api, &when,
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
            static_cast<Impl*>(self)->OnRetry();
        },
        this);
}

void MixerDevice::Impl::OnRetry() {
    ArmRetry(0);
    DropContext();
    const bool trying = NewContext();
    // A failure to connect arrives through the state callback, which arms the next attempt; a
    // server that takes the connection but never answers is given up on after the time-out.
    if (!Retry) ArmRetry(trying ? kConnectTimeoutMs : NextRetryDelay());
}

void MixerDevice::Impl::OnServerInfo(const pa_server_info* info) {
    SignalLoop(Loop);
    if (!info) return;
    ProductName = QString::fromUtf8(info->server_name ? info->server_name : "PulseAudio");
    if (info->server_version) ProductName += u' ' + QString::fromUtf8(info->server_version);
    const std::string name = info->default_sink_name ? info->default_sink_name : "";
    if (name == DefaultSinkName && (Sink.Exists || name.empty())) return;
    DefaultSinkName = name;
    if (name.empty()) {
        Sink.Exists = false;
        UpdateLine();
    } else {
        RequestSink();
    }
}

void MixerDevice::Impl::OnSinkInfo(const pa_sink_info* info, int eol) {
    if (eol != 0) {
        const bool current = !SinkRequests.empty() && SinkRequests.front() == WriteGeneration;
        if (!SinkRequests.empty()) SinkRequests.pop_front();
        // The default sink named by the server is gone already.
        if (eol < 0 && current && Sink.Name != DefaultSinkName) {
            Sink.Exists = false;
            UpdateLine();
        }
        // A dropped answer may have carried a change made elsewhere (the mute, while we set the
        // volume); make sure a current answer follows.
        if (!current && std::find(SinkRequests.begin(), SinkRequests.end(), WriteGeneration) ==
                            SinkRequests.end())
            RequestSink();
        SignalLoop(Loop);
        return;
    }
    if (!info || SinkRequests.empty() || SinkRequests.front() != WriteGeneration) return;
    if (!info->name || DefaultSinkName != info->name || info->volume.channels == 0) return;
    const bool otherSink =
        !Sink.Exists || Sink.Index != info->index || Sink.Volume.channels != info->volume.channels;
    const bool volumeChanged = otherSink || !pa_cvolume_equal(&Sink.Volume, &info->volume);
    const bool muteChanged = otherSink || Sink.Mute != (info->mute != 0);
    Sink.Exists = true;
    Sink.Index = info->index;
    Sink.Name = info->name;
    Sink.Volume = info->volume;
    Sink.Mute = info->mute != 0;
    // A line that has just come back is read whole by its owner.
    if (UpdateLine()) return;
    if (volumeChanged) Post(kVolumeControlID);
    if (muteChanged) Post(kMuteControlID);
}

void MixerDevice::Impl::OnSubscription(pa_subscription_event_type_t type, uint32_t index) {
    const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
        // Among others, the default sink changed.
        RequestServerInfo();
    } else if (facility == PA_SUBSCRIPTION_EVENT_SINK && Sink.Exists && index == Sink.Index) {
        if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
            Sink.Exists = false; // the server names the new default sink next
            UpdateLine();
        } else {
            RequestSink();
        }
    }
}

MixerDevice::MixerDevice() = default;

MixerDevice::~MixerDevice() {
    Close();
}

int MixerDevice::Open(int deviceId, bool midiOutput, QObject* context,
                      std::function<void(quint32 controlId)> onChange,
                      std::function<void()> onLineChange) {
    Close();
    if (midiOutput ? deviceId != MidiMapper : deviceId != 0) return MixerResult::BadDeviceId;
    auto impl = std::make_unique<Impl>();
    const int result = impl->Connect(context, std::move(onChange), std::move(onLineChange));
    if (result != MixerResult::NoError) return result;
    FImpl = std::move(impl);
    return MixerResult::NoError;
}

// The loop thread stops before the gate closes, which drops the notifications still on their way.
void MixerDevice::Close() {
    FImpl.reset();
}

bool MixerDevice::IsOpen() const {
    return FImpl != nullptr;
}

int MixerDevice::GetCaps(MixerCaps& caps) const {
    if (!FImpl) return MixerResult::InvalidHandle;
    LoopLock lock(FImpl->Loop);
    caps.ProductName = FImpl->ProductName;
    return MixerResult::NoError;
}

int MixerDevice::GetLine(MixerLineRole role, MixerLine& line) const {
    if (!FImpl) return MixerResult::InvalidHandle;
    LoopLock lock(FImpl->Loop);
    if (!FImpl->Ready()) return MixerResult::NoDriver;
    if (role != MixerLineRole::Speakers || !FImpl->Sink.Exists) return MixerResult::InvalidLine;
    line.LineID = kSpeakersLineID;
    line.Channels = FImpl->Sink.Volume.channels;
    return MixerResult::NoError;
}

int MixerDevice::GetLineControl(quint32 lineId, MixerControlKind kind,
                                MixerControl& control) const {
    if (!FImpl) return MixerResult::InvalidHandle;
    LoopLock lock(FImpl->Loop);
    if (!FImpl->Ready()) return MixerResult::NoDriver;
    if (lineId != kSpeakersLineID || !FImpl->Sink.Exists) return MixerResult::InvalidLine;
    switch (kind) {
    case MixerControlKind::Volume:
        control = {kVolumeControlID, FImpl->Sink.Volume.channels == 1, 0, kVolumeMaximum};
        return MixerResult::NoError;
    case MixerControlKind::Mute:
        control = {kMuteControlID, true, 0, 1};
        return MixerResult::NoError;
    case MixerControlKind::Treble:
    case MixerControlKind::Bass:
        break;
    }
    return MixerResult::InvalidControl;
}

int MixerDevice::GetControlValues(quint32 controlId, int channels, std::vector<int>& values) const {
    if (!FImpl) return MixerResult::InvalidHandle;
    LoopLock lock(FImpl->Loop);
    if (!FImpl->Ready()) return MixerResult::NoDriver;
    if (channels < 1) return MixerResult::InvalidParameter;
    // Every control belongs to the speakers line: without it, that is what is missing.
    const auto& sink = FImpl->Sink;
    if (!sink.Exists) return MixerResult::InvalidLine;
    if (controlId != kVolumeControlID && controlId != kMuteControlID)
        return MixerResult::InvalidControl;
    values.assign(channels, 0);
    for (int i = 0; i < channels; ++i)
        values[i] = controlId == kMuteControlID
                        ? (sink.Mute ? 1 : 0)
                        : ToControlValue(sink.Volume.values[std::min(i, sink.Volume.channels - 1)]);
    return MixerResult::NoError;
}

int MixerDevice::SetControlValues(quint32 controlId, const std::vector<int>& values) {
    if (!FImpl) return MixerResult::InvalidHandle;
    Impl& impl = *FImpl;
    LoopLock lock(impl.Loop);
    if (!impl.Ready()) return MixerResult::NoDriver;
    if (values.empty()) return MixerResult::InvalidParameter;
    if (!impl.Sink.Exists) return MixerResult::InvalidLine;
    if (controlId != kVolumeControlID && controlId != kMuteControlID)
        return MixerResult::InvalidControl;
    const int maximum = controlId == kMuteControlID ? 1 : kVolumeMaximum;
    for (int value : values)
        if (value < 0 || value > maximum) return MixerResult::InvalidValue;

    // The answer may come after this call returned: a result the caller stopped waiting for stays
    // with the device until its callback ran or the connection is gone.
    impl.SweepWrites(false);
    auto* result = new WriteResult{impl.Loop};
    const auto onDone = [](pa_context*, int success, void* data) {
        auto* r = static_cast<WriteResult*>(data);
        r->Answered = true;
        r->Success = success != 0;
        SignalLoop(r->Loop);
    };
    ++impl.WriteGeneration;
    pa_operation* operation = nullptr;
    if (controlId == kVolumeControlID) {
        pa_cvolume volume = impl.Sink.Volume;
        const int largest = *std::max_element(values.begin(), values.end());
        for (int i = 0; i < volume.channels; ++i) {
            const int value = values.size() == 1       ? values[0]
                              : i < int(values.size()) ? values[i]
                                                       : largest;
            volume.values[i] = ToPulseVolume(value);
        }
        impl.Sink.Volume = volume;
        operation = pa_context_set_sink_volume_by_index(impl.Context, impl.Sink.Index, &volume,
                                                        onDone, result);
    } else {
        impl.Sink.Mute = values[0] != 0;
        operation = pa_context_set_sink_mute_by_index(impl.Context, impl.Sink.Index,
                                                      impl.Sink.Mute ? 1 : 0, onDone, result);
    }
    if (!operation) {
        delete result;
        impl.RequestSink();
        return impl.FailureCode();
    }
    impl.Wait([result] { return result->Answered; }, kWriteWaitMs);
    pa_operation_unref(operation);
    if (!result->Answered) {
        // Under way: the server answers later, or the connection's loss ends the request.
        impl.PendingWrites.emplace_back(result);
        return impl.Ready() ? MixerResult::NoError : impl.FailureCode();
    }
    const bool success = result->Success;
    delete result;
    if (!success) {
        // What we assumed about the sink may be wrong now; ask for the truth.
        impl.RequestSink();
        return impl.FailureCode();
    }
    return MixerResult::NoError;
}

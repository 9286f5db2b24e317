#include "platform/mediamodule/AudioOutput.h"

#include <QElapsedTimer>
#include <atomic>
#include <gst/gst.h>
#include <mutex>
#include <pulse/context.h>
#include <pulse/mainloop.h>

namespace {

std::mutex gArmedMutex;
std::function<void()> gArmed;

// A sink renders a buffer inside the call that hands it over, and takes the next one only after
// that call returned: the second buffer since the start (or since a flush) therefore arrives
// once the first has been rendered. The first one may wait long before that, held as the preroll
// of a paused pipeline.
struct FirstAudio {
    std::function<void()> Hook;
    std::atomic<int> Buffers{0};

    static GstPadProbeReturn OnData(GstPad*, GstPadProbeInfo* info, gpointer data) {
        auto* self = static_cast<FirstAudio*>(data);
        if (GST_PAD_PROBE_INFO_TYPE(info) &
            (GST_PAD_PROBE_TYPE_EVENT_BOTH | GST_PAD_PROBE_TYPE_EVENT_FLUSH)) {
            if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_FLUSH_STOP)
                self->Buffers = 0;
            return GST_PAD_PROBE_OK;
        }
        if (++self->Buffers < 2) return GST_PAD_PROBE_OK;
        self->Hook();
        return GST_PAD_PROBE_REMOVE;
    }
};

} // namespace

GstElement* MakeAudioOutput() {
    GstElement* sink = gst_element_factory_make("autoaudiosink", nullptr);
    std::function<void()> hook;
    {
        std::lock_guard lock(gArmedMutex);
        hook.swap(gArmed);
    }
    if (!sink || !hook) return sink;
    if (GstPad* pad = gst_element_get_static_pad(sink, "sink")) {
        gst_pad_add_probe(pad,
                          GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER |
                                          GST_PAD_PROBE_TYPE_BUFFER_LIST |
                                          GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                          &FirstAudio::OnData, new FirstAudio{std::move(hook)},
                          [](gpointer data) { delete static_cast<FirstAudio*>(data); });
        gst_object_unref(pad);
    }
    return sink;
}

bool SoundServerHung(int WaitMs) {
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop) return false;
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "tavelin-probe");
    bool hung = false;
    if (context && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state)) break;
            const qint64 left = WaitMs - clock.elapsed();
            if (left <= 0) {
                // Connected, but the server never got as far as answering.
                hung = state != PA_CONTEXT_UNCONNECTED;
                break;
            }
            // One round of the loop, waiting at most the time left.
            if (pa_mainloop_prepare(loop, int(left * 1000)) < 0 || pa_mainloop_poll(loop) < 0 ||
                pa_mainloop_dispatch(loop) < 0)
                break;
        }
        pa_context_disconnect(context);
    }
    if (context) pa_context_unref(context);
    pa_mainloop_free(loop);
    return hung;
}

void ArmFirstAudioProbe(std::function<void()> Hook) {
    std::lock_guard lock(gArmedMutex);
    gArmed = std::move(Hook);
}

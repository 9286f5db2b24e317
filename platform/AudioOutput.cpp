#include "platform/AudioOutput.h"

#include <atomic>
#include <gst/gst.h>
#include <mutex>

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

void ArmFirstAudioProbe(std::function<void()> Hook) {
    std::lock_guard lock(gArmedMutex);
    gArmed = std::move(Hook);
}

#pragma once
// The sound output of every pipeline the program builds (files and CD audio), and the one seam
// through which a benchmark sees it start.

#include <functional>

typedef struct _GstElement GstElement;

// A new sound output: GStreamer's automatic audio sink, which plays to the sound server. A
// floating reference; nullptr when GStreamer lacks it.
GstElement* MakeAudioOutput();

// For benchmarks: the next sound output made after this call reports, once, when it has rendered
// its first buffer (handed it to the sound server). Hook runs on a streaming thread. A later call
// replaces a hook that has not been used yet; an empty Hook disarms.
void ArmFirstAudioProbe(std::function<void()> Hook);

#pragma once
// The sound output of every pipeline the program builds (files and CD audio), and the one seam
// through which a benchmark sees it start.

#include <functional>

typedef struct _GstElement GstElement;

// A new sound output: GStreamer's automatic audio sink, which plays to the sound server. A
// floating reference; nullptr when GStreamer lacks it.
GstElement* MakeAudioOutput();

// True when the sound server takes connections but does not answer within WaitMs (a halted or
// hung server), which would hold any sound output that opens now. A server that is simply absent
// is not hung: the output then fails at once, or finds another way to sound. Runs on the calling
// thread; costs a connection to the server, a few milliseconds.
bool SoundServerHung(int WaitMs);
// How long the program waits for that answer before an item's load gives up.
constexpr int kSoundServerAnswerMs = 1000;

// For benchmarks: the next sound output made after this call reports, once, when it has rendered
// its first buffer (handed it to the sound server). Hook runs on a streaming thread. A later call
// replaces a hook that has not been used yet; an empty Hook disarms.
void ArmFirstAudioProbe(std::function<void()> Hook);

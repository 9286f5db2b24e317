#pragma once
// Counting what the process holds, for tests that play many files and check that everything goes
// again: open file descriptors, and the GStreamer objects made meanwhile (through GStreamer's
// "leaks" tracer, which sees every object GStreamer creates and frees).

#include <QString>
#include <map>
#include <string>

namespace tavtest {

// Turns the tracer on; call it before anything in the program uses GStreamer (from a static
// initializer of the test file).
bool TrackGstObjects();

// While it lives, counts the GStreamer objects created and freed.
class GstObjectCounter {
public:
    GstObjectCounter();
    ~GstObjectCounter();
    GstObjectCounter(const GstObjectCounter&) = delete;
    GstObjectCounter& operator=(const GstObjectCounter&) = delete;

    // False when the tracer is off.
    bool Ok() const { return FTracer != nullptr; }
    // The objects made since the counter started and still alive, by type, as
    // "GstPipeline +1, GstBus +1"; "" when there are none.
    std::string Left();

private:
    void* FTracer = nullptr;
    std::map<std::string, int> FNet;
};

// The number of file descriptors the process has open.
int OpenDescriptors();

// Waits at most TimeoutMs, turning the event loop, until every GStreamer object made since Objects
// started is gone and no more than Descriptors descriptors are open (a sound connection may close
// a moment after its file). When not, Why says what is left.
bool NothingLeftBehind(GstObjectCounter& Objects, int Descriptors, std::string* Why,
                       int TimeoutMs = 5000);
// The number of them open on the file Path.
int DescriptorsOn(const QString& Path);

} // namespace tavtest

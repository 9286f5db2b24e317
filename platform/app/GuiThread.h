#pragma once
// The one road from other threads to the GUI thread.
//
// Work done elsewhere (GStreamer's streaming threads, the sound server's event thread, and later
// the HTTP listener, the instance channel and the volume monitor) reaches the program as a call
// posted through a GuiCallGate. The call runs on the thread of the gate's context object (the GUI
// thread), from its event loop, and any exception it throws is shown as a handler's would be.
//
// A gate counts generations. A call is posted under a generation (by default the current one)
// and runs only if the gate is still at that generation when the call's turn comes: an owner
// that starts over (loads another file, starts another pipeline) moves to the next generation
// and no report of the old work reaches it. Close drops every pending call; after it returns no
// thread touches the context any more, so the context may then go away. Destroying the gate
// closes it. Calls posted after Close are dropped.
//
// Post may be called from any thread; the other members only on the context's thread.

#include <QObject>
#include <functional>
#include <memory>

class GuiCallGate {
public:
    explicit GuiCallGate(QObject* Context);
    ~GuiCallGate();
    GuiCallGate(const GuiCallGate&) = delete;
    GuiCallGate& operator=(const GuiCallGate&) = delete;

    quint64 Generation() const;
    // Drops the calls posted so far; answers the new generation.
    quint64 NextGeneration();
    void Close();

    void Post(quint64 Generation, std::function<void()> Call) const;
    void Post(std::function<void()> Call) const;

    struct State;

private:
    std::shared_ptr<State> FState;
};

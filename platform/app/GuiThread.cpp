#include "platform/app/GuiThread.h"

#include "platform/app/Application.h"

#include <atomic>
#include <mutex>

// Shared with the calls in flight, so that a call may outlive the gate that posted it.
struct GuiCallGate::State {
    std::mutex Mutex; // held while posting, so that Close waits for a post under way
    QObject* Context = nullptr;
    std::atomic<quint64> Generation{0};
    std::atomic<bool> Closed{false};
};

GuiCallGate::GuiCallGate(QObject* Context) : FState(std::make_shared<State>()) {
    FState->Context = Context;
}

GuiCallGate::~GuiCallGate() {
    Close();
}

quint64 GuiCallGate::Generation() const {
    return FState->Generation.load();
}

quint64 GuiCallGate::NextGeneration() {
    return ++FState->Generation;
}

void GuiCallGate::Close() {
    std::lock_guard lock(FState->Mutex);
    FState->Closed = true;
    FState->Context = nullptr;
    ++FState->Generation;
}

void GuiCallGate::Post(quint64 Generation, std::function<void()> Call) const {
    const std::shared_ptr<State> state = FState;
    std::lock_guard lock(state->Mutex);
    if (state->Closed || !state->Context) return;
    QMetaObject::invokeMethod(
        state->Context,
        [state, Generation, call = std::move(Call)] {
            if (state->Closed || state->Generation.load() != Generation) return;
            GuardHandler(call);
        },
        Qt::QueuedConnection);
}

void GuiCallGate::Post(std::function<void()> Call) const {
    Post(Generation(), std::move(Call));
}

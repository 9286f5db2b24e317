#include "platform/app/GuardHandler.h"

#include <atomic>

namespace {

// Guarded callbacks may run on platform threads, so the handler is read atomically.
std::atomic<CurrentExceptionHandler>& Handler() {
    static std::atomic<CurrentExceptionHandler> handler{nullptr};
    return handler;
}

} // namespace

void HandleCurrentException() {
    if (const CurrentExceptionHandler handler = Handler().load()) handler();
}

void SetCurrentExceptionHandler(CurrentExceptionHandler handler) {
    Handler().store(handler);
}

#pragma once
// Running a handler's body so that no exception leaves it. Code without windows of its own (the
// play-list documents) guards its timers' slots with it too, so it needs nothing of the
// application object but this.

// Shows the exception being handled in the running application object's error box (EAbort passes
// in silence); does nothing when no application object exists. Call only inside a catch block.
void HandleCurrentException();

// What HandleCurrentException runs: the application object installs its handler while it lives
// and takes it away (nullptr) when it ends.
using CurrentExceptionHandler = void (*)();
void SetCurrentExceptionHandler(CurrentExceptionHandler handler);

// Runs Function and shows any exception except EAbort in the error box, as a handler would.
// Slots connected to Qt's own signals (a button's clicked, a timer's timeout) wrap their body in
// it: an exception must not unwind through Qt's signal code, which is not written for that.
template <typename F> void GuardHandler(F&& function) {
    try {
        function();
    } catch (...) {
        HandleCurrentException();
    }
}

/*
 * Counts consecutive failed starts and waits for each retry on a single-shot timer. From the third
 * failure it shows an error window, and closing that window aborts further retries.
 * RetryAfterPlayError is called after each start. When the timer fires, the handler runs Play for
 * the first retry and Next Item after that, and NoteStart tells it whether that action started
 * anything. RemoteBusy is forced on for the length of a run and restored from SavedRemoteBusy by
 * ResetRetry.
 */
#include "shell/play/PlayRetries.h"

#include "platform/app/ActionList.h"
#include "platform/app/Application.h"
#include "shell/play/ErrorWindow.h"
#include "shell/play/PlayTransport.h"
#include "shell/preferences/Preferences.h"

#include <QTimer>

PlayRetries::PlayRetries(TPreferences& Prefs, PlayTransport& Transport, QWidget* ControlParent,
                         QObject* Parent)
    : QObject(Parent), FPrefs(Prefs), FTransport(Transport), FControlParent(ControlParent) {
    FRetryTimer = new QTimer(this);
    FRetryTimer->setSingleShot(true);
    connect(FRetryTimer, &QTimer::timeout, this,
            [this] { GuardHandler([this] { RetryTimerTimer(); }); });
}

PlayRetries::~PlayRetries() {
    FRetryTimer->stop();
    if (frmError) {
        // OnClosed is cleared first, so a close reported while the window is deleted cannot reach
        // this object.
        frmError->OnClosed = nullptr;
        delete frmError.data();
    }
}

void PlayRetries::CloseErrorWindow() {
    if (frmError) frmError->close();
}

bool PlayRetries::ShouldRetry() {
    bool result;
    // After an abort nothing is retried. Otherwise the first failure is always retried, and later
    // ones only with AttemptToKeepPlaying; PlayErrorPending records a refusal.
    if (PlayErrorAbort)
        result = false;
    else
        result = FPrefs.AttemptToKeepPlaying || PlayErrorCount == 0;
    PlayErrorPending = !result;
    return result;
}

void PlayRetries::ResetRetry() {
    // A start that ends the sequence also ends the wait for the next attempt.
    FRetryTimer->stop();
    PlayErrorAbort = false;
    PlayErrorCount = 0;
    RemoteBusy = SavedRemoteBusy;
}

bool PlayRetries::RetryPending() const {
    return FRetryTimer->isActive();
}

void PlayRetries::RetryAfterPlayError(bool Failed) {
    if (!Failed || !ShouldRetry()) {
        ResetRetry();
        return;
    }
    try {
        ++PlayErrorCount;
        if (PlayErrorCount == 1) {
            // RemoteBusy is saved only at the first failure, so ResetRetry restores the state from
            // before the whole run.
            SavedRemoteBusy = RemoteBusy;
            RemoteBusy = true;
        }
        if (!frmError && PlayErrorCount >= 3) ShowErrorWindow();
        FRetryTimer->start(RetryDelay);
    } catch (...) {
        ResetRetry();
        throw;
    }
}

void PlayRetries::ShowErrorWindow() {
    auto* window = new TfrmError(FControlParent);
    window->OnClosed = [this] { PlayErrorAbort = true; };
    frmError = window;
    window->show();
}

void PlayRetries::RetryTimerTimer() {
    // What changed during the wait holds: the count decides between Play and Next Item.
    try {
        FStartedDuringRetry = false;
        RunAction(PlayErrorCount == 1 ? *FTransport.AudioPlay : *FTransport.AudioNext);
        // If the action started nothing, for example because it was disabled, the run ends here.
        if (!FStartedDuringRetry) ResetRetry();
    } catch (...) {
        ResetRetry();
        throw;
    }
}

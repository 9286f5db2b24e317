#pragma once
// What follows a failed start. With error boxes on, the player shows each failure and nothing is
// retried. With them off, a failed start is tried again after a short wait: the first time with
// Play on the active list (whose focused entry is the failed one), and, when the user asked to
// keep playing, each later time with Next Item. From the third failure in a row the error window
// says so and offers Stop. The wait is a single-shot timer, never a wait inside the failed start,
// so an endless run of failures (a looping list of unplayable files) keeps the stack and memory
// flat; meanwhile RemoteBusy tells remote commands that the program is busy.
//
// Everything runs on the GUI thread; the retry's timer ends its exceptions in GuardHandler.

#include <QObject>

class PlayTransport;
class QTimer;
class QWidget;
struct TPreferences;

class PlayRetries : public QObject {
    Q_OBJECT
public:
    // The error window disables ControlParent while it shows; a retry runs Transport's Play or
    // Next Item action.
    PlayRetries(TPreferences& Prefs, PlayTransport& Transport, QWidget* ControlParent,
                QObject* Parent);
    ~PlayRetries() override;

    // After a start: Failed tells whether it failed. Waits for the next attempt, or ends the run
    // of failures.
    void RetryAfterPlayError(bool Failed);
    bool ShouldRetry();
    void ResetRetry();
    // A retry is waiting for its timer.
    bool RetryPending() const;
    // A start began; a retry's action that started nothing ends the run of failures.
    void NoteStart() { FStartedDuringRetry = true; }
    void CloseErrorWindow();

    int PlayErrorCount = 0;
    bool PlayErrorAbort = false;
    bool RemoteBusy = false;
    bool SavedRemoteBusy = false;
    bool PlayErrorPending = false;
    // The wait before a retry, in milliseconds.
    int RetryDelay = 500;

private:
    void RetryTimerTimer();
    void ShowErrorWindow();

    TPreferences& FPrefs;
    PlayTransport& FTransport;
    QWidget* FControlParent;
    QTimer* FRetryTimer = nullptr;
    // A start caught by the retry's action.
    bool FStartedDuringRetry = false;
};

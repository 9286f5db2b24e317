#pragma once
// The application object. It owns the one place where exceptions that escape an event handler
// end: EAbort passes in silence, every other exception is shown in the error box with its
// message, and the event loop goes on.

#include "platform/app/GuardHandler.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the exception being handled; call only inside a catch block. Guards callbacks
    // that arrive from platform threads and other places where an exception must not leave.
    void HandleException();

    // True once Terminate was called: the run is ending and no more messages are processed.
    bool Terminated() const { return FTerminated; }
    void Terminate();

    // The main window, the one the program treats as the application's window.
    QWidget* MainForm() const { return FMainForm; }
    void SetMainForm(QWidget* form) { FMainForm = form; }

    // Tips: how long the mouse rests on something before its tip shows, and how long the tip
    // then stays, in milliseconds. Controls read them when they set up their tips.
    int HintPause() const { return FHintPause; }
    void SetHintPause(int milliseconds) { FHintPause = milliseconds; }
    int HintHidePause() const { return FHintHidePause; }
    void SetHintHidePause(int milliseconds) { FHintHidePause = milliseconds; }

private:
    bool FTerminated = false;
    int FHintPause = 500;
    int FHintHidePause = 2500;
    QPointer<QWidget> FMainForm;
};

// The running application object, or nullptr when none of this class exists.
TApplication* Application();

void ShowExceptionBox(const QString& message);

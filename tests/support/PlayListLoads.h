#pragma once
// A play list reads its files on a worker and takes the items when the event loop hands them
// over: tests that look at a list right after LoadFromFile wait for that first.

#include "catalogue/views/PlayList.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QTest>
#include <QThreadPool>
#include <memory>

namespace tavtest {

// Waits until List has no play-list file or folder being read and no add being searched (at most
// TimeoutMs); false when it still has one then.
inline bool WaitForLoad(const TPlayList& List, int TimeoutMs = 30000) {
    return WaitFor([&] { return !List.Loading() && !List.Adding(); }, TimeoutMs);
}
inline bool WaitForLoad(const TPlayList* List, int TimeoutMs = 30000) {
    return List && WaitForLoad(*List, TimeoutMs);
}

// A list in a window of its own, large enough to paint many rows, once the window is exposed;
// null when it never is.
inline std::unique_ptr<TPlayList> ShownList() {
    auto list = std::make_unique<TPlayList>();
    list->resize(900, 400);
    list->show();
    return QTest::qWaitForWindowExposed(list.get()) ? std::move(list) : nullptr;
}

// Presses Esc in List once, as soon as it shows that it opens a play-list file: its progress comes
// through the event loop before its items could. Pressed turns true then.
inline void PressEscOnceOpening(TPlayList& List, bool& Pressed) {
    QObject::connect(&List, &TPlayList::StatusChange, &List,
                     [&List, &Pressed](QObject*, TStatus Status, const QString&, int Progress,
                                       bool) {
                         if (Status != stOpening || Progress < 0 || Pressed) return;
                         Pressed = true;
                         QTest::keyClick(&List, Qt::Key_Escape);
                     });
}

// Lets the workers end and handles what they posted, so that nothing of a stopped or dropped load
// can still arrive afterwards.
inline void DrainLoadWorkers() {
    QThreadPool::globalInstance()->waitForDone(30000);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace tavtest

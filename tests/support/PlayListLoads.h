#pragma once
// A play list reads its files on a worker and takes the items when the event loop hands them
// over: tests that look at a list right after LoadFromFile wait for that first.

#include "catalogue/PlayList.h"
#include "tests/support/TestSupport.h"

namespace tavtest {

// Waits until List has no play-list file being read (at most TimeoutMs); false when it still
// has one then.
inline bool WaitForLoad(const TPlayList& List, int TimeoutMs = 30000) {
    return WaitFor([&] { return !List.Loading(); }, TimeoutMs);
}
inline bool WaitForLoad(const TPlayList* List, int TimeoutMs = 30000) {
    return List && WaitForLoad(*List, TimeoutMs);
}

} // namespace tavtest

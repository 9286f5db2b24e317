#pragma once
// Play-list files asked to be loaded while a list was busy. No list may change while another one
// walks its items between two pumps, but a user's or a remote command's request must not vanish:
// it waits here and runs once no list is busy any more.

#include <QString>

class TPlayList;

// Remembers that List is to load FileName; a later request for the same list replaces it.
void QueuePendingLoad(TPlayList* List, const QString& FileName);
// Forgets List's waiting request: a load that runs now supersedes it.
void DropPendingLoad(TPlayList* List);
// The file List waits to load; empty when none waits.
QString PendingLoadOf(const TPlayList* List);
// Called whenever a list's busy state may have ended: once no list is busy, the waiting loads
// are posted to run from the event loop (the busy list's operation is still on the stack when it
// turns ready), in the order they were asked for. A list freed meanwhile is passed over.
void PostPendingLoads();

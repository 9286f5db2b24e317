/*
 * Takes a progress text and drops it; callers get nothing back.
 */
#include "base/Debug.h"

void DebugTrace(const QString& text) {
    (void)text;
}

#pragma once
#include <QString>

// Receives progress texts from long operations. It keeps nothing and shows nothing; it is the
// place to hook a trace in when one is needed.
void DebugTrace(const QString& text);

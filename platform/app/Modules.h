#pragma once
// The program's modules: libraries of its own that it does not link but loads at first need, so
// that a start which does not need them maps neither them nor the system libraries they bring
// (the media module: MediaLibrary.h; the network module: CddbConnection.h). A module lies beside
// the platform library and is never unloaded.

#include <QString>

// Loads the module File ("libtavelin-media.so") and resolves its function Entry; nullptr with
// the reason in Error when either fails. Any thread.
void* LoadModuleEntry(const QString& File, const char* Entry, QString* Error);

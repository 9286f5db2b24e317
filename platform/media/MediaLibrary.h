#pragma once
// Loads the media module (MediaModule.h) at first need: the first file played or measured, the
// first CD track played, the About box. A start that plays nothing maps neither the module nor
// GStreamer, and GStreamer's first start (a registry rebuild on a first run included) runs on a
// worker thread, never on the caller's.

#include <QString>
#include <functional>

class MediaModule;

namespace MediaLibrary {

// Begins to load the module and start GStreamer on a worker thread, unless that has begun;
// returns at once.
void Start();

// The module, loaded and started; Start()s it and waits for it if need be. While it waits, Wait
// (when given) is called every few milliseconds, so that a GUI thread can keep its window
// answering; Wait may call back into this. nullptr when the module cannot be loaded
// (LoadError says why).
MediaModule* Get(const std::function<void()>& Wait = {});

// Whether the module is loaded by now (it is never unloaded).
bool IsLoaded();

// Why the module could not be loaded; empty while it loads or when it did.
QString LoadError();

// For tests: while held, the module's start waits before it loads anything, as a slow first start
// (GStreamer building its registry) would.
void HoldStartForTest(bool Hold);

// The media library's name and version ("GStreamer 1.22.0"), loading the module if need be; a
// text saying why when it cannot be loaded.
QString Version();

} // namespace MediaLibrary

#pragma once
// What the media module offers the rest of the program. The module (libtavelin-media, built from
// platform/mediamodule/) holds everything that needs GStreamer and the CD reading libraries; the
// program does not link it. MediaLibrary.h loads it at first need, and only through this
// interface does anything outside the module reach it.

#include "platform/media/GstPlayback.h"
#include "platform/media/MCIDevice.h"
#include "platform/media/MediaLengthProbe.h"

#include <QObject>
#include <QString>
#include <memory>

class MediaModule {
public:
    virtual ~MediaModule() = default;
    // Starts GStreamer; a first run builds its registry, which may take seconds. Called once,
    // before anything else, on a worker thread.
    virtual bool Start(QString* Error) = 0;
    virtual std::unique_ptr<GstPlayback> NewPlayback(GstPlayback::Options Options,
                                                     QObject* Parent) = 0;
    virtual std::unique_ptr<MediaLengthEngine> NewLengthEngine() = 0;
    // The MCI devices over GStreamer: a file device (automatic selection) and the CD-audio one.
    virtual std::unique_ptr<MCIDevice> NewDevice(TMPDeviceTypes Type) = 0;
    virtual bool ElementAvailable(const char* Name) = 0;
    // The media library's name and version, as the About box shows it.
    virtual QString Version() const = 0;
};

// The module's one exported function, by this name.
#define TAVELIN_MEDIA_MODULE_ENTRY "TavelinMediaModule"
using MediaModuleEntry = MediaModule* (*)();

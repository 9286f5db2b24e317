// The media module's entry: what MediaLibrary (platform/media/MediaLibrary.h) finds when it loads
// the module.

#include "platform/media/MediaModule.h"
#include "platform/mediamodule/GstLengthProbe.h"
#include "platform/mediamodule/GstPipelinePlayback.h"
#include "platform/mediamodule/MCICDAudioDevice.h"
#include "platform/mediamodule/MCIFileDevice.h"

#include <gst/gst.h>

namespace {

class GstMediaModule final : public MediaModule {
public:
    bool Start(QString* Error) override {
        GError* error = nullptr;
        if (!gst_init_check(nullptr, nullptr, &error)) {
            if (Error)
                *Error = QStringLiteral("GStreamer cannot start: %1")
                             .arg(QString::fromUtf8(error ? error->message : "no reason given"));
            g_clear_error(&error);
            return false;
        }
        EnsureGStreamer();
        return true;
    }

    std::unique_ptr<GstPlayback> NewPlayback(GstPlayback::Options Options,
                                             QObject* Parent) override {
        return std::make_unique<GstPipelinePlayback>(Options, Parent);
    }

    std::unique_ptr<MediaLengthEngine> NewLengthEngine() override {
        return std::make_unique<GstLengthProbe>();
    }

    std::unique_ptr<MCIDevice> NewDevice(TMPDeviceTypes Type) override {
        switch (Type) {
        case dtAutoSelect:
            return std::make_unique<MCIFileDevice>();
        case dtCDAudio:
            return std::make_unique<MCICDAudioDevice>();
        }
        return nullptr;
    }

    bool ElementAvailable(const char* Name) override { return GstElementFactoryAvailable(Name); }

    QString Version() const override {
        gchar* text = gst_version_string();
        const QString version = QString::fromUtf8(text);
        g_free(text);
        return version;
    }
};

} // namespace

extern "C" Q_DECL_EXPORT MediaModule* TavelinMediaModule() {
    static GstMediaModule module;
    return &module;
}

/*
 * Reads GStreamer's leaks tracer and counts the process's open descriptors through /proc/self/fd,
 * so that a test can compare what is held before and after it plays. TrackGstObjects only sets
 * GST_TRACERS, so it has an effect only before GStreamer starts. A GstObjectCounter then finds
 * that tracer, starts its tracking and keeps net counts by type across calls to Left.
 * NothingLeftBehind polls Left and the descriptor count together until both are back at a baseline
 * taken earlier.
 */
#include "GstObjects.h"

#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <gst/gst.h>

namespace tavtest {

bool TrackGstObjects() {
    // The objects a pipeline is made of and what it reports; buffers, caps and the like are
    // left out, which keeps the tracer cheap. Stack traces off: it only counts.
    qputenv("GST_TRACERS",
            "leaks(filters=\"GstElement,GstBus,GstMessage\",stack-traces-flags=none)");
    // Returning a value lets the call initialize a static bool at file scope, so it runs before
    // main.
    return true;
}

GstObjectCounter::GstObjectCounter() {
    GList* tracers = gst_tracing_get_active_tracers();
    for (GList* item = tracers; item; item = item->next)
        if (g_strcmp0(G_OBJECT_TYPE_NAME(item->data), "GstLeaksTracer") == 0 && !FTracer)
            FTracer = gst_object_ref(item->data);
    g_list_free_full(tracers, gst_object_unref);
    if (FTracer) g_signal_emit_by_name(FTracer, "activity-start-tracking");
}

GstObjectCounter::~GstObjectCounter() {
    if (!FTracer) return;
    g_signal_emit_by_name(FTracer, "activity-stop-tracking");
    gst_object_unref(FTracer);
}

std::string GstObjectCounter::Left() {
    // The text is not empty, so NothingLeftBehind never passes while the tracer is off.
    if (!FTracer) return "(the leaks tracer is off)";
    // Each checkpoint lists what was created and freed since the one before.
    GstStructure* checkpoint = nullptr;
    g_signal_emit_by_name(FTracer, "activity-get-checkpoint", &checkpoint);
    if (checkpoint) {
        for (const auto& [field, step] :
             {std::pair{"objects-created-list", 1}, std::pair{"objects-removed-list", -1}}) {
            const GValue* list = gst_structure_get_value(checkpoint, field);
            for (guint i = 0; list && i < gst_value_list_get_size(list); ++i) {
                const GstStructure* entry =
                    gst_value_get_structure(gst_value_list_get_value(list, i));
                const gchar* type = gst_structure_get_string(entry, "type-name");
                // FNet sums across calls because each checkpoint covers only the span since the
                // last one, so an object created in one call and freed in a later one nets to 0.
                // Entries without a type name count under "?".
                FNet[type ? type : "?"] += step;
            }
        }
        gst_structure_free(checkpoint);
    }
    std::string text;
    for (const auto& [type, count] : FNet) {
        // Types freed more often than created, because they were made before the counter started,
        // are left out.
        if (count <= 0) continue;
        if (!text.empty()) text += ", ";
        text += type + " +" + std::to_string(count);
    }
    return text;
}

int OpenDescriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                   .size());
}

bool NothingLeftBehind(GstObjectCounter& Objects, int Descriptors, std::string* Why,
                       int TimeoutMs) {
    std::string left;
    const bool released = WaitFor(
        [&] {
            // left keeps the text of the last try, for Why.
            left = Objects.Left();
            return left.empty() && OpenDescriptors() <= Descriptors;
        },
        TimeoutMs);
    if (!released && Why)
        *Why = "left behind: " + left + "; descriptors " + std::to_string(OpenDescriptors()) +
               " against " + std::to_string(Descriptors);
    return released;
}

int DescriptorsOn(const QString& Path) {
    const QString target = QFileInfo(Path).canonicalFilePath();
    if (target.isEmpty()) return 0; // no such file
    const QDir fds(QStringLiteral("/proc/self/fd"));
    int count = 0;
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == target) ++count;
    return count;
}

} // namespace tavtest

#include "platform/desktop/FallbackIconKinds.h"

#include <QFileInfo>
#include <QMimeDatabase>

FallbackIconKind FallbackIconKindOf(const QFileInfo& Info) {
    if (Info.isDir()) return FallbackIconKind::Folder;
    const QString suffix = Info.suffix().toLower();
    if (suffix == u"tav" || suffix == u"m3u") return FallbackIconKind::PlayList;
    static const QMimeDatabase mimes;
    // By name only: the lists ask for every file they show, and reading each would be slow.
    const QString type = mimes.mimeTypeForFile(Info, QMimeDatabase::MatchExtension).name();
    if (type.startsWith(u"audio/")) return FallbackIconKind::Audio;
    if (type.startsWith(u"video/")) return FallbackIconKind::Video;
    return FallbackIconKind::Unknown;
}

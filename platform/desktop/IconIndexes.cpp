#include "platform/desktop/IconIndexes.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringList>
#include <atomic>

namespace {

QString DrawnKey(FallbackIconKind Kind) {
    return QStringLiteral("drawn:") + QString::number(static_cast<int>(Kind));
}

std::atomic<IconIndexes::ThemeLookup>& Lookup() {
    static std::atomic<IconIndexes::ThemeLookup> lookup{nullptr};
    return lookup;
}

bool HasThemeIcon(const QString& name) {
    const IconIndexes::ThemeLookup lookup = Lookup().load();
    return lookup && lookup(name);
}

IconSource DrawnSource(FallbackIconKind Kind) {
    IconSource source;
    source.Drawn = true;
    source.DrawnKind = Kind;
    return source;
}

// A theme icon keeps the first index it was given, whatever fallback later askers name.
QString ThemeKey(const QString& name) {
    return QStringLiteral("theme:") + name;
}

IconSource Themed(const QString& name, IconSource source) {
    source.ThemeName = name;
    return source;
}

} // namespace

IconIndexes::IconIndexes() {
    // Slot 0: the icon of an unknown object.
    FSources.append(DrawnSource(FallbackIconKind::Unknown));
    FIndexes.insert(QStringLiteral("#unknown"), 0);
}

IconIndexes& IconIndexes::Instance() {
    static IconIndexes indexes;
    return indexes;
}

void IconIndexes::SetThemeLookup(ThemeLookup lookup) {
    Lookup().store(lookup);
}

int IconIndexes::IndexOfKey(const QString& key, const IconSource& source) {
    auto it = FIndexes.constFind(key);
    if (it != FIndexes.cend()) return *it;
    const int index = Count();
    FSources.append(source);
    FIndexes.insert(key, index);
    return index;
}

IconSource IconIndexes::Source(int index) const {
    return index < 0 || index >= Count() ? FSources.at(0) : FSources.at(index);
}

int IconIndexes::IndexOfThemeIcon(const QString& name, int fallbackIndex) {
    IconSource source;
    source.FallbackIndex = fallbackIndex;
    return IndexOfKey(ThemeKey(name), Themed(name, source));
}

int IconIndexes::IndexOfThemeIcon(const QString& name, FallbackIconKind drawn) {
    return IndexOfKey(ThemeKey(name), Themed(name, DrawnSource(drawn)));
}

int IconIndexes::IndexOfThemeIcon(const QString& name, StyleIcon style) {
    IconSource source;
    source.Style = style;
    return IndexOfKey(ThemeKey(name), Themed(name, source));
}

int IconIndexes::IndexOfPath(const QString& path, bool open) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) return 0;
    FallbackIconKind kind = FallbackIconKindOf(info);
    if (kind == FallbackIconKind::Folder && open) kind = FallbackIconKind::FolderOpen;
    // Icons of one kind share one index: the desktop theme's icon of the folder or of the file's
    // type as its name gives it, never its content (rows are painted on the window's thread, and
    // reading a file there, a hung mount or /proc/kmsg, would freeze the window) (its own, else
    // its generic one; a play list only its own, as the generic one would
    // make it a plain sound file), else our own picture of the kind. Qt's file icon provider is
    // no help here: without a desktop it gives one blank page for every file.
    QStringList names;
    if (info.isDir()) {
        names << (open ? QStringLiteral("folder-open") : QStringLiteral("folder"));
    } else {
        static const QMimeDatabase mimes;
        const QMimeType type = mimes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        names << type.iconName();
        if (kind != FallbackIconKind::PlayList) names << type.genericIconName();
    }
    for (const QString& name : names)
        if (HasThemeIcon(name)) return IndexOfThemeIcon(name);
    return IndexOfKey(DrawnKey(kind), DrawnSource(kind));
}

#include "platform/desktop/IconCache.h"

#include "platform/desktop/FallbackIcons.h"

#include <QApplication>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPainter>

namespace {

QString DrawnKey(FallbackIconKind Kind) {
    return QStringLiteral("drawn:") + QString::number(static_cast<int>(Kind));
}

} // namespace

IconCache::IconCache() {
    // Slot 0: the icon of an unknown object.
    QIcon unknown;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        unknown = FallbackIcon(FallbackIconKind::Unknown);
    FIcons.append(unknown);
    FIndexes.insert(QStringLiteral("#unknown"), 0);
}

IconCache& IconCache::Instance() {
    static IconCache cache;
    return cache;
}

int IconCache::IndexOfIcon(const QString& key, const QIcon& icon) {
    auto it = FIndexes.constFind(key);
    if (it != FIndexes.cend()) return *it;
    const int index = static_cast<int>(FIcons.size());
    FIcons.append(icon);
    FIndexes.insert(key, index);
    return index;
}

int IconCache::IndexOfThemeIcon(const QString& name, const QIcon& fallback) {
    return IndexOfIcon(QStringLiteral("theme:") + name, QIcon::fromTheme(name, fallback));
}


int IconCache::IndexOfPath(const QString& path, bool open) {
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
        if (QIcon::hasThemeIcon(name)) return IndexOfThemeIcon(name);
    const auto found = FIndexes.constFind(DrawnKey(kind));
    return found != FIndexes.cend() ? *found : IndexOfIcon(DrawnKey(kind), FallbackIcon(kind));
}

QIcon IconCache::Icon(int index) const {
    if (index < 0 || index >= FIcons.size()) return FIcons.value(0);
    return FIcons.at(index);
}

TImageList::TImageList(bool small, QObject* parent)
    : QObject(parent), FSize(small ? QSize(16, 16) : QSize(32, 32)) {
    FOverlays.fill(-1);
}

bool TImageList::Overlay(int ImageIndex, int Overlay) {
    if (Overlay < 0 || Overlay >= kOverlayCount) return false;
    FOverlays[Overlay] = ImageIndex;
    emit Change();
    return true;
}

int TImageList::OverlayImage(int Overlay) const {
    return Overlay < 0 || Overlay >= kOverlayCount ? -1 : FOverlays[Overlay];
}

void TImageList::Draw(QPainter& Canvas, int X, int Y, int Index, bool Selected,
                      const QColor& BlendColour, int OverlayNumber) const {
    if (Index < 0 || Index >= Count()) return;
    QPixmap image = Pixmap(Index);
    if (Selected && BlendColour.isValid()) {
        // Half the colour over the image's own pixels only, so its shape stays.
        QPainter blend(&image);
        blend.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        QColor half = BlendColour;
        half.setAlpha(128);
        blend.fillRect(image.rect(), half);
    }
    Canvas.drawPixmap(X, Y, image);
    const int overlay = OverlayImage(OverlayNumber);
    if (overlay >= 0 && overlay < Count()) Canvas.drawPixmap(X, Y, Pixmap(overlay));
}

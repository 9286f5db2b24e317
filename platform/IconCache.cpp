#include "platform/IconCache.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPainter>
#include <QStyle>

IconCache::IconCache() {
    // Slot 0: the icon of an unknown object.
    QIcon unknown;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        unknown = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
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

namespace {

// The icon of the file or folder Info. A file's icon follows its type as its name gives it, never
// its content: rows are painted on the window's thread, and reading a file there (a hung network
// mount, /proc/kmsg) would freeze the window for good. The file icon provider would look into
// the file when its name does not decide its type.
QIcon IconOf(const QFileInfo& Info) {
    static QFileIconProvider provider;
    if (Info.isDir()) return provider.icon(Info);
    static const QMimeDatabase database;
    const QIcon themed =
        QIcon::fromTheme(database.mimeTypeForFile(Info, QMimeDatabase::MatchExtension).iconName());
    return themed.isNull() ? provider.icon(QAbstractFileIconProvider::File) : themed;
}

} // namespace

int IconCache::IndexOfPath(const QString& path, bool open) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) return 0;
    const QIcon icon = IconOf(info);
    if (info.isDir() && open) return IndexOfThemeIcon(QStringLiteral("folder-open"), icon);
    // Icons of one kind share one index: the theme name where there is one, else the type.
    QString key = icon.name();
    if (key.isEmpty())
        key = QStringLiteral("type:") +
              (info.isDir() ? QStringLiteral("folder") : info.suffix().toLower());
    else
        key = QStringLiteral("theme:") + key;
    return IndexOfIcon(key, icon);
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

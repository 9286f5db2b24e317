#include "platform/IconCache.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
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
    if (it != FIndexes.cend())
        return *it;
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
    if (path.isEmpty() || !info.exists())
        return 0;
    static QFileIconProvider provider;
    const QIcon icon = provider.icon(info);
    if (info.isDir() && open)
        return IndexOfThemeIcon(QStringLiteral("folder-open"), icon);
    // Icons of one kind share one index: the theme name where there is one, else the type.
    QString key = icon.name();
    if (key.isEmpty())
        key = QStringLiteral("type:") + (info.isDir() ? QStringLiteral("folder") : info.suffix().toLower());
    else
        key = QStringLiteral("theme:") + key;
    return IndexOfIcon(key, icon);
}

QIcon IconCache::Icon(int index) const {
    if (index < 0 || index >= FIcons.size())
        return FIcons.value(0);
    return FIcons.at(index);
}

TImageList::TImageList(bool small) : FSize(small ? QSize(16, 16) : QSize(32, 32)) {}

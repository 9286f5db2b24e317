#pragma once
// The program's stand-in for the system image list: every icon the shell helpers hand out is kept
// here under an integer index that stays the same for the whole run. Index 0 is the icon of
// things the desktop knows nothing about.

#include <QHash>
#include <QIcon>
#include <QList>
#include <QSize>
#include <QString>

class IconCache {
public:
    static IconCache& Instance();

    // The icon of an existing file or folder (its open form when Open); 0 when it does not exist.
    int IndexOfPath(const QString& path, bool open);
    // The icon of a theme name (with Fallback when the theme has none).
    int IndexOfThemeIcon(const QString& name, const QIcon& fallback = QIcon());
    // Registers Icon under Key, or answers the index already given to Key.
    int IndexOfIcon(const QString& key, const QIcon& icon);

    QIcon Icon(int index) const;
    int Count() const { return static_cast<int>(FIcons.size()); }

private:
    IconCache();
    QList<QIcon> FIcons;
    QHash<QString, int> FIndexes;
};

// An image list that shares the icons of the IconCache; freeing it leaves the cache alone.
class TImageList {
public:
    explicit TImageList(bool small);
    bool ShareImages() const { return true; }
    QSize IconSize() const { return FSize; }
    int Count() const { return IconCache::Instance().Count(); }
    QIcon Icon(int index) const { return IconCache::Instance().Icon(index); }
    QPixmap Pixmap(int index) const { return Icon(index).pixmap(FSize); }

private:
    QSize FSize;
};

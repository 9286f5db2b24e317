#pragma once
// The program's stand-in for the system image list, as far as it needs no pictures: every icon
// the shell helpers hand out has an integer index that stays the same for the whole run, and each
// index keeps what its picture is made of. The pictures are the IconCache's
// (platform/desktop/IconCache.h), made when an index is first shown. Index 0 is the icon of
// things the desktop knows nothing about.

#include "platform/desktop/FallbackIconKinds.h"

#include <QHash>
#include <QList>
#include <QString>

// A standard icon of the application's style, for a theme that has no icon of a volume.
enum class StyleIcon { None, Home, NetworkDrive, HardDrive };

// What the picture of an index is made of: the desktop theme's icon ThemeName, and where the
// theme has none (or none is named) the fallback: the picture of index FallbackIndex, one of our
// own pictures, or a standard icon of the style. A picture the GUI registered under a key
// (IconCache::IndexOfIcon) has neither.
struct IconSource {
    QString ThemeName;
    int FallbackIndex = -1;
    bool Drawn = false;
    FallbackIconKind DrawnKind = FallbackIconKind::Unknown;
    StyleIcon Style = StyleIcon::None;
};

class IconIndexes {
public:
    static IconIndexes& Instance();

    // The icon of an existing file or folder (its open form when Open); 0 when it does not exist.
    int IndexOfPath(const QString& path, bool open);
    // The theme's icon Name, with the picture of FallbackIndex (-1: none) where it has none.
    int IndexOfThemeIcon(const QString& name, int fallbackIndex = -1);
    // The theme's icon Name, with our own picture of Drawn where it has none.
    int IndexOfThemeIcon(const QString& name, FallbackIconKind drawn);
    // The theme's icon Name, with the style's standard icon Style where it has none.
    int IndexOfThemeIcon(const QString& name, StyleIcon style);
    // The index of Key, given to Key now (made of Source) when it has none yet.
    int IndexOfKey(const QString& key, const IconSource& source = IconSource());

    int Count() const { return static_cast<int>(FSources.size()); }
    // What the picture of Index is made of; that of index 0 for an index out of range.
    IconSource Source(int index) const;

    // Whether the desktop's icon theme has an icon of a name. The application object answers
    // while it lives; without it no theme is known and our own pictures stand in.
    using ThemeLookup = bool (*)(const QString& name);
    static void SetThemeLookup(ThemeLookup lookup);

private:
    IconIndexes();
    QList<IconSource> FSources;
    QHash<QString, int> FIndexes;
};

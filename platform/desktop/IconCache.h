#pragma once
// The pictures of the program's icon indexes (platform/desktop/IconIndexes.h), the stand-in for
// the system image list: each index's picture is made from what the index stands for when it is
// first shown, and kept for the whole run. Index 0 is the icon of things the desktop knows
// nothing about.

#include "platform/desktop/IconIndexes.h"

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <array>

class QPainter;

class IconCache {
public:
    static IconCache& Instance();

    // The icon of an existing file or folder (its open form when Open); 0 when it does not exist.
    int IndexOfPath(const QString& path, bool open) {
        return IconIndexes::Instance().IndexOfPath(path, open);
    }
    // Registers Icon under Key, or answers the index already given to Key.
    int IndexOfIcon(const QString& key, const QIcon& icon);

    // The picture of Index; that of index 0 for an index out of range. Pictures are drawn only
    // with an application object of the GUI; without one it is empty.
    QIcon Icon(int index) const;
    int Count() const { return IconIndexes::Instance().Count(); }

private:
    IconCache() = default;
    mutable QHash<int, QIcon> FIcons;
};

// An image list that shares the icons of the IconCache; freeing it leaves the cache alone.
// Up to 15 of its images can be registered as overlays, numbered 0 to 14, which controls draw
// over another image by number. Controls that show the list follow Change.
class TImageList : public QObject {
    Q_OBJECT
public:
    explicit TImageList(bool small, QObject* parent = nullptr);
    bool ShareImages() const { return true; }
    QSize IconSize() const { return FSize; }
    int Count() const { return IconCache::Instance().Count(); }
    QIcon Icon(int index) const { return IconCache::Instance().Icon(index); }
    QPixmap Pixmap(int index) const { return Icon(index).pixmap(FSize); }

    static constexpr int kOverlayCount = 15;
    // Makes ImageIndex overlay number Overlay; false for a number out of range.
    bool Overlay(int ImageIndex, int Overlay);
    // The image of overlay number Overlay; -1 when none is registered.
    int OverlayImage(int Overlay) const;

    // Draws image Index with its top left corner at (X, Y). Selected images are blended half
    // and half with BlendColour, as a selected item's image is. An image index out of range
    // draws nothing.
    void Draw(QPainter& Canvas, int X, int Y, int Index, bool Selected = false,
              const QColor& BlendColour = QColor(), int OverlayNumber = -1) const;

signals:
    void Change();

private:
    QSize FSize;
    std::array<int, kOverlayCount> FOverlays;
};

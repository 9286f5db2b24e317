/*
 * Maps each icon index of IconIndexes to a QIcon, made the first time the index is asked for and
 * kept in FIcons from then on. A picture comes from the index's IconSource: the theme icon where
 * the theme has it, else the fallback index's picture, one of our own drawn pictures, or a
 * standard icon of the style. IndexOfIcon puts icons the GUI registers under a key into the same
 * table. TImageList reads these pictures at a fixed size and adds the selection blend and numbered
 * overlays.
 */
#include "platform/desktop/IconCache.h"

#include "platform/desktop/FallbackIcons.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace {

// Only Home and NetworkDrive have their own standard pixmaps; HardDrive and None both fall through
// to the hard drive icon.
QStyle::StandardPixmap StandardPixmapOf(StyleIcon Style) {
    switch (Style) {
    case StyleIcon::Home:
        return QStyle::SP_DirHomeIcon;
    case StyleIcon::NetworkDrive:
        return QStyle::SP_DriveNetIcon;
    case StyleIcon::HardDrive:
    case StyleIcon::None:
        break;
    }
    return QStyle::SP_DriveHDIcon;
}

} // namespace

IconCache& IconCache::Instance() {
    static IconCache cache;
    return cache;
}

// A new key is appended at the end, so an index at or past the old count means Icon is stored now.
// A key seen before keeps its first icon, and the Icon passed is dropped.
int IconCache::IndexOfIcon(const QString& key, const QIcon& icon) {
    IconIndexes& indexes = IconIndexes::Instance();
    const int before = indexes.Count();
    const int index = indexes.IndexOfKey(key);
    if (index >= before) FIcons.insert(index, icon);
    return index;
}

QIcon IconCache::Icon(int index) const {
    const IconIndexes& indexes = IconIndexes::Instance();
    if (index < 0 || index >= indexes.Count()) index = 0;
    const auto found = FIcons.constFind(index);
    if (found != FIcons.cend()) return *found;
    // Nothing is kept here, so once a GUI application object exists, a later call can still draw
    // the picture.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return QIcon();
    const IconSource source = indexes.Source(index);
    QIcon fallback;
    // A fallback index was given out before the index that falls back on it.
    if (source.FallbackIndex >= 0 && source.FallbackIndex < index)
        fallback = Icon(source.FallbackIndex);
    else if (source.Drawn)
        fallback = FallbackIcon(source.DrawnKind);
    else if (source.Style != StyleIcon::None)
        fallback = QApplication::style()->standardIcon(StandardPixmapOf(source.Style));
    // A source with no theme name is just its fallback, which is empty for a registered key whose
    // icon was never stored.
    const QIcon icon =
        source.ThemeName.isEmpty() ? fallback : QIcon::fromTheme(source.ThemeName, fallback);
    FIcons.insert(index, icon);
    return icon;
}

TImageList::TImageList(bool small, QObject* parent)
    : QObject(parent), FSize(small ? QSize(16, 16) : QSize(32, 32)) {
    // -1 in every slot means no overlay is registered yet.
    FOverlays.fill(-1);
}

bool TImageList::Overlay(int ImageIndex, int Overlay) {
    if (Overlay < 0 || Overlay >= kOverlayCount) return false;
    FOverlays[Overlay] = ImageIndex;
    // Controls that show the list repaint on Change, so new overlays show up.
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
    // The default OverlayNumber of -1 gives -1 here, so no overlay is drawn.
    const int overlay = OverlayImage(OverlayNumber);
    if (overlay >= 0 && overlay < Count()) Canvas.drawPixmap(X, Y, Pixmap(overlay));
}

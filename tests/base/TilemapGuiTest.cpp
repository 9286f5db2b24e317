// The tiled picture: tiles from the top left corner, cut at the edges, pictures from files.
#include "base/Tilemap.h"

#include "tests/support/TestSupport.h"

#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

using tavtest::SolidWindow;

// Four 5 x 5 quadrants: red, green, blue, white.
QPixmap Quadrants() {
    QPixmap tile(10, 10);
    QPainter painter(&tile);
    painter.fillRect(0, 0, 5, 5, Qt::red);
    painter.fillRect(5, 0, 5, 5, Qt::green);
    painter.fillRect(0, 5, 5, 5, Qt::blue);
    painter.fillRect(5, 5, 5, 5, Qt::white);
    return tile;
}

TEST(TiledBitmap, TilesFromTheTopLeftAndCutsAtTheEdges) {
    auto window = SolidWindow(Qt::black);
    auto* tiles = new TTiledBitmap(window.get());
    EXPECT_EQ(tiles->size(), QSize(65, 65));
    tiles->setGeometry(0, 0, 27, 13);
    tiles->SetBitmap(Quadrants());
    window->show();
    const QImage shot = window->grab().toImage();
    const struct {
        int x, y;
        QColor colour;
    } samples[] = {
        {0, 0, Qt::red},   {7, 2, Qt::green},   {12, 1, Qt::red},   {17, 3, Qt::green},
        {22, 2, Qt::red},  {26, 4, Qt::green},  {3, 7, Qt::blue},   {8, 8, Qt::white},
        {21, 12, Qt::red}, {26, 12, Qt::green}, {30, 2, Qt::black}, {3, 14, Qt::black},
    };
    for (const auto& s : samples)
        EXPECT_EQ(shot.pixelColor(s.x, s.y), s.colour) << s.x << "," << s.y;

    // A picture larger than the control draws once, cut.
    QPixmap large(100, 100);
    large.fill(Qt::yellow);
    tiles->SetBitmap(large);
    EXPECT_EQ(window->grab().toImage().pixelColor(26, 12), QColor(Qt::yellow));

    // Handing the control its own picture changes nothing; an empty one draws nothing.
    tiles->SetBitmap(tiles->Bitmap());
    EXPECT_EQ(tiles->Bitmap().size(), QSize(100, 100));
    tiles->SetBitmap(QPixmap());
    EXPECT_EQ(window->grab().toImage().pixelColor(5, 5), QColor(Qt::black));
}

TEST(TiledBitmap, LoadsPicturesFromFiles) {
    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("Clouds.jpg"));
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    ASSERT_TRUE(picture.save(jpeg, "JPG"));
    TTiledBitmap tiles;
    EXPECT_TRUE(tiles.LoadBitmap(jpeg));
    EXPECT_EQ(tiles.Bitmap().size(), QSize(16, 8));
    EXPECT_FALSE(tiles.LoadBitmap(dir.filePath(QStringLiteral("missing.jpg"))));
    EXPECT_TRUE(tiles.Bitmap().isNull());
}

} // namespace

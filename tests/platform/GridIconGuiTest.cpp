// Icons drawn on the grid: each size is drawn when it is first asked for, not when the icon is
// made, and what the icon gives at any size and in any mode is what an icon holding all four
// drawn sizes gives.
#include "platform/desktop/GridIcon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

// A picture whose every size differs from the others scaled: a one-unit frame and a diagonal.
void Draw(QPainter& P) {
    Shape(P, Polygon({{0.5, 0.5}, {15.5, 0.5}, {15.5, 15.5}, {0.5, 15.5}}), QColor(60, 170, 75),
          QColor(25, 60, 135));
    Line(P, {2, 2}, {14, 14}, QColor(215, 55, 45), 1.5);
}

// The icon as it was made before: all four sizes drawn at once.
QIcon AllSizesDrawn() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48}) {
        QPixmap picture(size, size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 16.0, size / 16.0);
        Draw(painter);
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}

TEST(GridIcon, DrawsASizeOnlyWhenItIsFirstAskedFor) {
    QList<qreal> scales;
    const QIcon icon = GridIcon([&](QPainter& P) {
        scales << P.transform().m11();
        Draw(P);
    });
    EXPECT_TRUE(scales.isEmpty()) << "drawn before anything asked for it";
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}}));
    icon.pixmap(16, 16);
    icon.pixmap(16, 16, QIcon::Disabled);
    EXPECT_EQ(scales, QList<qreal>{1.0});
    // A size between two drawn ones uses the larger, drawn at its own size.
    icon.pixmap(20, 20);
    EXPECT_EQ(scales, (QList<qreal>{1.0, 1.5}));
    // A copy keeps what was drawn.
    const QIcon copy = icon;
    copy.pixmap(24, 24);
    EXPECT_EQ(scales.size(), 2);
}

TEST(GridIcon, GivesWhatAnIconOfAllFourSizesGives) {
    const QIcon eager = AllSizesDrawn();
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
        for (const int size : {8, 16, 20, 24, 32, 40, 48, 64}) {
            // A fresh icon each time: what one size gives must not depend on what was drawn
            // before.
            const QIcon lazy = GridIcon(Draw);
            SCOPED_TRACE(testing::Message() << "size " << size << ", mode " << int(mode));
            EXPECT_EQ(lazy.actualSize(QSize(size, size), mode),
                      eager.actualSize(QSize(size, size), mode));
            EXPECT_EQ(lazy.pixmap(size, size, mode).toImage(),
                      eager.pixmap(size, size, mode).toImage());
            QImage painted(size, size, QImage::Format_ARGB32_Premultiplied);
            QImage expected = painted;
            painted.fill(Qt::transparent);
            expected.fill(Qt::transparent);
            {
                QPainter painter(&painted);
                GridIcon(Draw).paint(&painter, painted.rect(), Qt::AlignCenter, mode);
            }
            {
                QPainter painter(&expected);
                eager.paint(&painter, expected.rect(), Qt::AlignCenter, mode);
            }
            EXPECT_EQ(painted, expected);
        }
}

} // namespace

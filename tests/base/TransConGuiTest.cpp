// The transparent container: its parent shows through it, its children do not let it through.
#include "base/TransCon.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using tavtest::SolidWindow;

// Records when the container's set-up and layout hooks run.
class Container : public TTransparentContainer {
public:
    using TTransparentContainer::TTransparentContainer;
    // Counts calls the base makes to CreateWnd; the test expects one, and still one after a hide
    // and a show.
    int Created = 0;
    int Resized = 0;

protected:
    void CreateWnd() override { ++Created; }
    void Resize() override { ++Resized; }
};

TEST(TransparentContainer, ShowsItsParentThroughItselfButNotThroughItsChildren) {
    auto window = SolidWindow(QColor(10, 120, 200));
    auto* container = new Container(window.get());
    EXPECT_EQ(container->size(), QSize(100, 100));
    container->setGeometry(10, 10, 60, 40);
    auto* child = new QWidget(container);
    child->setAutoFillBackground(true);
    QPalette palette = child->palette();
    palette.setColor(QPalette::Window, Qt::yellow);
    child->setPalette(palette);
    child->setGeometry(0, 0, 10, 10);
    window->show();
    const QImage shot = window->grab().toImage();
    // (40, 30) lies inside the container but outside its 10 x 10 child, so the window's own colour
    // must show there.
    EXPECT_EQ(shot.pixelColor(40, 30), QColor(10, 120, 200));
    EXPECT_EQ(shot.pixelColor(15, 15), QColor(Qt::yellow));
    EXPECT_EQ(container->Created, 1);
    // Read after showing, because showing and layout may already have called Resize; only the
    // single step caused by the resize call is checked.
    const int resized = container->Resized;
    container->resize(70, 40);
    EXPECT_EQ(container->Resized, resized + 1);
    container->hide();
    container->show();
    EXPECT_EQ(container->Created, 1) << "set up once";
}

} // namespace

#include "platform/qt/QtImageSurface.h"

#include <QImage>

#include <gtest/gtest.h>

namespace gyrelle {
namespace {

const Color green{0, 255, 0};

QImage blackImage(int width, int height, qreal ratio = 1) {
    QImage image(width, height, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    return image;
}

bool isLit(const QImage& image, int x, int y) {
    return image.pixel(x, y) != qRgb(0, 0, 0);
}

// How many lit pixels column x holds.
int litInColumn(const QImage& image, int x) {
    int lit = 0;
    for (int y = 0; y < image.height(); ++y) {
        lit += isLit(image, x, y) ? 1 : 0;
    }
    return lit;
}

TEST(QtImageSurface, MapsEachAxisOnItsOwn) {
    QImage image = blackImage(200, 100);
    QtImageSurface surface(image);
    surface.setScale(-10, -10, 10, 10);
    surface.plotPoint(-10, 0, green);
    surface.lineTo(10, 0, green);
    surface.plotPoint(5, -5, green); // a quarter in from the right and the top
    EXPECT_TRUE(isLit(image, 2, 50));
    EXPECT_TRUE(isLit(image, 197, 50));
    EXPECT_TRUE(isLit(image, 150, 25));
    EXPECT_FALSE(isLit(image, 100, 20));
}

TEST(QtImageSurface, WidthIsInDeviceIndependentPixelsWhateverTheScale) {
    const struct {
        int width;
        qreal ratio;
        int thickness;
    } cases[] = {{1, 1, 1}, {5, 1, 5}, {17, 1, 17}, {1, 2, 2}, {3, 2, 6}, {0, 1, 1}};
    for (const auto& c : cases) {
        QImage image = blackImage(400, 400, c.ratio);
        QtImageSurface surface(image);
        surface.setScale(0, 0, 1, 1);
        surface.setDrawWidth(c.width);
        surface.plotPoint(0.1f, 0.5f, green);
        surface.lineTo(0.9f, 0.5f, green);
        surface.flush();
        EXPECT_EQ(litInColumn(image, 200), c.thickness) << c.width << " at " << c.ratio;
    }
}

TEST(QtImageSurface, AliasedLinesWithRoundEnds) {
    QImage image = blackImage(100, 100);
    QtImageSurface surface(image);
    surface.setScale(0, 0, 100, 100);
    surface.setDrawWidth(15);
    surface.plotPoint(20, 50, green);
    surface.lineTo(80, 50, green);
    surface.flush();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            ASSERT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(0, 255, 0)) << x << "," << y;
        }
    }
    EXPECT_TRUE(isLit(image, 86, 50));  // the cap reaches past the end
    EXPECT_FALSE(isLit(image, 86, 44)); // but is round, not square
    EXPECT_TRUE(isLit(image, 80, 44));
}

TEST(QtImageSurface, ClearFillsBlackAndTheDirtyRectCoversEveryChange) {
    QImage image = blackImage(120, 80);
    QtImageSurface surface(image);
    surface.setScale(-10, -10, 10, 10);
    surface.setDrawWidth(7);
    const QImage before = image.copy();
    surface.plotPoint(-3, 2, green);
    surface.lineTo(4, -6, green);
    surface.lineTo(9.5f, 9.5f, Color{255, 0, 255});
    const QRect dirty = surface.takeDirtyRect();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != before.pixel(x, y)) {
                ASSERT_TRUE(dirty.contains(x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(surface.takeDirtyRect().isEmpty());

    surface.clear();
    EXPECT_EQ(surface.takeDirtyRect(), image.rect());
    EXPECT_EQ(image, before);
}

TEST(QtImageSurface, FarOffPointsDrawNothingAndDoNoHarm) {
    QImage image = blackImage(50, 50);
    const QImage before = image.copy();
    QtImageSurface surface(image);
    surface.setScale(0, 0, 1, 1);
    surface.plotPoint(1e30f, -1e30f, green);
    surface.lineTo(2e30f, 3e30f, green);
    EXPECT_EQ(image, before);
}

} // namespace
} // namespace gyrelle

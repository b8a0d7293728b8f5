// QtImageSurface on real QImages: the scale, widths, lines, clears and what changed.
#include "platform/qt/QtImageSurface.h"

#include "pattern/Tracer.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace gyrelle {
namespace {

const Color green{0, 255, 0};

// The width and height count real pixels; the ratio only tells Qt how many of them make one
// device-independent pixel, so 400 by 400 at ratio 2 is 200 by 200 to a painter. The fill is
// needed because a new QImage holds undefined pixels.
QImage blackImage(int width, int height, qreal ratio = 1) {
    QImage image(width, height, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    return image;
}

// Lit means any colour but opaque black, so green and magenta strokes count alike.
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
    // Twenty units span 200 columns but 100 rows: 10 pixels a unit across, 5 down. Thus (5, -5)
    // lands on (150, 25), with the smallest y at the top.
    surface.setScale(-10, -10, 10, 10);
    surface.plotPoint(-10, 0, green);
    surface.lineTo(10, 0, green);
    surface.plotPoint(5, -5, green); // a quarter in from the right and the top
    // The ends map to columns 0 and 200, the second just past the last column, 199, so the checks
    // sit a little inside both edges.
    EXPECT_TRUE(isLit(image, 2, 50));
    EXPECT_TRUE(isLit(image, 197, 50));
    EXPECT_TRUE(isLit(image, 150, 25));
    EXPECT_FALSE(isLit(image, 100, 20));
}

TEST(QtImageSurface, WidthIsInDeviceIndependentPixelsWhateverTheScale) {
    // The thickness is in real pixels, the width times the ratio: 3 at ratio 2 gives 6. A width of
    // 0 still draws one pixel.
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
        // The line runs from column 40 to 360 along the middle, so column 200 is far from both
        // round ends and holds the bare thickness.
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
            // Only the two pure colours may occur: a blended edge pixel would mean antialiasing.
            ASSERT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(0, 255, 0)) << x << "," << y;
        }
    }
    // The radius is 7.5 and the end is at x = 80. Pixel (86, 50) is about 6 away, inside the cap;
    // (86, 44) is about 8.5 away on the diagonal, where only a square cap would reach.
    EXPECT_TRUE(isLit(image, 86, 50));  // the cap reaches past the end
    EXPECT_FALSE(isLit(image, 86, 44)); // but is round, not square
    EXPECT_TRUE(isLit(image, 80, 44));
}

TEST(QtImageSurface, ClearFillsBlackAndTheChangedRectCoversEveryChange) {
    QImage image = blackImage(120, 80);
    QtImageSurface surface(image);
    surface.setScale(-10, -10, 10, 10);
    surface.setDrawWidth(7);
    const QImage before = image.copy();
    surface.plotPoint(-3, 2, green);
    surface.lineTo(4, -6, green);
    // This end maps to (117, 78) in a 120 by 80 image, so the 7-pixel stroke runs over the right
    // and bottom edges.
    surface.lineTo(9.5f, 9.5f, Color{255, 0, 255});
    const QRect changed = surface.takeChangedRect();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != before.pixel(x, y)) {
                ASSERT_TRUE(changed.contains(x, y)) << x << "," << y;
            }
        }
    }
    // Taking the rectangle also resets it: with nothing drawn in between, the second is empty.
    EXPECT_TRUE(surface.takeChangedRect().isEmpty());

    surface.clear();
    // A clear counts as a change of the whole image, however little was drawn.
    EXPECT_EQ(surface.takeChangedRect(), image.rect());
    EXPECT_EQ(image, before);
}

TEST(QtImageSurface, TheChangedRegionIsTheTouchedTilesAndCoversEveryChange) {
    QImage image = blackImage(640, 400);
    QtImageSurface surface(image);
    // One unit is one pixel here.
    surface.setScale(0, 0, 640, 400);
    surface.setDrawWidth(3);
    const QImage before = image.copy();
    surface.plotPoint(10, 10, green);
    surface.lineTo(630, 390, green); // crosses the image corner to corner
    surface.lineTo(630, 20, Color{255, 0, 255});
    const QRegion changed = surface.takeChangedRegion();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != before.pixel(x, y)) {
                ASSERT_TRUE(changed.contains(QPoint(x, y))) << x << "," << y;
            }
        }
    }
    long area = 0;
    for (const QRect& rect : changed) {
        area += rect.width() * rect.height();
    }
    // The strokes' bounding box is about 620 by 380, over nine tenths of the image, so a single
    // rectangle would fail this limit. The sum is the true area because a QRegion's rectangles
    // don't overlap.
    EXPECT_LT(area, 640 * 400 / 2);
    EXPECT_TRUE(surface.takeChangedRegion().isEmpty());
}

TEST(QtImageSurface, DrawsOnTheImageTheOwnerHoldsNowAndNotOnACopy) {
    QImage image = blackImage(100, 100);
    QtImageSurface surface(image);
    surface.setScale(0, 0, 100, 100);
    surface.setDrawWidth(5);
    surface.plotPoint(20, 50, green);
    const QImage copy = image; // shares the pixels until one of them changes
    surface.lineTo(80, 50, green);
    surface.flush();
    EXPECT_TRUE(isLit(image, 50, 50));
    EXPECT_FALSE(isLit(copy, 50, 50));

    image = blackImage(200, 100); // replaced: same scale, width and current point
    // The current point is still (80, 50) in window units, now pixel (160, 50) at twice the width,
    // so this line rises along column 160 to row 20.
    surface.lineTo(80, 20, green);
    surface.flush();
    EXPECT_TRUE(isLit(image, 160, 20));
    EXPECT_TRUE(isLit(image, 160, 40));
    // The earlier line is not drawn again on the new image.
    EXPECT_FALSE(isLit(image, 60, 50));
}

TEST(QtImageSurface, FarOffPointsDrawNothingAndDoNoHarm) {
    QImage image = blackImage(50, 50);
    const QImage before = image.copy();
    QtImageSurface surface(image);
    surface.setScale(0, 0, 1, 1);
    // Scaled to 50 pixels these reach about 5e31, far beyond an int, and the whole segment lies
    // off the image.
    surface.plotPoint(1e30f, -1e30f, green);
    surface.lineTo(2e30f, 3e30f, green);
    EXPECT_EQ(image, before);
}

// Draws each segment with Qt's own aliased round-ended pen, as the system's line drawing does.
class QtPenSurface final : public DrawingSurface {
public:
    explicit QtPenSurface(QImage& image) : image_(image) {}
    void setScale(double x1, double y1, double x2, double y2) override {
        window_ = QRectF(QPointF(x1, y1), QPointF(x2, y2));
    }
    void clear() override { image_.fill(Qt::black); }
    void plotPoint(float x, float y, Color color) override {
        current_ = toDevice(x, y);
        draw(current_, current_, color);
    }
    void lineTo(float x, float y, Color color) override {
        const QPointF to = toDevice(x, y);
        draw(current_, to, color);
        current_ = to;
    }
    void setDrawWidth(int width) override { width_ = width; }

private:
    QPointF toDevice(float x, float y) const {
        // Unclamped: on 1280 columns, x = 0 in a window from -10 to 10 gives 640.
        return {(x - window_.left()) / window_.width() * image_.width(),
                (y - window_.top()) / window_.height() * image_.height()};
    }
    void draw(QPointF from, QPointF to, Color color) {
        // The painter ends with each call, so the pixels are complete without a flush.
        QPainter painter(&image_);
        QPen pen(QColor(color.red, color.green, color.blue), width_, Qt::SolidLine, Qt::RoundCap,
                 Qt::RoundJoin);
        pen.setCosmetic(true);
        painter.setPen(pen);
        if (from == to) {
            // A round-capped point is a dot as wide as the pen.
            painter.drawPoint(from);
        } else {
            painter.drawLine(from, to);
        }
    }

    QImage& image_;
    // A unit window until setScale, so toDevice doesn't divide by zero.
    QRectF window_{0, 0, 1, 1};
    int width_ = 1;
    QPointF current_;
};

// Whether a pixel within one of (x, y) is lit.
bool litNear(const QImage& image, int x, int y) {
    // The bounds are clamped because QImage::pixel must not be asked for a pixel outside the
    // image.
    for (int v = std::max(y - 1, 0); v <= std::min(y + 1, image.height() - 1); ++v) {
        for (int u = std::max(x - 1, 0); u <= std::min(x + 1, image.width() - 1); ++u) {
            if (isLit(image, u, v)) {
                return true;
            }
        }
    }
    return false;
}

// Wide strokes differ from Qt's in a few edge pixels; one-pixel lines, whose rounding along the
// minor axis differs from Qt's, stay within a pixel of Qt's and as many.
TEST(QtImageSurface, DrawsAPatternMuchAsQtsOwnPenDoes) {
    const PatternParams pattern{255, 0, 255, PatternKind::Outside, -1.5, 0.5, 61, 37, 2.2};
    for (const int width : {1, 5, 17}) {
        QImage ours = blackImage(1280, 720);
        QtImageSurface surface(ours);
        QImage qts = blackImage(1280, 720);
        QtPenSurface pen(qts);
        for (DrawingSurface* s :
             {static_cast<DrawingSurface*>(&surface), static_cast<DrawingSurface*>(&pen)}) {
            s->setScale(-10, -10, 10, 10);
            s->setDrawWidth(width);
            tracePattern(*s, pattern);
        }
        surface.flush();
        long oursLit = 0, qtsLit = 0, differing = 0, apart = 0;
        for (int y = 0; y < ours.height(); ++y) {
            for (int x = 0; x < ours.width(); ++x) {
                oursLit += isLit(ours, x, y) ? 1 : 0;
                qtsLit += isLit(qts, x, y) ? 1 : 0;
                differing += ours.pixel(x, y) != qts.pixel(x, y) ? 1 : 0;
                // Counts strays both ways: a pixel lit in one picture with nothing lit in the 3 by
                // 3 block around it in the other.
                apart += (isLit(ours, x, y) && !litNear(qts, x, y)) ||
                                 (isLit(qts, x, y) && !litNear(ours, x, y))
                             ? 1
                             : 0;
            }
        }
        // Two blank pictures would agree perfectly; this also keeps the divisions below from a
        // zero.
        ASSERT_GT(qtsLit, 10000) << "width " << width;
        const double lit = static_cast<double>(qtsLit);
        EXPECT_EQ(apart, 0) << "width " << width;
        EXPECT_LT(std::abs(static_cast<double>(oursLit) - lit) / lit, 0.02) << "width " << width;
        // A thin line one row off differs in two pixels per column, though none is apart, so this
        // limit is for wide strokes only.
        if (width > 1) {
            EXPECT_LT(static_cast<double>(differing) / lit, 0.02)
                << "width " << width << ": " << differing << " of " << qtsLit << " differ";
        }
    }
}

} // namespace
} // namespace gyrelle
